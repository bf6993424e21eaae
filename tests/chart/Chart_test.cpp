/*
 * Runs the whole charting path end to end: a CSV table, a style sheet with one theme layer and a
 * ChartRequest go through MakeChart, and the returned SVG is parsed with pugixml so tests can read
 * fills, widths and classes by XPath. The fixture seeds the layer with a pane background rule at
 * index 0, which later tests replace or look up. Render must run before Fills, since Fills reads
 * the document that Render last loaded.
 */
#include <lumstylemodel/chart/Chart.h>

#include "chart/SvgWriter.h"

#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/ColumnWidthEncoding.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace lumstylemodel::chart {
namespace {

PropertyBinding const s_binding;
StyleAttribute Number(ChartProperty property) { return s_binding.Get(property); }

// Splits on line feeds and drops any text after the last one, so two renders can be compared line
// by line.
std::vector<std::string> Lines(std::string const &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The whole flow on a small table: a sheet, a request, the SVG read back.
class ChartTest : public testing::Test {
protected:
    ChartTest() {
        // Four rows with North twice, so one category repeats; profit runs from -2 to 8 for the
        // ramp test.
        m_data = MakeDataTable(ReadCsv("region,sales,profit\nNorth,10,-2\nSouth,20,4\nEast,15,8\nNorth,5,6\n", "t.csv"),
                               "t.csv");
        m_layer = m_sheet->AddLayer(u"theme", 0);
        auto background = MakeRefCnt<Format>(StyleContext(StyleElementPane), Number(ChartProperty::Background));
        background->SetColor(ColorObject(240, 240, 240));
        m_sheet->AddRule(m_layer, background);
    }

    std::string Render(ChartRequest const &request) {
        // Also asserts the SVG parses as XML before any XPath query reads it.
        ChartResult const result = MakeChart(m_data, *m_sheet, s_binding, m_lookup, request);
        EXPECT_TRUE(m_document.load_string(result.svg.c_str()));
        return result.svg;
    }
    // Gathers the fill attribute of each selected node in document order; a node without one gives
    // an empty string.
    std::vector<std::string> Fills(char const *xpath) const {
        std::vector<std::string> fills;
        for (pugi::xpath_node const &node : m_document.select_nodes(xpath))
            fills.push_back(node.node().attribute("fill").value());
        return fills;
    }

    DataTable m_data;
    RefCntPtr<StyleSheet> m_sheet = MakeRefCnt<StyleSheet>();
    std::size_t m_layer = 0;
    ColorPaletteLookup m_lookup{nullptr};
    pugi::xml_document m_document;
};

// Bars of sales by region; the colour field stays empty when none is given.
ChartRequest Bars(std::string color = {}) {
    ChartRequest request;
    request.mark = MarkKind::Bar;
    request.x = "region";
    request.y = "sales";
    request.color = std::move(color);
    return request;
}

TEST_F(ChartTest, EachBarTakesItsCategorysColour) {
    auto palette = MakeRefCnt<PaletteColorEncoding>(
        StyleContext(StyleElementMark, ChartFieldName("region"), s_fieldTypeNominal), Number(ChartProperty::MarkColor));
    palette->SetBasePalette(ColorPaletteID(u"blue_10_0"));
    // Only South is mapped, to pure red; the other categories take the base palette by their
    // sorted index.
    palette->SetMapEntry(MultiBucket{DataValue(Collation(), u"South")}, ColorObject(255, 0, 0), true);
    m_sheet->AddRule(m_layer, palette);
    Render(Bars("region"));
    LumoraColorPalette const *blue = m_lookup.GetPalette(ColorPaletteID(u"blue_10_0"), 0);
    // Categories in sorted order: East, North, South.
    std::string const east = SvgWriter::ColorHex(blue->GetColor(0));
    std::string const north = SvgWriter::ColorHex(blue->GetColor(1));
    // Bars follow table order North, South, East, North, so the fills read north, red, east,
    // north, while the legend lists the sorted categories.
    EXPECT_EQ(Fills("//g[@class='marks']/rect"), (std::vector<std::string>{north, "#FF0000", east, north}));
    EXPECT_EQ(Fills("//rect[@class='legend-swatch']"), (std::vector<std::string>{east, north, "#FF0000"}));
}

TEST_F(ChartTest, WithoutAColourRuleTheThemesPaletteColoursTheCategories) {
    ChartRequest request = Bars("region");
    request.theme = StyleTheme4;
    Render(request);
    // Three categories ask for a three-colour default nominal palette of the requested theme.
    LumoraColorPalette const *nominal = m_lookup.GetDefaultNominalPalette(3, StyleTheme4);
    std::vector<std::string> expected;
    for (int index : {1, 2, 0, 1}) // North, South, East, North: sorted, East is the first category
        expected.push_back(SvgWriter::ColorHex(nominal->GetColor(index)));
    EXPECT_EQ(Fills("//g[@class='marks']/rect"), expected);
}

TEST_F(ChartTest, ARampColoursNumbersByValue) {
    auto ramp = MakeRefCnt<InterpolatedColorEncoding>(
        StyleContext(StyleElementMark, ChartFieldName("profit"), s_fieldTypeQuantitative),
        Number(ChartProperty::MarkColor));
    ramp->SetPaletteId(ColorPaletteID(u"orange_blue_diverging_10_0"));
    // The fixed -10 to 10 range maps profit p to (p + 10) / 20: -2 gives 0.4, 4 gives 0.7, 8 gives
    // 0.9 and 6 gives 0.8.
    ramp->SetFixedMin(DataValue::MakeInt(-10));
    ramp->SetFixedMax(DataValue::MakeInt(10));
    ramp->SetCenterSymmetric(false);
    m_sheet->AddRule(m_layer, ramp);
    ChartRequest request = Bars("profit");
    Render(request);
    LumoraColorPalette const *palette = m_lookup.GetPalette(ColorPaletteID(u"orange_blue_diverging_10_0"), 0);
    std::vector<std::string> expected;
    for (double profit : {-2.0, 4.0, 8.0, 6.0})
        expected.push_back(SvgWriter::ColorHex(palette->GetColorNormalized((profit + 10) / 20)));
    EXPECT_EQ(Fills("//g[@class='marks']/rect"), expected);
    // A ramp gets a single legend-ramp rect.
    EXPECT_EQ(m_document.select_nodes("//rect[@class='legend-ramp']").size(), 1u);
}

TEST_F(ChartTest, ColumnWidthsComeFromTheWidthEncoding) {
    auto widths = MakeRefCnt<ColumnWidthEncoding>(
        StyleContext(StyleElementMark, ChartFieldName("region"), s_fieldTypeNominal), Number(ChartProperty::ColumnWidth));
    widths->SetDefaultWidth(20);
    widths->SetWidthOverride(1, 44); // the second category in sorted order: North
    m_sheet->AddRule(m_layer, widths);
    // No colour field here; the widths follow the region on x, so the two North bars are 44 wide
    // and South and East keep 20.
    Render(Bars());
    std::vector<double> actual;
    for (pugi::xpath_node const &node : m_document.select_nodes("//g[@class='marks']/rect"))
        actual.push_back(node.node().attribute("width").as_double());
    EXPECT_EQ(actual, (std::vector<double>{44, 20, 20, 44}));
}

TEST_F(ChartTest, OneRuleChangesOnlyItsPart) {
    std::vector<std::string> const before = Lines(Render(Bars("region")));
    auto background = MakeRefCnt<Format>(StyleContext(StyleElementPane), Number(ChartProperty::Background));
    background->SetColor(ColorObject(10, 20, 30));
    // Replacing rule 0 in place keeps the sheet's shape, so only the pane's fill may change.
    m_sheet->ReplaceRule(m_layer, 0, background);
    std::vector<std::string> const after = Lines(Render(Bars("region")));
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed.push_back(after[i]);
    ASSERT_EQ(changed.size(), 1u);
    // Exactly one line differs, the pane box, and its fill is (10, 20, 30) written in hex.
    EXPECT_NE(changed[0].find("class=\"pane-box\""), std::string::npos) << changed[0];
    EXPECT_NE(changed[0].find("fill=\"#0A141E\""), std::string::npos) << changed[0];
}

TEST_F(ChartTest, UnknownFieldsAreNamed) {
    ChartRequest request = Bars();
    request.y = "revenue";
    try {
        MakeChart(m_data, *m_sheet, s_binding, m_lookup, request);
        FAIL() << "accepted";
    } catch (ChartInputError const &error) {
        // The message names the option, the document, the missing field and every field in header
        // order.
        EXPECT_STREQ(error.what(), "--y: t.csv has no field \"revenue\"; its fields are region, sales, profit");
    }
}

TEST_F(ChartTest, RecordsAndTimingsComeBack) {
    ChartRequest request = Bars("region");
    request.explain = true;
    ChartResult const result = MakeChart(m_data, *m_sheet, s_binding, m_lookup, request);
    // Explain records every query; the check needs only more than 50 of them.
    EXPECT_GT(result.records.size(), 50u);
    auto const pane = std::find_if(result.records.begin(), result.records.end(), [](StyleQueryRecord const &record) {
        return record.part == "pane" && record.property == ChartProperty::Background;
    });
    ASSERT_NE(pane, result.records.end());
    // The fixture's rule, layer 0 rule 0, wins the pane's background, and (240, 240, 240) is
    // written as #F0F0F0.
    EXPECT_EQ(pane->position, (StyleRulePosition{0, 0}));
    EXPECT_EQ(pane->value, "#F0F0F0");
    EXPECT_TRUE(HasChartRules(*m_sheet, s_binding));
    PropertyBinding none;
    // With Background unbound, the sheet's only rule is keyed by an attribute this binding never
    // asks for, so HasChartRules reports none.
    none.Unbind(ChartProperty::Background);
    EXPECT_FALSE(HasChartRules(*m_sheet, none));
}

} // namespace
} // namespace lumstylemodel::chart
