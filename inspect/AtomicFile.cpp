/*
 * Saves text by writing it to a hidden temporary file in the target's folder, flushing it to disk
 * and renaming it over the target, so a reader sees either the old file or the new one.
 * TemporaryFile owns the descriptor and deletes the temporary path unless Keep is called after the
 * rename, so an error thrown before then leaves no stray file. ReadWholeFile returns a file's
 * bytes. Errors become std::runtime_error carrying the path and the strerror text.
 */
#include "inspect/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lumstylemodel::inspect::detail {

namespace {

[[noreturn]] void Fail(std::filesystem::path const &path, char const *what, int error) {
    throw std::runtime_error(path.string() + ": " + what + ": " + std::strerror(error));
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    // mkstemp replaces the trailing XXXXXX in place, so m_path then holds the real name; on
    // failure it returns -1, which equals s_noFile, so the destructor unlinks nothing.
    explicit TemporaryFile(std::string pattern) : m_path(std::move(pattern)) { m_fd = mkstemp(m_path.data()); }
    TemporaryFile(TemporaryFile const &) = delete;
    TemporaryFile &operator=(TemporaryFile const &) = delete;
    ~TemporaryFile() {
        if (m_fd >= 0)
            close(m_fd);
        // After Close the descriptor is s_closed, so it is not closed twice, but the file is still
        // unlinked unless kept.
        if (!m_kept && m_fd != s_noFile)
            unlink(m_path.c_str());
    }
    int Fd() const { return m_fd; }
    std::string const &Path() const { return m_path; }
    int Close() {
        int const result = close(m_fd);
        m_fd = s_closed;
        return result;
    }
    void Keep() { m_kept = true; }

private:
    static constexpr int s_noFile = -1;
    static constexpr int s_closed = -2;
    std::string m_path;
    int m_fd = s_noFile;
    bool m_kept = false;
};

// write may take fewer bytes than asked; the loop resumes from the remainder, retries on EINTR and
// returns false with errno set on any other error.
bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t const written = write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// umask can only be read by setting it, so it is set to 0 and restored at once; a mask of 022
// gives 0644.
mode_t NewFileMode() {
    constexpr mode_t readWriteForAll = 0666;
    mode_t const mask = umask(0);
    umask(mask);
    return readWriteForAll & ~mask;
}

} // namespace

void WriteFileAtomically(std::filesystem::path const &path, std::string_view content) {
    std::error_code error;
    std::filesystem::path target = path;
    // The link is resolved so the rename replaces the file it names, not the link; if resolving
    // fails, the link path itself is used.
    if (std::filesystem::is_symlink(target, error)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
        if (!error)
            target = std::move(resolved);
    }
    if (std::filesystem::is_directory(target, error))
        throw std::runtime_error(path.string() + ": is a folder, expected a file");
    std::filesystem::path const folder = target.parent_path().empty() ? "." : target.parent_path();
    // Staying in the target's folder keeps the rename on one file system; "a/sheet.json" gives
    // "a/.sheet.json.XXXXXX".
    TemporaryFile temporary((folder / ("." + target.filename().string() + ".XXXXXX")).string());
    if (temporary.Fd() < 0)
        Fail(path, "cannot write a file in its folder", errno);
    constexpr mode_t permissionBits = 07777;
    struct stat existing {};
    mode_t const mode = stat(target.c_str(), &existing) == 0 ? (existing.st_mode & permissionBits) : NewFileMode();
    if (fchmod(temporary.Fd(), mode) != 0)
        Fail(path, "cannot set permissions", errno);
    // The data is synced before the rename so the name never points at unwritten contents.
    if (!WriteAll(temporary.Fd(), content) || fsync(temporary.Fd()) != 0)
        Fail(path, "cannot write", errno);
    if (temporary.Close() != 0)
        Fail(path, "cannot write", errno);
    if (std::rename(temporary.Path().c_str(), target.c_str()) != 0)
        Fail(path, "cannot replace", errno);
    temporary.Keep();
    // Makes the rename itself durable; the file is in place either way.
    int const folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
}

std::string ReadWholeFile(std::filesystem::path const &path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw std::runtime_error(path.string() + ": is a folder, expected a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, "cannot read", errno);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        Fail(path, "cannot read", errno);
    return std::move(text).str();
}

} // namespace lumstylemodel::inspect::detail
