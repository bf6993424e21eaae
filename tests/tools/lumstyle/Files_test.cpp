// How the tool writes its output files (--out): atomically for a regular
// file, straight into a pipe or device, through a symbolic link.
#include "RunTool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using lumstyle::testing::ReadFile;
using lumstyle::testing::RunResult;
using lumstyle::testing::RunTool;
using lumstyle::testing::ScratchFolder;
using lumstyle::testing::WriteFile;

TEST(FilesTest, WritesTheFileAtomically) {
    ScratchFolder folder;
    std::string const page = folder.File("gallery.html");
    RunResult const written = RunTool({"gallery", "--out", page});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(folder.ListFiles(), std::vector<std::string>{"gallery.html"});
    EXPECT_EQ(ReadFile(page).rfind("<!DOCTYPE html>", 0), 0u);

    // A write that fails part way (the file size limit is far below the
    // page's size) leaves the old file as it was and no temporary file.
    WriteFile(page, "the old page\n");
    RunResult const failed = RunTool({"gallery", "--out", page}, {.fileSizeLimit = 4096});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(failed.signal, 0);
    EXPECT_NE(failed.err.find(page + ": cannot write"), std::string::npos) << failed.err;
    EXPECT_EQ(ReadFile(page), "the old page\n");
    EXPECT_EQ(folder.ListFiles(), std::vector<std::string>{"gallery.html"});
}

TEST(FilesTest, RefusesPlacesItCannotWrite) {
    ScratchFolder folder;
    struct Case {
        std::string out;
        std::string message;
    } const cases[] = {
        {folder.File("missing/gallery.html"), folder.File("missing/gallery.html") + ": cannot write in "},
        {folder.GetPath(), folder.GetPath() + ": is a folder, expected a file"},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.out);
        RunResult const result = RunTool({"gallery", "--out", c.out});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(folder.ListFiles().empty());
    }
    RunResult const empty = RunTool({"gallery", "--out", ""});
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("--out: expected a file name, got nothing"), std::string::npos) << empty.err;
}

TEST(FilesTest, WritesThroughASymbolicLink) {
    ScratchFolder folder;
    WriteFile(folder.File("manual.txt"), "old\n");
    std::filesystem::create_symlink("manual.txt", folder.File("link.txt"));
    RunResult const result = RunTool({"help", "--out", folder.File("link.txt")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.txt")));
    EXPECT_EQ(ReadFile(folder.File("manual.txt")), RunTool({"help"}).out);
    EXPECT_EQ(folder.ListFiles(), (std::vector<std::string>{"link.txt", "manual.txt"}));
}

TEST(FilesTest, WritesStraightIntoAPipe) {
    ScratchFolder folder;
    std::string const fifo = folder.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The manual fits in the pipe's buffer, so the tool can finish before it is read.
    int const reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    RunResult const result = RunTool({"help", "--out", fifo});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string received(1 << 16, '\0');
    ssize_t const n = read(reader, received.data(), received.size());
    close(reader);
    ASSERT_GT(n, 0);
    received.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(received, RunTool({"help"}).out);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "the pipe is not replaced by a file";
}

// A name for standard output writes through the descriptor the shell set
// up: "--out /dev/stdout >> log" appends to the log instead of replacing it.
TEST(FilesTest, WritesStandardOutputNamesThroughTheDescriptor) {
    ScratchFolder folder;
    std::string const manual = RunTool({"help"}).out;
    for (std::string const name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        std::string const log = folder.File("log.txt");
        WriteFile(log, "earlier lines\n");
        RunResult const result = RunTool({"help", "--out", name}, {.appendStdoutTo = log});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(ReadFile(log), "earlier lines\n" + manual);
        EXPECT_EQ(folder.ListFiles(), std::vector<std::string>{"log.txt"});
    }
}

// A file whose permissions forbid writing is refused as a plain write would
// refuse it, unless --force; root is held to the mode too.
TEST(FilesTest, RefusesAWriteProtectedFileUnlessForced) {
    ScratchFolder folder;
    std::string const document = folder.File("brand.palettes.json");
    std::string const messy = R"({"version": 1, "format": "lumstylemodel/palettes", "palettes": []})";
    WriteFile(document, messy);
    ASSERT_EQ(chmod(document.c_str(), 0444), 0);

    RunResult const refused = RunTool({"fmt", "--write", document});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find(document + ": cannot write: Permission denied"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(document), messy);
    EXPECT_EQ(folder.ListFiles(), std::vector<std::string>{"brand.palettes.json"});

    RunResult const gallery = RunTool({"gallery", "--out", document});
    EXPECT_EQ(gallery.exitCode, 2);
    EXPECT_EQ(ReadFile(document), messy);

    RunResult const forced = RunTool({"fmt", "--write", "--force", document});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ReadFile(document), RunTool({"fmt", document}).out);
    struct stat status {};
    ASSERT_EQ(stat(document.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u) << "the replaced file keeps its mode";
}

} // namespace
