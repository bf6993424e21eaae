// resolve and explain over the example chart's style sheet, run as a user runs them.
#include "RunTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <nlohmann/json.hpp>

namespace {

using lumstyle::testing::CanOpenTerminal;
using lumstyle::testing::RunOptions;
using lumstyle::testing::RunResult;
using lumstyle::testing::RunTool;
using lumstyle::testing::ScratchFolder;
using lumstyle::testing::WriteFile;
using nlohmann::json;

// A positional argument, read by both resolve and explain.
std::string const s_sheet = LUMSTYLE_SOURCE_DIR "/examples/documents/chart.styles.json";

// The sheet follows the command, then the query options.
std::vector<std::string> Arguments(std::string const &command, std::vector<std::string> const &query) {
    std::vector<std::string> arguments = {command, s_sheet};
    arguments.insert(arguments.end(), query.begin(), query.end());
    return arguments;
}

// Field type 1 is printed as "nominal" in the human answer.
std::vector<std::string> const s_regionColor = {"--element", "mark",       "--field",    "[Region]",
                                                "--field-type", "1", "--property", "color"};

// Takes its own copy so --json can be appended; stderr is not checked here.
json RunJson(std::vector<std::string> arguments) {
    arguments.push_back("--json");
    RunResult const result = RunTool(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return json::parse(result.out);
}

TEST(ResolveCommandTest, GivesTheWinningRuleAndItsValue) {
    RunResult const result = RunTool(Arguments("resolve", s_regionColor), {.environment = {{"COLUMNS", "250"}}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The first line restates the query, with a middle dot before the property.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "mark, fields [Region], field type nominal \u00B7 property color");
    EXPECT_NE(result.out.find("  rule      /layers/1/rules/0 in layer \"workbook\" (level 1)\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("  value     encoding palette-color {\"basePalette\":\"brand-categorical\""),
              std::string::npos)
        << result.out;

    json const answer = RunJson(Arguments("resolve", s_regionColor));
    // The JSON echoes the query with the field type as a number.
    EXPECT_EQ(answer.at("query"), json({{"element", "mark"}, {"fields", {"[Region]"}}, {"fieldType", 1},
                                        {"property", "color"}}));
    json const &winner = answer.at("winner");
    EXPECT_EQ(winner.at("pointer"), "/layers/1/rules/0");
    EXPECT_EQ(winner.at("layerName"), "workbook");
    EXPECT_EQ(winner.at("level"), 1);
    EXPECT_EQ(winner.at("rule").at("encoding").at("kind"), "palette-color");
    EXPECT_EQ(winner.at("score").at("fields"), 9);
}

// Elements and properties are taken by name or number: element 4 is mark and property 4 is color,
// so both give the same rule.
TEST(ResolveCommandTest, NamesPropertiesByTheSheetsNamesOrNumbers) {
    struct Case {
        std::vector<std::string> query;
        char const *pointer;
        char const *value;
    } const cases[] = {
        {{"--element", "mark", "--property", "4"}, "/layers/0/rules/14", "color #1F4E79"},
        {{"--element", "4", "--property", "color"}, "/layers/0/rules/14", "color #1F4E79"},
        {{"--element", "highlighted-mark", "--property", "color"}, "/layers/2/rules/8", "color #C94F4F"},
        {{"--element", "legend-body", "--id", "legend-color", "--property", "font-size"}, "/layers/0/rules/18",
         "int 8"},
        {{"--element", "legend-body", "--property", "font-size"}, "/layers/0/rules/0", "int 9"},
        {{"--element", "pane", "--property", "title"}, "/layers/2/rules/0", "richText "},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.pointer);
        RunResult const result = RunTool(Arguments("resolve", c.query));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The trailing blank stops a pointer such as /layers/0/rules/1 from matching inside
        // /layers/0/rules/14.
        EXPECT_NE(result.out.find(std::string("rule      ") + c.pointer + " "), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(std::string("value     ") + c.value), std::string::npos) << result.out;
    }
}

TEST(ResolveCommandTest, NothingAppliesExitsWithOne) {
    std::vector<std::string> const query = {"--element", "detached", "--property", "color"};
    RunResult const result = RunTool(Arguments("resolve", query));
    // No applying rule exits with 1, not 2: the query was valid but found nothing.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "lumstyle resolve: no rule of property color applies to detached\n");

    // A script still gets an answer to read: the query and no winner.
    std::vector<std::string> arguments = Arguments("resolve", query);
    arguments.push_back("--json");
    RunResult const answer = RunTool(arguments);
    EXPECT_EQ(answer.exitCode, 1);
    ASSERT_FALSE(answer.out.empty()) << answer.err;
    // With --json, stdout still holds the query and a null winner, and stderr gives the same
    // message as in text.
    EXPECT_EQ(json::parse(answer.out),
              json({{"query", {{"element", "detached"}, {"property", "color"}}}, {"winner", nullptr}}));
    EXPECT_EQ(answer.err, result.err);
}

TEST(ResolveCommandTest, AnswersEveryQueryOfAQueryFile) {
    ScratchFolder folder;
    WriteFile(folder.File("queries.json"), R"({"queries": [
        {"element": "mark", "fields": ["[Region]"], "fieldType": 1, "property": "color"},
        {"element": 57, "property": 4},
        {"element": "legend-body", "id": "legend-color", "property": "font-size"}]})");
    RunResult const result = RunTool(Arguments("resolve", {"--query", folder.File("queries.json"), "--json"}));
    // Any query that finds nothing makes the whole run exit with 1, though all three are answered.
    EXPECT_EQ(result.exitCode, 1) << "the second query finds nothing";
    json const results = json::parse(result.out).at("results");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].at("winner").at("pointer"), "/layers/1/rules/0");
    EXPECT_TRUE(results[1].at("winner").is_null());
    // The second query gives element 57 by number and is echoed back as "detached".
    EXPECT_EQ(results[1].at("query").at("element"), "detached");
    EXPECT_EQ(results[2].at("winner").at("pointer"), "/layers/0/rules/18");

    // A file holding one query object, with no "queries" array, is answered like a list of one.
    WriteFile(folder.File("one.json"), R"({"element": "view", "property": "background"})");
    json const one = RunJson(Arguments("resolve", {"--query", folder.File("one.json")}));
    EXPECT_EQ(one.at("results").at(0).at("winner").at("rule").at("color"), "#FFFFFF");
}

TEST(ExplainCommandTest, RanksTheApplyingRulesAndNamesTheDecidingSteps) {
    json const explanation = RunJson(Arguments("explain", s_regionColor));
    json const &candidates = explanation.at("candidates");
    ASSERT_EQ(candidates.size(), 2u);
    // The winner is the rank 1 candidate, which lost at no step.
    EXPECT_EQ(explanation.at("winner"), candidates[0]);
    EXPECT_EQ(candidates[0].at("rank"), 1);
    EXPECT_TRUE(candidates[0].at("lostAt").is_null());
    EXPECT_EQ(candidates[1].at("pointer"), "/layers/0/rules/14");
    // The theme's rule applies too but loses at the level step to the workbook layer.
    EXPECT_EQ(candidates[1].at("lostAt"), "level");
    EXPECT_EQ(candidates[1].at("layerName"), "theme");
    json const &rejected = explanation.at("rejected");
    ASSERT_EQ(rejected.size(), 3u);
    EXPECT_EQ(rejected[0].at("pointer"), "/layers/1/rules/1");
    // Rejected rules name the first step at which they failed to apply.
    EXPECT_EQ(rejected[0].at("rejectedAt"), "field-type");
    EXPECT_EQ(rejected[2].at("pointer"), "/layers/2/rules/8");
    EXPECT_EQ(rejected[2].at("rejectedAt"), "element");

    struct Case {
        std::vector<std::string> query;
        char const *loser;
        char const *step;
    } const steps[] = {
        {{"--element", "highlighted-mark", "--property", "color"}, "/layers/0/rules/14", "level"},
        {{"--element", "legend-body", "--id", "legend-color", "--property", "font-size"}, "/layers/0/rules/0", "id"},
    };
    for (auto const &c : steps) {
        SCOPED_TRACE(c.step);
        json const other = RunJson(Arguments("explain", c.query));
        EXPECT_EQ(other.at("candidates").at(1).at("pointer"), c.loser);
        EXPECT_EQ(other.at("candidates").at(1).at("lostAt"), c.step);
    }
    // A rule can also be rejected at the inheritance step.
    json const border = RunJson(Arguments("explain", {"--element", "pane", "--property", "border"}));
    EXPECT_EQ(border.at("rejected").at(0).at("pointer"), "/layers/0/rules/3");
    EXPECT_EQ(border.at("rejected").at(0).at("rejectedAt"), "inheritance");
}

TEST(ExplainCommandTest, ReadsAtAGlanceInAlignedColumns) {
    RunResult const result = RunTool(Arguments("explain", s_regionColor), {.environment = {{"COLUMNS", "250"}}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string const &text = result.out;
    EXPECT_NE(text.find("  winner /layers/1/rules/0 in layer \"workbook\": encoding palette-color"), std::string::npos);
    std::size_t const header = text.find("  #  RULE ");
    ASSERT_NE(header, std::string::npos) << text;
    // Offsets are measured from the header's indent, and each row starts with the same indent, so
    // a heading's offset is also its column in the rows.
    std::string const headerLine = text.substr(header, text.find('\n', header) - header);
    std::size_t const decided = headerLine.find("DECIDED BY");
    std::size_t const secondRow = text.find("  2  /layers/0/rules/14 (theme)");
    ASSERT_NE(secondRow, std::string::npos) << text;
    EXPECT_EQ(text.substr(secondRow + decided, 5), "level") << "the step sits under its heading";
    // If the header is missing, npos + 1 wraps to 0, which the check below catches.
    std::size_t const rejectedHeader = text.find("\n  RULE (LAYER) ") + 1;
    ASSERT_NE(rejectedHeader, 0u) << text;
    std::size_t const rejectedBy = text.find("REJECTED BY", rejectedHeader) - rejectedHeader;
    std::size_t const elementRow = text.find("\n  /layers/2/rules/8 (sheet)") + 1;
    ASSERT_NE(elementRow, 0u) << text;
    EXPECT_EQ(text.substr(elementRow + rejectedBy, 7), "element") << "the step sits under its heading";
    // Output to a pipe carries no escape codes.
    EXPECT_EQ(text.find("\x1b["), std::string::npos);

    // Even with no rule applying, explain prints its text and the table of rejected rules, while
    // exiting with 1.
    RunResult const none = RunTool(Arguments("explain", {"--element", "detached", "--property", "color"}));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.out.find("  no rule applies\n"), std::string::npos);
    EXPECT_NE(none.out.find("REJECTED BY"), std::string::npos);

    LUMSTYLE_SKIP_WITHOUT_TERMINAL();
    RunResult const colored = RunTool(Arguments("explain", s_regionColor), {.terminal = true});
    // 31;78;121 are the decimal channels of #1F4E79: 0x1F, 0x4E and 0x79.
    EXPECT_NE(colored.out.find("\x1b[48;2;31;78;121m"), std::string::npos) << "a swatch of #1F4E79";
}

// The width of a line as a terminal shows it: escape sequences take no
// column, a UTF-8 character takes one.
std::size_t Columns(std::string const &line) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\x1b')
            i = line.find('m', i);
        else if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            ++columns;
    }
    return columns;
}

std::size_t WidestLine(std::string const &text) {
    std::istringstream lines(text);
    std::size_t widest = 0;
    for (std::string line; std::getline(lines, line);)
        widest = std::max(widest, Columns(line));
    return widest;
}

// The width comes from COLUMNS, then the terminal's size, then 80 for a pipe or a terminal that
// gives no size.
TEST(ExplainCommandTest, FitsTheTerminalAndExplainsItsColumns) {
    struct Case {
        char const *what;
        RunOptions options;
        std::size_t columns;
    } const cases[] = {
        {"a pipe", {}, 80},
        {"a terminal 60 wide", {.terminal = true, .terminalColumns = 60}, 60},
        {"a terminal that does not say", {.terminal = true}, 80},
        {"COLUMNS over the terminal", {.environment = {{"COLUMNS", "100"}}, .terminal = true, .terminalColumns = 60},
         100},
    };
    bool const terminals = CanOpenTerminal();
    for (Case const &c : cases) {
        SCOPED_TRACE(c.what);
        // Without a pseudo-terminal those cases are reported and skipped rather than failed.
        if (c.options.terminal && !terminals) {
            std::cout << "skipped \"" << c.what << "\": no pseudo-terminal can be opened here\n";
            continue;
        }
        RunResult const result = RunTool(Arguments("explain", s_regionColor), c.options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_LE(WidestLine(result.out), c.columns) << result.out;
        // The widest line within 12 columns of the limit shows the layout fills the width rather
        // than staying narrow.
        EXPECT_GT(WidestLine(result.out), c.columns - 12) << "the width is used" << result.out;
        // Words are rejoined with single blanks, so a legend still matches when wrapping or
        // padding split it.
        std::istringstream words(result.out);
        std::string prose;
        for (std::string word; words >> word;)
            prose += word + " ";
        for (char const *legend : {"LVL the styles level", "IMP important", "ELM element: 99 less"})
            EXPECT_NE(prose.find(legend), std::string::npos) << legend;
    }
    // A long value is cut in text with a note of where to see it whole.
    RunResult const text = RunTool(Arguments("resolve", s_regionColor));
    // In text a long value is cut with a note; the JSON gives the whole rule, over 200 characters.
    EXPECT_NE(text.out.find("more characters, see --json)"), std::string::npos) << text.out;
    json const whole = RunJson(Arguments("resolve", s_regionColor));
    EXPECT_GT(whole.at("winner").at("rule").dump().size(), 200u);
}

TEST(ResolveCommandsTest, BadQueriesAndSheetsExitWithTwo) {
    ScratchFolder folder;
    WriteFile(folder.File("key.json"), R"([{"element": "mark", "property": "color", "colour": 1}])");
    WriteFile(folder.File("malformed.json"), R"({"element": "mark",)");
    WriteFile(folder.File("partial.json"), R"({"queries": [{"element": "mark"}]})");
    WriteFile(folder.File("fields.json"), R"({"element": "mark", "fields": "[Region]", "property": "color"})");
    // Deep nesting once overflowed the stack while the message quoted the value.
    constexpr std::size_t deepNesting = 100000;
    // 100000 open brackets then 100000 close ones, a valid but very deep array.
    WriteFile(folder.File("deep.json"), std::string(deepNesting, '[') + std::string(deepNesting, ']'));
    WriteFile(folder.File("deep-queries.json"),
              "{\"queries\": " + std::string(deepNesting, '[') + std::string(deepNesting, ']') + "}");
    WriteFile(folder.File("sheet.json"), R"({"format": "lumstylemodel/style-sheet", "version": 1,
  "layers": [{"name": "theme", "level": 0, "rules": [{"element": "nowhere", "property": 4, "int": 1}]}]})");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } const cases[] = {
        {Arguments("resolve", {"--element", "markk", "--property", "color"}),
         "--element: unknown element \"markk\" (did you mean mark?)"},
        {Arguments("resolve", {"--element", "60", "--property", "color"}), "--element: element 60 is out of range"},
        {Arguments("explain", {"--element", "mark", "--property", "colour"}),
         "--property: unknown property \"colour\" (did you mean color?)"},
        {Arguments("resolve", {"--element", "mark", "--property", "color", "--field-type", "any"}),
         "--field-type: expected an integer, got \"any\""},
        {Arguments("resolve", {"--element", "mark"}), "expected --element and --property, or --query FILE"},
        {Arguments("resolve", {"--query", folder.File("key.json")}),
         folder.File("key.json") + ": /0/colour: unknown key \"colour\""},
        {Arguments("resolve", {"--query", folder.File("malformed.json")}),
         folder.File("malformed.json") + ":1:20: /element: unexpected end of input"},
        {Arguments("resolve", {"--query", folder.File("deep.json")}), folder.File("deep.json") + ":1:65: /0/0/0"},
        {Arguments("explain", {"--query", folder.File("deep-queries.json")}),
         folder.File("deep-queries.json") + ":1:76: /queries/0/0"},
        {Arguments("resolve", {"--query", folder.File("partial.json")}),
         folder.File("partial.json") + ": /queries/0: the query has no \"property\""},
        {Arguments("explain", {"--query", folder.File("fields.json")}),
         folder.File("fields.json") + ": /fields: expected an array of field names"},
        {Arguments("resolve", {"--query", folder.File("missing.json")}), folder.File("missing.json")},
        {{"resolve", folder.File("sheet.json"), "--element", "mark", "--property", "4"},
         folder.File("sheet.json") + ":2:"},
        {{"explain", folder.File("absent.json"), "--element", "mark", "--property", "4"}, folder.File("absent.json")},
        {Arguments("resolve", {"--element", "mark", "--property", "color", "--query", folder.File("key.json")}),
         "excludes"},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.message);
        RunResult const result = RunTool(c.arguments);
        // Every bad query, option or sheet exits with 2 and leaves stdout empty.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

} // namespace
