// The themes component: what each target exports for a sheet, what it lists
// as not exported, and the round trip through a Vega-Lite config. The peers'
// own rendering of the exports is checked by tests/themes/themes_peer_test.py.
#include <lumstylemodel/themes/ThemeExport.h>
#include <lumstylemodel/themes/ThemeImport.h>

#include <lumstylemodel/ColorPalettePreferences.h>

#include "support/SessionPreferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace {

using namespace lumstylemodel::themes;
using testing::HasSubstr;

// The chart's property words, with the word tables of the example sheets.
std::string const s_properties = R"("properties": {
    "background": 7, "border-width": 13, "border-color": 100,
    "border-style": {"number": 101, "words": "border-style"}, "corner-radius": 102, "padding": 23, "margin": 18,
    "stroke-color": 110, "stroke-width": 111, "stroke-pattern": {"number": 112, "words": "line-pattern"},
    "tick-length": 113, "text-color": 120, "font-family": 121, "font-size": 122,
    "font-weight": {"number": 123, "words": "font-weight"},
    "text-orientation": {"number": 124, "words": "orientation"}, "text": 125,
    "mark-color": 130, "mark-size": 131, "line-size": 146, "column-width": 132, "axis-ticks": 140,
    "mark-opacity": 133, "mark-stroke-color": 134, "mark-stroke-width": 135, "domain-padding": 141,
    "missing-values": 142, "category-order": 143})";

// Builds a style-sheet document from the shared property table and one level-0 layer named "theme"
// that holds the given rule objects. The "palettes" key is spliced in only when a palettes array
// is passed. An empty rules string gives a layer with no rules, so every value then comes from the
// chart's default sheet.
std::string Sheet(std::string const &rules, std::string const &palettes = "") {
    return R"({"format": "lumstylemodel/style-sheet", "version": 1, )" + s_properties +
           (palettes.empty() ? "" : ", \"palettes\": " + palettes) +
           R"(, "layers": [{"name": "theme", "level": 0, "rules": [)" + rules + "]}]}";
}

// Deriving from SessionPreferencesTest gives each test its own in-memory preference store in the
// session, reachable as m_prefs. Because base constructors run before member initializers, the
// fixture's palette lookup is built after that store is in place.
class ThemeExportTest : public SessionPreferencesTest {
protected:
    // Loads the text under the document name "test.styles.json" with the current lookup, then
    // exports it. The loaded sheet is kept in m_loaded so that a test can map an origin's layer
    // index back to a document name through layerDocuments. Each call overwrites m_loaded, so it
    // must be read right after the export it belongs to.
    ThemeExport Export(std::string const &sheetText, ExportTarget target) {
        m_loaded = LoadThemeSheet(&sheetText, "test.styles.json", m_lookup.get());
        return ExportTheme(MakeThemeSource(m_loaded, *m_lookup), target);
    }
    // Returns only the "config" object of the Vega-Lite export. at() throws if the key is absent,
    // which fails the test.
    nlohmann::json Config(std::string const &sheetText) {
        return nlohmann::json::parse(Export(sheetText, ExportTarget::VegaLite).text).at("config");
    }
    // Replaces the lookup with a new one, so the next load or import starts from a lookup created
    // after any preference change made by the test.
    void NewLookup() {
        m_lookup = std::make_unique<ColorPaletteLookup>(std::make_unique<SimpleColorPalettePreferenceProvider>());
    }

    // The lookup that Export passes to LoadThemeSheet and that MakeThemeSource reads. Tests that
    // need a fresh one call NewLookup rather than reusing this one.
    std::unique_ptr<ColorPaletteLookup> m_lookup =
        std::make_unique<ColorPaletteLookup>(std::make_unique<SimpleColorPalettePreferenceProvider>());
    // The sheet loaded by the most recent Export call.
    ThemeSheet m_loaded;
};

// Collects the `what` text of each not-exported entry, in the export's order. Tests compare these
// with order-free matchers or sort them first.
std::vector<std::string> NotExportedWhats(ThemeExport const &exported) {
    std::vector<std::string> whats;
    for (NotExported const &rest : exported.notExported)
        whats.push_back(rest.what);
    return whats;
}

// Linear search for the first exported key with this exact name, returning nullptr when there is
// none. The pointer refers into exported.keys, so it is valid only while `exported` lives.
ExportedKey const *FindKey(ThemeExport const &exported, std::string const &key) {
    for (ExportedKey const &candidate : exported.keys) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

// Each value comes from the rule the chart's own query picks, axis by axis
// through the field scope, and a part without a rule keeps the chart default.
TEST_F(ThemeExportTest, VegaLiteValuesAreTheResolversAnswers) {
    // Field scope 1 resolves to the y axis and field scope 2 to the x axis. That is why the
    // scope-2 gridline width of 0 turns off only the x grid, and the scope-1 vertical title gives
    // axisY a 270 angle while axisX keeps 0. The worksheet's font family reaches both the axis
    // labels and the title. The colour's alpha byte 0x80 becomes opacity 128/255 ≈ 0.502, and it
    // is dropped from the exported colour.
    nlohmann::json const config = Config(Sheet(R"(
        {"element": "worksheet", "property": "font-family", "text": "Georgia, serif"},
        {"element": "tick-label", "property": "font-size", "int": 13},
        {"element": "tick-label", "fieldScope": 1, "property": "font-size", "int": 9},
        {"element": "gridline", "property": "stroke-width", "int": 2},
        {"element": "gridline", "property": "stroke-pattern", "word": "dashed"},
        {"element": "gridline", "fieldScope": 2, "property": "stroke-width", "int": 0},
        {"element": "axis-title", "fieldScope": 1, "property": "text-orientation", "word": "vertical"},
        {"element": "pane", "property": "border-style", "word": "dotted"},
        {"element": "pane", "property": "border-width", "int": 3},
        {"element": "pane", "property": "border-color", "color": "#112233"},
        {"element": "mark", "property": "mark-color", "color": "#4E79A780"})"));
    // One expectation: a JSON pointer into the config and the value expected there.
    struct Case {
        char const *pointer;
        nlohmann::json expected;
    };
    // The last two entries have no rule in this sheet, so they check values taken from the chart's
    // default sheet. The dotted pane border becomes the dash array {3, 6}, and the dashed gridline
    // becomes {8, 4}.
    Case const cases[] = {
        {"/axisX/labelFontSize", 13},
        {"/axisY/labelFontSize", 9}, // field scope 1 is the y axis
        {"/axisX/labelFont", "Georgia, serif"},
        {"/title/font", "Georgia, serif"},
        {"/axisY/grid", true},
        {"/axisY/gridWidth", 2},
        {"/axisY/gridDash", {8, 4}},
        {"/axisX/grid", false},
        {"/axisY/titleAngle", 270},
        {"/axisX/titleAngle", 0},
        {"/view/stroke", "#112233"},
        {"/view/strokeDash", {3, 6}},
        {"/mark/color", "#4e79a7"},
        {"/mark/opacity", 128.0 / 255},
        {"/title/fontSize", 18},             // the chart's default sheet
        {"/axisX/domainColor", "#a6a6a6"},   // the default sheet's pane stroke, inherited
    };
    // config.at throws if a pointer is missing, which fails the test. Streaming the pointer names
    // the case that failed.
    for (Case const &c : cases)
        EXPECT_EQ(config.at(nlohmann::json::json_pointer(c.pointer)), c.expected) << c.pointer;
}

// The marks' opacity and outline go to every target as the chart draws them:
// the opacity multiplies the colour's alpha, the outline is the points' and
// bars'. Without rules there is no outline, and the opacity is the colour's
// (the chart's adaptation to many points is its own).
TEST_F(ThemeExportTest, MarkOpacityAndOutlineFollowTheRules) {
    // An opaque colour with a separate opacity of 0.5 and a white outline 1.5 wide, all on the
    // marks.
    std::string const rules = R"(
        {"element": "mark", "property": "mark-color", "color": "#4E79A7"},
        {"element": "mark", "property": "mark-opacity", "float": 0.5},
        {"element": "mark", "property": "mark-stroke-color", "color": "#FFFFFF"},
        {"element": "mark", "property": "mark-stroke-width", "float": 1.5})";
    // The expected exported text of one key with these rules and with an empty sheet. A null
    // pointer means the key must not be written at all.
    struct Case {
        ExportTarget target;
        char const *key;
        char const *withRules; // null: not written
        char const *without;
    };
    // Without rules, Vega-Lite still writes an opacity of 1, and CSS writes a transparent outline
    // of width 0. The outline keys are absent in both Vega-Lite and matplotlib without rules.
    Case const cases[] = {
        {ExportTarget::VegaLite, "mark.opacity", "0.5", "1"},
        {ExportTarget::VegaLite, "point.opacity", "0.5", "1"},
        {ExportTarget::VegaLite, "point.stroke", "\"#ffffff\"", nullptr},
        {ExportTarget::VegaLite, "point.strokeWidth", "1.5", nullptr},
        {ExportTarget::VegaLite, "bar.stroke", "\"#ffffff\"", nullptr},
        {ExportTarget::VegaLite, "bar.strokeWidth", "1.5", nullptr},
        {ExportTarget::Matplotlib, "scatter.edgecolors", "ffffff", nullptr},
        {ExportTarget::Matplotlib, "lines.markeredgewidth", "1.5", nullptr},
        {ExportTarget::Matplotlib, "patch.linewidth", "1.5", nullptr},
        {ExportTarget::Css, "--lum-marks-mark-opacity", "0.5", nullptr},
        {ExportTarget::Css, "--lum-marks-mark-stroke-color", "#ffffff", "transparent"},
        {ExportTarget::Css, "--lum-marks-mark-stroke-width", "1.5px", "0"},
    };
    // The trace names the target and key, so a failure inside the inner loop shows which case it
    // came from.
    for (Case const &c : cases) {
        SCOPED_TRACE(std::string(ExportTargetWord(c.target)) + " " + c.key);
        // Each case is exported twice, once with the rules and once from an empty sheet. Export
        // reloads m_loaded each time, so the origin check below reads the sheet that was just
        // exported.
        for (bool const withRules : {true, false}) {
            ThemeExport const exported = Export(Sheet(withRules ? rules : ""), c.target);
            ExportedKey const *key = FindKey(exported, c.key);
            char const *expected = withRules ? c.withRules : c.without;
            // A null expectation requires the key to be absent, and nothing more is checked for
            // it.
            if (!expected) {
                EXPECT_EQ(key, nullptr) << "written without a rule";
                continue;
            }
            // This assertion returns from the whole test, so the remaining cases are skipped once
            // a key is missing.
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->value, expected);
            // Origins are checked only for the export with rules. Without rules there is no rule
            // of the test document to point to.
            if (!withRules)
                continue;
            // The value's queries are the marks' own, answered by the rules above.
            bool fromARule = false;
            // At least one origin must be a rule for the "marks" part whose position lies in a
            // layer loaded from "test.styles.json", and not in the chart's default sheet.
            for (ValueOrigin const &origin : key->origins)
                fromARule = fromARule || (origin.rule && origin.part == "marks" && origin.position &&
                                          m_loaded.layerDocuments.at(origin.position->layer) == "test.styles.json");
            EXPECT_TRUE(fromARule);
        }
    }
    // matplotlib has no opacity for marks, and says so.
    EXPECT_THAT(NotExportedWhats(Export(Sheet(rules), ExportTarget::Matplotlib)),
                testing::Contains("marks mark-opacity"));
}

// Every exported key names the queries behind it, and the rule that won.
TEST_F(ThemeExportTest, KeysNameTheirQueriesAndRules) {
    // The sheet has a single rule, so that rule's index in its layer is 0.
    ThemeExport const exported = Export(Sheet(R"(
        {"element": "tick-label", "property": "text-color", "color": "#123456"})"),
                                        ExportTarget::VegaLite);
    // The tick-label rule has no field scope, yet it is reported here under the x-axis key with
    // the part "x tick labels".
    ExportedKey const *key = FindKey(exported, "axisX.labelColor");
    ASSERT_NE(key, nullptr);
    // Exactly one origin is expected: the query for the x tick labels' text colour.
    ASSERT_EQ(key->origins.size(), 1u);
    EXPECT_EQ(key->origins[0].part, "x tick labels");
    ASSERT_TRUE(key->origins[0].position);
    EXPECT_EQ(key->origins[0].position->rule, 0u);
    // No rule of the test document sets the font size, so its origin lies in a layer loaded from
    // the chart's default sheet. This shows that m_loaded.layerDocuments also lists that sheet's
    // layers.
    ExportedKey const *fontSize = FindKey(exported, "axisX.labelFontSize");
    ASSERT_NE(fontSize, nullptr);
    ASSERT_TRUE(fontSize->origins.at(0).position);
    EXPECT_EQ(m_loaded.layerDocuments.at(fontSize->origins[0].position->layer), lumstylemodel::chart::s_defaultSheetName)
        << "no rule of the document: the chart's default sheet";
}

// What each target cannot say is listed, and only that.
TEST_F(ThemeExportTest, NotExportedRulesPerTarget) {
    // Five rules, each reaching the targets differently. The tick-label font size is expected to
    // be exported everywhere, so it appears in no list. The field-based palette colour is expected
    // in every list.
    std::string const sheet = Sheet(R"(
        {"element": "pane", "property": "corner-radius", "int": 6},
        {"element": "title-text", "property": "text", "text": "Sales"},
        {"element": "view", "property": "border-width", "int": 2},
        {"element": "mark", "fields": ["[region]"], "fieldType": 1, "property": "mark-color",
         "encoding": {"kind": "palette-color", "basePalette": "blue_10_0"}},
        {"element": "tick-label", "property": "font-size", "int": 10})");
    // The `what` texts that a target must list, in any order.
    struct Case {
        ExportTarget target;
        std::vector<std::string> listed;
    };
    // matplotlib is the only target listing the pane's corner radius, and CSS lists only the
    // field-based colour.
    Case const cases[] = {
        {ExportTarget::VegaLite, {"title text", "view border-width", "mark [region] mark-color"}},
        {ExportTarget::Matplotlib, {"pane corner-radius", "title text", "view border-width", "mark [region] mark-color"}},
        {ExportTarget::Css, {"mark [region] mark-color"}},
    };
    // Both lists are sorted before comparing, so only their contents count and not the order of
    // the export.
    for (Case const &c : cases) {
        std::vector<std::string> whats = NotExportedWhats(Export(sheet, c.target));
        std::vector<std::string> expected = c.listed;
        std::sort(whats.begin(), whats.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(whats, expected) << ExportTargetWord(c.target);
    }
}

// The axes' padding: Vega-Lite's one continuous-scale padding takes the x
// axis's and lists a y axis that differs; matplotlib's margins are shares,
// not pixels; CSS keeps both.
TEST_F(ThemeExportTest, DomainPaddingPerTarget) {
    // Field scope 2 (x axis) pads by 10 and field scope 1 (y axis) by 4. Vega-Lite's single
    // continuousPadding takes 10, and its listed entry carries the y axis's 4. matplotlib lists
    // both axes without values. CSS writes both in px.
    std::string const sheet = Sheet(R"(
        {"element": "axis", "fieldScope": 2, "property": "domain-padding", "int": 10},
        {"element": "axis", "fieldScope": 1, "property": "domain-padding", "int": 4})");
    EXPECT_EQ(Config(sheet).at("scale").at("continuousPadding"), 10);
    EXPECT_THAT(NotExportedWhats(Export(sheet, ExportTarget::VegaLite)),
                testing::ElementsAre("y axis domain-padding 4"));
    EXPECT_THAT(NotExportedWhats(Export(sheet, ExportTarget::Matplotlib)),
                testing::UnorderedElementsAre("x axis domain-padding", "y axis domain-padding"));
    ThemeExport const css = Export(sheet, ExportTarget::Css);
    EXPECT_THAT(css.text, HasSubstr("--lum-x-axis-domain-padding: 10px;"));
    EXPECT_THAT(css.text, HasSubstr("--lum-y-axis-domain-padding: 4px;"));
    EXPECT_TRUE(NotExportedWhats(css).empty());
}

// The lines' missing-values policy and the category order: CSS keeps them,
// the others say why not.
TEST_F(ThemeExportTest, MissingValuesPerTarget) {
    // Both policies are set as text values on the marks.
    std::string const sheet = Sheet(R"({"element": "mark", "property": "missing-values", "text": "skip"},
        {"element": "mark", "property": "category-order", "text": "data"})");
    // Vega-Lite and matplotlib each list both properties under the "marks" part.
    for (ExportTarget const target : {ExportTarget::VegaLite, ExportTarget::Matplotlib})
        EXPECT_THAT(NotExportedWhats(Export(sheet, target)),
                    testing::UnorderedElementsAre("marks missing-values", "marks category-order"));
    // CSS writes the missing-values word bare but quotes the category order.
    ThemeExport const css = Export(sheet, ExportTarget::Css);
    EXPECT_THAT(css.text, HasSubstr("--lum-marks-missing-values: skip;"));
    EXPECT_THAT(css.text, HasSubstr("--lum-marks-category-order: \"data\";"));
    EXPECT_TRUE(NotExportedWhats(css).empty());
}

// matplotlib has one colour for every spine: a second, different one is
// listed, the same one is not.
TEST_F(ThemeExportTest, MatplotlibListsSpinesThatDisagree) {
    // Builds a sheet whose x axis line (scope 2) is red and whose y axis line (scope 1) has the
    // given colour, and returns what the matplotlib export lists.
    auto const listed = [this](char const *yColor) {
        return NotExportedWhats(Export(Sheet(std::string(R"(
            {"element": "axis-line", "fieldScope": 2, "property": "stroke-color", "color": "#FF0000"},
            {"element": "axis-line", "fieldScope": 1, "property": "stroke-color", "color": ")") +
                                             yColor + R"("})"),
                                       ExportTarget::Matplotlib));
    };
    // A differing y colour is listed with its value in lower-case hex without '#'. A colour equal
    // to the x axis's is not listed.
    EXPECT_THAT(listed("#00FF00"), testing::ElementsAre("y axis line stroke-color 00ff00"));
    EXPECT_THAT(listed("#FF0000"), testing::IsEmpty());
}

// Continuous palettes are sampled exactly; listed ones are the palette.
TEST_F(ThemeExportTest, PalettesFollowTheMarksRulesTheThemeAndThePreferences) {
    // The nominal-field rule takes the "brand" palette that this sheet defines itself. The
    // quantitative-field rule interpolates the built-in blue_10_0 palette in reverse.
    std::string const sheet = Sheet(R"(
        {"element": "mark", "class": "nominal-field", "property": "mark-color",
         "encoding": {"kind": "palette-color", "basePalette": "brand"}},
        {"element": "mark", "class": "quantitative-field", "property": "mark-color",
         "encoding": {"kind": "interpolated-color", "palette": "blue_10_0", "reversed": true}})",
                                    R"([{"id": "brand", "type": "regular", "colors": ["#010203", "#040506"]}])");
    // The export has one palette per role, indexed by the PaletteRole value.
    std::vector<ThemePalette> const palettes = Export(sheet, ExportTarget::VegaLite).palettes;
    ASSERT_EQ(palettes.size(), s_paletteRoleCount);
    ThemePalette const &category = palettes[static_cast<std::size_t>(PaletteRole::Category)];
    // The category role names the sheet's palette, with its two colours in order and "rule" as its
    // source.
    EXPECT_EQ(category.paletteId, "brand");
    EXPECT_EQ(category.source, "rule");
    EXPECT_THAT(category.colors, testing::ElementsAre(ColorObject(1, 2, 3), ColorObject(4, 5, 6)));
    // The built-in palette is looked up through the same lookup the export used, so the samples
    // can be compared with its own colours.
    ThemePalette const &ramp = palettes[static_cast<std::size_t>(PaletteRole::Ramp)];
    LumoraColorPalette const &blue = *m_lookup->GetPalette(ColorPaletteID(u"blue_10_0"), 0);
    // The ramp has exactly s_continuousSamples colours. Reversing makes the first sample the
    // palette's last colour, and the last sample its first.
    ASSERT_EQ(ramp.colors.size(), s_continuousSamples);
    EXPECT_EQ(ramp.colors.front(), blue.GetColors().back()) << "reversed";
    EXPECT_EQ(ramp.colors.back(), blue.GetColors().front());
    // No rule covers the ordinal role, so it falls back to the theme's default.
    ThemePalette const &ordinal = palettes[static_cast<std::size_t>(PaletteRole::Ordinal)];
    EXPECT_EQ(ordinal.source, "theme 4 default ordinal");

    // The user's choice replaces the theme's default.
    m_prefs->SetStringPreference(u"color.palette.ordinal", u"blue_10_0");
    // The preference was set after the lookup was built, so a new lookup is made before exporting
    // again.
    NewLookup();
    // An empty sheet has no palette rules, so only the preference can decide the ordinal palette.
    ThemePalette const chosen = Export(Sheet(""), ExportTarget::VegaLite).palettes[static_cast<std::size_t>(PaletteRole::Ordinal)];
    EXPECT_EQ(chosen.paletteId, "blue_10_0");
    EXPECT_EQ(chosen.source, "preference color.palette.ordinal");
}

// Import of an export gives a sheet whose export is the same config.
TEST_F(ThemeExportTest, VegaLiteRoundTrip) {
    // An empty sheet covers the case where every value is a default. The second sheet sets one or
    // more values from each group the config writes, including a palette defined in the sheet.
    std::string const sheets[] = {
        Sheet(""),
        Sheet(R"(
            {"element": "worksheet", "property": "font-family", "text": "Georgia, serif"},
            {"element": "view", "property": "background", "color": "#101010"},
            {"element": "view", "property": "padding", "int": 12},
            {"element": "pane", "property": "background", "color": "#202020"},
            {"element": "pane", "property": "border-width", "int": 2},
            {"element": "pane", "property": "border-style", "word": "dashed"},
            {"element": "pane", "property": "border-color", "color": "#303030"},
            {"element": "pane", "property": "corner-radius", "int": 4},
            {"element": "axis-line", "property": "stroke-pattern", "word": "none"},
            {"element": "tick-mark", "property": "stroke-pattern", "word": "dotted"},
            {"element": "tick-mark", "property": "stroke-width", "float": 1.5},
            {"element": "tick-label", "fieldScope": 2, "property": "text-orientation", "word": "vertical"},
            {"element": "gridline", "property": "stroke-width", "int": 1},
            {"element": "gridline", "property": "stroke-color", "color": "#40404080"},
            {"element": "legend", "id": "legend-color", "property": "border-width", "int": 1},
            {"element": "legend", "id": "legend-color", "property": "border-color", "color": "#505050"},
            {"element": "legend", "id": "legend-color", "property": "border-style", "word": "solid"},
            {"element": "mark", "property": "mark-color", "color": "#60708090"},
            {"element": "mark", "property": "mark-size", "float": 30.5},
            {"element": "mark", "property": "column-width", "int": 12},
            {"element": "mark", "property": "mark-stroke-color", "color": "#FFFFFF80"},
            {"element": "mark", "property": "mark-stroke-width", "float": 1.5},
            {"element": "mark", "class": "nominal-field", "property": "mark-color",
             "encoding": {"kind": "palette-color", "basePalette": "brand"}},
            {"element": "mark", "class": "quantitative-field", "property": "mark-color",
             "encoding": {"kind": "interpolated-color", "palette": "blue_10_0"}})",
              R"([{"id": "brand", "type": "regular", "colors": ["#010203", "#040506", "#070809"]}])"),
    };
    // Export, import that config, and export again. The second text must equal the first byte for
    // byte, and the import must leave nothing out.
    for (std::string const &sheet : sheets) {
        std::string const first = Export(sheet, ExportTarget::VegaLite).text;
        // The import gets a fresh lookup and is given it explicitly through the options.
        NewLookup();
        ThemeImport const imported = ImportVegaLiteConfig(first, "first.json", {.palettes = m_lookup.get()});
        EXPECT_THAT(imported.notImported, testing::IsEmpty());
        // The second export again starts from a new lookup, as the first one did.
        NewLookup();
        // The imported document is exported under the same fixed document name as the original.
        std::string const second = Export(imported.document, ExportTarget::VegaLite).text;
        EXPECT_EQ(second, first);
    }
}

// Keys with no counterpart are listed with their place, not dropped.
TEST_F(ThemeExportTest, ImportListsWhatHasNoRule) {
    // Only axis.labelFontSize has a rule counterpart, so ruleCount is 1. Every other key is listed
    // by its JSON pointer, including the top-level "mark" outside "config" and the empty "arc"
    // object.
    ThemeImport const imported = ImportVegaLiteConfig(
        R"({"config": {"axis": {"labelFontSize": 10, "labelPadding": 4, "labelColor": "steelblue"},
            "range": {"ordinal": ["#000000"], "category": {"scheme": "tableau10"}}, "arc": {}},
            "mark": "bar"})",
        "theme.json");
    std::vector<std::string> pointers;
    for (NotImported const &rest : imported.notImported)
        pointers.push_back(rest.pointer);
    EXPECT_THAT(pointers, testing::UnorderedElementsAre("/mark", "/config/axis/labelPadding", "/config/axis/labelColor",
                                                        "/config/range/ordinal", "/config/range/category",
                                                        "/config/arc"));
    EXPECT_EQ(imported.ruleCount, 1u);
}

// Each input must be refused with a ThemeImportError. The error must carry the pointer to the
// offending value (empty for the whole document) and a description of what was expected.
TEST_F(ThemeExportTest, ImportRefusesWhatIsNoVegaLiteConfig) {
    struct Case {
        char const *text;
        char const *pointer;
        char const *expected;
    };
    // Objects without a "config" key are read as the config itself, so their pointers start at the
    // top level, for example /axis/labelFontSize. An array element is addressed by its index, as
    // in /axisY/gridDash/1.
    Case const cases[] = {
        {"{\"config\": ", "", "JSON"},
        {"[1, 2]", "", "a Vega-Lite config"},
        {R"({"format": "lumstylemodel/style-sheet"})", "", "a Vega-Lite config"},
        {R"({"config": 3})", "/config", "a Vega-Lite config object"},
        {R"({"axis": {"labelFontSize": "big"}})", "/axis/labelFontSize", "a number"},
        {R"({"axisX": {"grid": 1}})", "/axisX/grid", "true or false"},
        {R"({"view": []})", "/view", "an object"},
        {R"({"axisY": {"gridDash": [1, "a"]}})", "/axisY/gridDash/1", "a number"},
    };
    for (Case const &c : cases) {
        // If nothing is thrown the case is reported as accepted. Any exception of another type
        // escapes and fails the test.
        try {
            ImportVegaLiteConfig(c.text, "bad.json");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (ThemeImportError const &error) {
            EXPECT_EQ(error.GetPointer(), c.pointer) << c.text;
            EXPECT_THAT(error.GetExpected(), HasSubstr(c.expected)) << c.text;
            // The error's message must name the document passed to the import.
            EXPECT_THAT(error.what(), HasSubstr("bad.json")) << c.text;
        }
    }
}

// A sheet that numbers the chart's properties differently is read with its
// own numbers; an unnamed property is never asked.
TEST_F(ThemeExportTest, TheSheetsOwnPropertyNumbers) {
    // This sheet numbers font-size 900 and text-color 901. The second rule's property 122 is what
    // s_properties gives font-size, but here it names no property. So the label size is 17, and 40
    // would show the wrong numbering was used.
    std::string const sheet = R"({"format": "lumstylemodel/style-sheet", "version": 1,
        "properties": {"font-size": 900, "text-color": 901},
        "layers": [{"name": "a", "level": 0, "rules": [
            {"element": "tick-label", "property": "font-size", "int": 17},
            {"element": "tick-label", "property": 122, "int": 40}]}]})";
    nlohmann::json const config = Config(sheet);
    EXPECT_EQ(config["axisX"]["labelFontSize"], 17);
}

// Each target's word must map back to that target. An unknown word gives a result that tests
// false.
TEST(ThemeTargets, WordsRoundTrip) {
    for (ExportTarget const target : GetExportTargets())
        EXPECT_EQ(ExportTargetFromWord(ExportTargetWord(target)), target);
    EXPECT_FALSE(ExportTargetFromWord("vegalite"));
}

} // namespace
