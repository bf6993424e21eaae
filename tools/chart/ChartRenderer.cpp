/*
 * Renders one chart as an SVG document: RenderChart checks the input, draws the view box and
 * title, and measures the legend to take room on the right. It then builds an Axis for x and y
 * from the column extents (stacking bars first when needed) and sizes the pane from each axis's
 * label depth. Only then does it give each axis its pixel range and thin its ticks, so the order
 * of these steps matters: Pixel, Thin and every draw call depend on SetRange. Drawing follows SVG
 * paint order: pane, gridlines, marks clipped to the pane, axes, legend. All text sizes are
 * estimated from character counts, not from font metrics.
 */
#include "tools/chart/ChartRenderer.h"

#include "tools/chart/SvgWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace lumstyle::chart {

namespace {

// Layout constants, in pixels or as ratios of a font size.
constexpr double s_glyphWidthRatio = 0.58; // average advance of a sans-serif glyph
// Line height is 1.25 times the font size; a 12 px font gives a 15 px line.
constexpr double s_lineHeightRatio = 1.25;
// The spacing between ticks and labels, swatches and text, the pane and the legend, and other
// neighbours.
constexpr double s_gap = 6;
constexpr double s_swatchSize = 10;
constexpr double s_rampWidth = 12;
constexpr double s_rampMaxHeight = 160;
// Passed to BandScale as the share of each category band left empty between bars.
constexpr double s_bandGapRatio = 0.2;
constexpr double s_autoBarFill = 0.8; // share of the spacing of numeric bars they fill
// The tick target is the content size divided by these, clamped to 2..s_maxTickCount; 600 px of
// width asks for 6 x ticks.
constexpr double s_pixelsPerXTick = 90;
constexpr double s_pixelsPerYTick = 50;
constexpr int s_maxTickCount = 10;

// Top-left corner plus size, in SVG coordinates where y grows downward.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double Right() const { return x + w; }
    double Bottom() const { return y + h; }
};

// Width and height clamp at 0, so insets larger than the rect give an empty rect rather than a
// negative size; x and y still move.
Rect Inset(Rect r, double top, double right, double bottom, double left) {
    return {r.x + left, r.y + top, std::max(0.0, r.w - left - right), std::max(0.0, r.h - top - bottom)};
}

// Border plus padding of one side, plus the margin when withMargin is set.
double Side(StyledBox const &box, StyledBox::SideLocation side, bool withMargin) {
    double inset = box.GetBorderWidth(side) + box.GetPadding(side);
    return withMargin ? inset + box.GetMargin(side) : inset;
}

// The box's content: inside its border and padding (and margin when asked).
Rect Content(Rect r, StyledBox const &box, bool withMargin = false) {
    using S = StyledBox;
    return Inset(r, Side(box, S::SideTop, withMargin), Side(box, S::SideRight, withMargin),
                 Side(box, S::SideBottom, withMargin), Side(box, S::SideLeft, withMargin));
}

// Strips only the margin; callers draw a box at the result and then take Content of it for what
// goes inside.
Rect WithoutMargin(Rect r, StyledBox const &box) {
    using S = StyledBox;
    return Inset(r, box.GetMargin(S::SideTop), box.GetMargin(S::SideRight), box.GetMargin(S::SideBottom),
                 box.GetMargin(S::SideLeft));
}

// A zero width, no pattern or a fully transparent colour each make the line hidden, and the
// drawing helpers then emit nothing for it.
bool IsVisible(LineStyle const &line) {
    return line.GetStrokeWidth() > 0 && line.GetLinePattern() != LinePatternNone && line.GetColor().Alpha() != 0;
}

// Dash and gap scale with the width, floored at 1 so thin lines keep their pattern: width 2 dashed
// gives "8 4", dotted "2 4"; width 0.5 dashed gives "4 2".
void WriteStroke(SvgWriter &svg, ColorObject color, double width, LinePattern pattern) {
    svg.Paint("stroke", color);
    svg.Attribute("stroke-width", width);
    if (pattern == LinePatternDashed || pattern == LinePatternDotted) {
        double const dash = std::max(width, 1.0) * (pattern == LinePatternDashed ? 4 : 1);
        double const gap = std::max(width, 1.0) * 2;
        svg.Attribute("stroke-dasharray", SvgWriter::FormatNumber(dash) + " " + SvgWriter::FormatNumber(gap));
    }
}

// Emits no element at all for a line that IsVisible rejects.
void DrawLine(SvgWriter &svg, double x1, double y1, double x2, double y2, LineStyle const &line, char const *cls) {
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

// Only dotted and dashed keep a pattern; none and hidden give no line.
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

// A box: fill, rounded corners, and its border drawn inside its edge; one
// rect when the four sides agree, else a line per side.
void DrawBox(SvgWriter &svg, Rect r, StyledBox const &box, char const *cls) {
    using S = StyledBox;
    // The order in which per-side border lines are drawn when the sides differ.
    constexpr std::array<S::SideLocation, 4> sides{S::SideTop, S::SideRight, S::SideBottom, S::SideLeft};
    auto const sameAsTop = [&](S::SideLocation side) {
        return box.GetBorderWidth(side) == box.GetBorderWidth(S::SideTop) &&
               box.GetBorderStyle(side) == box.GetBorderStyle(S::SideTop) &&
               box.GetBorderColor(side) == box.GetBorderColor(S::SideTop);
    };
    // Uniform only when every side matches the top side in width, style and colour.
    bool const uniform = std::all_of(sides.begin(), sides.end(), sameAsTop);
    double const width = box.GetBorderWidth(S::SideTop);
    LinePattern const pattern = PatternOfBorder(box.GetBorderStyle(S::SideTop));
    // Only a uniform border goes on the rect's stroke; otherwise the rect carries just the fill
    // and each side becomes its own line below.
    bool const stroked = uniform && width > 0 && pattern != LinePatternNone;
    // SVG strokes are centred on the outline, so insetting by half the width keeps the border
    // inside r: width 4 at x=10, w=100 gives a rect at x=12, w=96 whose stroke covers 10..110.
    double const inset = stroked ? width / 2 : 0;
    svg.Open("rect");
    svg.Attribute("class", cls);
    svg.Attribute("x", r.x + inset);
    svg.Attribute("y", r.y + inset);
    svg.Attribute("width", std::max(0.0, r.w - 2 * inset));
    svg.Attribute("height", std::max(0.0, r.h - 2 * inset));
    // Only the CornerAll radius is used; the per-side lines of a non-uniform border stay straight.
    if (unsigned const radius = box.GetCornerRadius(S::CornerAll); radius > 0)
        svg.Attribute("rx", radius);
    // Without a fill, a default-constructed ColorObject is painted instead.
    svg.Paint("fill", box.GetHasFill() ? box.GetFillColor() : ColorObject());
    if (stroked)
        WriteStroke(svg, box.GetBorderColor(S::SideTop), width, pattern);
    svg.EndEmpty();
    if (uniform)
        return;
    // Each side's line sits half its width inside the edge and runs the full length, so adjacent
    // sides overlap at the corners.
    for (S::SideLocation const side : sides) {
        double const w = box.GetBorderWidth(side);
        // Sides with zero width, a none or hidden style, or a transparent colour are skipped
        // inside DrawLine.
        LineStyle const line(static_cast<float>(w), box.GetBorderColor(side), PatternOfBorder(box.GetBorderStyle(side)),
                             LineCapSquare, LineJoinMiter, LineAlignmentInside);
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

// Maps to SVG text-anchor; Start is SVG's default and so is never written.
enum class Anchor { Start, Middle, End };

// Text with its baseline at y; vertical text is turned a quarter to the left
// about (x, y).
void DrawText(SvgWriter &svg, double x, double y, std::string_view text, TextStyle const &style, Anchor anchor,
              char const *cls) {
    svg.Open("text");
    svg.Attribute("class", cls);
    svg.Attribute("x", x);
    svg.Attribute("y", y);
    if (anchor != Anchor::Start)
        svg.Attribute("text-anchor", anchor == Anchor::Middle ? "middle" : "end");
    // Rotating by -90 about (x, y) keeps the anchor point and text-anchor meaningful along the
    // turned text, which then reads upward.
    if (style.orientation == OrientationVertical)
        svg.Attribute("transform",
                      "rotate(-90 " + SvgWriter::FormatNumber(x) + " " + SvgWriter::FormatNumber(y) + ")");
    svg.Attribute("font-family", style.fontFamily);
    svg.Attribute("font-size", style.fontSize);
    if (style.weight == FontWeightBold)
        svg.Attribute("font-weight", "bold");
    svg.Paint("fill", style.color);
    // The tag is closed first so that the text becomes the element's content.
    svg.EndOpen();
    svg.Text(text);
    svg.Close();
}

double LineHeight(TextStyle const &style) { return style.fontSize * s_lineHeightRatio; }

// One axis: from the column's values to pixels, with its ticks and labels.
struct Axis {
    // Non-owning pointers into ChartInput and ChartStyle; an Axis must not outlive them.
    Column const *column = nullptr;
    AxisStyle const *style = nullptr;
    // Set for Text columns; Value then yields a category index, and Pixel takes the centre of that
    // band.
    bool categorical = false;
    std::vector<std::string> categories;
    // For each row, the index of its text in categories, filled by FindCategories.
    std::vector<std::size_t> categoryOfRow;
    // Used only by numeric and date axes.
    Interval domain;
    // Tick positions in data units, or category indices; labels runs parallel to ticks with one
    // entry each, and Thin keeps the two in step.
    std::vector<double> ticks;
    std::vector<double> minorTicks;
    std::vector<std::string> labels;
    // Placeholders mapping onto 0..1 until SetRange is called; pixels taken before that are
    // meaningless.
    LinearScale linear{{0, 1}, {0, 1}};
    BandScale band{0, {0, 1}, 0};

    double Value(std::size_t row) const {
        // For numeric columns the raw value, which may be NaN; IsMissing is the check for that.
        return categorical ? static_cast<double>(categoryOfRow[row]) : column->values[row];
    }
    // Rows of a categorical axis are never missing.
    bool IsMissing(std::size_t row) const { return !categorical && std::isnan(column->values[row]); }
    double Pixel(double value) const {
        return categorical ? band.GetCenter(static_cast<std::size_t>(value)) : linear(value);
    }
    void SetRange(Interval range) {
        // Reversing swaps the pixel ends, so the scale runs backwards over the same domain.
        if (style->ticks.reverse)
            std::swap(range.min, range.max);
        if (categorical)
            band = BandScale(categories.size(), range, s_bandGapRatio);
        else
            linear = LinearScale(domain, range);
    }
    // Uses estimated widths; used for the room label placement needs and the spacing label
    // thinning needs.
    double MaxLabelWidth() const {
        double widest = 0;
        for (std::string const &label : labels)
            widest = std::max(widest, EstimateTextWidth(label, style->tickLabel.fontSize));
        return widest;
    }
    // Ticks of a fixed spacing closer than `minPixels` are thinned to every
    // 2nd, 5th, 10th, 20th... place of the spacing's grid, so that they stay
    // where the settings put them and their labels stay apart.
    void Thin(double minPixels) {
        AxisTicks const &settings = style->ticks;
        // Only ticks from a fixed majorSpacing are thinned; automatic ticks are already sized by
        // the tick target, and categorical axes keep every tick.
        if (categorical || !settings.majorSpacing || ticks.size() < 2)
            return;
        // With evenly spaced ticks, the first pair's pixel distance holds for every pair.
        double const distance = std::abs(Pixel(ticks[1]) - Pixel(ticks[0]));
        // The negated test also stops on a NaN distance.
        if (!(distance > 0) || distance >= minPixels)
            return;
        // Tries 1, 2, 5 and 10 times each power of ten until the spacing reaches minPixels. For
        // distance 12 and minPixels 50: 1 gives 12, 2 gives 24, 5 gives 60, so factor is 5. For
        // distance 3: the first decade ends at 10 (30 px), then 10 and 20 are tried, giving 20 (60
        // px).
        long long factor = 1;
        for (long long decade = 1; distance * static_cast<double>(factor) < minPixels; decade *= 10) {
            for (long long const multiple : {1, 2, 5, 10}) {
                factor = multiple * decade;
                if (distance * static_cast<double>(factor) >= minPixels)
                    break;
            }
        }
        std::vector<double> keptTicks;
        std::vector<std::string> keptLabels;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // The tick's index on the spacing grid counted from majorOrigin, so kept ticks stay
            // anchored to the origin: origin 0, spacing 5, factor 2 keeps 0, 10, 20 whatever the
            // first tick is.
            auto const place = std::llround((ticks[i] - settings.majorOrigin) / *settings.majorSpacing);
            if (place % factor == 0) {
                keptTicks.push_back(ticks[i]);
                keptLabels.push_back(labels[i]);
            }
        }
        ticks = std::move(keptTicks);
        labels = std::move(keptLabels);
    }
    // The extent a tick label takes across the axis line.
    double LabelDepth(bool horizontalAxis) const {
        // Upright labels on a horizontal axis, or turned labels on a vertical one, take the font
        // size across the axis; the other two cases take the widest label.
        bool const turned = style->tickLabel.orientation == OrientationVertical;
        return horizontalAxis == turned ? MaxLabelWidth() : style->tickLabel.fontSize;
    }
};

// data is the column's extent; isBarHeight forces zero into the domain so bars rise from a
// baseline; tickTarget is the wanted number of ticks.
Axis MakeAxis(Column const &column, AxisStyle const &style, Interval data, bool isBarHeight, int tickTarget) {
    Axis axis;
    axis.column = &column;
    axis.style = &style;
    AxisTicks const &settings = style.ticks;
    // One tick per category at its index, labelled with the category text; a categorical axis gets
    // no domain or numeric ticks.
    if (column.type == ColumnType::Text) {
        axis.categorical = true;
        axis.categories = FindCategories(column, axis.categoryOfRow);
        for (std::size_t i = 0; i < axis.categories.size(); ++i)
            axis.ticks.push_back(static_cast<double>(i));
        axis.labels = axis.categories;
        return axis;
    }
    bool const dates = column.type == ColumnType::Date;
    // A fixed range is used exactly as given: no zero, no rounding to spacing and no widening of
    // an empty span.
    if (settings.fixedRange) {
        axis.domain = *settings.fixedRange;
    } else {
        // includeZero is ignored for dates; bar heights always include zero.
        if ((settings.includeZero && !dates) || isBarHeight)
            data = {std::min(data.min, 0.0), std::max(data.max, 0.0)};
        if (dates)
            axis.domain = data;
        else if (settings.majorSpacing && *settings.majorSpacing > 0) // whole spacings from the origin
            axis.domain = {settings.majorOrigin +
                               std::floor((data.min - settings.majorOrigin) / *settings.majorSpacing) *
                                   *settings.majorSpacing,
                           settings.majorOrigin +
                               std::ceil((data.max - settings.majorOrigin) / *settings.majorSpacing) *
                                   *settings.majorSpacing};
        else
            axis.domain = NiceDomain(data, tickTarget);
        // An empty span is widened by one unit each way, so all values at 4 give 3..5.
        if (axis.domain.Span() == 0)
            axis.domain = {axis.domain.min - 1, axis.domain.max + 1};
    }
    // unit and step only steer label formatting; step stays 0 for date ticks.
    DateTicks::Unit unit = DateTicks::Unit::Day;
    double step = 0;
    // An explicit spacing wins over date ticks even on a date column.
    if (settings.majorSpacing) {
        axis.ticks = TicksBySpacing(axis.domain, settings.majorOrigin, *settings.majorSpacing);
        step = *settings.majorSpacing;
    } else if (dates) {
        DateTicks dateTicks = MakeDateTicks(axis.domain, tickTarget);
        axis.ticks = std::move(dateTicks.values);
        unit = dateTicks.unit;
    } else {
        axis.ticks = NiceTicks(axis.domain, tickTarget);
        step = NiceStep(axis.domain.Span(), tickTarget);
    }
    if (settings.minorSpacing)
        axis.minorTicks = TicksBySpacing(axis.domain, settings.minorOrigin, *settings.minorSpacing);
    for (double const tick : axis.ticks)
        axis.labels.push_back(dates ? FormatTickDate(tick, unit) : FormatTickNumber(tick, step));
    return axis;
}

// NaN values are skipped; a column with no numbers yields {0, 0}.
Interval Extent(Column const &column) {
    Interval extent{INFINITY, -INFINITY};
    for (double const value : column.values) {
        if (!std::isnan(value))
            extent = {std::min(extent.min, value), std::max(extent.max, value)};
    }
    return extent.min <= extent.max ? extent : Interval{0, 0};
}

// Bars stack where they share an x value: the bottom and top of each row's bar.
struct Stacks {
    // bottom and top stay NaN for rows that get no bar, which DrawMarks uses to skip them.
    std::vector<double> bottom;
    std::vector<double> top;
    // Starts at {0, 0}, so the stacked extent always contains zero.
    Interval extent{0, 0};
};

Stacks StackBars(ChartInput const &in, Axis const &x) {
    Stacks stacks;
    stacks.bottom.assign(in.rowCount, NAN);
    stacks.top.assign(in.rowCount, NAN);
    // Positive and negative sums are kept apart so negative values stack downward from zero:
    // values 3 and 2 at one x give bars 0..3 and 3..5, and -1 there gives 0..-1. Keys are category
    // indices or exact x values.
    std::map<double, std::pair<double, double>> sums; // x value -> (positive, negative) running sums
    for (std::size_t row = 0; row < in.rowCount; ++row) {
        double const value = in.y->values[row];
        if (x.IsMissing(row) || std::isnan(value))
            continue;
        auto &[positive, negative] = sums[x.Value(row)];
        // Zero values go on the positive side.
        double &base = value >= 0 ? positive : negative;
        stacks.bottom[row] = base;
        base += value;
        stacks.top[row] = base;
        // Only the new top is folded in; each bottom is an earlier top or zero, so it is already
        // inside the extent.
        stacks.extent = {std::min(stacks.extent.min, base), std::max(stacks.extent.max, base)};
    }
    return stacks;
}

// The smallest distance between two distinct values of a number or date
// column; 1 when it has fewer than two.
double SmallestGap(Column const &column) {
    std::vector<double> values;
    for (double const value : column.values)
        if (!std::isnan(value))
            values.push_back(value);
    // Sorting and dropping duplicates leaves gaps between distinct values only: 1, 2, 2, 4 becomes
    // 1, 2, 4 with gap 1.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    double gap = values.size() < 2 ? 1 : INFINITY;
    for (std::size_t i = 1; i < values.size(); ++i)
        gap = std::min(gap, values[i] - values[i - 1]);
    return gap;
}

// Categorical bars fill their band; numeric bars take 0.8 of the smallest data gap in pixels, at
// least 1 px: span 10 over 500 px is 50 px per unit, so gap 1 gives 40 px.
double AutoBarWidth(Axis const &x, double plotWidth) {
    if (x.categorical)
        return x.band.GetBandwidth();
    // A zero span, possible with a fixed range, falls back to the whole plot width per unit.
    double const pixelsPerUnit = x.domain.Span() > 0 ? plotWidth / x.domain.Span() : plotWidth;
    return std::max(1.0, SmallestGap(*x.column) * pixelsPerUnit * s_autoBarFill);
}

void DrawMarks(SvgWriter &svg, ChartInput const &in, Axis const &x, Axis const &y, Stacks const &stacks,
               double plotWidth) {
    // Bar fill colours as hex, computed lazily per row; points paint the colour directly instead.
    std::vector<std::string> fills(in.rowCount);
    auto const fillOf = [&](std::size_t row) -> std::string const & {
        if (fills[row].empty())
            fills[row] = SvgWriter::ColorHex(in.colors[row]);
        return fills[row];
    };
    switch (in.mark) {
    case MarkKind::Point:
        for (std::size_t row = 0; row < in.rowCount; ++row) {
            if (x.IsMissing(row) || y.IsMissing(row))
                continue;
            svg.Open("circle");
            svg.Attribute("class", "mark");
            svg.Attribute("cx", x.Pixel(x.Value(row)));
            svg.Attribute("cy", y.Pixel(y.Value(row)));
            // sizes is read as an area in square pixels, so the radius is sqrt(area / pi): 314.16
            // gives r = 10; negative sizes clamp to 0.
            svg.Attribute("r", std::sqrt(std::max(in.sizes[row], 0.0) / std::numbers::pi));
            svg.Paint("fill", in.colors[row]);
            svg.EndEmpty();
        }
        break;
    case MarkKind::Bar: {
        double const autoWidth = AutoBarWidth(x, plotWidth);
        for (std::size_t row = 0; row < in.rowCount; ++row) {
            // Rows with missing x or y were left NaN by StackBars.
            if (std::isnan(stacks.top[row]))
                continue;
            // Widths are indexed by category band, numeric x uses the first entry, and a short
            // list repeats its last: three categories with widths {20, 30} give 30 to the third. A
            // zero, negative or NaN width falls back to the automatic width.
            std::size_t const band = x.categorical ? x.categoryOfRow[row] : 0;
            double width = in.barWidths.empty() ? 0 : in.barWidths[std::min(band, in.barWidths.size() - 1)];
            if (!(width > 0))
                width = autoWidth;
            double const y1 = y.Pixel(stacks.bottom[row]);
            double const y2 = y.Pixel(stacks.top[row]);
            svg.Open("rect");
            svg.Attribute("class", "mark");
            // The bar is centred on its x pixel.
            svg.Attribute("x", x.Pixel(x.Value(row)) - width / 2);
            // Which end is higher depends on the value's sign and on a reversed axis, hence min
            // and abs.
            svg.Attribute("y", std::min(y1, y2));
            svg.Attribute("width", width);
            svg.Attribute("height", std::abs(y2 - y1));
            svg.Attribute("fill", fillOf(row));
            svg.EndEmpty();
        }
        break;
    }
    case MarkKind::Line: {
        // An ordered map draws series in ascending index; without seriesOfRow all rows form series
        // 0.
        std::map<std::size_t, std::vector<std::size_t>> series; // series -> its rows
        for (std::size_t row = 0; row < in.rowCount; ++row) {
            if (!x.IsMissing(row) && !y.IsMissing(row))
                series[in.seriesOfRow.empty() ? 0 : in.seriesOfRow[row]].push_back(row);
        }
        for (auto &[index, rows] : series) {
            // The stable sort keeps input order among equal x values.
            std::stable_sort(rows.begin(), rows.end(),
                             [&](std::size_t a, std::size_t b) { return x.Value(a) < x.Value(b); });
            std::string path;
            for (std::size_t const row : rows) {
                // Builds "M x y L x y L ...", one point per row in x order.
                path += path.empty() ? "M" : " L";
                SvgWriter::AppendNumber(path, x.Pixel(x.Value(row)));
                path += ' ';
                SvgWriter::AppendNumber(path, y.Pixel(y.Value(row)));
            }
            svg.Open("path");
            svg.Attribute("class", "mark");
            svg.Attribute("d", path);
            svg.Attribute("fill", "none");
            // Stroke colour and width come from the series' first row after sorting.
            WriteStroke(svg, in.colors[rows.front()], in.sizes[rows.front()], LinePatternSolid);
            svg.Attribute("stroke-linejoin", "round");
            svg.Attribute("stroke-linecap", "round");
            svg.EndEmpty();
        }
        break;
    }
    }
}

// Every k-th label, so that labels along a horizontal axis do not touch.
std::size_t LabelStride(Axis const &x, double plotWidth) {
    // Turned labels are never strided. Otherwise stride = ceil((widest + gap) / room per label):
    // 20 labels on 400 px give 20 px each, and a widest label of 34 gives (34 + 6) / 20 = 2, so
    // every 2nd label is shown.
    if (x.labels.size() < 2 || x.style->tickLabel.orientation == OrientationVertical)
        return 1;
    double const room = plotWidth / static_cast<double>(x.labels.size());
    return static_cast<std::size_t>(std::ceil((x.MaxLabelWidth() + s_gap) / std::max(room, 1.0)));
}

// The horizontal axis runs along the pane's bottom and the vertical axis along its left; ticks sit
// at plot pixels, which lie inside the pane's border and padding.
void DrawAxis(SvgWriter &svg, Axis const &axis, bool horizontal, Rect pane, Rect plot, char const *cls) {
    AxisStyle const &style = *axis.style;
    svg.Open("g");
    svg.Attribute("class", cls);
    svg.EndOpen();
    double const edge = horizontal ? pane.Bottom() : pane.x;
    double const out = horizontal ? 1 : -1; // outwards from the pane
    // Labels are pushed past the tick length only when major ticks are both enabled and visible.
    double const tick = style.ticks.showMajor && IsVisible(style.tickMark) ? style.tickLength : 0;
    if (horizontal)
        DrawLine(svg, pane.x, edge, pane.Right(), edge, style.line, "axis-line");
    else
        DrawLine(svg, edge, pane.y, edge, pane.Bottom(), style.line, "axis-line");
    if (style.ticks.showMinor) {
        for (double const value : axis.minorTicks) {
            double const p = axis.Pixel(value);
            // Minor ticks are half the major length and point outward.
            double const half = style.tickLength / 2 * out;
            if (horizontal)
                DrawLine(svg, p, edge, p, edge + half, style.tickMark, "minor-tick-mark");
            else
                DrawLine(svg, edge, p, edge + half, p, style.tickMark, "minor-tick-mark");
        }
    }
    std::size_t const stride = horizontal ? LabelStride(axis, plot.w) : 1;
    TextStyle const &label = style.tickLabel;
    bool const turned = label.orientation == OrientationVertical;
    for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
        double const p = axis.Pixel(axis.ticks[i]);
        // Major tick marks are drawn even where the stride hides the label.
        if (style.ticks.showMajor) {
            if (horizontal)
                DrawLine(svg, p, edge, p, edge + style.tickLength, style.tickMark, "tick-mark");
            else
                DrawLine(svg, edge, p, edge - style.tickLength, p, style.tickMark, "tick-mark");
        }
        if (i % stride != 0)
            continue;
        double const away = tick + s_gap / 2;
        // Four placements. The 0.8 factor drops a label's baseline below its top, and the 0.35
        // factor centres glyphs on the tick. On a horizontal axis with turned labels, the glyphs
        // extend left of the rotated baseline, so shifting x by 0.35 of the font size centres
        // them, and the End anchor places the text below the axis ending near it.
        if (horizontal && turned)
            DrawText(svg, p + label.fontSize * 0.35, edge + away, axis.labels[i], label, Anchor::End, "tick-label");
        else if (horizontal)
            DrawText(svg, p, edge + away + label.fontSize * 0.8, axis.labels[i], label, Anchor::Middle, "tick-label");
        else if (turned)
            DrawText(svg, edge - away, p, axis.labels[i], label, Anchor::Middle, "tick-label");
        else
            DrawText(svg, edge - away, p + label.fontSize * 0.35, axis.labels[i], label, Anchor::End, "tick-label");
    }
    // Falls back to the column name; an empty result draws no title.
    std::string const title = style.titleText.value_or(axis.column->name);
    if (!title.empty()) {
        // Same sum as axisDepth in RenderChart, so the title lands in the room reserved for it.
        double const depth = tick + s_gap + axis.LabelDepth(horizontal) + s_gap;
        TextStyle const &t = style.title;
        if (horizontal)
            DrawText(svg, plot.x + plot.w / 2, edge + depth + t.fontSize * 0.8, title, t, Anchor::Middle, "axis-title");
        else if (t.orientation == OrientationVertical)
            DrawText(svg, edge - depth - t.fontSize * 0.2, plot.y + plot.h / 2, title, t, Anchor::Middle, "axis-title");
        else
            DrawText(svg, edge - depth, pane.y - s_gap, title, t, Anchor::Start, "axis-title");
    }
    svg.Close();
}

void DrawGridlines(SvgWriter &svg, Axis const &axis, bool horizontal, Rect plot, char const *cls) {
    LineStyle const &line = axis.style->gridline;
    // Gridlines follow the major ticks (after thinning) and are only drawn on numeric and date
    // axes.
    if (!IsVisible(line) || !axis.style->ticks.showMajor || axis.categorical)
        return;
    svg.Open("g");
    svg.Attribute("class", cls);
    svg.EndOpen();
    for (double const value : axis.ticks) {
        double const p = axis.Pixel(value);
        if (horizontal)
            DrawLine(svg, p, plot.y, p, plot.Bottom(), line, "gridline");
        else
            DrawLine(svg, plot.x, p, plot.Right(), p, line, "gridline");
    }
    svg.Close();
}

// The label of a value at an end of a colour ramp: dates by day, month or
// year as the ramp's span needs.
std::string RampLabel(Legend const &legend, double value) {
    // The span is compared with day counts: over 730 shows years, over 60 months, else days.
    constexpr double s_daysShownByMonth = 60;
    constexpr double s_daysShownByYear = 730;
    if (!legend.dates)
        return FormatTickNumber(value, legend.domain.Span() / 10);
    double const span = legend.domain.Span();
    return FormatTickDate(value, span > s_daysShownByYear  ? DateTicks::Unit::Year
                                 : span > s_daysShownByMonth ? DateTicks::Unit::Month
                                                             : DateTicks::Unit::Day);
}

// The legend's size, and drawing it at a place.
struct LegendLayout {
    double width = 0;
    double height = 0;
    std::size_t shown = 0; // categories that fit
};

// Gives width and height including the legend's margin, border and padding, and how many category
// rows fit in maxHeight.
LegendLayout MeasureLegend(Legend const &legend, ChartStyle const &style, double maxHeight) {
    LegendLayout layout;
    if (legend.kind == Legend::Kind::None)
        return layout;
    // Probing a 1000 x 1000 rect yields the total chrome (margin, border and padding) on each
    // axis.
    Rect const probe = Content({0, 0, 1000, 1000}, style.legend, true);
    double const chromeW = 1000 - probe.w;
    double const chromeH = 1000 - probe.h;
    // Example: a 12 px entry font has a 15 px line, so each row is max(10, 15) + 2 = 17 px.
    double const rowHeight = std::max(s_swatchSize, LineHeight(style.legendEntry)) + 2;
    double inner = EstimateTextWidth(legend.title, style.legendTitle.fontSize);
    double contentHeight = LineHeight(style.legendTitle) + s_gap / 2;
    if (legend.kind == Legend::Kind::Categories) {
        double const room = std::max(0.0, maxHeight - chromeH - contentHeight);
        // Rows that fit below the title: maxHeight 300, chrome 20 and a title part of 18 leave 262
        // px, room for 15 rows of 17.
        layout.shown = std::min(legend.labels.size(), static_cast<std::size_t>(room / rowHeight));
        for (std::size_t i = 0; i < layout.shown; ++i)
            inner = std::max(inner, s_swatchSize + s_gap + EstimateTextWidth(legend.labels[i], style.legendEntry.fontSize));
        contentHeight += static_cast<double>(layout.shown) * rowHeight;
    } else {
        double const labels = std::max(EstimateTextWidth(RampLabel(legend, legend.domain.min), style.legendEntry.fontSize),
                                       EstimateTextWidth(RampLabel(legend, legend.domain.max), style.legendEntry.fontSize));
        inner = std::max(inner, s_rampWidth + s_gap + labels);
        // The ramp takes up to s_rampMaxHeight of whatever height remains.
        contentHeight += std::min(s_rampMaxHeight, std::max(0.0, maxHeight - chromeH - contentHeight));
    }
    layout.width = inner + chromeW;
    layout.height = contentHeight + chromeH;
    return layout;
}

// `at` includes the legend's margin; the layout must come from MeasureLegend so the row count and
// ramp height match.
void DrawLegend(SvgWriter &svg, Legend const &legend, LegendLayout const &layout, ChartStyle const &style, Rect at) {
    svg.Open("g");
    svg.Attribute("class", "legend");
    svg.EndOpen();
    Rect const box = WithoutMargin(at, style.legend);
    DrawBox(svg, box, style.legend, "legend-box");
    Rect const inner = Content(box, style.legend);
    DrawText(svg, inner.x, inner.y + style.legendTitle.fontSize * 0.9, legend.title, style.legendTitle, Anchor::Start,
             "legend-title");
    // The same starting offset MeasureLegend counted, so the rows fill the measured height.
    double y = inner.y + LineHeight(style.legendTitle) + s_gap / 2;
    TextStyle const &entry = style.legendEntry;
    if (legend.kind == Legend::Kind::Categories) {
        double const rowHeight = std::max(s_swatchSize, LineHeight(entry)) + 2;
        for (std::size_t i = 0; i < layout.shown; ++i, y += rowHeight) {
            double const middle = y + rowHeight / 2;
            svg.Open("rect");
            svg.Attribute("class", "legend-swatch");
            svg.Attribute("x", inner.x);
            svg.Attribute("y", middle - s_swatchSize / 2);
            svg.Attribute("width", s_swatchSize);
            svg.Attribute("height", s_swatchSize);
            svg.Paint("fill", legend.colors[i]);
            svg.EndEmpty();
            DrawText(svg, inner.x + s_swatchSize + s_gap, middle + entry.fontSize * 0.35, legend.labels[i], entry,
                     Anchor::Start, "legend-entry");
        }
    } else {
        // The ramp runs from below the title to the inner bottom, which matches the measured ramp
        // height when `at` has the measured height.
        double const height = inner.Bottom() - y;
        svg.Open("defs");
        svg.EndOpen();
        // Runs bottom (y1 = 1) to top, so the first colour sits at the bottom next to the domain
        // minimum's label; the id is fixed, so the document holds one such ramp.
        svg.Open("linearGradient");
        svg.Attribute("id", "legend-ramp");
        svg.Attribute("x1", "0");
        svg.Attribute("y1", "1");
        svg.Attribute("x2", "0");
        svg.Attribute("y2", "0");
        svg.EndOpen();
        for (std::size_t i = 0; i < legend.colors.size(); ++i) {
            svg.Open("stop");
            // Stops are spread evenly from 0 to 1 over the colours.
            svg.Attribute("offset", static_cast<double>(i) / static_cast<double>(legend.colors.size() - 1));
            svg.Paint("stop-color", legend.colors[i]);
            svg.EndEmpty();
        }
        svg.Close();
        svg.Close();
        svg.Open("rect");
        svg.Attribute("class", "legend-ramp");
        svg.Attribute("x", inner.x);
        svg.Attribute("y", y);
        svg.Attribute("width", s_rampWidth);
        svg.Attribute("height", height);
        svg.Attribute("fill", "url(#legend-ramp)");
        svg.EndEmpty();
        double const x = inner.x + s_rampWidth + s_gap;
        // The maximum label hangs from the ramp's top; the minimum's baseline sits at the ramp's
        // bottom.
        DrawText(svg, x, y + entry.fontSize * 0.8, RampLabel(legend, legend.domain.max), entry, Anchor::Start,
                 "legend-entry");
        DrawText(svg, x, y + height, RampLabel(legend, legend.domain.min), entry, Anchor::Start, "legend-entry");
    }
    svg.Close();
}

} // namespace

// Matches exact lowercase words only; anything else gives no kind.
std::optional<MarkKind> MarkKindFromWord(std::string_view word) {
    if (word == "bar")
        return MarkKind::Bar;
    if (word == "line")
        return MarkKind::Line;
    if (word == "point")
        return MarkKind::Point;
    return std::nullopt;
}

char const *MarkKindWord(MarkKind kind) {
    switch (kind) {
    case MarkKind::Bar:
        return "bar";
    case MarkKind::Line:
        return "line";
    case MarkKind::Point:
        return "point";
    }
    // Reached only for a value outside the enum.
    return "unknown";
}

double EstimateTextWidth(std::string_view utf8, double fontSize) {
    // One advance per code point: count the bytes that do not continue one.
    auto const codePoints = std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return static_cast<double>(codePoints) * fontSize * s_glyphWidthRatio;
}

// Throws ChartInputError for the first failing rule, naming the field and its type: bars and lines
// need a number y; points need x or y to be non-text; a line's colour field must be text; only
// points take a size field.
void CheckChartInput(ChartInput const &in) {
    auto const fail = [&](Column const &field, std::string const &what) {
        throw ChartInputError("the field \"" + field.name + "\" is " + ColumnTypeWord(field.type) + "; " +
                              MarkKindWord(in.mark) + " marks " + what);
    };
    if (in.mark != MarkKind::Point && in.y->type != ColumnType::Number)
        fail(*in.y, "need a number field for --y");
    if (in.mark == MarkKind::Point && in.y->type == ColumnType::Text && in.x->type == ColumnType::Text)
        fail(*in.y, "need a number or date field for --x or --y");
    if (in.mark == MarkKind::Line && in.color && in.color->type != ColumnType::Text)
        fail(*in.color, "take a text field for --color (one line per value)");
    if (in.mark != MarkKind::Point && in.size)
        fail(*in.size, "take no --size field (use the line-size or column-width properties)");
}

std::string RenderChart(ChartInput const &in, ChartStyle const &style, ChartSize size) {
    CheckChartInput(in);
    // Colours and sizes are per row and must match rowCount exactly, since marks index them by
    // row.
    if (in.colors.size() != in.rowCount || in.sizes.size() != in.rowCount)
        throw std::logic_error("RenderChart: one colour and one size per row are required");
    std::string out;
    // A rough reservation: a fixed part for frame, axes and legend plus some bytes per mark.
    out.reserve(in.rowCount * 64 + 8192);
    SvgWriter svg(out);
    svg.Start(size.width, size.height);

    // The view box is drawn inside its margin, and everything else goes inside its border and
    // padding.
    Rect const viewBox = WithoutMargin({0, 0, size.width, size.height}, style.view);
    DrawBox(svg, viewBox, style.view, "view-box");
    Rect content = Content(viewBox, style.view);

    std::string const title = style.titleText.value_or(in.defaultTitle);
    if (!title.empty()) {
        DrawText(svg, content.x, content.y + style.title.fontSize * 0.9, title, style.title, Anchor::Start, "title");
        // The title takes one line plus a gap off the top of the content.
        content = Inset(content, LineHeight(style.title) + s_gap, 0, 0, 0);
    }

    // Measured against the height left after the title, so category rows that do not fit are
    // dropped.
    LegendLayout const legend = MeasureLegend(in.legend, style, content.h);
    Rect legendAt;
    if (in.legend.kind != Legend::Kind::None) {
        // The legend starts at the top-right, and the content gives up its width plus two gaps.
        legendAt = {content.Right() - legend.width, content.y, legend.width, legend.height};
        content = Inset(content, 0, legend.width + 2 * s_gap, 0, 0);
    }

    // The axes first: their labels decide how much room the pane leaves.
    int const xTarget = std::clamp(static_cast<int>(content.w / s_pixelsPerXTick), 2, s_maxTickCount);
    int const yTarget = std::clamp(static_cast<int>(content.h / s_pixelsPerYTick), 2, s_maxTickCount);
    Interval xData = Extent(*in.x);
    // Bars on a numeric x widen the data by half the smallest gap each side: x values 1..5 with
    // gap 1 give 0.5..5.5.
    if (in.mark == MarkKind::Bar && in.x->type != ColumnType::Text) { // room for half a bar at either end
        double const half = SmallestGap(*in.x) / 2;
        xData = {xData.min - half, xData.max + half};
    }
    // The x axis must exist before stacking, since StackBars keys stacks by x.Value.
    Axis x = MakeAxis(*in.x, style.x, xData, false, xTarget);
    Stacks stacks;
    if (in.mark == MarkKind::Bar)
        stacks = StackBars(in, x);
    // Bars take their y extent from the stacked tops, with zero included.
    Axis y = MakeAxis(*in.y, style.y, in.mark == MarkKind::Bar ? stacks.extent : Extent(*in.y),
                      in.mark == MarkKind::Bar, yTarget);

    // The room below the x axis or left of the y axis; it must add up the same parts as the
    // offsets in DrawAxis.
    auto const axisDepth = [](Axis const &axis, bool horizontal) {
        AxisStyle const &s = *axis.style;
        double depth = (s.ticks.showMajor ? s.tickLength : 0) + s_gap + axis.LabelDepth(horizontal);
        bool const hasTitle = !s.titleText.value_or(axis.column->name).empty();
        bool const titleBeside = horizontal || s.title.orientation == OrientationVertical;
        if (hasTitle && titleBeside)
            depth += s_gap + LineHeight(s.title);
        return depth;
    };
    // Keeps at least half a label height so the top y label is not cut, or one title line when the
    // y title is upright and sits above the pane.
    double const top = std::max(style.y.tickLabel.fontSize / 2,
                                style.y.title.orientation == OrientationVertical ? 0 : LineHeight(style.y.title) + s_gap);
    // Numeric x labels are centred on their ticks, so half the widest label is kept free past the
    // right end.
    double const right = x.categorical ? 0 : x.MaxLabelWidth() / 2;
    // The pane drops its margin after the axis room is taken; the plot then lies inside the pane's
    // border and padding.
    Rect const pane = WithoutMargin(Inset(content, top, right, axisDepth(x, true), axisDepth(y, false)), style.pane);
    Rect const plot = Content(pane, style.pane);
    // Ranges can be set only now that the plot is known; y maps its minimum to the bottom because
    // SVG y grows downward.
    x.SetRange({plot.x, plot.Right()});
    y.SetRange({plot.Bottom(), plot.y});
    // Thinning uses the label's extent along each axis: turned x labels need 1.8 font sizes and
    // upright ones the widest label plus two gaps, and the y axis uses the same two measures the
    // other way round.
    x.Thin(style.x.tickLabel.orientation == OrientationVertical ? style.x.tickLabel.fontSize * 1.8
                                                               : x.MaxLabelWidth() + 2 * s_gap);
    y.Thin(style.y.tickLabel.orientation == OrientationVertical ? y.MaxLabelWidth() + 2 * s_gap
                                                               : style.y.tickLabel.fontSize * 1.8);

    // The draw order below is the paint order, so the legend and axes end up on top of the marks.
    DrawBox(svg, pane, style.pane, "pane-box");
    DrawGridlines(svg, x, true, plot, "gridlines x");
    DrawGridlines(svg, y, false, plot, "gridlines y");

    // Marks are clipped to the pane, so values outside a fixed range are cut at its edge.
    svg.Open("clipPath");
    svg.Attribute("id", "pane-clip");
    svg.EndOpen();
    svg.Open("rect");
    svg.Attribute("x", pane.x);
    svg.Attribute("y", pane.y);
    svg.Attribute("width", pane.w);
    svg.Attribute("height", pane.h);
    svg.EndEmpty();
    svg.Close();
    svg.Open("g");
    svg.Attribute("class", "marks");
    svg.Attribute("clip-path", "url(#pane-clip)");
    svg.EndOpen();
    DrawMarks(svg, in, x, y, stacks, plot.w);
    svg.Close();

    DrawAxis(svg, x, true, pane, plot, "axis x");
    DrawAxis(svg, y, false, pane, plot, "axis y");
    if (in.legend.kind != Legend::Kind::None) {
        // Level with the pane when there is room below it.
        if (pane.y + legendAt.h <= content.Bottom())
            legendAt.y = pane.y;
        DrawLegend(svg, in.legend, legend, style, legendAt);
    }
    svg.Finish();
    return out;
}

} // namespace lumstyle::chart
