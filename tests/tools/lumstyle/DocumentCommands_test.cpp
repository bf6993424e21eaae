// check and fmt, run as a user runs them.
#include "RunTool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace {

using lumstyle::testing::ReadFile;
using lumstyle::testing::RunResult;
using lumstyle::testing::RunTool;
using lumstyle::testing::ScratchFolder;
using lumstyle::testing::WriteFile;
using nlohmann::json;

// The example documents in the source tree, joined by literal concatenation. The trailing slash
// lets file names be appended directly.
std::string const s_documents = LUMSTYLE_SOURCE_DIR "/examples/documents/";

// The palettes document with its keys in another order and other blanks.
std::string const s_untidyPalettes = R"({"version":1,"palettes":[
  {"colors":["#1f4e79","#E07B39"],"type":"regular","id":"two"}],
    "format":"lumstylemodel/palettes"})";

// Inode number of the file at `path`. If stat fails, the zero-initialised struct makes this return
// 0.
ino_t Inode(std::string const &path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

// Each valid document gives one summary line on standard output, in argument order, and standard
// error stays empty.
TEST(CheckCommandTest, ValidDocumentsGetOneLineEach) {
    RunResult const result = RunTool({"check", s_documents + "brand.palettes.json",
                                      s_documents + "chart.preferences.json", s_documents + "chart.styles.json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, s_documents + "brand.palettes.json: valid palettes (4 palettes)\n" + s_documents +
                              "chart.preferences.json: valid preferences (13 preferences)\n" + s_documents +
                              "chart.styles.json: valid style sheet (3 layers, 38 rules, 2 palettes)\n");
}

// Of the seven arguments only the shipped palettes are valid. That one goes to standard output,
// and each of the other six gives one "lumstyle check:" line on standard error with path, line and
// column. An empty colour, a reused built-in palette id, an unknown format, a syntax error, a
// missing "format" key and a missing file each fail.
TEST(CheckCommandTest, EveryInvalidDocumentIsReportedWithItsPlace) {
    ScratchFolder folder;
    WriteFile(folder.File("colour.json"), R"({"format": "lumstylemodel/palettes", "version": 1,
  "palettes": [{"id": "x", "type": "regular", "colors": ["#12"]}]})");
    WriteFile(folder.File("builtin.json"), R"({"format": "lumstylemodel/palettes", "version": 1,
  "palettes": [{"id": "blue_10_0", "type": "regular", "colors": ["#123456"]}]})");
    WriteFile(folder.File("format.json"), R"({"format": "lumstylemodel/spreadsheet", "version": 1})");
    WriteFile(folder.File("syntax.json"), "{\"format\": \"lumstylemodel/style-sheet\",\n  \"version\": 1,,}");
    // A document of no format (here a Vega-Lite config) may have meant any of the three.
    WriteFile(folder.File("config.json"), R"({"config": {"view": {"stroke": null}}})");
    std::vector<std::string> const files = {folder.File("colour.json"), s_documents + "brand.palettes.json",
                                            folder.File("builtin.json"), folder.File("format.json"),
                                            folder.File("syntax.json"), folder.File("config.json"),
                                            folder.File("missing.json")};
    std::vector<std::string> arguments = {"check"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    RunResult const result = RunTool(arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, s_documents + "brand.palettes.json: valid palettes (4 palettes)\n");
    for (std::string const &expected : {
             folder.File("colour.json") + ":2:58: /palettes/0/colors/0: \"#12\" is not a colour",
             folder.File("builtin.json") + ":2:",
             folder.File("format.json") + ":1:12: /format: a \"lumstylemodel/spreadsheet\" document; expected one of \"lumstylemodel/style-sheet\", \"lumstylemodel/palettes\"",
             folder.File("syntax.json") + ":2:16: /version:",
             folder.File("config.json") + ":1:1: (document): the document lacks the key \"format\"; expected one of "
                                          "\"lumstylemodel/style-sheet\", \"lumstylemodel/palettes\"",
             folder.File("missing.json") + ":",
         }) {
        EXPECT_NE(result.err.find("lumstyle check: " + expected), std::string::npos) << expected << "\n" << result.err;
    }
    // Six newlines in standard error mean exactly one line per invalid document.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 6) << result.err;
}

// With --json, standard output is a single JSON verdict. Overall validity is false when any
// document fails. A valid document reports whether it is already in canonical form, and an invalid
// one reports its error's line, column, pointer and expectation.
TEST(CheckCommandTest, JsonGivesEachVerdictAndItsPlace) {
    ScratchFolder folder;
    WriteFile(folder.File("untidy.json"), s_untidyPalettes);
    WriteFile(folder.File("colour.json"), R"({"format": "lumstylemodel/palettes", "version": 1,
  "palettes": [{"id": "x", "type": "regular", "colors": ["#12"]}]})");
    RunResult const result = RunTool({"check", "--json", folder.File("untidy.json"), folder.File("colour.json")});
    EXPECT_EQ(result.exitCode, 2);
    json const verdict = json::parse(result.out);
    EXPECT_EQ(verdict.at("valid"), false);
    json const &documents = verdict.at("documents");
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].at("valid"), true);
    EXPECT_EQ(documents[0].at("kind"), "palettes");
    EXPECT_EQ(documents[0].at("canonical"), false);
    EXPECT_EQ(documents[1].at("valid"), false);
    json const &error = documents[1].at("error");
    EXPECT_EQ(error.at("line"), 2);
    EXPECT_EQ(error.at("column"), 58);
    EXPECT_EQ(error.at("pointer"), "/palettes/0/colors/0");
    EXPECT_FALSE(error.at("expected").get<std::string>().empty());
}

// The shipped documents must already be canonical, since fmt prints them unchanged. The untidy
// document is reordered so that "format" and "version" come first, and its colours are printed
// upper case.
TEST(FormatCommandTest, PrintsTheCanonicalForm) {
    for (char const *name : {"brand.palettes.json", "chart.preferences.json", "chart.styles.json"}) {
        SCOPED_TRACE(name);
        RunResult const result = RunTool({"fmt", s_documents + name});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, ReadFile(s_documents + name)) << "the shipped documents are canonical";
    }
    ScratchFolder folder;
    WriteFile(folder.File("untidy.json"), s_untidyPalettes);
    RunResult const tidy = RunTool({"fmt", folder.File("untidy.json")});
    ASSERT_EQ(tidy.exitCode, 0) << tidy.err;
    // rfind with position 0 returning 0 means the output starts with this text.
    EXPECT_EQ(tidy.out.rfind("{\n  \"format\": \"lumstylemodel/palettes\",\n  \"version\": 1,", 0), 0u) << tidy.out;
    EXPECT_NE(tidy.out.find("\"#1F4E79\""), std::string::npos) << tidy.out;
    EXPECT_EQ(ReadFile(folder.File("untidy.json")), s_untidyPalettes) << "printing leaves the file alone";
}

// With --write, nothing is printed and the file becomes exactly what plain fmt prints. No other
// file is left in the folder. A second write on the now canonical file must keep its inode, and an
// invalid document is refused with its place while its file stays as it was.
TEST(FormatCommandTest, WriteReplacesTheFileOnlyWhenItChanges) {
    ScratchFolder folder;
    std::string const untidy = folder.File("untidy.json");
    WriteFile(untidy, s_untidyPalettes);
    std::string const canonical = RunTool({"fmt", untidy}).out;

    RunResult const rewritten = RunTool({"fmt", "--write", untidy});
    EXPECT_EQ(rewritten.exitCode, 0) << rewritten.err;
    EXPECT_EQ(rewritten.out, "");
    EXPECT_EQ(ReadFile(untidy), canonical);
    EXPECT_EQ(folder.ListFiles(), std::vector<std::string>{"untidy.json"});

    // The inode is compared before and after a second --write on the canonical file.
    ino_t const before = Inode(untidy);
    EXPECT_EQ(RunTool({"fmt", "--write", untidy}).exitCode, 0);
    EXPECT_EQ(Inode(untidy), before) << "a canonical file is not rewritten";

    std::string const invalid = folder.File("invalid.json");
    WriteFile(invalid, "{\"format\": \"lumstylemodel/palettes\", \"version\": 2}");
    RunResult const refused = RunTool({"fmt", "--write", invalid});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find(invalid + ":1:"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(invalid), "{\"format\": \"lumstylemodel/palettes\", \"version\": 2}");
}

// A valid sheet whose canonical form would pass the 64 MiB reading limit (a
// 16 KiB property name, written once per rule) once became a file no command
// could read. fmt now refuses and leaves the file alone; check says why.
TEST(FormatCommandTest, RefusesToWriteWhatNoReaderWouldRead) {
    ScratchFolder folder;
    // A 16 KiB name times 4200 rules is 16384 × 4200 = 68,812,800 bytes of names alone in the
    // canonical form. That is more than the 67,108,864-byte limit, while the input stays small
    // because its rules give the property as the number 4.
    std::string const name(16 << 10, 'p');
    constexpr int ruleCount = 4200;
    std::string sheet = R"({"format": "lumstylemodel/style-sheet", "version": 1, "properties": {")" + name +
                        R"(": 4}, "layers": [{"name": "a", "level": 0, "rules": [)";
    for (int i = 0; i < ruleCount; ++i)
        sheet += std::string(i == 0 ? "" : ",") + R"({"element": "mark", "property": 4, "int": 1})";
    sheet += "]}]}";
    std::string const path = folder.File("sheet.json");
    WriteFile(path, sheet);

    // Both printing and writing must fail with exit code 2 and nothing on standard output. The
    // error must point into the rules and state the byte limit. The file must be unchanged, with
    // no other file created beside it.
    for (bool write : {false, true}) {
        SCOPED_TRACE(write);
        RunResult const result = write ? RunTool({"fmt", "--write", path}) : RunTool({"fmt", path});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(path + ": /layers/0/rules/"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("more than 67108864 bytes"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(path), sheet);
        EXPECT_EQ(folder.ListFiles(), std::vector<std::string>{"sheet.json"});
    }
    // check still accepts the document but notes the problem on standard error.
    RunResult const checked = RunTool({"check", path});
    EXPECT_EQ(checked.exitCode, 0) << "the document itself is valid";
    EXPECT_NE(checked.err.find("note: " + path), std::string::npos) << checked.err;
}

// The kind of a document is found before anything is built, and the readers'
// limits apply before a tree is: no document up to the size limit costs more
// than about ten times its size. (Not measured under a sanitizer, whose own
// memory would swamp the figure.)
TEST(CheckCommandTest, MemoryStaysWithinTenTimesTheDocument) {
#ifdef LUMSTYLEMODEL_TEST_FORWARD_ALLOCATION
    // Under the sanitizer build the test is skipped instead of measured.
    GTEST_SKIP() << "peak memory is not meaningful under a sanitizer";
#else
    ScratchFolder folder;
    // Each input is about 16 MiB (16,777,216 bytes) and none is a document of a known format. The
    // first nests brackets 8 MiB deep. The other two are flat arrays of empty objects and of
    // zeros, grown past the size and then closed by turning the final comma into ']'.
    constexpr std::size_t size = 16 << 20;
    std::string nested(size / 2, '[');
    nested += std::string(size / 2, ']');
    std::string objects = "[";
    while (objects.size() < size)
        objects += "{},";
    objects.back() = ']';
    std::string values = "[";
    while (values.size() < size)
        values += "0,";
    values.back() = ']';
    struct Case {
        char const *name;
        std::string const &text;
    } const cases[] = {{"nested brackets", nested}, {"empty objects", objects}, {"short values", values}};
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file.
        std::string const path = folder.File("big.json");
        WriteFile(path, c.text);
        for (char const *command : {"check", "fmt"}) {
            RunResult const result = RunTool({command, path});
            EXPECT_EQ(result.exitCode, 2) << command;
            EXPECT_NE(result.err.find(path + ":1:"), std::string::npos) << result.err;
            // The limit is 32 MiB plus ten times the document in KiB. For 16 MiB that is 32768 +
            // 163840 = 196608 KiB.
            constexpr long baseKilobytes = 32 << 10; // the program, its libraries, the catalog
            long const limitKilobytes = baseKilobytes + static_cast<long>(10 * c.text.size() / 1024);
            EXPECT_LT(result.maxResidentKilobytes, limitKilobytes) << command;
        }
    }
#endif
}

} // namespace
