#include <lumstylemodel/chart/ChartRenderer.h>

#include "chart/ChartAxis.h"
#include "chart/ChartLegend.h"
#include "chart/SceneShapes.h"

#include <lumstylemodel/chart/MarkDensity.h>
#include <lumstylemodel/chart/Renderers.h>
#include <lumstylemodel/chart/Scene.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

namespace lumstylemodel::chart {

namespace {

// Layout: ticks about every 90 pixels across and 50 up, 2 to 10 of them.
constexpr double s_pixelsPerXTick = 90;
constexpr double s_pixelsPerYTick = 50;
constexpr int s_maxTickCount = 10;
constexpr double s_autoBarFill = 0.8; // share of the spacing of numeric bars they fill

// Bars stack where they share an x value: the bottom and top of each row's bar.
struct Stacks {
    std::vector<double> bottom;
    std::vector<double> top;
    Interval extent{0, 0};
    std::size_t cutStacks = 0; // stacks whose sum passed the largest double
};

constexpr double s_largest = std::numeric_limits<double>::max();

Stacks StackBars(ChartInput const &in, Axis const &x) {
    Stacks stacks;
    stacks.bottom.assign(in.rowCount, NAN);
    stacks.top.assign(in.rowCount, NAN);
    std::map<double, std::pair<double, double>> sums; // x value -> (positive, negative) running sums
    // Segments stack in the order of their colour category, then of their
    // value, never of the rows: shuffled rows stack the same.
    std::vector<std::size_t> order(in.rowCount);
    for (std::size_t row = 0; row < in.rowCount; ++row)
        order[row] = row;
    // A number or date colour field breaks ties of equal heights, so that
    // equal segments of different colours keep one order too.
    bool const colorValues = in.color && in.color->type != ColumnType::Text;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (!in.seriesOfRow.empty() && in.seriesOfRow[a] != in.seriesOfRow[b])
            return in.seriesOfRow[a] < in.seriesOfRow[b];
        if (in.y->values[a] != in.y->values[b])
            return in.y->values[a] < in.y->values[b];
        return colorValues && in.color->values[a] < in.color->values[b];
    });
    for (std::size_t const row : order) {
        double const value = in.y->values[row];
        if (x.IsMissing(row) || std::isnan(value))
            continue;
        auto &[positive, negative] = sums[x.Value(row)];
        double &base = value >= 0 ? positive : negative;
        stacks.bottom[row] = base;
        double const sum = base + value;
        if (!std::isfinite(sum) && std::abs(base) < s_largest)
            ++stacks.cutStacks; // counted once: the next rows of this stack start at the limit
        base = std::clamp(sum, -s_largest, s_largest);
        stacks.top[row] = base;
        stacks.extent = {std::min(stacks.extent.min, base), std::max(stacks.extent.max, base)};
    }
    return stacks;
}

double AutoBarWidth(Axis const &x, double plotWidth) {
    if (x.categorical)
        return x.band.GetBandwidth();
    // Halves, so that neither the span nor the gap can overflow.
    double const halfSpan = x.domain.HalfSpan();
    double const pixelsPerUnit = halfSpan > 0 ? plotWidth / 2 / halfSpan : plotWidth;
    return std::clamp(SmallestHalfGap(*x.column) * pixelsPerUnit * 2 * s_autoBarFill, 1.0, std::max(plotWidth, 1.0));
}

void AddMark(MarkColumns &marks, std::size_t row, double x, double y, double w, double h, ColorObject fill) {
    marks.row.push_back(static_cast<std::uint32_t>(row));
    marks.x.push_back(x);
    marks.y.push_back(y);
    marks.w.push_back(w);
    marks.h.push_back(h);
    marks.fill.push_back(fill);
}

void LayOutMarks(MarkColumns &marks, ChartInput const &in, Axis const &x, Axis const &y, Stacks const &stacks,
                 double plotWidth, MarkStyle const &look) {
    marks.kind = in.mark;
    switch (in.mark) {
    case MarkKind::Point:
        marks.row.reserve(in.rowCount);
        marks.x.reserve(in.rowCount);
        marks.y.reserve(in.rowCount);
        marks.w.reserve(in.rowCount);
        marks.fill.reserve(in.rowCount);
        for (std::size_t row = 0; row < in.rowCount; ++row) {
            if (x.IsMissing(row) || y.IsMissing(row))
                continue;
            marks.row.push_back(static_cast<std::uint32_t>(row));
            marks.x.push_back(x.Pixel(x.Value(row)));
            marks.y.push_back(y.Pixel(y.Value(row)));
            marks.w.push_back(std::sqrt(std::max(in.sizes[row], 0.0) / std::numbers::pi));
            marks.fill.push_back(in.colors[row]);
        }
        break;
    case MarkKind::Bar: {
        // Stacked segments meet without a hairline of background between them.
        marks.paint.crispEdges = true;
        double const autoWidth = AutoBarWidth(x, plotWidth);
        for (std::size_t row = 0; row < in.rowCount; ++row) {
            if (std::isnan(stacks.top[row]))
                continue;
            std::size_t const band = x.categorical ? x.categoryOfRow[row] : 0;
            double width = in.barWidths.empty() ? 0 : in.barWidths[std::min(band, in.barWidths.size() - 1)];
            if (!(width > 0))
                width = autoWidth;
            double const y1 = y.Pixel(stacks.bottom[row]);
            double const y2 = y.Pixel(stacks.top[row]);
            AddMark(marks, row, x.Pixel(x.Value(row)) - width / 2, std::min(y1, y2), width, std::abs(y2 - y1),
                    in.colors[row]);
        }
        break;
    }
    case MarkKind::Line: {
        marks.paint.cap = StrokeCap::Round;
        marks.paint.join = StrokeJoin::Round;
        // A line breaks where a row lacks its y, and where a row lacks its x
        // (between the x of the row before it and that of the row after it,
        // in the data's order): one scene series per unbroken run. Skipping
        // joins the rows around such a row instead.
        bool const breaks = look.missing == MarkStyle::Missing::Break;
        std::map<std::size_t, std::vector<std::size_t>> series; // series -> its rows
        std::map<std::size_t, std::vector<double>> breaksAfter;  // series -> x values a line breaks after
        std::map<std::size_t, double> lastX;                     // series -> the x of its last row with one
        for (std::size_t row = 0; row < in.rowCount; ++row) {
            std::size_t const s = in.seriesOfRow.empty() ? 0 : in.seriesOfRow[row];
            if (!x.IsMissing(row)) {
                series[s].push_back(row);
                lastX[s] = x.Value(row);
            } else if (breaks && lastX.contains(s)) {
                breaksAfter[s].push_back(lastX[s]);
            }
        }
        for (auto &[index, rows] : series) {
            std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
                if (x.Value(a) != x.Value(b))
                    return x.Value(a) < x.Value(b);
                return y.IsMissing(a) == y.IsMissing(b) ? y.Value(a) < y.Value(b) : y.IsMissing(a);
            });
            std::vector<double> &gaps = breaksAfter[index];
            std::sort(gaps.begin(), gaps.end());
            std::size_t nextGap = 0;
            bool inRun = false;
            for (std::size_t const row : rows) {
                // A gap after an x below this row's ends the run before it.
                for (; nextGap < gaps.size() && gaps[nextGap] < x.Value(row); ++nextGap)
                    inRun = false;
                if (y.IsMissing(row)) {
                    inRun = inRun && !breaks;
                    continue;
                }
                if (!inRun) {
                    marks.seriesStart.push_back(static_cast<std::uint32_t>(marks.row.size()));
                    marks.seriesColor.push_back(in.colors[row]);
                    marks.seriesWidth.push_back(in.sizes[row]);
                    inRun = true;
                }
                marks.row.push_back(static_cast<std::uint32_t>(row));
                marks.x.push_back(x.Pixel(x.Value(row)));
                marks.y.push_back(y.Pixel(y.Value(row)));
            }
        }
        break;
    }
    }
}

ColorObject WithOpacity(ColorObject color, double opacity) {
    return ColorObject::FromRGBA(color.Red(), color.Green(), color.Blue(),
                                 static_cast<unsigned char>(std::lround(color.Alpha() * opacity)));
}

// The marks' opacity and outline: the sheet's, or for points without an
// opacity rule the one their number calls for (MarkDensity.h). The opacity
// goes into each fill and stroke, so every renderer draws it alike.
void PaintMarks(MarkColumns &marks, MarkStyle const &look) {
    double const opacity =
        look.opacity.value_or(marks.kind == MarkKind::Point ? PointDensityOf(marks.row.size()).opacity : 1.0);
    if (marks.kind != MarkKind::Line && look.strokeWidth > 0) {
        marks.paint.stroke = WithOpacity(look.strokeColor, opacity);
        marks.paint.strokeWidth = look.strokeWidth;
    }
    if (opacity >= 1)
        return;
    for (ColorObject &fill : marks.fill)
        fill = WithOpacity(fill, opacity);
    for (ColorObject &color : marks.seriesColor)
        color = WithOpacity(color, opacity);
}

// How far a mark reaches beyond its position: the largest point's radius
// and half its outline, half the widest line; bars are placed by their own
// extent.
double MarkReach(ChartInput const &in, MarkStyle const &look) {
    double largest = 0;
    for (double const size : in.sizes)
        largest = std::isfinite(size) ? std::max(largest, size) : largest;
    switch (in.mark) {
    case MarkKind::Point:
        return std::sqrt(largest / std::numbers::pi) + std::max(look.strokeWidth, 0.0) / 2;
    case MarkKind::Line:
        return largest / 2;
    case MarkKind::Bar:
        break;
    }
    return 0;
}

// The styled parts whose queries decide the marks (ChartStyler::ResolveMarkRules).
std::vector<std::string> MarkParts(ChartInput const &in) {
    std::vector<std::string> parts{"marks"};
    if (in.color)
        parts.push_back("marks by " + in.color->name);
    if (in.size)
        parts.push_back("marks by " + in.size->name);
    if (in.mark == MarkKind::Bar)
        parts.push_back("bars along " + in.x->name);
    return parts;
}

} // namespace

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
    return "unknown";
}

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

Scene LayoutChart(ChartInput const &in, ChartStyle const &style, ChartSize size) {
    CheckChartInput(in);
    if (in.colors.size() != in.rowCount || in.sizes.size() != in.rowCount)
        throw std::logic_error("LayoutChart: one colour and one size per row are required");
    Scene scene;
    scene.width = size.width;
    scene.height = size.height;
    SceneBuilder build(scene);

    Rect const viewBox = WithoutMargin({0, 0, size.width, size.height}, style.view);
    build.SetGroup("", "view");
    build.Box(viewBox, style.view, "view-box");
    Rect content = Content(viewBox, style.view);

    std::string const title = style.titleText.value_or(in.defaultTitle);
    if (!title.empty()) {
        build.SetPart("title");
        build.Text(content.x, content.y + style.title.fontSize * 0.9, title, style.title, TextAnchor::Start, "title");
        content = Inset(content, LineHeight(style.title) + s_gap, 0, 0, 0);
    }
    // The legends stand on the right, the colour legend above the size legend.
    LegendLook const colorLook = ColorLegendLook(style);
    LegendLook const sizeLook = SizeLegendLook(style);
    LegendLayout const legend = MeasureLegend(in.legend, colorLook, content.h);
    double const belowColor = in.legend.kind == Legend::Kind::None ? 0 : legend.height + s_gap;
    LegendLayout const sizeLegend = MeasureLegend(in.sizeLegend, sizeLook, content.h - belowColor);
    double const legendWidth = std::max(legend.width, sizeLegend.width);
    if (legendWidth > 0)
        content = Inset(content, 0, legendWidth + 2 * s_gap, 0, 0);
    double const legendX = content.Right() + 2 * s_gap;

    // The axes first: their labels decide how much room the pane leaves.
    int const xTarget = std::clamp(static_cast<int>(content.w / s_pixelsPerXTick), 2, s_maxTickCount);
    int const yTarget = std::clamp(static_cast<int>(content.h / s_pixelsPerYTick), 2, s_maxTickCount);
    // Bars on a number or date axis: room for half a bar at either end.
    double const xMargin = in.mark == MarkKind::Bar && in.x->type != ColumnType::Text ? SmallestHalfGap(*in.x) : 0;
    Axis x = MakeAxis(*in.x, style.x, Extent(*in.x), false, xTarget, xMargin);
    Stacks stacks;
    if (in.mark == MarkKind::Bar)
        stacks = StackBars(in, x);
    Axis y = MakeAxis(*in.y, style.y, in.mark == MarkKind::Bar ? stacks.extent : Extent(*in.y),
                      in.mark == MarkKind::Bar, yTarget);
    // Date labels take their year (or day) on a second line along a level x
    // axis, and on the same line elsewhere.
    if (style.x.tickLabel.orientation == OrientationVertical)
        x.JoinContexts();
    y.JoinContexts();
    {
        std::vector<std::string> &notes = scene.notes;
        notes.insert(notes.end(), x.notes.begin(), x.notes.end());
        notes.insert(notes.end(), y.notes.begin(), y.notes.end());
        if (stacks.cutStacks)
            notes.push_back(std::to_string(stacks.cutStacks) + " stack" + (stacks.cutStacks == 1 ? "" : "s") +
                             " of bars add up past the largest number (" + FormatTickNumber(s_largest, s_largest / 10) +
                             ") and " + (stacks.cutStacks == 1 ? "is" : "are") + " drawn to it");
    }

    auto const axisDepth = [](Axis const &axis, bool horizontal) {
        AxisStyle const &s = *axis.style;
        double depth = (s.ticks.showMajor ? s.tickLength : 0) + s_gap + axis.LabelDepth(horizontal);
        bool const hasTitle = !s.titleText.value_or(axis.column->name).empty();
        bool const titleBeside = horizontal || s.title.orientation == OrientationVertical;
        if (hasTitle && titleBeside)
            depth += s_gap + LineHeight(s.title);
        return depth;
    };
    double const top = std::max(style.y.tickLabel.fontSize / 2,
                                style.y.title.orientation == OrientationVertical ? 0 : LineHeight(style.y.title) + s_gap);
    // Category labels along x turn when they do not fit their bands level:
    // the pane's width (which the x axis's labels do not change) decides.
    if (x.categorical) {
        Rect const level = Content(WithoutMargin(Inset(content, top, 0, 0, axisDepth(y, false)), style.pane), style.pane);
        ChooseCategoryLabelAngle(x, level.w, content.h);
        scene.notes.insert(scene.notes.end(), x.notes.begin(), x.notes.end());
        x.notes.clear();
    }
    // Room on the right for half of the last label, less what its band leaves.
    double right = 0;
    if (style.x.tickLabel.orientation != OrientationVertical && x.labelAngle == 0) {
        double const bandHalf = x.categorical ? content.w / (2.0 * std::max<std::size_t>(x.categories.size(), 1)) : 0;
        right = std::max(0.0, x.MaxLabelWidth() / 2 - bandHalf);
    }
    Rect const pane = WithoutMargin(Inset(content, top, right, axisDepth(x, true), axisDepth(y, false)), style.pane);
    Rect const plot = Content(pane, style.pane);
    // Points and lines reach beyond their centres; bars stand on the pane's
    // edge, so their height axis keeps no padding.
    double const reach = MarkReach(in, style.marks);
    x.SetRange({plot.x, plot.Right()}, reach + style.x.domainPadding);
    y.SetRange({plot.Bottom(), plot.y}, in.mark == MarkKind::Bar ? 0 : reach + style.y.domainPadding);
    ThinCategoryLabels(x, true, plot.w);
    ThinCategoryLabels(y, false, plot.h);
    for (Axis const *axis : {&x, &y}) {
        if (axis->labelStride > 1)
            scene.notes.push_back(axis->notes.back());
    }
    x.Thin(style.x.tickLabel.orientation == OrientationVertical ? style.x.tickLabel.fontSize * 1.8
                                                               : x.MaxLabelWidth() + 2 * s_gap);
    y.Thin(style.y.tickLabel.orientation == OrientationVertical ? y.MaxLabelWidth() + 2 * s_gap
                                                               : style.y.tickLabel.fontSize * 1.8);

    build.SetPart("pane");
    build.Box(pane, style.pane, "pane-box");
    DrawGridlines(build, x, true, plot);
    DrawGridlines(build, y, false, plot);

    scene.marks.clip = pane;
    for (std::size_t row = 0; row < in.rowCount; ++row)
        scene.rowsWithoutPosition += x.IsMissing(row) || y.IsMissing(row) ? 1 : 0;
    LayOutMarks(scene.marks, in, x, y, stacks, plot.w, style.marks);
    PaintMarks(scene.marks, style.marks);
    scene.marks.parts = MarkParts(in);
    build.SetGroup("", "marks");
    build.MarksHere();

    DrawAxis(build, x, true, pane, plot);
    DrawAxis(build, y, false, pane, plot);
    // Level with the pane when there is room below it.
    double legendY = pane.y + legend.height + sizeLegend.height + s_gap <= content.Bottom() ? pane.y
                                                                                                            : content.y;
    if (in.legend.kind != Legend::Kind::None) {
        DrawLegend(build, in.legend, legend, colorLook, {legendX, legendY, legend.width, legend.height});
        legendY += belowColor;
    }
    if (in.sizeLegend.kind != Legend::Kind::None)
        DrawLegend(build, in.sizeLegend, sizeLegend, sizeLook, {legendX, legendY, sizeLegend.width, sizeLegend.height});
    return scene;
}

std::string RenderChart(ChartInput const &in, ChartStyle const &style, ChartSize size) {
    return WriteSvg(LayoutChart(in, style, size));
}

} // namespace lumstylemodel::chart
