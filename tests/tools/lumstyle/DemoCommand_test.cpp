// demo: the walk through the example documents and the files it leaves.
#include "RunTool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using lumstyle::testing::ReadFile;
using lumstyle::testing::RunResult;
using lumstyle::testing::RunTool;
using lumstyle::testing::ScratchFolder;

// Runs demo with its output folder inside a scratch folder. It checks the report's key lines and
// the two files the run reports writing. The first explanation's winning rule is the first rule of
// the second layer.
TEST(DemoCommandTest, ExplainsQueriesShowsDefaultsAndWritesTheFiles) {
    ScratchFolder folder;
    std::string const out = folder.File("demo");
    // Wide enough that no row wraps, so the columns can be checked in place.
    RunResult const result = RunTool({"demo", "--out", out}, {.environment = {{"COLUMNS", "250"}}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string const &text = result.out;
    for (std::string const &part : {std::string("chart.styles.json: valid style sheet"), std::string("\n1. A mark"),
                                    std::string("\n4. A pane's border"), std::string("Defaults of theme 4"),
                                    std::string("  small-nominal                 brand-categorical           preferences"),
                                    out + "/gallery.html", out + "/explanations.json"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
    // The scratch folder holds only the output folder, so demo writes nothing next to it.
    EXPECT_EQ(folder.ListFiles(), std::vector<std::string>{"demo"});
    std::string const gallery = ReadFile(out + "/gallery.html");
    EXPECT_NE(gallery.find("<svg id=\"p-brand-categorical\""), std::string::npos);
    EXPECT_NE(gallery.find("chosen in preferences: small-nominal"), std::string::npos);
    // The explanations file is JSON with exactly four entries.
    nlohmann::json const explanations = nlohmann::json::parse(ReadFile(out + "/explanations.json"));
    ASSERT_EQ(explanations.size(), 4u);
    EXPECT_EQ(explanations[0].at("winner").at("pointer"), "/layers/1/rules/0");
}

// Pointing --documents at an empty folder must fail with exit code 2. The error must name the
// missing chart.styles.json inside that folder, and nothing must be printed on standard output.
TEST(DemoCommandTest, SaysWhereTheDocumentsAreMissing) {
    ScratchFolder folder;
    RunResult const result = RunTool({"demo", "--documents", folder.GetPath(), "--out", folder.File("demo")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(folder.File("chart.styles.json")), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

} // namespace
