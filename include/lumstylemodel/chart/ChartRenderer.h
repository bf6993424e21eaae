// Lays a chart out as a scene (Scene.h) from data, a resolved ChartStyle and
// the marks' colours and sizes; the renderers (Renderers.h) draw the scene.
// It decides geometry only: every colour, line, font and box comes from its
// inputs, and text is measured with MeasureTextWidth (TextMeasure.h).
//
//   ChartInput input{MarkKind::Point, table.Find("x"), table.Find("y"), nullptr, nullptr, table.rowCount};
//   input.colors = EncodeColors(...).perRow; ...
//   Scene scene = LayoutChart(input, style, {640, 400});
//   std::string svg = RenderChart(input, style, {640, 400});   // WriteSvg(LayoutChart(...))
//
// The SVG's structure, which the tests read: the view is a rect of class
// "view-box"; the title a text of class "title"; the pane a rect of class
// "pane-box"; grid lines are lines in <g class="gridlines x|y">; each mark is
// one element of class "mark" in <g class="marks"> (a rect per row for bars,
// a <use> of a shared circle per row for points, a path per series for lines), in row order
// (series order for lines), rows with a missing value left out; each axis is
// a <g class="axis x|y"> holding a line "axis-line", lines "tick-mark" (major)
// and "minor-tick-mark", texts "tick-label" (turned category labels carry a
// rotate transform), texts "tick-label-context" (a date axis's year or day
// under its labels) and a text "axis-title"; the
// legend is a <g class="legend"> with a rect "legend-box", a text
// "legend-title", and rects "legend-swatch" with texts "legend-entry" (or a
// rect "legend-ramp" filled with a gradient).
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <lumstylemodel/chart/ChartStyle.h>
#include <lumstylemodel/chart/DataTable.h>
#include <lumstylemodel/chart/MarkEncodings.h>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::chart {

enum class MarkKind { Bar, Line, Point };
// "bar", "line", "point"; none for any other word.
LUMSTYLEMODEL_CHART_API std::optional<MarkKind> MarkKindFromWord(std::string_view word);
LUMSTYLEMODEL_CHART_API char const *MarkKindWord(MarkKind kind);

// A field that does not fit the mark (text for a bar's height, ...).
class LUMSTYLEMODEL_CHART_API ChartInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LUMSTYLEMODEL_CHART_API ChartInput {
    MarkKind mark = MarkKind::Point;
    Column const *x = nullptr;
    Column const *y = nullptr;
    Column const *color = nullptr; // may be null
    Column const *size = nullptr;  // may be null
    std::size_t rowCount = 0;
    // One per row.
    std::vector<ColorObject> colors;
    // One per row: point areas (square pixels) or line widths (pixels).
    std::vector<double> sizes;
    // Bars: a width in pixels for each x category (bars on a number or date
    // axis use the first); empty, or a width of 0, leaves the automatic one.
    std::vector<double> barWidths;
    // Text colour fields: each row's series, for lines.
    std::vector<std::size_t> seriesOfRow;
    Legend legend;
    // Points sized by a field: their size legend (MakeSizeLegend).
    Legend sizeLegend;
    std::string defaultTitle;
};

struct LUMSTYLEMODEL_CHART_API ChartSize {
    double width = 640;
    double height = 400;
};

// Raises ChartInputError when a field does not fit the mark: bars and lines
// need a number y; lines take a text colour field only and no size field;
// bars take no size field.
LUMSTYLEMODEL_CHART_API void CheckChartInput(ChartInput const &input);

struct Scene;
// The chart laid out as a scene (Scene.h). Checks the input first
// (CheckChartInput).
LUMSTYLEMODEL_CHART_API Scene LayoutChart(ChartInput const &input, ChartStyle const &style, ChartSize size);

// The SVG text of the chart's scene (WriteSvg of LayoutChart).
LUMSTYLEMODEL_CHART_API std::string RenderChart(ChartInput const &input, ChartStyle const &style, ChartSize size);

} // namespace lumstylemodel::chart
