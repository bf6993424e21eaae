// The atomic writer every program of the library writes its files with:
// whole files or none, permissions kept, links followed, descriptors, pipes
// and write-protected files handled as a plain write would handle them.
#include <lumstylemodel/io/Files.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using lumstylemodel::io::FileError;
using lumstylemodel::io::ReadWholeFile;
using lumstylemodel::io::WriteFileAtomically;

// Gives each test its own fresh temporary folder, removed afterwards, with helpers to name, list,
// write and inspect the files in it.
class FilesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumstyle-files-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is passed as a
        // writable buffer and read back afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner permissions are restored first so that remove_all can enter and empty the folder
        // whatever a test left; errors are ignored so tear-down cannot fail.
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::filesystem::path File(std::string const &name) const { return m_folder / name; }
    std::vector<std::string> ListFiles() const {
        std::vector<std::string> names;
        for (auto const &entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted before tests compare the list.
        std::sort(names.begin(), names.end());
        return names;
    }
    static void Write(std::filesystem::path const &path, std::string const &text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static mode_t ModeOf(std::filesystem::path const &path) {
        struct stat status {};
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type
        // bits of st_mode.
        return status.st_mode & 07777;
    }

private:
    std::filesystem::path m_folder;
};

TEST_F(FilesTest, WritesANewFileWithTheUmasksPermissionsAndReplacesKeepingTheOldOnes) {
    // With umask 027 a file created with mode 0666 gets 0666 & ~027 = 0640; the umask is restored
    // at once so later tests are not affected.
    mode_t const previous = umask(027);
    WriteFileAtomically(File("new.json"), "first\n");
    umask(previous);
    EXPECT_EQ(ReadWholeFile(File("new.json")), "first\n");
    EXPECT_EQ(ModeOf(File("new.json")), 0640u);

    // A replaced file keeps its own mode, here 0604, rather than taking the umask's.
    ASSERT_EQ(chmod(File("new.json").c_str(), 0604), 0);
    std::string const large(1 << 20, 'x'); // more than one write() may take
    WriteFileAtomically(File("new.json"), large);
    EXPECT_EQ(ReadWholeFile(File("new.json")), large);
    EXPECT_EQ(ModeOf(File("new.json")), 0604u);
    EXPECT_EQ(ListFiles(), std::vector<std::string>{"new.json"}) << "no temporary file is left";
}

// A write that fails part way (over the process's file size limit, in a
// child so the limit stays there) leaves the old file and no temporary one.
TEST_F(FilesTest, AFailedWriteLeavesTheOldFile) {
    Write(File("page.html"), "the old page\n");
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr rlim_t limit = 4096;
        rlimit const small{limit, limit};
        // A 4096-byte limit with SIGXFSZ ignored turns the 16384-byte write into a failing write
        // call instead of a killed process.
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_IGN);
        // The exit status is decided inside the handler and the child exits
        // after it, once the exception is freed: a child that exits while
        // holding it is one valgrind reports as leaking (exit status 97).
        int outcome = 1;
        try {
            WriteFileAtomically(File("page.html"), std::string(limit * 4, 'x'));
        } catch (FileError const &error) {
            bool const named = std::string(error.what()).starts_with(File("page.html").string() + ": cannot write: ");
            outcome = error.GetKind() == FileError::Kind::Write && named ? 0 : 2;
        }
        // _exit ends the child without running the test framework's exit handlers, and passes
        // outcome as the status the parent checks.
        _exit(outcome);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED is false if the child died from a signal, as it would from SIGXFSZ had that not
    // been ignored.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write did not fail; 2: not the expected error";
    EXPECT_EQ(ReadWholeFile(File("page.html")), "the old page\n");
    EXPECT_EQ(ListFiles(), std::vector<std::string>{"page.html"});
}

TEST_F(FilesTest, RefusesWhatIsNotAFileItCanWrite) {
    std::filesystem::create_directory(File("folder"));
    // Each case gives the path, the expected kind and a piece the message must contain; for the
    // missing folder, the system's error text follows the ": ".
    struct Case {
        std::filesystem::path path;
        FileError::Kind kind;
        std::string message;
    } const cases[] = {
        {File("folder"), FileError::Kind::NotAFile, File("folder").string() + ": is a folder, expected a file"},
        {File("missing/page.html"), FileError::Kind::Write,
         File("missing/page.html").string() + ": cannot write in " + File("missing").string() + ": "},
        {File("folder") / "", FileError::Kind::NotAFile, ": expected a file name"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            WriteFileAtomically(c.path, "text");
            ADD_FAILURE() << "written";
        } catch (FileError const &error) {
            EXPECT_EQ(error.GetKind(), c.kind);
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // The refused writes created nothing: no temporary file beside the folder and none inside it.
    EXPECT_EQ(ListFiles(), std::vector<std::string>{"folder"});
    EXPECT_TRUE(std::filesystem::is_empty(File("folder")));
    EXPECT_THROW(ReadWholeFile(File("folder")), FileError);
    EXPECT_THROW(ReadWholeFile(File("missing.json")), FileError);
}

TEST_F(FilesTest, RefusesAWriteProtectedFileUnlessAllowed) {
    Write(File("brand.json"), "old");
    // 0444 makes the file read-only for everyone, which the writer refuses by default with its own
    // message.
    ASSERT_EQ(chmod(File("brand.json").c_str(), 0444), 0);
    try {
        WriteFileAtomically(File("brand.json"), "new");
        ADD_FAILURE() << "replaced a write-protected file";
    } catch (FileError const &error) {
        EXPECT_EQ(error.GetKind(), FileError::Kind::WriteProtected);
        EXPECT_EQ(std::string(error.what()),
                  File("brand.json").string() + ": cannot write: Permission denied (the file is write-protected)");
    }
    EXPECT_EQ(ReadWholeFile(File("brand.json")), "old");
    EXPECT_EQ(ListFiles(), std::vector<std::string>{"brand.json"});

    // With replaceWriteProtected set, the file is replaced and keeps mode 0444.
    WriteFileAtomically(File("brand.json"), "new", {.replaceWriteProtected = true});
    EXPECT_EQ(ReadWholeFile(File("brand.json")), "new");
    EXPECT_EQ(ModeOf(File("brand.json")), 0444u) << "the replaced file keeps its mode";
}

TEST_F(FilesTest, WritesThroughASymbolicLink) {
    Write(File("manual.txt"), "old\n");
    std::filesystem::create_symlink("manual.txt", File("link.txt"));
    WriteFileAtomically(File("link.txt"), "new\n");
    // The link stays a link and its target gets the new text; no temporary file remains beside
    // them.
    EXPECT_TRUE(std::filesystem::is_symlink(File("link.txt")));
    EXPECT_EQ(ReadWholeFile(File("manual.txt")), "new\n");
    EXPECT_EQ(ListFiles(), (std::vector<std::string>{"link.txt", "manual.txt"}));
}

TEST_F(FilesTest, WritesStraightIntoAPipe) {
    ASSERT_EQ(mkfifo(File("pipe").c_str(), 0600), 0);
    // Opening the read end first, without blocking, means the writer can then open the pipe
    // without waiting for a reader.
    int const reader = open(File("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteFileAtomically(File("pipe"), "through the pipe\n");
    std::string received(64, '\0');
    // The pipe holds what was written, so one non-blocking read of up to 64 bytes gets all 17.
    ssize_t const n = read(reader, received.data(), received.size());
    close(reader);
    ASSERT_GT(n, 0);
    received.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(received, "through the pipe\n");
    EXPECT_TRUE(std::filesystem::is_fifo(File("pipe"))) << "the pipe is not replaced by a file";
}

// A name of an open descriptor writes through it: a log opened to append
// keeps what it had.
TEST_F(FilesTest, WritesADescriptorsNameThroughTheDescriptor) {
    Write(File("log.txt"), "earlier lines\n");
    // O_APPEND on the descriptor sends each write to the end, so the earlier line is kept.
    int const fd = open(File("log.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    // Both the /dev/fd and the /proc/self/fd name of the same descriptor are tried, each appending
    // its own prefix as a line.
    for (std::string const prefix : {"/dev/fd/", "/proc/self/fd/"})
        WriteFileAtomically(prefix + std::to_string(fd), prefix + "\n");
    close(fd);
    EXPECT_EQ(ReadWholeFile(File("log.txt")), "earlier lines\n/dev/fd/\n/proc/self/fd/\n");
    EXPECT_EQ(ListFiles(), std::vector<std::string>{"log.txt"});
}

} // namespace
