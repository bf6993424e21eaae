// help: the manual as text and as a man page.
#include "RunTool.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using lumstyle::testing::ReadFile;
using lumstyle::testing::RunResult;
using lumstyle::testing::RunTool;
using lumstyle::testing::ScratchFolder;

std::vector<std::string> const s_commands = {"resolve", "explain", "palettes", "palette", "ramp",
                                             "defaults", "gallery", "words",   "encode",  "decode",
                                             "check",   "fmt",     "demo",     "help"};

TEST(HelpCommandTest, ManualListsEveryCommandAndTheExitStatus) {
    RunResult const result = RunTool({"help"});
    ASSERT_EQ(result.exitCode, 0);
    std::string const &manual = result.out;
    for (char const *section : {"NAME\n", "SYNOPSIS\n", "COMMANDS\n", "EXIT STATUS\n", "ENVIRONMENT\n", "EXAMPLES\n"})
        EXPECT_NE(manual.find(section), std::string::npos) << section;
    for (std::string const &command : s_commands)
        EXPECT_NE(manual.find("\n    " + command + " "), std::string::npos) << command;
    EXPECT_NE(manual.find("NO_COLOR"), std::string::npos);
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
