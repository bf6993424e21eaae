#include <lumstylemodel/chart/ChartRenderer.h>

#include "chart/ChartAxis.h"
#include "chart/ChartLegend.h"
#include "chart/SvgShapes.h"
#include "chart/SvgWriter.h"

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
    for (std::size_t row = 0; row < in.rowCount; ++row) {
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

void DrawMarks(SvgWriter &svg, ChartInput const &in, Axis const &x, Axis const &y, Stacks const &stacks,
               Rect plot) {
    double const plotWidth = plot.w;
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
            svg.Attribute("r", std::sqrt(std::max(in.sizes[row], 0.0) / std::numbers::pi));
            svg.Paint("fill", in.colors[row]);
            svg.EndEmpty();
        }
        break;
    case MarkKind::Bar: {
        double const autoWidth = AutoBarWidth(x, plotWidth);
        for (std::size_t row = 0; row < in.rowCount; ++row) {
            if (std::isnan(stacks.top[row]))
                continue;
            std::size_t const band = x.categorical ? x.categoryOfRow[row] : 0;
            double width = in.barWidths.empty() ? 0 : in.barWidths[std::min(band, in.barWidths.size() - 1)];
            double const center = x.Pixel(x.Value(row));
            if (!(width > 0))
                width = autoWidth;
            double const y1 = y.Pixel(stacks.bottom[row]);
            double const y2 = y.Pixel(stacks.top[row]);
            svg.Open("rect");
            svg.Attribute("class", "mark");
            svg.Attribute("x", center - width / 2);
            svg.Attribute("y", std::min(y1, y2));
            svg.Attribute("width", width);
            svg.Attribute("height", std::abs(y2 - y1));
            svg.Attribute("fill", fillOf(row));
            svg.EndEmpty();
        }
        break;
    }
    case MarkKind::Line: {
        std::map<std::size_t, std::vector<std::size_t>> series; // series -> its rows
        for (std::size_t row = 0; row < in.rowCount; ++row) {
            if (!x.IsMissing(row) && !y.IsMissing(row))
                series[in.seriesOfRow.empty() ? 0 : in.seriesOfRow[row]].push_back(row);
        }
        for (auto &[index, rows] : series) {
            std::stable_sort(rows.begin(), rows.end(),
                             [&](std::size_t a, std::size_t b) { return x.Value(a) < x.Value(b); });
            std::string path;
            for (std::size_t const row : rows) {
                path += path.empty() ? "M" : " L";
                SvgWriter::AppendNumber(path, x.Pixel(x.Value(row)));
                path += ' ';
                SvgWriter::AppendNumber(path, y.Pixel(y.Value(row)));
            }
            svg.Open("path");
            svg.Attribute("class", "mark");
            svg.Attribute("d", path);
            svg.Attribute("fill", "none");
            WriteStroke(svg, in.colors[rows.front()], in.sizes[rows.front()], LinePatternSolid);
            svg.Attribute("stroke-linejoin", "round");
            svg.Attribute("stroke-linecap", "round");
            svg.EndEmpty();
        }
        break;
    }
    }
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

std::string RenderChart(ChartInput const &in, ChartStyle const &style, ChartSize size, std::vector<std::string> *notes) {
    CheckChartInput(in);
    if (in.colors.size() != in.rowCount || in.sizes.size() != in.rowCount)
        throw std::logic_error("RenderChart: one colour and one size per row are required");
    std::string out;
    out.reserve(in.rowCount * 64 + 8192);
    SvgWriter svg(out);
    svg.Start(size.width, size.height);

    Rect const viewBox = WithoutMargin({0, 0, size.width, size.height}, style.view);
    DrawBox(svg, viewBox, style.view, "view-box");
    Rect content = Content(viewBox, style.view);

    std::string const title = style.titleText.value_or(in.defaultTitle);
    if (!title.empty()) {
        DrawText(svg, content.x, content.y + style.title.fontSize * 0.9, title, style.title, Anchor::Start, "title");
        content = Inset(content, LineHeight(style.title) + s_gap, 0, 0, 0);
    }

    LegendLayout const legend = MeasureLegend(in.legend, style, content.h);
    Rect legendAt;
    if (in.legend.kind != Legend::Kind::None) {
        legendAt = {content.Right() - legend.width, content.y, legend.width, legend.height};
        content = Inset(content, 0, legend.width + 2 * s_gap, 0, 0);
    }

    // The axes first: their labels decide how much room the pane leaves.
    int const xTarget = std::clamp(static_cast<int>(content.w / s_pixelsPerXTick), 2, s_maxTickCount);
    int const yTarget = std::clamp(static_cast<int>(content.h / s_pixelsPerYTick), 2, s_maxTickCount);
    Interval xData = Extent(*in.x);
    if (in.mark == MarkKind::Bar && in.x->type != ColumnType::Text) { // room for half a bar at either end
        double const half = SmallestHalfGap(*in.x);
        xData = {std::max(xData.min - half, -s_largest), std::min(xData.max + half, s_largest)};
    }
    Axis x = MakeAxis(*in.x, style.x, xData, false, xTarget);
    Stacks stacks;
    if (in.mark == MarkKind::Bar)
        stacks = StackBars(in, x);
    Axis y = MakeAxis(*in.y, style.y, in.mark == MarkKind::Bar ? stacks.extent : Extent(*in.y),
                      in.mark == MarkKind::Bar, yTarget);
    if (notes) {
        notes->insert(notes->end(), x.notes.begin(), x.notes.end());
        notes->insert(notes->end(), y.notes.begin(), y.notes.end());
        if (stacks.cutStacks)
            notes->push_back(std::to_string(stacks.cutStacks) + " stack" + (stacks.cutStacks == 1 ? "" : "s") +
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
    // Room on the right for half of the last label, less what its band leaves.
    double right = 0;
    if (style.x.tickLabel.orientation != OrientationVertical) {
        double const bandHalf = x.categorical ? content.w / (2.0 * std::max<std::size_t>(x.categories.size(), 1)) : 0;
        right = std::max(0.0, x.MaxLabelWidth() / 2 - bandHalf);
    }
    Rect const pane = WithoutMargin(Inset(content, top, right, axisDepth(x, true), axisDepth(y, false)), style.pane);
    Rect const plot = Content(pane, style.pane);
    x.SetRange({plot.x, plot.Right()});
    y.SetRange({plot.Bottom(), plot.y});
    x.Thin(style.x.tickLabel.orientation == OrientationVertical ? style.x.tickLabel.fontSize * 1.8
                                                               : x.MaxLabelWidth() + 2 * s_gap);
    y.Thin(style.y.tickLabel.orientation == OrientationVertical ? y.MaxLabelWidth() + 2 * s_gap
                                                               : style.y.tickLabel.fontSize * 1.8);

    DrawBox(svg, pane, style.pane, "pane-box");
    DrawGridlines(svg, x, true, plot, "gridlines x");
    DrawGridlines(svg, y, false, plot, "gridlines y");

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
    if (in.mark == MarkKind::Bar) // stacked segments meet without a hairline of background between them
        svg.Attribute("shape-rendering", "crispEdges");
    svg.EndOpen();
    DrawMarks(svg, in, x, y, stacks, plot);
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

} // namespace lumstylemodel::chart
