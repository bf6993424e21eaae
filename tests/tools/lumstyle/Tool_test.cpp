// The tool as a whole: commands, exit codes, help and when output is coloured.
#include "RunTool.h"

#include <gtest/gtest.h>

namespace {

using lumstyle::testing::RunOptions;
using lumstyle::testing::RunResult;
using lumstyle::testing::RunTool;

// The fourteen commands that must each answer --help and be named in the top-level help; a command
// missing from this list goes unchecked.
std::vector<std::string> const s_commands = {"resolve", "explain", "palettes", "palette", "ramp",
                                             "defaults", "gallery", "words",   "encode",  "decode",
                                             "check",   "fmt",     "demo",     "help"};

TEST(ToolTest, EveryCommandHasHelp) {
    for (std::string const &command : s_commands) {
        SCOPED_TRACE(command);
        auto const result = RunTool({command, "--help"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.out.find("Usage: lumstyle " + command), std::string::npos) << result.out;
        EXPECT_EQ(result.err, "");
    }
    // Each command must appear in the top help with two spaces before it and one after. The
    // trailing space stops "  palette" from being satisfied by "  palettes ".
    auto const top = RunTool({"--help"});
    EXPECT_EQ(top.exitCode, 0);
    for (std::string const &command : s_commands)
        EXPECT_NE(top.out.find("  " + command + " "), std::string::npos) << command;
}

// Usage errors exit with 2, print nothing on stdout, and their stderr must contain the case's
// message as a substring.
TEST(ToolTest, UsageErrorsExitWithTwoAndOneMessage) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } const cases[] = {
        {{}, "A subcommand is required"},
        {{"palets"}, "lumstyle: unknown command \"palets\" (did you mean palettes?)"},
        {{"palettes", "--bogus"}, "--bogus"},
        {{"palettes", "--kind", "rainbow"}, "--kind: rainbow not in"},
        {{"defaults", "--theme", "6"}, "--theme: Value 6 not in range 0 to 5"},
        {{"defaults", "--theme", "four"}, "--theme"},
        {{"--color", "sometimes", "palettes"}, "--color"},
        {{"encode", "BorderStyle"}, "NUMBER is required"},
        {{"palette", "blue_10_0", "--at", "0.5x"}, "--at"},
        {{"palette", "blue_10_0", "--steps", "3", "--at", "0.5"}, "excludes"},
    };
    // The first case passes no arguments at all, so the tool must ask for a subcommand.
    for (auto const &c : cases) {
        SCOPED_TRACE(c.message);
        auto const result = RunTool(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(ToolTest, VersionNamesTheTool) {
    auto const result = RunTool({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // "lumstyle ".
    EXPECT_EQ(result.out.rfind("lumstyle ", 0), 0u) << result.out;
}

TEST(ToolTest, ColoursOnlyATerminalWithoutNoColor) {
    // ESC [48;2; opens a 24-bit background colour, which is how the palette swatches are drawn.
    std::string const swatch = "\x1b[48;2;";
    // The cases show that an empty NO_COLOR counts as unset, that TERM=dumb disables colour, and
    // that --color always wins over both a pipe and NO_COLOR.
    struct Case {
        char const *name;
        std::vector<std::string> arguments;
        RunOptions options;
        bool colored;
    } const cases[] = {
        {"pipe", {"palettes"}, {}, false},
        {"terminal", {"palettes"}, {.terminal = true}, true},
        {"terminal with NO_COLOR", {"palettes"}, {.environment = {{"NO_COLOR", "1"}}, .terminal = true}, false},
        {"terminal with empty NO_COLOR", {"palettes"}, {.environment = {{"NO_COLOR", ""}}, .terminal = true}, true},
        {"dumb terminal", {"palettes"}, {.environment = {{"TERM", "dumb"}}, .terminal = true}, false},
        {"terminal with --no-color", {"palettes", "--no-color"}, {.terminal = true}, false},
        {"terminal with --color never", {"--color", "never", "palettes"}, {.terminal = true}, false},
        {"pipe with --color always", {"palettes", "--color", "always"}, {}, true},
        {"always beats NO_COLOR", {"--color", "always", "palettes"}, {.environment = {{"NO_COLOR", "1"}}}, true},
    };
    // The terminal probe runs once. Terminal cases are skipped quietly inside the loop, and the
    // macro at the end then marks the whole test as skipped.
    bool const terminals = lumstyle::testing::CanOpenTerminal();
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.options.terminal && !terminals)
            continue;
        auto const result = RunTool(c.arguments, c.options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out.find(swatch) != std::string::npos, c.colored);
        // Uncoloured output must hold no escape sequence at all, not just no swatch.
        EXPECT_EQ(result.out.find("\x1b[") != std::string::npos, c.colored) << "no other escapes either";
    }
    // The cases without a terminal have run; say that the others did not.
    LUMSTYLE_SKIP_WITHOUT_TERMINAL();
}

// Text from the input reaches messages escaped: a key, a CSV header or a
// file name holding ESC, OSC, BEL or a C1 control cannot drive the terminal.
TEST(ToolTest, MessagesEscapeTerminalControlsFromTheInput) {
    lumstyle::testing::ScratchFolder folder;
    std::string const keyed = folder.File("keyed.json");
    lumstyle::testing::WriteFile(keyed, "{\"format\": \"lumstylemodel/palettes\", \"version\": 1, \"palettes\": [], "
                                        "\"\\u001b]0;title\\u0007\\u001b[2J\\u009b31m\": 1}");
    std::string const csv = folder.File("data.csv");
    // The CSV header holds raw ESC and BEL bytes, since CSV has no escape syntax.
    lumstyle::testing::WriteFile(csv, "\x1b[31mred\x07,sales\nA,1\n");
    struct Case {
        char const *name;
        std::vector<std::string> arguments;
        char const *escaped;
    } const cases[] = {
        {"a document key", {"check", keyed}, "\\x1B]0;title\\x07\\x1B[2J\\u009B31m"},
        {"a CSV header",
         {"chart", "--data", csv, "--x", "region", "--y", "sales", "--out", folder.File("c.svg")},
         "\\x1B[31mred\\x07"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult const result = RunTool(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        // Each raw control must be absent from stderr. "\xC2\x9B" is the UTF-8 encoding of U+009B,
        // the C1 character written in the JSON key.
        EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\x07'), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("\xC2\x9B"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.escaped), std::string::npos) << result.err;
    }
}

} // namespace
