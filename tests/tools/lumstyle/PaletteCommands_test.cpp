// palettes, palette, ramp and defaults, run as a user runs them.
#include "RunTool.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <sstream>
#include <nlohmann/json.hpp>

namespace {

using lumstyle::testing::RunResult;
using lumstyle::testing::RunTool;
using lumstyle::testing::ScratchFolder;
using lumstyle::testing::WriteFile;
using nlohmann::json;

// The macro is pasted before the literal, so the tests read the example documents from the source
// tree.
std::string const s_brandPalettes = LUMSTYLE_SOURCE_DIR "/examples/documents/brand.palettes.json";
std::string const s_chartPreferences = LUMSTYLE_SOURCE_DIR "/examples/documents/chart.preferences.json";

// Any failure of the run, or any text on stderr, fails the test here; json::parse throws if the
// output is not JSON, which also fails it.
json RunJson(std::vector<std::string> const &arguments) {
    RunResult const result = RunTool(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return json::parse(result.out);
}

// Keeps the catalogue order, so a test can compare the whole list or its ends.
std::vector<std::string> Ids(json const &palettes) {
    std::vector<std::string> ids;
    for (json const &palette : palettes)
        ids.push_back(palette.at("id").get<std::string>());
    return ids;
}

// A null first or last leaves that end of the list unchecked; the custom list is empty without a
// palettes document.
TEST(PalettesCommandTest, ListsEachListInCatalogOrder) {
    struct Case {
        char const *kind;
        std::size_t count;
        char const *first;
        char const *last;
    } const cases[] = {
        {"all", 169, "lumora10_10_0", "density_dark_multicolor"},
        {"categorical", 38, "lumora10_10_0", nullptr},
        {"quantitative", 30, nullptr, nullptr},
        {"heatmap", 40, "density_light_orange", nullptr},
        {"map", 20, nullptr, nullptr},
        {"custom", 0, nullptr, nullptr},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind is a separate run of the tool, and the JSON must repeat the kind and count it
        // was asked for.
        json const list = RunJson({"palettes", "--kind", c.kind, "--json"});
        EXPECT_EQ(list.at("kind"), c.kind);
        EXPECT_EQ(list.at("count"), c.count);
        auto const ids = Ids(list.at("palettes"));
        // ASSERT_EQ returns from the whole test, so a wrong count also skips the kinds after it,
        // and front() and back() are never called on a list of the wrong size.
        ASSERT_EQ(ids.size(), c.count);
        if (c.first) {
            EXPECT_EQ(ids.front(), c.first);
        }
        if (c.last) {
            EXPECT_EQ(ids.back(), c.last);
        }
    }
}

TEST(PalettesCommandTest, JsonDescribesEachPalette) {
    json const list = RunJson({"palettes", "--json"});
    // Index 17 of the full catalogue is where blue_10_0 sits in catalogue order.
    json const &blue = list.at("palettes").at(17);
    EXPECT_EQ(blue.at("id"), "blue_10_0");
    EXPECT_EQ(blue.at("type"), "ordered-sequential");
    // 120 is 0x78, binary 0111 1000, four bits set to match the four flag names; the hex form is
    // padded to three digits.
    EXPECT_EQ(blue.at("flags"), 120);
    EXPECT_EQ(blue.at("flags_hex"), "0x078");
    EXPECT_EQ(blue.at("flag_names"), json({"list-pair-a", "list-pair-b", "map-pair-a", "map-pair-b"}));
    EXPECT_EQ(blue.at("colors").size(), 11u);
    EXPECT_EQ(blue.at("colors").front(), "#B9DDF1");
    // The last palette of the full list is density_dark_multicolor, as the first test expects.
    json const &density = list.at("palettes").back();
    EXPECT_EQ(density.at("flag_names"), json({"not-quantitative", "not-categorical", "list-pair-a", "list-pair-b",
                                              "map-pair-a", "map-pair-b", "heatmap"}));
}

TEST(PalettesCommandTest, HumanListHasAlignedColumnsAndACount) {
    // A COLUMNS of 250 keeps the table from wrapping, so a position found in the header applies to
    // each row.
    RunResult const result = RunTool({"palettes", "--kind", "map"}, {.environment = {{"COLUMNS", "250"}}});
    ASSERT_EQ(result.exitCode, 0);
    std::istringstream lines(result.out);
    std::string header;
    std::getline(lines, header);
    // rfind with a start of 0 can only match at 0, so this checks that the header begins with "ID
    // ".
    EXPECT_EQ(header.rfind("ID ", 0), 0u) << header;
    std::size_t const typeColumn = header.find("TYPE");
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("area-red-light", 0), 0u) << line;
    // The type starts at the same offset as its TYPE heading, which is what the aligned columns
    // promise.
    EXPECT_EQ(line.substr(typeColumn, 18), "ordered-sequential");
    // The count follows the table on a line of its own.
    EXPECT_NE(result.out.find("\n20 palettes (map)\n"), std::string::npos) << result.out;
}

TEST(PalettesCommandTest, ColorStripHasOneSwatchPerColour) {
    // --color always forces colour codes although the output is a pipe.
    RunResult const result =
        RunTool({"--color", "always", "palettes", "--kind", "heatmap"}, {.environment = {{"COLUMNS", "250"}}});
    ASSERT_EQ(result.exitCode, 0);
    // Skips the header line to reach the first row, density_light_orange, whose strip must show
    // ten swatches.
    std::string const firstRow = result.out.substr(result.out.find('\n') + 1);
    std::string const row = firstRow.substr(0, firstRow.find('\n'));
    EXPECT_EQ(row.rfind("density_light_orange", 0), 0u);
    std::size_t swatches = 0;
    for (std::size_t at = row.find("\x1b[48;2;"); at != std::string::npos; at = row.find("\x1b[48;2;", at + 1))
        ++swatches;
    EXPECT_EQ(swatches, 10u);
}

TEST(PaletteCommandTest, ListsTheColoursOrSamplesThem) {
    // Without --at or --steps the palette's colours are listed by index; index 5 is the middle of
    // its eleven colours.
    RunResult const plain = RunTool({"palette", "lumora-red-green"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out.rfind("lumora-red-green  ", 0), 0u) << plain.out;
    EXPECT_NE(plain.out.find("type ordered-diverging, 11 colours, flags not-categorical, list-pair-a,"),
              std::string::npos)
        << plain.out;
    EXPECT_NE(plain.out.find("  5   #CACACA\n"), std::string::npos) << plain.out;

    // With --at the colour is sampled at each given position, and the t column is padded so the
    // colours line up.
    RunResult const sampled = RunTool({"palette", "orange_blue_diverging_10_0", "--at", "0", "0.5", "1"});
    ASSERT_EQ(sampled.exitCode, 0) << sampled.err;
    EXPECT_NE(sampled.out.find("  t=0    #9E3D22\n  t=0.5  #D9D5C9\n  t=1    #2B5C8A\n"), std::string::npos)
        << sampled.out;
}

// Only positions on a categorical palette warn: listing its colours by index does not, and
// positions on an ordered palette mean something.
TEST(PaletteCommandTest, WarnsWhenPositionsBlendACategoricalPalette) {
    struct Case {
        std::vector<std::string> arguments;
        bool warns;
    } const cases[] = {
        {{"palette", "lumora10_10_0", "--steps", "5"}, true},
        {{"palette", "lumora10_10_0", "--at", "0.25", "--json"}, true},
        {{"palette", "lumora10_10_0"}, false},          // its colours by index
        {{"palette", "blue_10_0", "--steps", "5"}, false}, // ordered: positions mean something
    };
    for (Case const &c : cases) {
        // Names the case by its palette and first option, or by the palette alone.
        SCOPED_TRACE(c.arguments[1] + " " + (c.arguments.size() > 2 ? c.arguments[2] : ""));
        RunResult const result = RunTool(c.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The warning goes to stderr while the run still exits with 0.
        EXPECT_EQ(result.err.find("warning: lumora10_10_0 is a categorical palette") != std::string::npos, c.warns)
            << result.err;
    }
}

// The count in the human text must equal the number of categorical palettes whose JSON type is
// anything but "regular".
TEST(PalettesCommandTest, CategoricalListSaysWhichAreOrdered) {
    RunResult const result = RunTool({"palettes", "--kind", "categorical"}, {.environment = {{"COLUMNS", "250"}}});
    ASSERT_EQ(result.exitCode, 0);
    json const list = RunJson({"palettes", "--kind", "categorical", "--json"});
    std::size_t ordered = 0;
    for (json const &palette : list.at("palettes"))
        ordered += palette.at("type") != "regular";
    // A zero count would make the sentence below meaningless to check.
    ASSERT_GT(ordered, 0u);
    EXPECT_NE(result.out.find(std::to_string(ordered) + " of them are ordered"), std::string::npos) << result.out;
    // Lists other than categorical say nothing of order.
    EXPECT_EQ(RunTool({"palettes", "--kind", "map"}).out.find("are ordered"), std::string::npos);
}

TEST(PaletteCommandTest, JsonSamplesAreEvenlySpacedAndReversible) {
    // Three steps sample at t 0, 0.5 and 1, so the ends are the first and last colours of the
    // palette.
    json const forward = RunJson({"palette", "blue_10_0", "--steps", "3", "--json"});
    EXPECT_EQ(forward.at("reversed"), false);
    json const &samples = forward.at("samples");
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0], json({{"t", 0.0}, {"color", "#B9DDF1"}}));
    EXPECT_EQ(samples[1].at("t"), 0.5);
    EXPECT_EQ(samples[2], json({{"t", 1.0}, {"color", "#2A5783"}}));

    // --reverse turns the colour list round before sampling, so the samples run from the dark end.
    json const reversed = RunJson({"palette", "blue_10_0", "--steps", "3", "--reverse", "--json"});
    EXPECT_EQ(reversed.at("reversed"), true);
    EXPECT_EQ(reversed.at("colors").front(), "#2A5783");
    EXPECT_EQ(reversed.at("samples")[0].at("color"), "#2A5783");
    EXPECT_EQ(reversed.at("samples")[2].at("color"), "#B9DDF1");
}

TEST(RampCommandTest, GivesBothEndsAndTheStepsBetweenInHsv) {
    // Ramp takes FROM, TO and STEPS, and accepts a colour with or without '#'; three steps give
    // five colours, both ends and three between.
    json const ramp = RunJson({"ramp", "#FF0000", "0000FF", "3", "--json"});
    // Hue 0 to 240 in four equal moves: 60, 120, 180.
    EXPECT_EQ(ramp.at("colors"), json({"#FF0000", "#FFFF00", "#00FF00", "#00FFFF", "#0000FF"}));
    EXPECT_EQ(ramp.at("steps"), 3);

    // Lower-case hex is read and printed in capitals, and zero steps leave only the two ends,
    // labelled from and to.
    RunResult const plain = RunTool({"ramp", "ff0000", "0000ff", "0"});
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, "0  #FF0000  from\n1  #0000FF  to\n");
}

// Themes 0, 4 and 5 give one set of defaults, themes 1 and 3 another.
TEST(DefaultsCommandTest, GivesEachRoleItsThemePalette) {
    struct Case {
        int theme;
        char const *smallNominal;
        char const *diverging;
        char const *middle;
        char const *sequentialBase;
        char const *firstMultiOrdinal;
    } const cases[] = {
        {4, "lumora10_10_0", "orange_blue_diverging_10_0", "#D9D5C9", "#B9DDF1", "multiordinal_blue_10_0"},
        {0, "lumora10_10_0", "orange_blue_diverging_10_0", "#D9D5C9", "#B9DDF1", "multiordinal_blue_10_0"},
        {5, "lumora10_10_0", "orange_blue_diverging_10_0", "#D9D5C9", "#B9DDF1", "multiordinal_blue_10_0"},
        {1, "lumora-10", "lumora-red-green", "#CACACA", "#BCCFB4", "multiordinal_blue"},
        {3, "lumora-10", "lumora-red-green", "#CACACA", "#BCCFB4", "multiordinal_blue"},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.theme);
        json const defaults = RunJson({"defaults", "--theme", std::to_string(c.theme), "--json"});
        EXPECT_EQ(defaults.at("theme"), c.theme);
        json const &roles = defaults.at("roles");
        // Twelve roles in a fixed order; roles 0, 5 and 11 are checked by index.
        ASSERT_EQ(roles.size(), 12u);
        EXPECT_EQ(roles[0].at("role"), "small-nominal");
        EXPECT_EQ(roles[0].at("preference_key"), "color.palette.small");
        EXPECT_EQ(roles[0].at("palette"), c.smallNominal);
        EXPECT_EQ(roles[0].at("source"), "theme");
        EXPECT_EQ(roles[5].at("role"), "interpolated-diverging");
        EXPECT_EQ(roles[5].at("palette"), c.diverging);
        EXPECT_EQ(roles[11].at("role"), "interpolated-diverging-area");
        EXPECT_EQ(defaults.at("colors").at("diverging_middle"), c.middle);
        EXPECT_EQ(defaults.at("colors").at("sequential_base"), c.sequentialBase);
        EXPECT_EQ(defaults.at("multi_ordinal").at("palettes").size(), 10u);
        EXPECT_EQ(defaults.at("multi_ordinal").at("palettes")[0], c.firstMultiOrdinal);
    }
}

TEST(DefaultsCommandTest, HumanOutputShowsRolesListAndColours) {
    // A COLUMNS of 250 keeps the role table from wrapping, so the padding between role and palette
    // can be matched exactly.
    RunResult const result = RunTool({"defaults", "--theme", "1"}, {.environment = {{"COLUMNS", "250"}}});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("Defaults of theme 1\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("  interpolated-positive         lumora-green"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  multiordinal_teal\n"), std::string::npos);
    EXPECT_NE(result.out.find("  diverging positive  #09622A\n"), std::string::npos) << result.out;
}

TEST(PaletteDocumentsTest, CustomPalettesJoinTheLists) {
    // Palettes from a document form the custom list in document order and carry the custom flag.
    json const custom = RunJson({"palettes", "--kind", "custom", "--palettes", s_brandPalettes, "--json"});
    EXPECT_EQ(Ids(custom.at("palettes")),
              (std::vector<std::string>{"brand-categorical", "brand-sequential", "brand-diverging", "brand-highlight"}));
    EXPECT_EQ(custom.at("palettes")[0].at("flag_names"), json({"custom"}));

    json const all = RunJson({"palettes", "--palettes", s_brandPalettes, "--json"});
    // The four custom palettes come after the 169 built-in ones.
    EXPECT_EQ(all.at("count"), 169 + 4);
    EXPECT_EQ(all.at("palettes").back().at("id"), "brand-highlight");

    // A custom palette can be sampled like a built-in one once its document is given.
    json const one = RunJson({"palette", "brand-diverging", "--palettes", s_brandPalettes, "--at", "0.5", "--json"});
    EXPECT_EQ(one.at("samples")[0].at("color"), "#F7F7F7");
}

TEST(PaletteDocumentsTest, PreferencesChooseDefaultsOverTheTheme) {
    // Themes 1 and 4 differ by default, so the same answers from both show the preferences decide.
    for (int theme : {1, 4}) {
        SCOPED_TRACE(theme);
        json const defaults = RunJson({"defaults", "--theme", std::to_string(theme), "--palettes", s_brandPalettes,
                                       "--prefs", s_chartPreferences, "--json"});
        json const &roles = defaults.at("roles");
        EXPECT_EQ(roles[0].at("palette"), "brand-categorical");
        EXPECT_EQ(roles[0].at("source"), "preferences");
        // Role 1 names no preference, so it keeps the theme's palette.
        EXPECT_EQ(roles[1].at("source"), "theme");
        EXPECT_EQ(roles[3].at("palette"), "brand-sequential");
        EXPECT_EQ(roles[5].at("palette"), "brand-diverging");
        EXPECT_EQ(defaults.at("colors").at("diverging_middle"), "#F7F7F7");
        EXPECT_EQ(defaults.at("colors").at("sequential_base"), "#EAF2FA");
        EXPECT_EQ(defaults.at("multi_ordinal").at("source"), "preferences");
        EXPECT_EQ(defaults.at("multi_ordinal").at("palettes"),
                  json({"multiordinal_blue_10_0", "multiordinal_orange_10_0"}));
    }
    // Without the palettes document the custom choices name nothing, so the
    // theme's defaults stay in force.
    json const unresolved = RunJson({"defaults", "--prefs", s_chartPreferences, "--json"});
    EXPECT_EQ(unresolved.at("roles")[0].at("palette"), "lumora10_10_0");
    EXPECT_EQ(unresolved.at("roles")[0].at("source"), "theme");
}

TEST(PaletteDocumentsTest, BadDocumentsNameTheFileAndThePlace) {
    // Each file holds one fault, and the message must give the file and, where the file was read,
    // its line, column and JSON pointer.
    ScratchFolder folder;
    WriteFile(folder.File("bad-colour.json"),
              R"({"format": "lumstylemodel/palettes", "version": 1,
  "palettes": [{"id": "x", "type": "regular", "colors": ["#12"]}]})");
    WriteFile(folder.File("not-json.json"), "{\"format\": ");
    WriteFile(folder.File("built-in-id.json"), R"({"format": "lumstylemodel/palettes", "version": 1,
  "palettes": [{"id": "blue_10_0", "type": "regular", "colors": ["#123456"]}]})");
    WriteFile(folder.File("prefs.json"), R"({"format": "lumstylemodel/preferences", "version": 1,
  "integers": {"color.palette.small": "lumora-10"}})");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } const cases[] = {
        {{"palettes", "--palettes", folder.File("bad-colour.json")},
         folder.File("bad-colour.json") + ":2:58: /palettes/0/colors/0: \"#12\" is not a colour"},
        {{"palettes", "--palettes", folder.File("not-json.json")}, folder.File("not-json.json") + ":1:"},
        {{"palette", "blue_10_0", "--palettes", folder.File("built-in-id.json")},
         folder.File("built-in-id.json") + ":2:"},
        {{"defaults", "--prefs", folder.File("prefs.json")}, folder.File("prefs.json") + ":2:"},
        {{"defaults", "--prefs", folder.File("missing.json")}, folder.File("missing.json")},
        {{"gallery", "--palettes", folder.GetPath()}, folder.GetPath()},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.message);
        RunResult const result = RunTool(c.arguments);
        // Bad input exits with 2, prints nothing on stdout and exactly one line on stderr.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << "one message: " << result.err;
    }
}

// Each message says what was expected, and for an unknown name suggests the nearest one known.
TEST(PaletteCommandsTest, BadInputExitsWithTwoAndSaysWhatWasExpected) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } const cases[] = {
        {{"palette", "blue_10"}, "unknown palette \"blue_10\" (did you mean blue_10_0?)"},
        {{"palette", ""}, "unknown palette \"\""},
        {{"palette", "blue_10_0", "--at", "1.5"}, "--at: 1.5 is out of range, expected a position from 0 to 1"},
        {{"palette", "blue_10_0", "--at", "nan"}, "expected a position from 0 to 1"},
        {{"palette", "blue_10_0", "--steps", "1"}, "--steps: 1 is out of range, expected 2 to 10000"},
        {{"palette", "blue_10_0", "--steps", "10001"}, "--steps: 10001 is out of range"},
        {{"ramp", "red", "#0000FF", "3"}, "FROM: expected a colour like #4E79A7 or #4E79A780, got \"red\""},
        {{"ramp", "#FF0000", "#00F", "3"}, "TO: expected a colour"},
        {{"ramp", "#FF0000", "#0000FF", "three"}, "STEPS: expected an integer, got \"three\""},
        {{"ramp", "#FF0000", "#0000FF", "1001"}, "STEPS: 1001 is out of range, expected 0 to 1000"},
        {{"ramp", "#FF0000", "#0000FF", "99999999999999999999"}, "STEPS: \"99999999999999999999\" is out of range"},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.message);
        RunResult const result = RunTool(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << "one message: " << result.err;
    }
}

} // namespace
