/*
 * Checks how ChartStyler turns a style sheet's rules into a ChartStyle and query records for a
 * small table of dates, sales figures and regions. Each fixture test adds rules through the
 * helpers to a theme layer (level 0) or a workbook layer (level 1), then calls Resolve or
 * ResolveMarkRules and reads the style or the records. Rules take their attribute numbers from a
 * default PropertyBinding, while the styler gets the fixture's own binding, so a test can unbind a
 * property for the styler without touching the rules. The two free tests check how queries, field
 * types and scopes are written as text.
 */
#include <lumstylemodel/chart/ChartStyler.h>

#include <lumstylemodel/AxisSpaceEncoding.h>
#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/Format.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumstylemodel::chart {
namespace {

// Default binding used only to number the rules' properties through Number; it is separate from
// the fixture's m_binding, so unbinding there leaves the rules' keys unchanged.
PropertyBinding const s_binding;

StyleAttribute Number(ChartProperty property) { return s_binding.Get(property); }

// A sheet built rule by rule, and the styler's answers for a small table.
class ChartStylerTest : public testing::Test {
protected:
    ChartStylerTest() {
        // Two data rows: month parses as dates, sales as numbers and region as text, which the
        // field-type checks below depend on.
        m_table = MakeDataTable(ReadCsv("month,sales,region\n2024-01-01,3,North\n2024-02-01,5,South\n", "t.csv"),
                                "t.csv");
        // AddLayer returns the new layer's index, which every AddRule call takes; the theme sits
        // at level 0 and the workbook at level 1.
        m_theme = m_sheet->AddLayer(u"theme", 0);
        m_workbook = m_sheet->AddLayer(u"workbook", 1);
    }

    // The sheet keeps its own copy of a rule: set the value before adding it.
    void AddText(std::size_t layer, StyleContext const &selector, ChartProperty property, char16_t const *text) {
        auto rule = MakeRefCnt<Format>(selector, Number(property));
        rule->SetString(text);
        m_sheet->AddRule(layer, rule);
    }
    void AddColor(std::size_t layer, StyleContext const &selector, ChartProperty property, ColorObject color) {
        auto rule = MakeRefCnt<Format>(selector, Number(property));
        rule->SetColor(color);
        m_sheet->AddRule(layer, rule);
    }
    void AddNumber(std::size_t layer, StyleContext const &selector, ChartProperty property, float value) {
        auto rule = MakeRefCnt<Format>(selector, Number(property));
        rule->SetFloat(value);
        m_sheet->AddRule(layer, rule);
    }
    void AddWord(std::size_t layer, StyleContext const &selector, ChartProperty property, char16_t const *word) {
        auto rule = MakeRefCnt<Format>(selector, Number(property));
        rule->SetString(word);
        m_sheet->AddRule(layer, rule);
    }

    // Line mark with month on x and sales on y; the colour field is region unless withColor is
    // false, and the last slot is left null.
    ChartFields Fields(bool withColor = true) const {
        return {MarkKind::Line, m_table.Find("month"), m_table.Find("sales"),
                withColor ? m_table.Find("region") : nullptr, nullptr};
    }
    // A new styler per call, so records from an earlier Resolve never mix in; with explain set,
    // the records also carry the winner's position, the candidate count and where the runner-up
    // lost.
    ChartStyle Resolve(bool explain = false) {
        ChartStyler styler(*m_sheet, m_binding, explain);
        ChartStyle style = styler.ResolveStyle(Fields());
        // Copied out before the styler goes out of scope.
        m_records = styler.GetRecords();
        return style;
    }

    DataTable m_table;
    RefCntPtr<StyleSheet> m_sheet = MakeRefCnt<StyleSheet>();
    std::size_t m_theme = 0;
    std::size_t m_workbook = 0;
    PropertyBinding m_binding;
    std::vector<StyleQueryRecord> m_records;
};

ColorObject const s_red(200, 0, 0);
ColorObject const s_green(0, 150, 0);

TEST_F(ChartStylerTest, WithoutRulesThePlainStyleStays) {
    ChartStyle const style = Resolve();
    ChartStyle const plain = MakePlainChartStyle();
    EXPECT_EQ(style.view, plain.view);
    EXPECT_EQ(style.pane, plain.pane);
    EXPECT_EQ(style.x.line, plain.x.line);
    // The plain style stands the y axis title vertical, which AScopeStylesOneAxis then overrides
    // with a scoped rule.
    EXPECT_EQ(style.y.title.orientation, OrientationVertical);
    EXPECT_FALSE(style.titleText);
    // Every query fell back to the default: no winning rule, and a value that says "(chart
    // default)".
    for (StyleQueryRecord const &record : m_records) {
        EXPECT_FALSE(record.rule) << record.part;
        EXPECT_NE(record.value.find("(chart default)"), std::string::npos) << record.part << ": " << record.value;
    }
}

TEST_F(ChartStylerTest, TextRulesInheritDownTheTreeBoxRulesDoNot) {
    AddColor(m_theme, StyleContext(StyleElementWorksheet), ChartProperty::TextColor, s_red);
    AddColor(m_theme, StyleContext(StyleElementView), ChartProperty::Background, s_green);
    AddNumber(m_theme, StyleContext(StyleElementView), ChartProperty::Padding, 9);
    ChartStyle const style = Resolve();
    // The colour set on the worksheet element reaches text parts at every depth: the chart title,
    // the x tick labels, the y axis title and the legend entries.
    for (TextStyle const *text : {&style.title, &style.x.tickLabel, &style.y.title, &style.legendEntry})
        EXPECT_EQ(text->color, s_red);
    EXPECT_EQ(style.view.GetFillColor(), s_green);
    EXPECT_EQ(style.view.GetPadding(StyledBox::SideLeft), 9);
    EXPECT_FALSE(style.pane.GetHasFill()); // the pane does not inherit the view's background
    // Padding set on the view stays on the view as well, so the pane keeps 0.
    EXPECT_EQ(style.pane.GetPadding(StyledBox::SideLeft), 0);
}

TEST_F(ChartStylerTest, AScopeStylesOneAxis) {
    // Field scope 1 is the y axis's (pane axis 2), scope 2 the x axis's.
    AddNumber(m_theme, StyleContext(StyleElementGridline), ChartProperty::StrokeWidth, 1);
    // Scoped to StyleFieldScopeAxis1, which the checks show lands on the x axis, while the
    // unscoped rule above leaves the y gridline at width 1.
    AddNumber(m_theme, StyleContext(StyleElementGridline, StyleFieldScopeAxis1), ChartProperty::StrokeWidth, 0);
    // Scoped to StyleFieldScopeAxis2, so only the y title turns horizontal; the x title is checked
    // horizontal without any rule naming it.
    AddWord(m_theme, StyleContext(StyleElementAxisTitle, StyleFieldScopeAxis2), ChartProperty::TextOrientation,
            u"horizontal");
    ChartStyle const style = Resolve();
    EXPECT_EQ(style.x.gridline.GetStrokeWidth(), 0);
    EXPECT_EQ(style.y.gridline.GetStrokeWidth(), 1);
    EXPECT_EQ(style.y.title.orientation, OrientationHorizontal);
    EXPECT_EQ(style.x.title.orientation, OrientationHorizontal);
}

TEST_F(ChartStylerTest, WordsBoxesAndLinesAreRead) {
    StyleContext const pane(StyleElementPane);
    AddWord(m_theme, pane, ChartProperty::BorderStyle, u"dashed");
    AddNumber(m_theme, pane, ChartProperty::BorderWidth, 2);
    AddColor(m_theme, pane, ChartProperty::BorderColor, s_red);
    AddNumber(m_theme, pane, ChartProperty::CornerRadius, 6);
    AddNumber(m_theme, pane, ChartProperty::Margin, 3);
    AddWord(m_theme, StyleContext(StyleElementAxisLine), ChartProperty::StrokePattern, u"dotted");
    AddWord(m_theme, StyleContext(StyleElementTitleText), ChartProperty::FontWeight, u"bold");
    AddWord(m_theme, StyleContext(StyleElementTickLabel), ChartProperty::FontWeight, u"heavy"); // no such word
    AddText(m_workbook, StyleContext(StyleElementTitleText), ChartProperty::Text, u"Sales");
    // An empty text still counts as set: y.titleText holds "" rather than nothing, while
    // x.titleText stays unset.
    AddText(m_workbook, StyleContext(StyleElementAxisTitle, StyleFieldScopeAxis2), ChartProperty::Text, u"");
    ChartStyle const style = Resolve();
    EXPECT_EQ(style.pane.GetBorderStyle(StyledBox::SideTop), BorderStyleDashed);
    EXPECT_EQ(style.pane.GetBorderWidth(StyledBox::SideTop), 2u);
    EXPECT_EQ(style.pane.GetBorderColor(StyledBox::SideTop), s_red);
    EXPECT_EQ(style.pane.GetCornerRadius(StyledBox::CornerTopLeft), 6u);
    EXPECT_EQ(style.pane.GetMargin(StyledBox::SideBottom), 3);
    EXPECT_EQ(style.x.line.GetLinePattern(), LinePatternDotted);
    EXPECT_EQ(style.title.weight, FontWeightBold);
    // "heavy" is not a weight word, so the tick labels keep the normal weight and resolving still
    // succeeds.
    EXPECT_EQ(style.x.tickLabel.weight, FontWeightNormal);
    EXPECT_EQ(style.titleText, "Sales");
    EXPECT_EQ(style.y.titleText, ""); // scope "axis 2" is the y axis's
    EXPECT_FALSE(style.x.titleText);
}

TEST_F(ChartStylerTest, TheAxisEncodingSetsTicks) {
    // The selector names sales as quantitative, so the rule answers only the y axis's query; the x
    // axis shows month.
    StyleContext selector(StyleElementAxis, ChartFieldName("sales"), s_fieldTypeQuantitative);
    auto axis = MakeRefCnt<AxisTickMarkSpaceEncoding_OrSomething>(selector, Number(ChartProperty::AxisTicks));
    // Major ticks every 25 from origin 5, read back as majorSpacing 25 and majorOrigin 5.
    axis->SetMajorTickInfo(lumdatamodel::TickPlacement(DataValue::MakeInt(25), DataValue::MakeInt(5), TickSpacingUnits()));
    axis->SetReverse(true);
    // The range mixes an int 0 and a real 105; the upper end comes back as the number 105.
    axis->SetFixedRange({DataValue::MakeInt(0), DataValue::MakeReal(105)});
    m_sheet->AddRule(m_workbook, axis);
    ChartStyle const style = Resolve();
    EXPECT_EQ(style.y.ticks.majorSpacing, 25);
    EXPECT_EQ(style.y.ticks.majorOrigin, 5);
    EXPECT_TRUE(style.y.ticks.reverse);
    ASSERT_TRUE(style.y.ticks.fixedRange);
    EXPECT_EQ(style.y.ticks.fixedRange->max, 105);
    EXPECT_FALSE(style.x.ticks.majorSpacing); // the rule names the y axis's field
}

TEST_F(ChartStylerTest, MarkQueriesNameTheFieldAndItsType) {
    // Workbook rule 0: a palette for region as a nominal field, which the colour query for region
    // matches.
    auto palette = MakeRefCnt<PaletteColorEncoding>(
        StyleContext(StyleElementMark, ChartFieldName("region"), s_fieldTypeNominal), Number(ChartProperty::MarkColor));
    m_sheet->AddRule(m_workbook, palette);
    // Names sales as nominal; sales is a number field, so the checks show this rule never wins.
    auto wrongType = MakeRefCnt<PaletteColorEncoding>(
        StyleContext(StyleElementMark, ChartFieldName("sales"), s_fieldTypeNominal), Number(ChartProperty::MarkColor));
    m_sheet->AddRule(m_workbook, wrongType);
    // A plain mark colour in the theme layer, returned as baseColor by both queries.
    AddColor(m_theme, StyleContext(StyleElementMark), ChartProperty::MarkColor, s_green);
    // No explain flag here, yet the records are still kept, as the later search for "marks by
    // sales" relies on.
    ChartStyler styler(*m_sheet, m_binding);
    MarkRules const byRegion = styler.ResolveMarkRules(Fields());
    // Compared by pointer: the styler hands back the sheet's own rule object.
    EXPECT_EQ(byRegion.color.get(), m_sheet->GetRule(m_workbook, 0).get());
    EXPECT_TRUE(byRegion.baseColor->IsFormat());
    ChartFields bySales = Fields();
    bySales.color = m_table.Find("sales"); // a number field: type 0, so the nominal rule does not apply
    MarkRules const rules = styler.ResolveMarkRules(bySales);
    // The marks' own colour wins the query, but names no field: no rule for the field.
    EXPECT_FALSE(rules.color);
    EXPECT_TRUE(rules.baseColor->IsFormat());
    // Searched from the end so the record of the second query is found rather than an earlier one.
    auto const record = std::find_if(styler.GetRecords().rbegin(), styler.GetRecords().rend(),
                                     [](StyleQueryRecord const &r) { return r.part == "marks by sales"; });
    ASSERT_NE(record, styler.GetRecords().rend());
    EXPECT_EQ(record->value, "the theme's default palette (the winning rule names no field)");
}

TEST_F(ChartStylerTest, UnboundPropertiesAreNeverAsked) {
    AddColor(m_theme, StyleContext(StyleElementView), ChartProperty::Background, s_green);
    // Only the styler's binding loses Background; the rule keeps its attribute from s_binding, so
    // it stays in the sheet but no query asks for it.
    m_binding.Unbind(ChartProperty::Background);
    ChartStyle const style = Resolve();
    EXPECT_EQ(style.view.GetFillColor(), MakePlainChartStyle().view.GetFillColor());
    for (StyleQueryRecord const &record : m_records)
        EXPECT_NE(record.property, ChartProperty::Background);
}

TEST_F(ChartStylerTest, ExplanationsPlaceTheWinner) {
    // Two candidates for the title colour in one layer: rule 0 on the worksheet, rule 1 on the
    // title text.
    AddColor(m_theme, StyleContext(StyleElementWorksheet), ChartProperty::TextColor, s_red);
    AddColor(m_theme, StyleContext(StyleElementTitleText), ChartProperty::TextColor, s_green);
    Resolve(true);
    auto const title = std::find_if(m_records.begin(), m_records.end(), [](StyleQueryRecord const &record) {
        return record.part == "title" && record.property == ChartProperty::TextColor;
    });
    ASSERT_NE(title, m_records.end());
    ASSERT_TRUE(title->position);
    EXPECT_EQ(title->position->layer, m_theme);
    EXPECT_EQ(title->position->rule, 1u);
    // Both rules match the title query; the more specific element wins, so the loser dropped out
    // at the Element step.
    EXPECT_EQ(title->candidates, 2u);
    EXPECT_EQ(title->runnerUpLostAt, CascadeComparisonStep::Element);
    EXPECT_EQ(title->value, ColorObject(s_green).String().ToUtf8());
    // The title names no field, so its query prints as the element alone.
    EXPECT_EQ(DescribeQuery(title->query), "title-text");
}

TEST(ChartStyler, DescribesQueries) {
    StyleContext query(StyleElementTickLabel, ChartFieldName("sales"), s_fieldTypeQuantitative);
    // The query prints its parts in a fixed order: element, field in brackets, scope, then type.
    query.SetFieldAxis(PaneAxis2);
    EXPECT_EQ(DescribeQuery(query), "tick-label [sales] scope axis-2 type quantitative");
    StyleContext legend(StyleElementLegendBody);
    // A legend's id prints as "id" followed by the legend type's word.
    legend.SetIDAsLegendType(LegendType::Color);
    EXPECT_EQ(DescribeQuery(legend), "legend-body id legend-color");
}

// Text names the field types and scopes; a number without a name stays a number.
TEST(ChartStyler, NamesFieldTypesAndScopes) {
    struct TypeCase {
        std::int32_t number;
        char const *text;
    };
    // Numbers with no name, such as 7 and -1, print as their digits.
    for (TypeCase const &c : {TypeCase{0, "quantitative"}, TypeCase{1, "nominal"}, TypeCase{2, "categorical"},
                              TypeCase{3, "any"}, TypeCase{7, "7"}, TypeCase{-1, "-1"}})
        EXPECT_EQ(FieldTypeText(FieldType(c.number)), c.text) << c.number;
    // Scope numbers print crossed: 1 is axis-2 and 2 is axis-1, while 0 is any.
    for (TypeCase const &c : {TypeCase{0, "any"}, TypeCase{1, "axis-2"}, TypeCase{2, "axis-1"}, TypeCase{9, "9"}})
        EXPECT_EQ(FieldScopeText(StyleFieldScope(c.number)), c.text) << c.number;
}

} // namespace
} // namespace lumstylemodel::chart
