// Asks the cascade how each part of a chart looks: one query (a selector)
// per part, one resolution per property the part needs, and a record of
// every query and the rule that answered it.
//
//   StyleSheet const &sheet = ...;                  // the rules
//   ChartStyler styler(sheet, binding);             // binding: ChartProperties.h
//   ChartStyle style = styler.ResolveStyle(fields);
//   MarkRules marks = styler.ResolveMarkRules(fields);
//   for (StyleQueryRecord const &record : styler.GetRecords()) ...   // what styled what
//
// The selectors. Each part is an element of the element tree (StyleElements.h):
//   view           view                      box
//   title          title-text                text, "text"
//   pane           pane                      box
//   x and y axes   axis (field, pane axis)   "axis-ticks"
//     axis line    axis-line                 line
//     tick marks   tick-mark                 line, "tick-length"
//     tick labels  tick-label                text
//     axis title   axis-title                text, "text"
//     grid lines   gridline                  line
//   marks          mark, without fields      "mark-color", "mark-size" / "line-size",
//                                            "mark-opacity", "mark-stroke-color", "mark-stroke-width"
//                  mark with the --color field, --size field and --x field
//                                            "mark-color", "mark-size", "column-width"
//   legend         legend, ID legend-color, the --color field        box, text
//     entries      legend-body, ID legend-color, the --color field   text
// The axis selectors name the axis's field and its pane axis: the x axis is
// pane axis 1 and the y axis pane axis 2 (field scopes 2 and 1), so a rule
// can style one axis by scope without naming a field. Fields are named
// "[column]", the form of the application's field names, with field type
// s_fieldTypeQuantitative for number and date columns and s_fieldTypeNominal
// for text columns.
//
// Marks. The queries with a field count only rules that name fields: the
// marks' own colour or size (a rule naming no field) answers them too, but is
// no choice for the field, so the theme's default palette (or the base size)
// applies instead.
//
// Values. Value properties take a Format rule (a winning encoding is not a
// value and is passed over, as is no rule at all): then the part keeps the
// chart's own default (MakePlainChartStyle), and the record says so.
// Properties the binding leaves unbound are never asked.
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <lumstylemodel/chart/ChartProperties.h>
#include <lumstylemodel/chart/ChartRenderer.h>
#include <lumstylemodel/chart/ChartStyle.h>

#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/foundation/FieldName.h>

#include <optional>
#include <string>
#include <vector>

namespace lumstylemodel::chart {

// The field types of the chart's queries, as the library's colour encodings
// read them: palette colours take no quantitative field, ramps no nominal one.
inline constexpr FieldType s_fieldTypeQuantitative = FieldType(0);
inline constexpr FieldType s_fieldTypeNominal = FieldType(1);

// "[name]".
LUMSTYLEMODEL_CHART_API FieldName ChartFieldName(std::string const &column);
LUMSTYLEMODEL_CHART_API FieldType ChartFieldType(Column const &column);

struct LUMSTYLEMODEL_CHART_API ChartFields {
    MarkKind mark = MarkKind::Point;
    Column const *x = nullptr;
    Column const *y = nullptr;
    Column const *color = nullptr;
    Column const *size = nullptr;
};

// The rules the marks' encodings start from (null where no rule applies).
struct LUMSTYLEMODEL_CHART_API MarkRules {
    RefCntPtr<Attribute const> color;     // with the colour field
    RefCntPtr<Attribute const> baseColor; // without fields
    RefCntPtr<Attribute const> size;      // with the size field
    RefCntPtr<Attribute const> baseSize;  // without fields: mark-size, or line-size for lines
    RefCntPtr<Attribute const> width;     // bars: with the x field
    // The category order of a text colour or size field (category-order).
    CategoryOrder colorOrder;
    CategoryOrder sizeOrder;
};

struct LUMSTYLEMODEL_CHART_API StyleQueryRecord {
    std::string part;
    StyleContext query;
    ChartProperty property;
    StyleAttribute number;
    // The winner; null when no rule applies.
    RefCntPtr<Attribute const> rule;
    // With explanations on: where the winner sits, how many rules applied,
    // and the step at which the best of the others lost.
    std::optional<StyleRulePosition> position;
    std::size_t candidates = 0;
    std::optional<CascadeComparisonStep> runnerUpLostAt;
    // The value the chart used, as text; "(chart default)" is appended when
    // no rule gave it.
    std::string value;
};

class LUMSTYLEMODEL_CHART_API ChartStyler {
public:
    // The sheet must outlive the styler. With `explain`, every query is also
    // explained (slower; see StyleResolver::Explain).
    ChartStyler(StyleSheet const &sheet, PropertyBinding const &binding, bool explain = false);

    ChartStyle ResolveStyle(ChartFields const &fields);
    MarkRules ResolveMarkRules(ChartFields const &fields);

    // Every query so far, in the order asked.
    std::vector<StyleQueryRecord> const &GetRecords() const { return m_records; }
    // Notes the value used for the last query (the mark encodings are read
    // elsewhere).
    void SetLastValue(std::string value);

private:
    RefCntPtr<Attribute const> Ask(std::string const &part, StyleContext const &query, ChartProperty property);
    Format const *AskFormat(std::string const &part, StyleContext const &query, ChartProperty property);
    void ForFieldOnly(RefCntPtr<Attribute const> &rule, char const *otherwise);
    RefCntPtr<Attribute const> AskMarks(std::string const &part, StyleContext const &query, ChartProperty property,
                                        char const *otherwise);

    void ReadBox(std::string const &part, StyleContext const &query, StyledBox &box);
    void ReadLine(std::string const &part, StyleContext const &query, LineStyle &line);
    void ReadText(std::string const &part, StyleContext const &query, TextStyle &text);
    std::optional<std::string> ReadTextContent(std::string const &part, StyleContext const &query);
    void ReadMarkLook(MarkKind mark, MarkStyle &look);
    void ReadAxis(std::string const &name, Column const &column, PaneAxis paneAxis, AxisStyle &axis);
    // The sheet's category-order for a text field (natural for others).
    CategoryOrder ReadCategoryOrder(Column const *field);

    PropertyBinding m_binding;
    StyleResolver m_resolver;
    bool m_explain;
    std::vector<StyleQueryRecord> m_records;
    bool m_lastRecorded = false;
};

// A selector as text: "tick-label [sales] scope 1 type 0 id legend-color".
LUMSTYLEMODEL_CHART_API std::string DescribeQuery(StyleContext const &query);
// "palette-color encoding", ...: the words style documents use for the kinds.
LUMSTYLEMODEL_CHART_API char const *EncodingKindWord(StyleEncodingType type);

} // namespace lumstylemodel::chart
