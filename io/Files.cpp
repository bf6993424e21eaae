#include <lumstylemodel/io/Files.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace lumstylemodel::io {

FileError::~FileError() = default;

namespace {

using Kind = FileError::Kind;

[[noreturn]] void Fail(Kind kind, std::filesystem::path const &path, std::string const &what, int error) {
    throw FileError(kind, path.string() + ": " + what + ": " + std::strerror(error));
}

// Closes the descriptor and removes the temporary file unless it was renamed
// into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string pattern) : m_path(std::move(pattern)) { m_fd = mkstemp(m_path.data()); }
    TemporaryFile(TemporaryFile const &) = delete;
    TemporaryFile &operator=(TemporaryFile const &) = delete;
    ~TemporaryFile() {
        if (m_fd >= 0)
            close(m_fd);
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

void WriteStraight(std::filesystem::path const &path, std::filesystem::path const &target, std::string_view content) {
    int const fd = open(target.c_str(), O_WRONLY);
    if (fd < 0)
        Fail(Kind::Write, path, "cannot write", errno);
    bool const written = WriteAll(fd, content);
    int const writeError = errno;
    close(fd);
    if (!written)
        Fail(Kind::Write, path, "cannot write", writeError);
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
    constexpr std::size_t maxDigits = 9; // beyond any descriptor number, and within an int
    std::string_view number;
    for (std::string_view const prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.starts_with(prefix))
            number = std::string_view(path).substr(prefix.size());
    }
    if (number.empty() || number.size() > maxDigits || number.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    int const fd = std::stoi(std::string(number));
    return fcntl(fd, F_GETFD) >= 0 ? fd : -1;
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
    constexpr mode_t readWriteForAll = 0666;
    mode_t const mask = umask(0);
    umask(mask);
    return readWriteForAll & ~mask;
}

} // namespace

std::string ReadWholeFile(std::filesystem::path const &path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw FileError(Kind::NotAFile, path.string() + ": is a folder, expected a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(Kind::Read, path, "cannot read", errno);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        Fail(Kind::Read, path, "cannot read", errno);
    return std::move(text).str();
}

void WriteFileAtomically(std::filesystem::path const &path, std::string_view content, WriteOptions const &options) {
    if (int const fd = DescriptorOfPath(path.string()); fd >= 0) {
        std::fflush(nullptr); // whatever the program printed before comes first
        if (!WriteAll(fd, content))
            Fail(Kind::Write, path, "cannot write", errno);
        return;
    }
    std::error_code error;
    std::filesystem::path target = path;
    if (target.filename().empty())
        throw FileError(Kind::NotAFile, path.string() + ": expected a file name");
    // Through a symbolic link to the file it names, as a plain write would go.
    if (std::filesystem::is_symlink(target, error)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
        if (!error)
            target = std::move(resolved);
    }
    std::filesystem::file_status const status = std::filesystem::status(target, error);
    if (std::filesystem::is_directory(status))
        throw FileError(Kind::NotAFile, path.string() + ": is a folder, expected a file");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // A device or a pipe cannot be replaced, only written to.
        WriteStraight(path, target, content);
        return;
    }

    std::filesystem::path const folder = target.parent_path().empty() ? "." : target.parent_path();
    TemporaryFile temporary((folder / ("." + target.filename().string() + ".XXXXXX")).string());
    if (temporary.Fd() < 0)
        Fail(Kind::Write, path, "cannot write in " + folder.string(), errno);

    constexpr mode_t permissionBits = 07777;
    struct stat existing {};
    bool const exists = stat(target.c_str(), &existing) == 0;
    if (exists && !options.replaceWriteProtected && IsWriteProtected(target, existing))
        throw FileError(Kind::WriteProtected,
                        path.string() + ": cannot write: " + std::strerror(EACCES) + " (the file is write-protected)");
    mode_t const mode = exists ? (existing.st_mode & permissionBits) : NewFileMode();
    if (fchmod(temporary.Fd(), mode) != 0)
        Fail(Kind::Write, path, "cannot set permissions", errno);
    if (!WriteAll(temporary.Fd(), content) || fsync(temporary.Fd()) != 0)
        Fail(Kind::Write, path, "cannot write", errno);
    if (temporary.Close() != 0)
        Fail(Kind::Write, path, "cannot write", errno);
    if (std::rename(temporary.Path().c_str(), target.c_str()) != 0)
        Fail(Kind::Write, path, "cannot replace", errno);
    temporary.Keep();
    // Makes the rename itself durable; the file is in place either way.
    int const folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
}

} // namespace lumstylemodel::io
