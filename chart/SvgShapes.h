// The drawing primitives of the chart: rectangles of the layout, and lines,
// boxes and text written with the values the cascade resolved.
//
//   Rect const pane = WithoutMargin(area, style.pane);    // the pane's own edge
//   DrawBox(svg, pane, style.pane, "pane-box");            // fill, radius, border
//   Rect const plot = Content(pane, style.pane);           // inside border and padding
//   DrawLine(svg, x1, y, x2, y, style.x.line, "axis-line");
//   DrawText(svg, x, y, "sales", style.x.title, Anchor::Middle, "axis-title");
//
// Lines of width 0, pattern none or a transparent colour are not drawn.
// Borders are drawn inside the box's edge; a box whose four sides agree is
// one rect, else each visible side is a line of its own.
#pragma once

#include <lumstylemodel/chart/ChartStyle.h>
#include "chart/SvgWriter.h"

#include <string_view>

namespace lumstylemodel::chart {

// Shared spacing of the layout: a text line is 1.25 font sizes high, and
// neighbouring parts stand s_gap pixels apart.
inline constexpr double s_lineHeightRatio = 1.25;
inline constexpr double s_gap = 6;

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double Right() const { return x + w; }
    double Bottom() const { return y + h; }
};

// Never negative in size.
Rect Inset(Rect r, double top, double right, double bottom, double left);
// The box's content: inside its border and padding (and margin when asked).
Rect Content(Rect r, StyledBox const &box, bool withMargin = false);
// The box's own edge inside its margin.
Rect WithoutMargin(Rect r, StyledBox const &box);

bool IsVisible(LineStyle const &line);
// stroke, stroke-width and, for dashed and dotted lines, stroke-dasharray.
void WriteStroke(SvgWriter &svg, ColorObject color, double width, LinePattern pattern);
void DrawLine(SvgWriter &svg, double x1, double y1, double x2, double y2, LineStyle const &line, char const *cls);
void DrawBox(SvgWriter &svg, Rect r, StyledBox const &box, char const *cls);

enum class Anchor { Start, Middle, End };
// Text with its baseline at y; vertical text is turned a quarter to the left
// about (x, y).
void DrawText(SvgWriter &svg, double x, double y, std::string_view text, TextStyle const &style, Anchor anchor,
              char const *cls);
inline double LineHeight(TextStyle const &style) { return style.fontSize * s_lineHeightRatio; }
// The width of text as the layout estimates it (SVG has no font metrics): an
// average advance of 0.58 font sizes per code point.
double EstimateTextWidth(std::string_view utf8, double fontSize);

} // namespace lumstylemodel::chart
