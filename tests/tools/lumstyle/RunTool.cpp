/*
 * Starts the tool binary at LUMSTYLE_PATH as a child process with fork and execve. Its stdout goes
 * to a pipe, a pseudo-terminal or an appended file, its stderr to a pipe, and its stdin to
 * /dev/null. The parent drains both streams with poll until each one ends or fails. It then reaps
 * the child with wait4 to collect the exit code, the terminating signal and the peak resident
 * memory. The child's environment is rebuilt from the test's own, and ScratchFolder, ReadFile and
 * WriteFile supply the temporary files that tests hand to the tool or read back.
 */
#include "RunTool.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace lumstyle::testing {

namespace {

// Copies each inherited variable except NO_COLOR, TERM, COLUMNS and any name `added` sets, so
// every name appears once. TERM defaults to xterm-256color only when `added` lacks it; for
// example, added {TERM: dumb} drops both the inherited and the default value, leaving TERM=dumb.
// An entry without '=' gets npos from find, so its whole text counts as the name.
std::vector<std::string> Environment(std::map<std::string, std::string> const &added) {
    std::vector<std::string> environment;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        std::string const variable = *entry;
        std::string const name = variable.substr(0, variable.find('='));
        if (name != "NO_COLOR" && name != "TERM" && name != "COLUMNS" && added.find(name) == added.end())
            environment.push_back(variable);
    }
    if (added.find("TERM") == added.end())
        environment.push_back("TERM=xterm-256color");
    for (auto const &[name, value] : added)
        environment.push_back(name + "=" + value);
    return environment;
}

// The returned pointers alias the strings in `texts` and end with the nullptr that execve needs,
// so `texts` must stay alive and unresized until execve runs.
std::vector<char *> Pointers(std::vector<std::string> &texts) {
    std::vector<char *> pointers;
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads errno for the message, so it must run right after the failing call, before anything else
// can overwrite errno.
void Check(bool ok, char const *what) {
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

} // namespace

// Opens a pseudo-terminal pair only to probe that it can be done, then closes both ends at once.
bool CanOpenTerminal() {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return false;
    close(master);
    close(slave);
    return true;
}

RunResult RunTool(std::vector<std::string> const &arguments, RunOptions const &options) {
    // The first argument is the full path, which execve at the end of the child branch also uses
    // as the program to run.
    std::vector<std::string> argv = {LUMSTYLE_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = Environment(options.environment);
    std::vector<char *> argvPointers = Pointers(argv);
    std::vector<char *> environmentPointers = Pointers(environment);

    int outPipe[2];
    int errPipe[2];
    int terminalMaster = -1;
    int terminalSlave = -1;
    // stderr always uses a pipe, while stdout uses either a pseudo-terminal pair or a second pipe,
    // never both, so only one of outPipe and the terminal pair is valid later.
    Check(pipe(errPipe) == 0, "pipe");
    if (options.terminal) {
        winsize size{};
        size.ws_col = options.terminalColumns;
        // The row count is fixed at 24; a column count of 0 leaves the width unset, as the header
        // describes.
        size.ws_row = 24;
        Check(openpty(&terminalMaster, &terminalSlave, nullptr, nullptr, &size) == 0, "openpty");
    }
    else
        Check(pipe(outPipe) == 0, "pipe");

    // Both pointer arrays are built before the fork, so the child only rewires descriptors and
    // calls exec.
    pid_t const child = fork();
    Check(child >= 0, "fork");
    if (child == 0) {
        int outFd = options.terminal ? terminalSlave : outPipe[1];
        if (!options.appendStdoutTo.empty()) {
            outFd = open(options.appendStdoutTo.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
            // The child reports any setup failure with exit code 127, the same code a shell uses
            // when a command cannot be run, since it cannot throw back to the test.
            if (outFd < 0)
                _exit(127);
        }
        dup2(outFd, STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        // With stdin on /dev/null, a tool that reads input sees end of file at once instead of
        // blocking the test.
        int const devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        if (options.fileSizeLimit >= 0) {
            // Soft and hard limits are set to the same value, so the child cannot raise its own
            // limit.
            rlimit const limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        }
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
            _exit(127);
        // On success execve does not return; _exit skips the duplicated parent's atexit handlers
        // and stdio buffers.
        execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
        _exit(127);
    }

    int outRead;
    if (options.terminal) {
        // The parent must close its copies of the write ends, otherwise the read ends would never
        // report end of file while the parent itself still held a writer.
        close(terminalSlave);
        outRead = terminalMaster;
    } else {
        close(outPipe[1]);
        outRead = outPipe[0];
    }
    close(errPipe[1]);

    RunResult result;
    // Both streams are polled together so that a full stderr pipe cannot stall the child while
    // stdout is being read, or the reverse.
    pollfd fds[2] = {{outRead, POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string *targets[2] = {&result.out, &result.err};
    int openStreams = 2;
    while (openStreams > 0) {
        // EINTR retries; any other poll error stops reading and goes straight to reaping the
        // child.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A finished stream's descriptor is set to -1, which poll skips.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            ssize_t const n = read(fds[i].fd, buffer, sizeof buffer);
            // n == 0 is end of file. A negative n with EINTR is simply retried on the next round,
            // and any other error ends that stream.
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // A pseudo-terminal reports EIO once the child has closed it.
                close(fds[i].fd);
                fds[i].fd = -1;
                --openStreams;
            }
        }
    }
    int status = 0;
    rusage usage{};
    // wait4 is retried only on EINTR, and it fills `usage` with the child's resource figures.
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // On Linux ru_maxrss is given in kilobytes.
    result.maxResidentKilobytes = usage.ru_maxrss;
    // exitCode keeps its -1 and signal its 0 when the status shows neither a normal exit nor a
    // signal.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    if (options.terminal) {
        // The terminal turns "\n" into "\r\n".
        std::string plain;
        // Every '\r' is removed, including any the tool printed itself, not only those the
        // terminal added.
        for (char c : result.out) {
            if (c != '\r')
                plain += c;
        }
        result.out = plain;
    }
    return result;
}

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why a writable std::string buffer is
    // passed.
    std::string pattern = (std::filesystem::temp_directory_path() / "lumstyle-test-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing, and any failure to remove is
    // ignored.
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> ScratchFolder::ListFiles() const {
    std::vector<std::string> names;
    // Lists only the folder's direct entries, folders included. The names are sorted afterwards
    // because the iteration order is unspecified.
    for (auto const &entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(std::string const &path) {
    // A file that cannot be opened yields an empty string rather than an error. Binary mode keeps
    // line endings as they are on disk.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(std::string const &path, std::string const &content) {
    // Truncates any existing file. A failure to open or write is silent.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

} // namespace lumstyle::testing
