#include "InspectFixture.h"

#include <lumstylemodel/inspect/InspectSession.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <thread>

namespace {

using namespace lumstylemodel::inspect;
using namespace inspect_test;
using Json = nlohmann::json;
using ::testing::HasSubstr;

std::string const s_markPart = "marks";

// The explanation without the documents' paths, which name temporary folders.
Json WithoutDocuments(Json json) {
    if (json.is_object()) {
        json.erase("document");
        for (auto &[key, value] : json.items())
            value = WithoutDocuments(value);
    } else if (json.is_array()) {
        for (Json &value : json)
            value = WithoutDocuments(value);
    }
    return json;
}

Json ExplainProperty(InspectSession const &session, std::string const &part, std::string const &property) {
    Json const answer = Json::parse(session.Explain(0, part));
    for (Json const &query : answer["queries"]) {
        if (query["property"] == property)
            return query;
    }
    ADD_FAILURE() << part << " has no query of " << property;
    return {};
}

TEST(InspectSession, DrawsTheChartsWithTheSheet) {
    Files files;
    SessionOptions options = files.Options();
    options.charts.push_back(files.Chart("bar", "group", "y"));
    InspectSession session(options);
    SessionState const state = session.GetState();
    EXPECT_FALSE(state.problem);
    EXPECT_FALSE(state.dirty);
    EXPECT_EQ(state.layerCount, 2u);
    EXPECT_EQ(state.ruleCount, 4u);
    ASSERT_EQ(state.charts.size(), 2u);
    for (ChartView const &chart : state.charts) {
        EXPECT_THAT(chart.svg, HasSubstr("<svg"));
        EXPECT_THAT(chart.parts, ::testing::Contains(s_markPart));
    }
    EXPECT_THAT(state.charts[0].title, HasSubstr("data.csv"));
}

TEST(InspectSession, ExplainNamesTheResolversWinnerAndWhyTheOthersLost) {
    Files files;
    InspectSession session(files.Options(""));
    Json const color = ExplainProperty(session, s_markPart, "mark-color");
    ASSERT_FALSE(color["winner"].is_null());
    EXPECT_EQ(color["winner"]["pointer"], "/layers/1/rules/0");
    EXPECT_EQ(color["winner"]["layerName"], "workbook");
    EXPECT_EQ(color["winner"]["line"], 18);
    EXPECT_EQ(color["winner"]["source"], R"({"element": "mark", "property": "mark-color", "color": "#E15759"})");
    // The text's theme rule loses at the level; the chart's default layers,
    // under the text's, answer too and lose as well.
    ASSERT_GE(color["candidates"].size(), 2u);
    EXPECT_EQ(color["candidates"][1]["pointer"], "/layers/0/rules/1");
    EXPECT_EQ(color["candidates"][1]["lostAt"], "level");
    for (std::size_t i = 2; i < color["candidates"].size(); ++i) {
        EXPECT_EQ(color["candidates"][i]["document"], "(default sheet)");
        EXPECT_FALSE(color["candidates"][i].contains("line"));
    }
    EXPECT_EQ(color["value"], "#E15759");

    Json const background = ExplainProperty(session, "view", "background");
    EXPECT_EQ(background["winner"]["pointer"], "/layers/0/rules/0");
    ASSERT_EQ(background["rejected"].size(), 1u);
    EXPECT_EQ(background["rejected"][0]["pointer"], "/layers/1/rules/1");
    EXPECT_EQ(background["rejected"][0]["rejectedAt"], "element");
}

TEST(InspectSession, ExplainGivesTheRowAndRefusesUnknownChartsPartsAndRows) {
    Files files;
    InspectSession session(files.Options());
    Json const answer = Json::parse(session.Explain(0, s_markPart, 2));
    EXPECT_EQ(answer["row"]["index"], 2);
    EXPECT_EQ(answer["row"]["values"], (Json{{"x", "3"}, {"y", "5"}, {"group", "a"}}));
    EXPECT_THROW(session.Explain(1, s_markPart), InspectError);
    EXPECT_THROW(session.Explain(0, "no such part"), InspectError);
    EXPECT_THROW(session.Explain(0, s_markPart, 4), InspectError);
}

TEST(InspectSession, AnEditDrawsAgainAndBumpsTheVersion) {
    Files files;
    InspectSession session(files.Options(""));
    std::uint64_t const before = session.GetVersion();
    EXPECT_THAT(session.GetState().charts[0].svg, HasSubstr("#E15759"));
    std::uint64_t const after = session.Edit(Replace(s_sheet, "#E15759", "#123456"));
    EXPECT_GT(after, before);
    SessionState const state = session.GetState();
    EXPECT_THAT(state.charts[0].svg, HasSubstr("fill=\"#123456\""));
    EXPECT_THAT(state.charts[0].svg, ::testing::Not(HasSubstr("#E15759")));
    EXPECT_TRUE(state.dirty);
    // The same text again changes nothing.
    EXPECT_EQ(session.Edit(state.text), after);
}

// An edit that keeps the layout replaces rules in place; one that changes it
// builds the sheet anew. Either way the charts and the explanations must be
// those of a session started on the edited text.
TEST(InspectSession, EditsAgreeWithASessionStartedOnTheEditedText) {
    std::string const edits[] = {
        Replace(s_sheet, "#E15759", "#00AA00"),                                   // in place
        Replace(s_sheet, "\"level\": 1", "\"level\": 0"),                          // a layer's level
        Replace(s_sheet, R"({"element": "pane", "property": "background", "color": "#F0F0F0"})",
                R"({"element": "pane", "property": "background", "color": "#F0F0F0"},
        {"element": "mark", "property": "mark-color", "color": "#0000FF"})"), // one more rule
        Replace(s_sheet, R"("property": "mark-color", "color": "#4E79A7")", R"("property": "background", "color": "#4E79A7")"),
    };
    for (std::string const &edit : edits) {
        SCOPED_TRACE(edit);
        Files files;
        InspectSession edited(files.Options(""));
        edited.Edit(edit);
        Files fresh(edit);
        InspectSession started(fresh.Options(""));
        ASSERT_FALSE(edited.GetState().problem);
        EXPECT_EQ(edited.GetState().charts[0].svg, started.GetState().charts[0].svg);
        EXPECT_EQ(WithoutDocuments(ExplainProperty(edited, s_markPart, "mark-color")),
                  WithoutDocuments(ExplainProperty(started, s_markPart, "mark-color")));
    }
}

TEST(InspectSession, AnInvalidTextIsAProblemAtItsPlaceAndTheLastChartStays) {
    Files files;
    InspectSession session(files.Options());
    std::string const drawn = session.GetState().charts[0].svg;
    struct Case {
        std::string text;
        std::size_t line;
        std::size_t column;
        std::string inMessage;
    };
    Case const cases[] = {
        {Replace(s_sheet, "\"#E15759\"}", "\"#E15759\""), 19, 9, "chart.styles.json:19:9"},
        {Replace(s_sheet, "\"color\": \"#E15759\"", "\"color\": \"red\""), 18, 64, "chart.styles.json:18:64"},
        {Replace(s_sheet, "\"mark-color\", \"color\": \"#E15759\"", "\"mark-colour\", \"color\": \"#E15759\""), 18, 41,
         "chart.styles.json:18:41"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.inMessage);
        session.Edit(c.text);
        SessionState const state = session.GetState();
        ASSERT_TRUE(state.problem);
        if (c.line) {
            EXPECT_EQ(state.problem->line, c.line);
            EXPECT_EQ(state.problem->column, c.column);
            EXPECT_THAT(state.problem->message, HasSubstr(c.inMessage));
        }
        EXPECT_EQ(state.charts[0].svg, drawn);
        EXPECT_EQ(state.text, c.text);
        // Explanations are still those of the last valid sheet.
        EXPECT_EQ(ExplainProperty(session, s_markPart, "mark-color")["winner"]["pointer"], "/layers/1/rules/0");
    }
    session.Edit(s_sheet);
    EXPECT_FALSE(session.GetState().problem);
}

TEST(InspectSession, ARuleTheChartCannotUseIsAProblemAndUndone) {
    Files files;
    InspectSession session(files.Options("group"));
    std::string const drawn = session.GetState().charts[0].svg;
    // A size encoding where the colour of marks coloured by a field belongs.
    std::string const wrong = Replace(s_sheet, R"({"element": "mark", "property": "mark-color", "color": "#E15759"})",
                                      R"({"element": "mark", "fields": ["[group]"], "fieldType": 1, "property": "mark-color",
          "encoding": {"kind": "categorical-size"}})");
    session.Edit(wrong);
    SessionState const state = session.GetState();
    ASSERT_TRUE(state.problem);
    EXPECT_EQ(state.problem->line, 0u);
    EXPECT_EQ(state.charts[0].svg, drawn);
    // The sheet was edited in place and put back: the old rule still wins.
    EXPECT_EQ(ExplainProperty(session, s_markPart, "mark-color")["winner"]["pointer"], "/layers/1/rules/0");
    EXPECT_EQ(ExplainProperty(session, s_markPart, "mark-color")["winner"]["source"],
              R"({"element": "mark", "property": "mark-color", "color": "#E15759"})");
}

TEST(InspectSession, SaveWritesTheTextAndKeepsThePermissions) {
    Files files;
    ASSERT_EQ(chmod(files.sheet.c_str(), 0640), 0);
    InspectSession session(files.Options());
    std::string const edited = Replace(s_sheet, "#E15759", "#222222");
    session.Edit(edited);
    std::uint64_t const before = session.GetVersion();
    session.Save();
    EXPECT_GT(session.GetVersion(), before);
    EXPECT_EQ(ReadFile(files.sheet), edited);
    EXPECT_FALSE(session.GetState().dirty);
    struct stat info {};
    ASSERT_EQ(stat(files.sheet.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Nothing left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.folder.Path()), {}), 2);
    // An invalid text is saved too: nothing typed is lost.
    session.Edit("{");
    session.Save();
    EXPECT_EQ(ReadFile(files.sheet), "{");
}

TEST(InspectSession, ASaveThatFailsSaysWhyAndLeavesNothingBehind) {
    Files files;
    InspectSession session(files.Options());
    session.Edit(Replace(s_sheet, "#E15759", "#222222"));
    // Another program put a folder where the sheet was: no one can replace it.
    std::filesystem::remove(files.sheet);
    std::filesystem::create_directory(files.sheet);
    try {
        session.Save();
        ADD_FAILURE() << "saved over a folder";
    } catch (InspectError const &error) {
        EXPECT_THAT(error.what(), HasSubstr("chart.styles.json: is a folder"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(files.sheet));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.folder.Path()), {}), 2);
    EXPECT_TRUE(session.GetState().dirty);
}

// A sheet whose permissions forbid writing is not replaced by a save, as
// an editor would not replace it; the edit stays in the page.
TEST(InspectSession, ASaveRefusesAWriteProtectedSheet) {
    Files files;
    ASSERT_EQ(chmod(files.sheet.c_str(), 0444), 0);
    InspectSession session(files.Options());
    session.Edit(Replace(s_sheet, "#E15759", "#222222"));
    try {
        session.Save();
        ADD_FAILURE() << "saved over a write-protected file";
    } catch (InspectError const &error) {
        EXPECT_THAT(error.what(), HasSubstr("chart.styles.json: cannot write: Permission denied (the file is write-protected)"));
    }
    EXPECT_EQ(ReadFile(files.sheet), s_sheet);
    EXPECT_TRUE(session.GetState().dirty);
}

TEST(InspectSession, TakesUpEditsMadeOnDisk) {
    Files files;
    InspectSession session(files.Options(""));
    EXPECT_FALSE(session.ReloadIfChanged());
    std::string const onDisk = Replace(s_sheet, "#E15759", "#0A0B0C");
    // Another editor writes beside and renames, as editors do.
    WriteFile(files.folder.Path() / "other", onDisk);
    std::filesystem::rename(files.folder.Path() / "other", files.sheet);
    std::uint64_t const before = session.GetVersion();
    EXPECT_TRUE(session.ReloadIfChanged());
    EXPECT_GT(session.GetVersion(), before);
    SessionState const state = session.GetState();
    EXPECT_EQ(state.text, onDisk);
    EXPECT_FALSE(state.dirty);
    EXPECT_THAT(state.charts[0].svg, HasSubstr("#0A0B0C"));
    EXPECT_FALSE(session.ReloadIfChanged());
    // A file gone for a moment is waited for.
    std::filesystem::remove(files.sheet);
    EXPECT_FALSE(session.ReloadIfChanged());
    EXPECT_EQ(session.GetState().text, onDisk);
}

TEST(InspectSession, LocateFindsAPointerInTheTextBeingEdited) {
    Files files;
    InspectSession session(files.Options());
    Json const where = Json::parse(session.Locate("/layers/1/rules/0"));
    EXPECT_EQ(where["line"], 18);
    EXPECT_EQ(where["column"], 9);
    std::string const text = session.GetState().text;
    EXPECT_EQ(text.substr(where["begin"], std::size_t(where["end"]) - std::size_t(where["begin"])),
              R"({"element": "mark", "property": "mark-color", "color": "#E15759"})");
    // The page counts UTF-16 units: "é" is one, "😀" two, each more than one byte here.
    session.Edit(Replace(s_sheet, R"("name": "theme")", R"("name": "thème 😀")"));
    Json const layer = Json::parse(session.Locate("/layers/0/name"));
    EXPECT_EQ(layer["length16"], 10);
    EXPECT_EQ(std::size_t(layer["end"]) - std::size_t(layer["begin"]), 13u);
    EXPECT_THROW(session.Locate("/layers/7"), InspectError);
}

TEST(InspectSession, WaitForChangeWakesOnEditsAndOnStop) {
    Files files;
    InspectSession session(files.Options());
    std::uint64_t const seen = session.GetVersion();
    EXPECT_EQ(session.WaitForChange(seen, std::chrono::milliseconds(1)), seen);
    std::thread editor([&] { session.Edit(Replace(s_sheet, "#E15759", "#010203")); });
    EXPECT_GT(session.WaitForChange(seen, std::chrono::minutes(1)), seen);
    editor.join();
    std::thread stopper([&] { session.Stop(); });
    session.WaitForChange(session.GetVersion(), std::chrono::minutes(1));
    stopper.join();
    EXPECT_TRUE(session.IsStopped());
}

TEST(InspectSession, BadFilesAndBindingsAreErrorsNamingThem) {
    Files files;
    struct Case {
        std::string name;
        std::function<void(SessionOptions &)> change;
        std::string message;
    };
    Case const cases[] = {
        {"missing data", [&](SessionOptions &o) { o.charts[0].dataFile = files.folder.Path() / "none.csv"; }, "none.csv"},
        {"unknown field", [](SessionOptions &o) { o.charts[0].y = "height"; },
         "has no field \"height\"; its fields are x, y, group"},
        {"no y", [](SessionOptions &o) { o.charts[0].y.clear(); }, "needs an x and a y field"},
        {"unknown mark", [](SessionOptions &o) { o.charts[0].mark = "pie"; }, "mark \"pie\""},
        {"no charts", [](SessionOptions &o) { o.charts.clear(); }, "no chart to draw"},
        {"missing sheet", [&](SessionOptions &o) { o.sheetFile = files.folder.Path() / "none.json"; }, "none.json"},
        {"bad palettes", [&](SessionOptions &o) { o.palettesFile = files.data; }, "data.csv:1:1"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options = files.Options();
        c.change(options);
        try {
            InspectSession session(options);
            ADD_FAILURE() << "no error";
        } catch (InspectError const &error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

TEST(InspectSession, StateJsonCarriesColourViewsAndClosePairs) {
    Files files;
    InspectSession session(files.Options("group"));
    Json const state = Json::parse(*session.GetStateJson());
    EXPECT_EQ(state["version"], session.GetVersion());
    Json const &chart = state["charts"][0];
    for (char const *view : {"normal", "protanopia", "deuteranopia", "tritanopia"}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(chart["colorViews"].contains(view));
        for (auto const &[from, to] : chart["colorViews"][view].items()) {
            ColorObject const original(std::stoi(from.substr(1, 2), nullptr, 16), std::stoi(from.substr(3, 2), nullptr, 16),
                                       std::stoi(from.substr(5, 2), nullptr, 16));
            EXPECT_EQ(to, ColorHex(SeeColor(original, *ColorViewFromWord(view))));
        }
        EXPECT_TRUE(chart["closePairs"][view].is_array());
    }
    // The same version gives the same shared text.
    EXPECT_EQ(session.GetStateJson(), session.GetStateJson());
}

} // namespace
