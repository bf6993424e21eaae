// The width of a line of text, as the chart's layout measures it.
//
//   double w = MeasureTextWidth("Sales by month", 12, false);   // pixels
//
// The layout must not depend on the fonts of the machine that draws it: the
// SVG is drawn later by a browser with its own fonts, and the PNG and the SVG
// of one chart must have the same layout. So text is measured with one fixed
// table, the advance widths of a common sans-serif design (Helvetica's
// metrics, in thousandths of the font size) for printable ASCII, with an
// average advance for every other code point, and bold 5% wider.
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <string_view>

namespace lumstylemodel::chart {

LUMSTYLEMODEL_CHART_API double MeasureTextWidth(std::string_view utf8, double fontSize, bool bold);

} // namespace lumstylemodel::chart
