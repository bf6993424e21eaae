// The resolved look of one chart: plain values the renderer draws with,
// filled by ChartStyler from the cascade (one query per part and property).
//
//   ChartStyle style = styler.Resolve(spec);        // see ChartStyler.h
//   style.pane.GetFillColor();                       // the pane's background
//   style.x.ticks.majorSpacing;                      // set when the axis encoding fixes it
//
// Nothing here reads preferences: every value is given, so a test can build a
// ChartStyle by hand (MakePlainChartStyle) and check the SVG against it.
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <lumstylemodel/chart/MarkEncodings.h>
#include <lumstylemodel/chart/Scales.h>

#include <lumstylemodel/AxisSpaceEncoding.h>
#include <lumstylemodel/LineStyle.h>
#include <lumstylemodel/StyleEnumerations.h>
#include <lumstylemodel/StyledBox.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/DataValue.h>

#include <optional>
#include <string>
#include <utility>

namespace lumstylemodel::chart {

struct LUMSTYLEMODEL_CHART_API TextStyle {
    std::string fontFamily;
    double fontSize = 0;
    FontWeight weight = FontWeightNormal;
    ColorObject color;
    Orientation orientation = OrientationHorizontal;
};

// What an axis encoding settles about an axis; the defaults are those of a
// new encoding (automatic range, nice ticks, a domain that takes in zero).
struct LUMSTYLEMODEL_CHART_API AxisTicks {
    bool showMajor = true;
    std::optional<double> majorSpacing;
    double majorOrigin = 0;
    bool showMinor = true;
    std::optional<double> minorSpacing;
    double minorOrigin = 0;
    bool reverse = false;
    bool includeZero = true;
    std::optional<Interval> fixedRange;
};

// The settings of the encoding (null gives the defaults). Numbers are read
// as numbers and dates as day numbers (DataTable.h); other values count as
// unset. The fixed range applies when both of its ends are set.
LUMSTYLEMODEL_CHART_API AxisTicks ReadAxisTicks(AxisTickMarkSpaceEncoding_OrSomething const *axis);
// A number or date value as a double; none for any other value.
LUMSTYLEMODEL_CHART_API std::optional<double> DataValueToNumber(DataValue const &value);

struct LUMSTYLEMODEL_CHART_API AxisStyle {
    LineStyle line;
    LineStyle tickMark;
    double tickLength = 0;
    LineStyle gridline;
    TextStyle tickLabel;
    TextStyle title;
    // The title's text when a rule sets it; otherwise the field name. An
    // empty text hides the title.
    std::optional<std::string> titleText;
    AxisTicks ticks;
    // The order of a text field's bands.
    CategoryOrder categoryOrder;
    // Pixels between the pane's inner edge and the domain's ends, on top of
    // the reach of the marks (a point's radius, half a line's width), so
    // that no mark is clipped at the edge. Number and date axes only.
    double domainPadding = 0;
};

// The marks' own look beside their colour and size (the mark-opacity and
// mark-stroke-* rules on the marks, without fields).
struct LUMSTYLEMODEL_CHART_API MarkStyle {
    // None: the chart adapts it to the number of points (MarkDensity.h).
    std::optional<double> opacity;
    // The outline of points and bars; none while its width is 0 or its
    // colour transparent.
    ColorObject strokeColor;
    double strokeWidth = 0;
    // Lines at a row without an x or y: a gap, or joined over the row.
    enum class Missing { Break, Skip };
    Missing missing = Missing::Break;
};

struct LUMSTYLEMODEL_CHART_API ChartStyle {
    StyledBox view;
    StyledBox pane;
    StyledBox legend;
    TextStyle title;
    std::optional<std::string> titleText;
    AxisStyle x;
    AxisStyle y;
    TextStyle legendTitle;
    TextStyle legendEntry;
    // The size legend (queried with the ID of size legends).
    StyledBox sizeLegend;
    TextStyle sizeLegendTitle;
    TextStyle sizeLegendEntry;
    MarkStyle marks;
};

// A box of the given fill and no border, padding, margin or radius.
LUMSTYLEMODEL_CHART_API StyledBox MakeBox(ColorObject fill);
// A solid line of the given width and colour.
LUMSTYLEMODEL_CHART_API LineStyle MakeLine(double width, ColorObject color);

// A plain black-on-white style with every value set, for tests and as the
// starting point of resolution.
LUMSTYLEMODEL_CHART_API ChartStyle MakePlainChartStyle();

// How the chart draws a line pattern: the dash (or dot) and gap lengths for
// a line of the given width, none for solid lines and no line; and the line
// pattern a box border's style is drawn with. Theme exports use the same
// rules so other tools draw what the chart draws.
LUMSTYLEMODEL_CHART_API std::optional<std::pair<double, double>> DashOf(LinePattern pattern, double width);
LUMSTYLEMODEL_CHART_API LinePattern PatternOfBorder(BorderStyle style);

} // namespace lumstylemodel::chart
