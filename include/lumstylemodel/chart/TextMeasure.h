// The width of a line of text, as the chart's layout measures it, and the
// fonts whose widths those are.
//
//   double w = MeasureTextWidth("Sales by month", 12, false);   // pixels
//   WithMeasuredFamilies("Helvetica, sans-serif");
//       // "Helvetica, Arial, \"Liberation Sans\", Arimo, \"Nimbus Sans\", sans-serif"
//
// The layout must not depend on the fonts of the machine that draws it: the
// SVG is drawn later by a browser with its own fonts, and the PNG and the SVG
// of one chart must have the same layout. So text is measured with fixed
// tables: the advance widths of Helvetica and Helvetica Bold (in thousandths
// of the font size) for printable ASCII, with an average advance for every
// other code point.
//
// Those widths are exact for every font of Helvetica's metrics: Helvetica,
// Arial, Liberation Sans, Arimo and Nimbus Sans (s_measuredFamilies). So the
// chart names them in its text's font list before a generic sans-serif
// family (or at the end of a list without a generic family), and a renderer
// that has any of them draws text as wide as the layout measured it: the
// SVG's font-family lists them, the PNG picks the first installed
// (Renderers.h, InstalledFamily). A list that ends in another generic family
// ("Georgia, serif") is kept as it is: its text is measured approximately.
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::chart {

LUMSTYLEMODEL_CHART_API double MeasureTextWidth(std::string_view utf8, double fontSize, bool bold);

inline constexpr std::array<std::string_view, 5> s_measuredFamilies{"Helvetica", "Arial", "Liberation Sans", "Arimo",
                                                                    "Nimbus Sans"};

// Whether the family (one name, unquoted) has Helvetica's metrics.
LUMSTYLEMODEL_CHART_API bool IsMeasuredFamily(std::string_view family);
// Whether the name is a CSS generic family (sans-serif, serif, ...).
LUMSTYLEMODEL_CHART_API bool IsGenericFamily(std::string_view family);

// The families of a CSS font-family list, unquoted, in order.
LUMSTYLEMODEL_CHART_API std::vector<std::string> SplitFamilies(std::string_view families);

// The list with the measured families it lacks put in before its first
// generic sans-serif (or system-ui) family, or at its end when it has no
// generic family; unchanged when it ends in another generic family. An empty
// list is "sans-serif" with the measured families before it.
LUMSTYLEMODEL_CHART_API std::string WithMeasuredFamilies(std::string_view families);

} // namespace lumstylemodel::chart
