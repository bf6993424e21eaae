// The theme's values: every part of a chart asked for every property the
// chart asks of it, with the chart's own selectors but no fields, answered by
// the sheet or, without a rule, by the chart's defaults. What the exporters
// write is read from here, and each value's origin goes with it.
#pragma once

#include <lumstylemodel/chart/ChartStyle.h>
#include <lumstylemodel/chart/MarkDensity.h>
#include <lumstylemodel/themes/ThemeExport.h>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <variant>
#include <string>
#include <vector>

namespace lumstylemodel::themes {

// The parts of a chart a theme styles, in the order they are asked.
enum class Part : std::uint8_t {
    View,
    Title,
    Pane,
    XAxis,
    XAxisLine,
    XTickMarks,
    XTickLabels,
    XAxisTitle,
    XGridLines,
    YAxis,
    YAxisLine,
    YTickMarks,
    YTickLabels,
    YAxisTitle,
    YGridLines,
    Legend,
    LegendEntries,
    Marks,
};
inline constexpr std::size_t s_partCount = static_cast<std::size_t>(Part::Marks) + 1;

// "x tick labels"
std::string_view PartName(Part part);
// "x-tick-labels", for CSS names.
std::string PartSlug(Part part);

// The alpha of an opaque colour, by which opacities in [0, 1] scale.
inline constexpr double s_opaque = 255;
// Vega-Lite's angle of text that runs upwards.
inline constexpr double s_verticalAngle = 270;

struct ThemeStyle {
    chart::ChartStyle chart;
    // The marks: a colour only when a rule gives one (else the category
    // palette's first colour is the chart's choice).
    std::optional<ColorObject> markColor;
    // The chart's own sizes without a rule (MarkDensity.h): the area of a few
    // points, square pixels, and the width of a line, pixels.
    double pointArea = chart::s_sparsePointArea;
    double lineWidth = chart::s_defaultLineWidth;
    std::optional<double> columnWidth;
    // The missing-values word when a rule gives one.
    std::optional<std::string> missingValues;
    // The category-order text when a rule for any field gives one.
    std::optional<std::string> categoryOrder;
    // The marks' opacity when a rule fixes it (else the chart adapts it to
    // the number of points, and a theme keeps opacity 1: few points); the
    // outline of points and bars.
    std::optional<double> markOpacity;
    ColorObject markStrokeColor;
    double markStrokeWidth = 0;
    bool HasMarkStroke() const { return markStrokeWidth > 0 && markStrokeColor.Alpha() != 0; }
    // The settings of an axis-ticks encoding on each axis, when one applies.
    std::optional<chart::AxisTicks> xTicks;
    std::optional<chart::AxisTicks> yTicks;

    // Every query asked, in order.
    std::vector<std::pair<Part, ValueOrigin>> origins;
    // The origin of (part, property); null when it was not asked.
    ValueOrigin const *Find(Part part, chart::ChartProperty property) const;
    // Whether a rule set (part, property).
    bool HasRule(Part part, chart::ChartProperty property) const {
        ValueOrigin const *origin = Find(part, property);
        return origin && origin->rule && !origin->ruleIgnored;
    }
};

ThemeStyle ResolveThemeStyle(ThemeSource const &source);

// The Vega-Lite keys that place a level y axis title as the chart does:
// above the axis, ending at the axis line. Export writes them with a level
// y title; import takes them as part of it.
std::vector<std::pair<std::string, nlohmann::ordered_json>> const &HorizontalYTitle();

// The line and text styles of an axis part.
chart::AxisStyle const &AxisOf(ThemeStyle const &style, bool y);

// Rules of chart properties that name fields: a theme cannot hold them.
std::vector<NotExported> FindFieldRules(ThemeSource const &source, std::string_view target);

// "#RRGGBB" (lower case for CSS and Vega, as those tools write colours).
std::string HexColor(ColorObject color);
// The shortest text that reads back to the same double.
std::string NumberText(double value);
// The chart's own paint rules, so the exports draw what the chart draws.
using chart::DashOf;
using chart::PatternOfBorder;
bool IsVisible(LineStyle const &line);

} // namespace lumstylemodel::themes

namespace lumstylemodel::themes {

// One resolved value: a colour, a number (pixels, or square pixels for point
// sizes) or a word or text.
using ThemeValue = std::variant<ColorObject, double, std::string>;

// The value the theme has for (part, property), rule or chart default; none
// for an encoding property or a property the part does not have (and for a
// title text no rule sets).
std::optional<ThemeValue> ValueOf(ThemeStyle const &style, Part part, chart::ChartProperty property);

StyledBox const *BoxOf(ThemeStyle const &style, Part part);
LineStyle const *LineOf(ThemeStyle const &style, Part part);
chart::TextStyle const *TextOf(ThemeStyle const &style, Part part);

// "bold", "dashed", "vertical": the words style documents use.
std::string FontWeightWord(FontWeight weight);
std::string LinePatternWord(LinePattern pattern);
std::string BorderStyleWord(BorderStyle style);

} // namespace lumstylemodel::themes
