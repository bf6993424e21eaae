#include "tools/lumstyle/Files.h"

#include "tools/lumstyle/Tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace lumstyle {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Closes the descriptor and removes the temporary file unless released.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string pattern) : m_path(std::move(pattern)) {
        m_fd = mkstemp(m_path.data());
    }
    ~TemporaryFile() {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_released)
            unlink(m_path.c_str());
    }
    TemporaryFile(TemporaryFile const &) = delete;
    TemporaryFile &operator=(TemporaryFile const &) = delete;

    int GetFd() const { return m_fd; }
    std::string const &GetPath() const { return m_path; }
    int Close() {
        int const result = close(m_fd);
        m_fd = -1;
        return result;
    }
    void Release() { m_released = true; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_released = false;
};

bool WriteAll(int fd, std::string const &content) {
    char const *data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t const written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

void WriteStraight(std::string const &path, std::filesystem::path const &target, std::string const &content) {
    int const fd = open(target.c_str(), O_WRONLY);
    if (fd < 0)
        FailBadInput(path + ": cannot write: " + Reason(errno));
    bool const written = WriteAll(fd, content);
    int const writeError = errno;
    close(fd);
    if (!written)
        FailBadInput(path + ": cannot write: " + Reason(writeError));
}

// The open descriptor a path names (/dev/stdout, /dev/fd/N, /proc/self/fd/N),
// or -1. Writing to the descriptor keeps what the shell set up (">> log"
// appends); reopening the path would start at the beginning of the file, and
// renaming over the file it resolves to would replace the whole file.
int DescriptorOfPath(std::string const &path) {
    if (path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    std::string_view number;
    for (std::string_view const prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.starts_with(prefix))
            number = std::string_view(path).substr(prefix.size());
    }
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    int const fd = std::stoi(std::string(number));
    return fcntl(fd, F_GETFD) >= 0 ? fd : -1;
}

void WriteToDescriptor(std::string const &path, int fd, std::string const &content) {
    // Whatever the tool printed before must come first.
    std::fflush(nullptr);
    if (!WriteAll(fd, content))
        FailBadInput(path + ": cannot write: " + Reason(errno));
}

// A file whose permissions forbid writing is not replaced, as a plain write
// would not replace it; root, whom permissions do not stop, is held to the
// mode's write bits too.
bool IsWriteProtected(std::filesystem::path const &target, struct stat const &existing) {
    if (geteuid() == 0)
        return (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

mode_t NewFileMode() {
    mode_t const mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

std::string ReadTextFile(std::string const &path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        FailBadInput(path + ": is a folder, expected a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        FailBadInput(path + ": cannot read: " + Reason(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        FailBadInput(path + ": cannot read: " + Reason(errno));
    return std::move(text).str();
}

void WriteFileAtomically(std::string const &path, std::string const &content, WriteOptions const &options) {
    if (int const fd = DescriptorOfPath(path); fd >= 0) {
        WriteToDescriptor(path, fd, content);
        return;
    }
    std::error_code error;
    std::filesystem::path target(path);
    if (target.filename().empty())
        FailBadInput(path + ": expected a file name");
    // Through a symbolic link to the file it names, as a plain write would go.
    if (std::filesystem::is_symlink(target, error)) {
        std::filesystem::path const resolved = std::filesystem::weakly_canonical(target, error);
        if (!error)
            target = resolved;
    }
    std::filesystem::file_status const status = std::filesystem::status(target, error);
    if (std::filesystem::is_directory(status))
        FailBadInput(path + ": is a folder, expected a file");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // A device or a pipe cannot be replaced, only written to.
        WriteStraight(path, target, content);
        return;
    }

    std::filesystem::path const folder = target.parent_path().empty() ? "." : target.parent_path();
    TemporaryFile temporary((folder / ("." + target.filename().string() + ".XXXXXX")).string());
    if (temporary.GetFd() < 0)
        FailBadInput(path + ": cannot write in " + folder.string() + ": " + Reason(errno));

    struct stat existing {};
    bool const exists = stat(target.c_str(), &existing) == 0;
    if (exists && !options.replaceWriteProtected && IsWriteProtected(target, existing))
        FailBadInput(path + ": cannot write: " + Reason(EACCES) +
                     " (the file is write-protected; --force replaces it)");
    mode_t const mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    if (fchmod(temporary.GetFd(), mode) != 0)
        FailBadInput(path + ": cannot set permissions: " + Reason(errno));

    if (!WriteAll(temporary.GetFd(), content))
        FailBadInput(path + ": cannot write: " + Reason(errno));
    if (fsync(temporary.GetFd()) != 0)
        FailBadInput(path + ": cannot write: " + Reason(errno));
    if (temporary.Close() != 0)
        FailBadInput(path + ": cannot write: " + Reason(errno));
    if (std::rename(temporary.GetPath().c_str(), target.c_str()) != 0)
        FailBadInput(path + ": cannot replace: " + Reason(errno));
    temporary.Release();
    // Make the rename itself durable; the file is in place either way.
    int const folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
}

} // namespace lumstyle
