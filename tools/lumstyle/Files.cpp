#include "tools/lumstyle/Files.h"

#include "tools/lumstyle/Tool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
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

void WriteFileAtomically(std::string const &path, std::string const &content) {
    std::filesystem::path const target(path);
    if (target.filename().empty())
        FailBadInput(path + ": expected a file name");
    std::error_code error;
    if (std::filesystem::is_directory(target, error))
        FailBadInput(path + ": is a folder, expected a file");

    std::filesystem::path const folder = target.parent_path().empty() ? "." : target.parent_path();
    TemporaryFile temporary((folder / ("." + target.filename().string() + ".XXXXXX")).string());
    if (temporary.GetFd() < 0)
        FailBadInput(path + ": cannot write in " + folder.string() + ": " + Reason(errno));

    struct stat existing {};
    mode_t const mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    if (fchmod(temporary.GetFd(), mode) != 0)
        FailBadInput(path + ": cannot set permissions: " + Reason(errno));

    char const *data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t const written = write(temporary.GetFd(), data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            FailBadInput(path + ": cannot write: " + Reason(errno));
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (fsync(temporary.GetFd()) != 0)
        FailBadInput(path + ": cannot write: " + Reason(errno));
    if (temporary.Close() != 0)
        FailBadInput(path + ": cannot write: " + Reason(errno));
    if (std::rename(temporary.GetPath().c_str(), path.c_str()) != 0)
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
