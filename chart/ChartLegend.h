// The legends: categories (a swatch and label each, "+N more" when they do
// not all fit), a colour ramp (a gradient with round-number ticks) and sizes
// (a circle of each size with its value), each in its own box.
//
//   LegendLook const look = ColorLegendLook(style);
//   LegendLayout const layout = MeasureLegend(legend, look, roomHeight);
//   DrawLegend(build, legend, layout, look, {x, y, layout.width, layout.height});
#pragma once

#include <lumstylemodel/chart/ChartStyle.h>
#include <lumstylemodel/chart/MarkEncodings.h>
#include "chart/SceneShapes.h"

#include <cstddef>
#include <string>

namespace lumstylemodel::chart {

// How one legend looks, and the styled parts its queries belong to.
struct LegendLook {
    StyledBox const *box = nullptr;
    TextStyle const *title = nullptr;
    TextStyle const *entry = nullptr;
    std::string group; // "legend", "size-legend"
    std::string part;  // "legend", "size legend"
};
LegendLook ColorLegendLook(ChartStyle const &style);
LegendLook SizeLegendLook(ChartStyle const &style);

// The legend's size (margin included), and how many entries fit in the
// height it was measured for.
struct LegendLayout {
    double width = 0;
    double height = 0;
    std::size_t shown = 0;  // entries drawn
    bool more = false;      // a "+N more" line for the rest
};

LegendLayout MeasureLegend(Legend const &legend, LegendLook const &look, double maxHeight);
void DrawLegend(SceneBuilder &build, Legend const &legend, LegendLayout const &layout, LegendLook const &look,
                Rect at);

} // namespace lumstylemodel::chart
