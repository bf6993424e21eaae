/*
 * Turns the cascade's resolved box, line and text styles into scene items. Free helpers work out
 * content rectangles and stroke paint, and SceneBuilder appends items to the scene it was given,
 * stamping each one with the group and part set last by SetGroup or SetPart. Invisible lines are
 * dropped before any item is made. A box whose four borders agree becomes one stroked rect;
 * otherwise a plain rect is followed by one line per side. Text bounds come from a measured width
 * and fixed ascent and descent ratios, and MarksHere marks the place in the item order where the
 * marks are drawn.
 */
#include "chart/SceneShapes.h"

#include <lumstylemodel/chart/TextMeasure.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lumstylemodel::chart {

namespace {

// Dashes are four widths long, dots one, with two widths between them; lines
// thinner than a pixel keep the proportions of a one-pixel line.
constexpr double s_dashWidths = 4;
constexpr double s_dotWidths = 1;
constexpr double s_gapWidths = 2;
constexpr double s_minPatternUnit = 1;
// The share of the font size above the baseline, and below it, that text covers.
constexpr double s_ascentRatio = 0.8;
constexpr double s_descentRatio = 0.25;

// The inset of one side is its border plus its padding, with the margin added when withMargin is
// set.
double Side(StyledBox const &box, StyledBox::SideLocation side, bool withMargin) {
    double inset = box.GetBorderWidth(side) + box.GetPadding(side);
    return withMargin ? inset + box.GetMargin(side) : inset;
}


// Bounds of a segment grown by pad on every side. Example: (10,5)-(2,5) with pad 1 gives {1, 4,
// 10, 2}.
Rect Around(double x1, double y1, double x2, double y2, double pad) {
    return {std::min(x1, x2) - pad, std::min(y1, y2) - pad, std::abs(x2 - x1) + 2 * pad, std::abs(y2 - y1) + 2 * pad};
}

} // namespace

// Solid and none patterns give no dash. Example: dashed at width 0.5 uses unit 1, giving dash 4
// and gap 2; dotted at width 3 gives dash 3 and gap 6.
std::optional<std::pair<double, double>> DashOf(LinePattern pattern, double width) {
    if (pattern != LinePatternDashed && pattern != LinePatternDotted)
        return std::nullopt;
    double const unit = std::max(width, s_minPatternUnit);
    return std::pair{unit * (pattern == LinePatternDashed ? s_dashWidths : s_dotWidths), unit * s_gapWidths};
}

// None and hidden become LinePatternNone, which IsVisible rejects and Box treats as having no
// stroke.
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

Rect Inset(Rect r, double top, double right, double bottom, double left) {
    // Sizes are clamped at zero but the origin still moves. Example: a rect 10 wide with left and
    // right insets of 6 becomes 0 wide, not -2, at x + 6.
    return {r.x + left, r.y + top, std::max(0.0, r.w - left - right), std::max(0.0, r.h - top - bottom)};
}

Rect Content(Rect r, StyledBox const &box, bool withMargin) {
    using S = StyledBox;
    return Inset(r, Side(box, S::SideTop, withMargin), Side(box, S::SideRight, withMargin),
                 Side(box, S::SideBottom, withMargin), Side(box, S::SideLeft, withMargin));
}

Rect WithoutMargin(Rect r, StyledBox const &box) {
    using S = StyledBox;
    return Inset(r, box.GetMargin(S::SideTop), box.GetMargin(S::SideRight), box.GetMargin(S::SideBottom),
                 box.GetMargin(S::SideLeft));
}

bool IsVisible(LineStyle const &line) {
    // All three must hold for the line to be drawn, so a zero width, pattern none or zero alpha
    // each hides it.
    return line.GetStrokeWidth() > 0 && line.GetLinePattern() != LinePatternNone && line.GetColor().Alpha() != 0;
}

Paint StrokePaint(ColorObject color, double width, LinePattern pattern) {
    Paint paint;
    paint.stroke = color;
    paint.strokeWidth = width;
    // For solid lines dash stays at the Paint default, and the SVG writer emits a dash array only
    // when dash is above zero.
    if (auto const dash = DashOf(pattern, width)) {
        paint.dash = dash->first;
        paint.gap = dash->second;
    }
    return paint;
}

// Always measured as regular weight, since no style is given.
double EstimateTextWidth(std::string_view utf8, double fontSize) { return MeasureTextWidth(utf8, fontSize, false); }

double TextWidth(std::string_view utf8, TextStyle const &style) {
    return MeasureTextWidth(utf8, style.fontSize, style.weight == FontWeightBold);
}

// Only items added afterwards take these values; earlier items keep theirs.
void SceneBuilder::SetGroup(std::string group, std::string part) {
    m_group = std::move(group);
    m_part = std::move(part);
}

SceneItem &SceneBuilder::Add(ItemShape shape, char const *role) {
    SceneItem &item = m_scene.items.emplace_back();
    item.shape = shape;
    item.role = role;
    item.group = m_group;
    item.part = m_part;
    return item;
}

void SceneBuilder::Line(double x1, double y1, double x2, double y2, LineStyle const &line, char const *role) {
    if (!IsVisible(line))
        return;
    // Invisible lines add no item at all, so they can never be picked and never appear in the
    // output.
    SceneItem &item = Add(ItemShape::Line, role);
    item.x = x1;
    item.y = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.paint = StrokePaint(line.GetColor(), line.GetStrokeWidth(), line.GetLinePattern());
    // Half the stroke width is added on each side so the bounds cover the drawn stroke.
    item.bounds = Around(x1, y1, x2, y2, item.paint.strokeWidth / 2);
}

void SceneBuilder::Box(Rect r, StyledBox const &box, char const *role) {
    using S = StyledBox;
    constexpr std::array<S::SideLocation, 4> sides{S::SideTop, S::SideRight, S::SideBottom, S::SideLeft};
    auto const sameAsTop = [&](S::SideLocation side) {
        return box.GetBorderWidth(side) == box.GetBorderWidth(S::SideTop) &&
               box.GetBorderStyle(side) == box.GetBorderStyle(S::SideTop) &&
               box.GetBorderColor(side) == box.GetBorderColor(S::SideTop);
    };
    // Uniform means every side matches the top in width, style and colour.
    bool const uniform = std::all_of(sides.begin(), sides.end(), sameAsTop);
    double const width = box.GetBorderWidth(S::SideTop);
    LinePattern const pattern = PatternOfBorder(box.GetBorderStyle(S::SideTop));
    bool const stroked = uniform && width > 0 && pattern != LinePatternNone;
    // A stroke is centred on its path, so moving the rect in by half the width keeps the whole
    // border inside r. Example: r = {0,0,100,50} with width 2 gives the rect {1,1,98,48}.
    double const inset = stroked ? width / 2 : 0;
    SceneItem &item = Add(ItemShape::Rect, role);
    item.x = r.x + inset;
    item.y = r.y + inset;
    item.w = std::max(0.0, r.w - 2 * inset);
    item.h = std::max(0.0, r.h - 2 * inset);
    item.radius = box.GetCornerRadius(S::CornerAll);
    if (stroked)
        item.paint = StrokePaint(box.GetBorderColor(S::SideTop), width, pattern);
    // Without fill the default ColorObject is used, which is written as no fill when its alpha is
    // zero.
    item.paint.fill = box.GetHasFill() ? box.GetFillColor() : ColorObject();
    // The bounds are the whole of r, border included, not the inset rect.
    item.bounds = r;
    // A uniform border with width 0 or pattern none ends here too, leaving only the fill.
    if (uniform)
        return;
    // Mixed borders are drawn as separate lines over an unstroked rect; Line drops any side that
    // is invisible.
    for (S::SideLocation const side : sides) {
        double const w = box.GetBorderWidth(side);
        LineStyle const line(static_cast<float>(w), box.GetBorderColor(side), PatternOfBorder(box.GetBorderStyle(side)),
                             LineCapSquare, LineJoinMiter, LineAlignmentInside);
        // Each side's line runs half its width inside the edge, so its stroke stays within r.
        double const h = w / 2;
        if (side == S::SideTop)
            Line(r.x, r.y + h, r.Right(), r.y + h, line, "border");
        else if (side == S::SideBottom)
            Line(r.x, r.Bottom() - h, r.Right(), r.Bottom() - h, line, "border");
        else if (side == S::SideLeft)
            Line(r.x + h, r.y, r.x + h, r.Bottom(), line, "border");
        else
            Line(r.Right() - h, r.y, r.Right() - h, r.Bottom(), line, "border");
    }
}

void SceneBuilder::Fill(Rect r, ColorObject color, char const *role) {
    SceneItem &item = Add(ItemShape::Rect, role);
    item.x = r.x;
    item.y = r.y;
    item.w = r.w;
    item.h = r.h;
    item.paint.fill = color;
    item.bounds = r;
}

void SceneBuilder::Gradient(Rect r, std::vector<ColorObject> colors, char const *role) {
    SceneItem &item = Add(ItemShape::Gradient, role);
    item.x = r.x;
    item.y = r.y;
    item.w = r.w;
    item.h = r.h;
    item.gradient = std::move(colors);
    item.bounds = r;
}

void SceneBuilder::Circle(double x, double y, double radius, Paint const &paint, char const *role) {
    SceneItem &item = Add(ItemShape::Circle, role);
    item.x = x;
    item.y = y;
    item.radius = radius;
    item.paint = paint;
    // Half the stroke reaches past the radius, but only when there is a stroke.
    double const reach = radius + (paint.HasStroke() ? paint.strokeWidth / 2 : 0);
    item.bounds = {x - reach, y - reach, 2 * reach, 2 * reach};
}

void SceneBuilder::Text(double x, double y, std::string_view text, TextStyle const &style, TextAnchor anchor,
                        char const *role) {
    // Vertical text is turned s_uprightDegrees; any other orientation stays level.
    TurnedText(x, y, text, style, anchor, role, style.orientation == OrientationVertical ? s_uprightDegrees : 0);
}

void SceneBuilder::TurnedText(double x, double y, std::string_view text, TextStyle const &style, TextAnchor anchor,
                              char const *role, double angle) {
    SceneItem &item = Add(ItemShape::Text, role);
    item.x = x;
    item.y = y;
    // The font list names the fonts whose widths the layout measures with.
    item.text = {std::string(text), WithMeasuredFamilies(style.fontFamily), style.fontSize,
                 style.weight == FontWeightBold, anchor, angle};
    item.paint.fill = style.color;
    // Along the text from the anchor, across it from the ascent to the
    // descent; the bounds hold the four corners of that box turned.
    double const length = TextWidth(text, style);
    // The anchor decides where the text starts along the baseline: at x, half its length before x,
    // or its full length before x.
    double const start = anchor == TextAnchor::Start ? 0 : anchor == TextAnchor::Middle ? -length / 2 : -length;
    double const above = style.fontSize * s_ascentRatio;
    double const below = style.fontSize * s_descentRatio;
    double const radians = angle * std::numbers::pi / 180;
    // The y part is negative because screen y grows downwards while a positive angle turns the
    // text to the left.
    double const along[2] = {std::cos(radians), -std::sin(radians)}; // the baseline's direction on screen
    double const down[2] = {std::sin(radians), std::cos(radians)};   // the text's downwards direction
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    // Example: Middle anchor, length 40, font size 10 at (100,50) and angle 0 give start -20 and
    // the bounds {80, 42, 40, 10.5}; at 90 degrees the same text spans x 92 to 102.5 and y 30 to
    // 70.
    for (double const a : {start, start + length}) {
        for (double const d : {-above, below}) {
            double const px = x + a * along[0] + d * down[0];
            double const py = y + a * along[1] + d * down[1];
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
        }
    }
    item.bounds = {left, top, right - left, bottom - top};
}

void SceneBuilder::MarksHere() {
    SceneItem &item = Add(ItemShape::Marks, "marks");
    // The clip is copied now, so it must be set before this call. HitsItem never hits this item,
    // and WriteSvg writes the marks at its place in the order.
    item.bounds = m_scene.marks.clip;
}

} // namespace lumstylemodel::chart
