/*
 * Turns resolved chart styles into SVG elements through an SvgWriter. Inset, Content and
 * WithoutMargin shrink a layout rectangle by a box's margin, border and padding. Each Draw
 * function opens its element, writes its attributes and ends it itself, so a caller must not be
 * inside an unfinished tag when calling one. IsVisible decides line visibility, and DrawLine and
 * the per-side borders of DrawBox both rely on it.
 */
#include "chart/SvgShapes.h"

#include <algorithm>
#include <array>

namespace lumstylemodel::chart {

namespace {

// Used only by EstimateTextWidth, where it scales the font size to one code point's advance.
constexpr double s_glyphWidthRatio = 0.58; // average advance of a sans-serif glyph

// The distance from the box's outer rect to its content on one side. With border 1, padding 4 and
// margin 8 it is 5, or 13 with the margin.
double Side(StyledBox const &box, StyledBox::SideLocation side, bool withMargin) {
    double inset = box.GetBorderWidth(side) + box.GetPadding(side);
    return withMargin ? inset + box.GetMargin(side) : inset;
}

// Maps border styles onto the line patterns the output can draw. None and hidden both give
// LinePatternNone, which IsVisible and DrawBox treat as not drawn.
LinePattern PatternOfBorder(BorderStyle style) {
    switch (style) {
    case BorderStyleDotted:
        return LinePatternDotted;
    case BorderStyleDashed:
        return LinePatternDashed;
    case BorderStyleNone:
    case BorderStyleHidden:
        return LinePatternNone;
    default: // solid, double, groove, ridge, inset, outset: drawn solid
        return LinePatternSolid;
    }
}

} // namespace

// Shifts the origin by left and top and shrinks the size by both opposite sides, clamping at 0.
// For w 10 with left 8 and right 6 the width is 0, not -4.
Rect Inset(Rect r, double top, double right, double bottom, double left) {
    return {r.x + left, r.y + top, std::max(0.0, r.w - left - right), std::max(0.0, r.h - top - bottom)};
}

// The box's content: inside its border and padding (and margin when asked).
Rect Content(Rect r, StyledBox const &box, bool withMargin) {
    using S = StyledBox;
    // Each side is inset by its own sum, so uneven borders or padding give an off-centre content
    // rect.
    return Inset(r, Side(box, S::SideTop, withMargin), Side(box, S::SideRight, withMargin),
                 Side(box, S::SideBottom, withMargin), Side(box, S::SideLeft, withMargin));
}

// Removes only the margins, which gives the rect DrawBox expects, since DrawBox paints the border
// inside the rect it is given.
Rect WithoutMargin(Rect r, StyledBox const &box) {
    using S = StyledBox;
    return Inset(r, box.GetMargin(S::SideTop), box.GetMargin(S::SideRight), box.GetMargin(S::SideBottom),
                 box.GetMargin(S::SideLeft));
}

// The line is skipped when any one holds: no width, no pattern, or a colour with alpha 0.
bool IsVisible(LineStyle const &line) {
    return line.GetStrokeWidth() > 0 && line.GetLinePattern() != LinePatternNone && line.GetColor().Alpha() != 0;
}

// Dash lengths scale with the width but never fall below those of a 1-pixel line. A dashed 2-pixel
// line gets "8 4" and a dotted 0.5-pixel line gets "1 2"; solid lines get no dash array.
void WriteStroke(SvgWriter &svg, ColorObject color, double width, LinePattern pattern) {
    svg.Paint("stroke", color);
    svg.Attribute("stroke-width", width);
    if (pattern == LinePatternDashed || pattern == LinePatternDotted) {
        double const dash = std::max(width, 1.0) * (pattern == LinePatternDashed ? 4 : 1);
        double const gap = std::max(width, 1.0) * 2;
        svg.Attribute("stroke-dasharray", SvgWriter::FormatNumber(dash) + " " + SvgWriter::FormatNumber(gap));
    }
}

void DrawLine(SvgWriter &svg, double x1, double y1, double x2, double y2, LineStyle const &line, char const *cls) {
    // An invisible line writes nothing, so callers can pass any resolved style unchecked.
    if (!IsVisible(line))
        return;
    svg.Open("line");
    svg.Attribute("class", cls);
    svg.Attribute("x1", x1);
    svg.Attribute("y1", y1);
    svg.Attribute("x2", x2);
    svg.Attribute("y2", y2);
    WriteStroke(svg, line.GetColor(), line.GetStrokeWidth(), line.GetLinePattern());
    svg.EndEmpty();
}

// A box: fill, rounded corners, and its border drawn inside its edge; one
// rect when the four sides agree, else a line per side.
void DrawBox(SvgWriter &svg, Rect r, StyledBox const &box, char const *cls) {
    using S = StyledBox;
    constexpr std::array<S::SideLocation, 4> sides{S::SideTop, S::SideRight, S::SideBottom, S::SideLeft};
    auto const sameAsTop = [&](S::SideLocation side) {
        return box.GetBorderWidth(side) == box.GetBorderWidth(S::SideTop) &&
               box.GetBorderStyle(side) == box.GetBorderStyle(S::SideTop) &&
               box.GetBorderColor(side) == box.GetBorderColor(S::SideTop);
    };
    // The box is uniform only when every side's width, style and colour equal the top's.
    bool const uniform = std::all_of(sides.begin(), sides.end(), sameAsTop);
    double const width = box.GetBorderWidth(S::SideTop);
    LinePattern const pattern = PatternOfBorder(box.GetBorderStyle(S::SideTop));
    // Only a uniform border with a width and a drawable pattern is stroked on the rect; otherwise
    // the rect carries only fill and radius.
    bool const stroked = uniform && width > 0 && pattern != LinePatternNone;
    // SVG centres a stroke on the outline, so the rect shrinks by half the stroke width. A
    // 100-wide box with a 2-pixel border gets x + 1 and width 98, and the stroke covers x to x +
    // 2.
    double const inset = stroked ? width / 2 : 0;
    svg.Open("rect");
    svg.Attribute("class", cls);
    svg.Attribute("x", r.x + inset);
    svg.Attribute("y", r.y + inset);
    svg.Attribute("width", std::max(0.0, r.w - 2 * inset));
    svg.Attribute("height", std::max(0.0, r.h - 2 * inset));
    // Only the CornerAll radius is read, so the corners cannot differ; a radius of 0 writes no rx.
    if (unsigned const radius = box.GetCornerRadius(S::CornerAll); radius > 0)
        svg.Attribute("rx", radius);
    svg.Paint("fill", box.GetHasFill() ? box.GetFillColor() : ColorObject());
    if (stroked)
        WriteStroke(svg, box.GetBorderColor(S::SideTop), width, pattern);
    svg.EndEmpty();
    // A uniform box ends here whether or not its border was drawn; only a box with differing sides
    // goes on to draw lines.
    if (uniform)
        return;
    for (S::SideLocation const side : sides) {
        double const w = box.GetBorderWidth(side);
        LineStyle const line(static_cast<float>(w), box.GetBorderColor(side), PatternOfBorder(box.GetBorderStyle(side)),
                             LineCapSquare, LineJoinMiter, LineAlignmentInside);
        // Each line lies half its width inside the edge and spans the whole side, so neighbouring
        // sides overlap at the corners.
        double const h = w / 2;
        if (side == S::SideTop)
            DrawLine(svg, r.x, r.y + h, r.Right(), r.y + h, line, "border");
        else if (side == S::SideBottom)
            DrawLine(svg, r.x, r.Bottom() - h, r.Right(), r.Bottom() - h, line, "border");
        else if (side == S::SideLeft)
            DrawLine(svg, r.x + h, r.y, r.x + h, r.Bottom(), line, "border");
        else
            DrawLine(svg, r.Right() - h, r.y, r.Right() - h, r.Bottom(), line, "border");
    }
}

void DrawText(SvgWriter &svg, double x, double y, std::string_view text, TextStyle const &style, Anchor anchor,
              char const *cls) {
    svg.Open("text");
    svg.Attribute("class", cls);
    svg.Attribute("x", x);
    svg.Attribute("y", y);
    // Start is the SVG default, so it needs no attribute.
    if (anchor != Anchor::Start)
        svg.Attribute("text-anchor", anchor == Anchor::Middle ? "middle" : "end");
    // rotate(-90 x y) turns the text about its own anchor point, so x and y still mark where the
    // baseline starts.
    if (style.orientation == OrientationVertical)
        svg.Attribute("transform",
                      "rotate(-90 " + SvgWriter::FormatNumber(x) + " " + SvgWriter::FormatNumber(y) + ")");
    svg.Attribute("font-family", style.fontFamily);
    svg.Attribute("font-size", style.fontSize);
    if (style.weight == FontWeightBold)
        svg.Attribute("font-weight", "bold");
    svg.Paint("fill", style.color);
    svg.EndOpen();
    svg.Text(text);
    svg.Close();
}

// For example, "héllo" is six bytes but five code points, so at font size 10 this gives 5 × 10 ×
// 0.58 = 29.
double EstimateTextWidth(std::string_view utf8, double fontSize) {
    // One advance per code point: count the bytes that do not continue one.
    auto const codePoints = std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return static_cast<double>(codePoints) * fontSize * s_glyphWidthRatio;
}

} // namespace lumstylemodel::chart
