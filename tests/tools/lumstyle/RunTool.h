// Runs the lumstyle program as a process and collects what it prints: the
// tests of the tool see it exactly as a user or a script does.
//
//   auto result = RunTool({"encode", "BorderStyle", "4"});
//   EXPECT_EQ(result.exitCode, 0);
//   EXPECT_EQ(result.out, "solid\n");
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lumstyle::testing {

struct RunOptions {
    // Added to the test's environment, from which NO_COLOR and COLUMNS are
    // removed and in which TERM is "xterm-256color".
    std::map<std::string, std::string> environment{};
    // stdout is a pseudo-terminal instead of a pipe.
    bool terminal = false;
    // The pseudo-terminal's width; 0 leaves it unset, as a terminal that does
    // not say.
    unsigned short terminalColumns = 0;
    // A file size limit in bytes (RLIMIT_FSIZE), with SIGXFSZ ignored so a
    // write past it fails instead of killing the tool; negative for none.
    long long fileSizeLimit = -1;
    std::string workingDirectory{};
    // stdout is this file, opened for appending (as "lumstyle ... >> file"
    // opens it); out is then empty.
    std::string appendStdoutTo{};
};

struct RunResult {
    int exitCode = -1; // -1 when the process did not exit normally (a crash)
    int signal = 0;
    std::string out;
    std::string err;
    long maxResidentKilobytes = 0; // the peak memory of the process
};

// Whether this machine can open a pseudo-terminal (a container may have no
// /dev/pts). Tests that need one (RunOptions::terminal) skip without it:
//   LUMSTYLE_SKIP_WITHOUT_TERMINAL();
bool CanOpenTerminal();
#define LUMSTYLE_SKIP_WITHOUT_TERMINAL()                                                                               \
    do {                                                                                                               \
        if (!::lumstyle::testing::CanOpenTerminal())                                                                   \
            GTEST_SKIP() << "no pseudo-terminal can be opened here (is /dev/pts mounted?); terminal output "           \
                            "is not tested";                                                                           \
    } while (false)

RunResult RunTool(std::vector<std::string> const &arguments, RunOptions const &options = {});

// A fresh folder under the system's temporary folder, removed with its contents.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(ScratchFolder const &) = delete;
    ScratchFolder &operator=(ScratchFolder const &) = delete;

    std::string const &GetPath() const { return m_path; }
    std::string File(std::string const &name) const { return m_path + "/" + name; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> ListFiles() const;

private:
    std::string m_path;
};

std::string ReadFile(std::string const &path);
void WriteFile(std::string const &path, std::string const &content);

} // namespace lumstyle::testing
