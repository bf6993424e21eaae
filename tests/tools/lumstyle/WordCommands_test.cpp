// words, encode and decode, run as a user runs them.
#include "RunTool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using lumstyle::testing::RunResult;
using lumstyle::testing::RunTool;
using nlohmann::json;

// The JSON listing must hold exactly 25 tables, each with words and a non-empty default word. The
// check on the last entry also pins the listing's order.
TEST(WordsCommandTest, ListsEveryTable) {
    RunResult const result = RunTool({"words", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    json const tables = json::parse(result.out).at("tables");
    ASSERT_EQ(tables.size(), 25u);
    for (json const &table : tables) {
        SCOPED_TRACE(table.at("enumeration").get<std::string>());
        EXPECT_FALSE(table.at("words").empty());
        EXPECT_FALSE(table.at("default").at("word").get<std::string>().empty());
    }
    EXPECT_EQ(tables.back().at("enumeration"), "ColorPaletteType");
    EXPECT_EQ(tables.back().at("table"), "PaletteTypeEncodings");

    RunResult const human = RunTool({"words"});
    ASSERT_EQ(human.exitCode, 0);
    // Matches one whole human-readable line, padding included, so any change to column widths or
    // word order fails the test; the leading "\n" anchors it to a line start.
    EXPECT_NE(human.out.find("\nBoxplotStyle           modern     modern glass classic classic-two-tone\n"),
              std::string::npos)
        << human.out;
}

// The enumeration, its lower-case form, the table name and the qualified table name must all
// select the same table.
TEST(WordsCommandTest, ShowsOneTableByAnyOfItsNames) {
    for (char const *name : {"TextDecoration", "textdecoration", "TextDecorationEncodings",
                             "StylesEnumEncoding::TextDecorationEncodings"}) {
        SCOPED_TRACE(name);
        RunResult const result = RunTool({"words", name, "--json"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        json const table = json::parse(result.out);
        EXPECT_EQ(table.at("enumeration"), "TextDecoration");
        EXPECT_EQ(table.at("default"), json({{"value", 0}, {"word", "none"}}));
        // The values need not be contiguous: TextDecoration has no word for 2.
        EXPECT_EQ(table.at("words"), json::parse(R"([{"value":0,"word":"none"},{"value":1,"word":"underline"},
                                                     {"value":3,"word":"line-through"}])"));
    }
    RunResult const human = RunTool({"words", "MarkLabelsScope"});
    ASSERT_EQ(human.exitCode, 0);
    // The human form of one table shows the table name in parentheses, and the default row is
    // marked in a third column.
    EXPECT_EQ(human.out, "MarkLabelsScope  (StylesEnumEncoding::MarkLabelsScopeEncodings)\n"
                         "  VALUE  WORD\n"
                         "  0      table\n"
                         "  1      pane        default\n"
                         "  2      cell\n"
                         "  3      multi-mark\n");
}

// Success prints only the answer and a newline, with stderr empty, so scripts can use the output
// directly.
TEST(EncodeDecodeCommandTest, PrintTheAnswerAloneOnOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        char const *answer;
    } const cases[] = {
        {{"encode", "BorderStyle", "4"}, "solid\n"},
        {{"encode", "LineEnd", "2"}, "open-arrow\n"},
        {{"encode", "ColorPaletteType", "1"}, "ordered-diverging\n"},
        {{"decode", "LineVisibility", "on"}, "1\n"},
        {{"decode", "TextWrapMode", "on"}, "2\n"},
        {{"decode", "BoxplotStyle", "classic-two-tone", "--strict"}, "7\n"},
        {{"decode", "HAlign", "auto"}, "3\n"},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.answer);
        // The same word maps to different values in different tables, for example "on" gives 1 in
        // LineVisibility but 2 in TextWrapMode.
        RunResult const result = RunTool(c.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.answer);
        EXPECT_EQ(result.err, "");
    }
}

// Without --strict an unknown word is not an error: the exit code is 0, stdout holds the table's
// default value and stderr holds a note.
TEST(EncodeDecodeCommandTest, UnknownWordsGiveTheDefaultOrNothingWhenStrict) {
    // Lenient: the default on stdout, a note on stderr.
    RunResult const lenient = RunTool({"decode", "Orientation", "bold"});
    EXPECT_EQ(lenient.exitCode, 0);
    EXPECT_EQ(lenient.out, "2\n");
    EXPECT_NE(lenient.err.find("\"bold\" is no word of Orientation"), std::string::npos) << lenient.err;

    // Words match exactly: letter case and blanks count.
    for (char const *word : {"Solid", "solid ", ""}) {
        SCOPED_TRACE(word);
        RunResult const strict = RunTool({"decode", "BorderStyle", word, "--strict"});
        // With --strict an unknown word exits with 1, which is kept apart from the 2 used for bad
        // usage, and prints nothing on stdout. The empty word is one of these cases.
        EXPECT_EQ(strict.exitCode, 1);
        EXPECT_EQ(strict.out, "");
        EXPECT_NE(strict.err.find("is no word of BorderStyle"), std::string::npos) << strict.err;
    }
    // A word that differs only in letter case still gets a suggestion, even though it is rejected.
    RunResult const suggested = RunTool({"decode", "BorderStyle", "Solid", "--strict"});
    EXPECT_NE(suggested.err.find("(did you mean solid?)"), std::string::npos) << suggested.err;
}

TEST(EncodeDecodeCommandTest, BadInputExitsWithTwo) {
    struct Case {
        std::vector<std::string> arguments;
        char const *message;
    } const cases[] = {
        {{"encode", "BorderStyle", "10"}, "BorderStyle has no word for 10; values with words: 0, 1, 2"},
        {{"encode", "BoxplotStyle", "0"}, "values with words: 3, 4, 6, 7"},
        {{"encode", "TextWrapMode", "-1"}, "TextWrapMode has no word for -1"},
        {{"encode", "BorderStyle", "2147483648"}, "NUMBER: \"2147483648\" is out of range, expected a 32-bit integer"},
        {{"encode", "BorderStyle", "4.0"}, "NUMBER: expected an integer, got \"4.0\""},
        {{"encode", "BorderStyle", "0x4"}, "NUMBER: expected an integer"},
        {{"encode", "Borderstyel", "4"}, "unknown table \"Borderstyel\" (did you mean BorderStyle?)"},
        {{"decode", "Nothing", "solid"}, "unknown table \"Nothing\""},
        {{"words", "Colour"}, "unknown table \"Colour\""},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.message);
        RunResult const result = RunTool(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// Reads the table rows from the tool's own JSON listing, then checks that each word encodes from
// its value and decodes back to it.
TEST(EncodeDecodeCommandTest, EveryWordRoundTrips) {
    RunResult const listing = RunTool({"words", "--json"});
    ASSERT_EQ(listing.exitCode, 0);
    // Two tables are enough to run through the process; the library's own
    // tests round-trip every row.
    int checked = 0;
    json const tables = json::parse(listing.out).at("tables");
    for (json const &table : tables) {
        std::string const name = table.at("enumeration");
        // Only two tables are run through here, since each row starts two processes.
        if (name != "LineEndSize" && name != "ColorPaletteType")
            continue;
        for (json const &row : table.at("words")) {
            std::string const value = std::to_string(row.at("value").get<int>());
            std::string const word = row.at("word");
            EXPECT_EQ(RunTool({"encode", name, value}).out, word + "\n");
            EXPECT_EQ(RunTool({"decode", name, word, "--strict"}).out, value + "\n");
            ++checked;
        }
    }
    // The total row count of the two tables together, so any change to either table's size, or a
    // table name that no longer matches, fails this check.
    EXPECT_EQ(checked, 7 + 3);
}

} // namespace
