// The colour legend: swatches and labels for categories, or a gradient with
// the values at its ends for a ramp, in the legend's box.
//
//   LegendLayout const layout = MeasureLegend(legend, style, roomHeight);
//   DrawLegend(build, legend, layout, style, {x, y, layout.width, layout.height});
#pragma once

#include <lumstylemodel/chart/ChartStyle.h>
#include <lumstylemodel/chart/MarkEncodings.h>
#include "chart/SceneShapes.h"

#include <cstddef>

namespace lumstylemodel::chart {

// The legend's size (margin included), and how many categories fit in the
// height it was measured for.
struct LegendLayout {
    double width = 0;
    double height = 0;
    std::size_t shown = 0; // categories that fit
};

LegendLayout MeasureLegend(Legend const &legend, ChartStyle const &style, double maxHeight);
void DrawLegend(SceneBuilder &build, Legend const &legend, LegendLayout const &layout, ChartStyle const &style, Rect at);

} // namespace lumstylemodel::chart
