// help: the manual as text and as a man page.
#include "RunTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace {

using lumstyle::testing::ReadFile;
using lumstyle::testing::RunResult;
using lumstyle::testing::RunTool;
using lumstyle::testing::ScratchFolder;

std::vector<std::string> const s_commands = {"resolve", "explain", "palettes", "palette", "ramp",
                                             "defaults", "gallery", "words",   "encode",  "decode",
                                             "check",   "fmt",     "demo",     "chart",   "export",
                                             "import",  "help"};

// The command lines of the examples of a help text (from its "EXAMPLES" or
// "Example" heading on): lines that start with "lumstyle " after the indent,
// joined with the lines a trailing backslash continues them on.
std::vector<std::string> ExampleLines(std::string const &help) {
    std::vector<std::string> examples;
    std::size_t const heading = std::min(help.find("\nEXAMPLES\n"), help.find("\nExample"));
    if (heading == std::string::npos)
        return examples;
    std::istringstream lines(help.substr(heading, help.find("\nMAN PAGE\n") - heading));
    bool continued = false;
    for (std::string line; std::getline(lines, line);) {
        std::size_t const start = line.find_first_not_of(' ');
        if (start == std::string::npos) {
            continued = false;
            continue;
        }
        std::string text = line.substr(start);
        if (continued)
            examples.back() += " " + text;
        else if (text.starts_with("lumstyle ") && start >= 2)
            examples.push_back(text);
        else
            continue;
        continued = examples.back().ends_with("\\");
        if (continued)
            examples.back().pop_back();
        // A comment after the command ("# solid") is the help's, not the shell's business.
        if (std::size_t const comment = examples.back().find("  #"); comment != std::string::npos)
            examples.back().erase(comment);
    }
    return examples;
}

TEST(HelpCommandTest, ManualListsEveryCommandAndTheExitStatus) {
    RunResult const result = RunTool({"help"});
    ASSERT_EQ(result.exitCode, 0);
    std::string const &manual = result.out;
    for (char const *section : {"NAME\n", "SYNOPSIS\n", "COMMANDS\n", "EXIT STATUS\n", "ENVIRONMENT\n", "EXAMPLES\n"})
        EXPECT_NE(manual.find(section), std::string::npos) << section;
    for (std::string const &command : s_commands)
        EXPECT_NE(manual.find("\n    " + command + " "), std::string::npos) << command;
    EXPECT_NE(manual.find("NO_COLOR"), std::string::npos);
    EXPECT_NE(manual.find("NAME\n    lumstyle - draw charts"), std::string::npos) << "the summary names charts";
}

TEST(HelpCommandTest, EveryExampleWorksAsWrittenFromTheSourceTree) {
    // Run by a shell (quotes, globs, redirections) in a scratch folder that
    // sees the source tree's examples/, so files the examples write stay there.
    ScratchFolder folder;
    std::filesystem::create_directory_symlink(LUMSTYLE_SOURCE_DIR "/examples", folder.File("examples"));
    std::string const toolFolder = std::filesystem::path(LUMSTYLE_PATH).parent_path().string();
    std::vector<std::string> examples = ExampleLines(RunTool({"help"}).out);
    for (std::string const &command : s_commands) {
        std::vector<std::string> const more = ExampleLines(RunTool({command, "--help"}).out);
        examples.insert(examples.end(), more.begin(), more.end());
    }
    EXPECT_GT(examples.size(), s_commands.size());
    for (std::string const &example : examples) {
        // Examples that change the shipped files, need programs a machine may
        // lack, or start a server that runs until it is stopped (the serve
        // command's own tests start and stop it).
        if (example.find("--write") != std::string::npos || example.find("| jq") != std::string::npos ||
            example.find("| man") != std::string::npos || example.starts_with("lumstyle serve"))
            continue;
        SCOPED_TRACE(example);
        std::string const shell = "cd '" + folder.GetPath() + "' && PATH='" + toolFolder + "':\"$PATH\" " + example +
                                  " >/dev/null 2>'" + folder.File("stderr") + "'";
        int const status = std::system(shell.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        // 1 (nothing found) is an answer; 2 is an example that names what is not there.
        EXPECT_LE(WEXITSTATUS(status), 1) << ReadFile(folder.File("stderr"));
    }
}

// The text without its blanks and without the backslashes that continue a
// command line: what wrapping may not change (it may split a word longer
// than its column).
std::string Ink(std::string const &text) {
    std::string ink;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) {
        if (word != "\\")
            ink += word;
    }
    return ink;
}

TEST(HelpCommandTest, EveryHelpFitsTheLineAndLosesNothing) {
    std::vector<std::vector<std::string>> helps = {{"help"}, {"--help"}, {"serve", "--help"}};
    for (std::string const &command : s_commands)
        helps.push_back({command, "--help"});
    for (std::vector<std::string> const &arguments : helps) {
        SCOPED_TRACE(arguments.front());
        // Not a terminal: 80 columns, as COLUMNS=80 says too.
        for (RunResult const &result : {RunTool(arguments), RunTool(arguments, {.environment = {{"COLUMNS", "80"}}})}) {
            ASSERT_EQ(result.exitCode, 0) << result.err;
            std::istringstream lines(result.out);
            for (std::string line; std::getline(lines, line);) {
                std::size_t const width = static_cast<std::size_t>(
                    std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
                EXPECT_LE(width, 80u) << line;
            }
        }
        // Narrower or wider, nothing is lost.
        RunResult const narrow = RunTool(arguments, {.environment = {{"COLUMNS", "50"}}});
        RunResult const wide = RunTool(arguments, {.environment = {{"COLUMNS", "300"}}});
        EXPECT_EQ(Ink(narrow.out), Ink(wide.out));
        EXPECT_LT(std::count(wide.out.begin(), wide.out.end(), '\n'),
                  std::count(narrow.out.begin(), narrow.out.end(), '\n'));
    }
    // The man page is made when the tool is built: the builder's terminal does not shape it.
    EXPECT_EQ(RunTool({"help", "--man"}, {.environment = {{"COLUMNS", "50"}}}).out, RunTool({"help", "--man"}).out);
}

TEST(HelpCommandTest, SaysWhereTheManPageIs) {
    RunResult const result = RunTool({"help", "--man-path"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string const path = result.out.substr(0, result.out.find('\n'));
    EXPECT_TRUE(path.ends_with("/lumstyle.1")) << path;
    EXPECT_EQ(ReadFile(path), RunTool({"help", "--man"}).out) << "the page is this lumstyle's own";
    EXPECT_NE(RunTool({"help"}).out.find("\nMAN PAGE\n    " + path + "\n"), std::string::npos);
}

TEST(HelpCommandTest, HelpOfACommandIsItsOwnHelp) {
    for (std::string const &command : s_commands) {
        SCOPED_TRACE(command);
        RunResult const viaHelp = RunTool({"help", command});
        RunResult const viaOption = RunTool({command, "--help"});
        EXPECT_EQ(viaHelp.exitCode, 0);
        EXPECT_EQ(viaHelp.out, viaOption.out);
    }
    RunResult const unknown = RunTool({"help", "gallerie"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown command \"gallerie\" (did you mean gallery?)"), std::string::npos);
}

TEST(HelpCommandTest, ManPageHasASectionPerCommand) {
    RunResult const result = RunTool({"help", "--man"});
    ASSERT_EQ(result.exitCode, 0);
    std::string const &page = result.out;
    EXPECT_EQ(page.rfind(".TH LUMSTYLE 1 ", 0), 0u);
    for (std::string const &command : s_commands)
        EXPECT_NE(page.find("\n.SS " + command + "\n"), std::string::npos) << command;
    // Text lines never start with a dot or quote that troff would read as a
    // request: every such line is one of the requests the page uses.
    std::set<std::string> const requests = {".TH", ".SH", ".SS", ".TP", ".B", ".br", ".PP", ".nf", ".fi", ".RS", ".RE"};
    std::istringstream lines(page);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || (line[0] != '.' && line[0] != '\''))
            continue;
        EXPECT_EQ(requests.count(line.substr(0, line.find(' '))), 1u) << line;
    }

    ScratchFolder folder;
    RunResult const written = RunTool({"help", "--man", "--out", folder.File("lumstyle.1")});
    ASSERT_EQ(written.exitCode, 0);
    EXPECT_EQ(ReadFile(folder.File("lumstyle.1")), page);
}

} // namespace
