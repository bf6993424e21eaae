// A chart as people with a colour vision deficiency see it, and the
// categorical colours that become hard to tell apart.
//
//   using namespace lumstylemodel::inspect;
//   ColorObject seen = SeeColor(ColorObject(0xE1, 0x57, 0x59), ColorView::Deuteranopia);
//   for (ColorPairWarning const &pair : FindClosePairs(legendColors, ColorView::Deuteranopia))
//       pair.deltaE;                                  // below sm_minimumCategoricalDistance
//
// The views are the library's simulation (SimulateColorVision: the Machado,
// Oliveira and Fernandes 2009 matrices at full severity); distances are
// CIEDE2000 between the colours as seen.
#pragma once

#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/inspect/Export.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::inspect {

enum class ColorView { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<ColorView, 4> sm_allColorViews = {ColorView::Normal, ColorView::Protanopia,
                                                              ColorView::Deuteranopia, ColorView::Tritanopia};

// "normal", "protanopia", "deuteranopia", "tritanopia"; and back (none for
// another word).
LUMSTYLEMODEL_INSPECT_API std::string_view ColorViewWord(ColorView view);
LUMSTYLEMODEL_INSPECT_API std::optional<ColorView> ColorViewFromWord(std::string_view word);

// Categorical colours closer than this (CIEDE2000) are hard to tell apart.
inline constexpr double sm_minimumCategoricalDistance = 10;

// The colour as seen in the view (Normal gives it back unchanged).
LUMSTYLEMODEL_INSPECT_API ColorObject SeeColor(ColorObject const &color, ColorView view);

struct ColorPairWarning {
    std::size_t first = 0;  // indices into the colours given, first < second
    std::size_t second = 0;
    double deltaE = 0;      // between the two as seen in the view
};
// Every pair of the colours closer than `minimum` in the view, closest first.
// Quadratic in the number of colours, which for categorical colours is small.
LUMSTYLEMODEL_INSPECT_API std::vector<ColorPairWarning>
FindClosePairs(std::span<ColorObject const> colors, ColorView view, double minimum = sm_minimumCategoricalDistance);

// "#RRGGBB", the form the chart's SVG writes.
LUMSTYLEMODEL_INSPECT_API std::string ColorHex(ColorObject const &color);

// The distinct colours an SVG paints with (fill, stroke and stop-color
// attributes written as "#RRGGBB"): the fills in order of first use, then
// the strokes, then the gradient stops.
LUMSTYLEMODEL_INSPECT_API std::vector<ColorObject> FindSvgColors(std::string_view svg);
// The fills of the categorical legend's swatches (rects of class
// "legend-swatch"), in legend order.
LUMSTYLEMODEL_INSPECT_API std::vector<ColorObject> FindLegendSwatchColors(std::string_view svg);

} // namespace lumstylemodel::inspect
