#include "InspectFixture.h"

#include <lumstylemodel/inspect/InspectSession.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <regex>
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
    EXPECT_EQ(answer["row"]["columns"], (Json{"x", "y", "group"})) << "in the data's order";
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

// Typing changes one rule at a time, and the session then reads that rule
// alone and moves the places of the rules after it. Each edit of a sequence
// (applied on the one before) must give what a session started on the edited
// text gives: the charts, every explanation with the rules' lines, columns
// and text as written, and the problem at its place.
TEST(InspectSession, EditsInsideOneRuleAgreeWithASessionStartedOnTheEditedText) {
    std::string const markRule = R"({"element": "mark", "property": "mark-color", "color": "#E15759"})";
    struct Step {
        char const *what;
        std::string from;
        std::string to;
        bool oneRule;
    };
    Step const steps[] = {
        {"a colour", "#E15759", "#00AA00", true},
        {"blanks inside the rule", R"("color": "#00AA00")", "\"color\":\n          \"#00AA00\"", true},
        {"a rule of the first layer grows a line", R"("color": "#4E79A7")", "\"color\":\n  \"#4E79A8\"", true},
        {"then a rule after it", "#F0F0F0", "#F1F1F1", true},
        {"an unknown property", R"("property": "background", "color": "#F1F1F1")",
         R"("property": "backdrop", "color": "#F1F1F1")", false},
        // The last valid text again: nothing to read.
        {"put right", R"("property": "backdrop")", R"("property": "background")", false},
        {"an unclosed rule", R"("#F1F1F1"})", R"("#F1F1F1")", false},
        {"closed again", "\"#F1F1F1\"\n", "\"#F1F1F1\"}\n", false},
        {"a second rule typed inside one", "\"#FFFFFF\"}",
         R"("#FFFFFF"}, {"element": "pane", "property": "background", "color": "#010101"})", false},
        {"a layer's name and a rule at once", R"("name": "theme")", R"("name": "base")", false},
        {"many bytes shorter", "\"color\":\n          \"#00AA00\"", R"("color":"#00AA01")", true},
    };
    Files files;
    InspectSession session(files.Options("group"));
    std::string text = s_sheet;
    for (Step const &step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NE(text.find(step.from), std::string::npos);
        text = Replace(text, step.from, step.to);
        EditTimings timings;
        session.Edit(text, &timings);
        EXPECT_EQ(timings.oneRule, step.oneRule);
        Files fresh(text);
        InspectSession started(fresh.Options("group"));
        SessionState const edited = session.GetState();
        SessionState const expected = started.GetState();
        ASSERT_EQ(edited.problem.has_value(), expected.problem.has_value());
        if (expected.problem) {
            EXPECT_EQ(edited.problem->line, expected.problem->line);
            EXPECT_EQ(edited.problem->column, expected.problem->column);
            EXPECT_EQ(edited.problem->pointer, expected.problem->pointer);
            continue; // the charts are those of an earlier text
        }
        EXPECT_EQ(edited.charts[0].svg, expected.charts[0].svg);
        EXPECT_EQ(edited.ruleCount, expected.ruleCount);
        for (std::string const &part : expected.charts[0].parts) {
            SCOPED_TRACE(part);
            EXPECT_EQ(WithoutDocuments(Json::parse(session.Explain(0, part))),
                      WithoutDocuments(Json::parse(started.Explain(0, part))));
        }
    }
    EXPECT_THAT(text, HasSubstr(markRule.substr(0, 20))); // the sequence kept its rules
}

// A page sends a keystroke as a range of the text in UTF-16 units, as the
// browser counts: a character beyond the basic plane is two units and may not
// be split; a range of an older text is refused so the page sends it whole.
TEST(InspectSession, EditRangeReplacesUnitsOfTheTextItWasGiven) {
    std::string const named = Replace(s_sheet, R"("name": "theme")", R"("name": "thème 😀 x")");
    Files files(named);
    InspectSession session(files.Options(""));
    // The sheet is ASCII up to the name: its bytes are its units there.
    std::size_t const nameAt16 = named.find("thème");
    std::uint64_t textVersion = Json::parse(session.GetTextJson())["textVersion"];
    struct Case {
        std::size_t begin, end;
        std::string replacement;
        std::string expected; // the layer's name after it
    } const cases[] = {
        {nameAt16 + 2, nameAt16 + 3, "e", "theme 😀 x"}, // è is one unit
        {nameAt16 + 6, nameAt16 + 8, "🎨", "theme 🎨 x"}, // the emoji is two
        {nameAt16 + 9, nameAt16 + 10, "y", "theme 🎨 y"}, // after it, units count on
        {nameAt16, nameAt16, "the ", "the theme 🎨 y"},   // an insertion
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.expected);
        auto const version = session.EditRange(textVersion, c.begin, c.end, c.replacement);
        ASSERT_TRUE(version);
        Json const text = Json::parse(session.GetTextJson());
        EXPECT_THAT(text["text"].get<std::string>(), HasSubstr("\"name\": \"" + c.expected + "\""));
        EXPECT_GT(text["textVersion"].get<std::uint64_t>(), textVersion);
        textVersion = text["textVersion"];
    }
    EXPECT_FALSE(session.GetState().problem);
    EXPECT_FALSE(session.EditRange(textVersion - 1, 0, 0, " ")) << "an older text";
    std::size_t const emojiAt16 = nameAt16 + 10;
    for (auto const &[begin, end] : {std::pair<std::size_t, std::size_t>{emojiAt16 + 1, emojiAt16 + 2},
                                    {emojiAt16, emojiAt16 + 1}, {5, 4}, {0, 100000}})
        EXPECT_THROW(session.EditRange(textVersion, begin, end, "x"), InspectError) << begin << ", " << end;
    EXPECT_EQ(Json::parse(session.GetTextJson())["textVersion"], textVersion);
    // Every place of the text, against its UTF-16 units counted plainly: an
    // empty range there is taken (and changes nothing) unless it splits the
    // emoji's two units or lies beyond the end.
    std::string const text = Json::parse(session.GetTextJson())["text"];
    std::vector<bool> splits; // by unit
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue;
        splits.push_back(false);
        if (byte >= 0xF0)
            splits.push_back(true);
    }
    splits.push_back(false); // the end
    for (std::size_t unit = 0; unit <= splits.size(); ++unit) {
        SCOPED_TRACE(unit);
        if (unit == splits.size() || splits[unit])
            EXPECT_THROW(session.EditRange(textVersion, unit, unit, ""), InspectError);
        else
            EXPECT_TRUE(session.EditRange(textVersion, unit, unit, ""));
    }
    EXPECT_EQ(Json::parse(session.GetTextJson())["text"], text);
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

// The page finds what is under the pointer by the SVG's data-item and
// data-mark attributes and the state's parts of each; the server's picking
// must agree with them.
TEST(InspectSession, PickFindsTheMarkOrItemUnderAPointAndItsParts) {
    Files files;
    InspectSession session(files.Options("group"));
    ChartView const chart = session.GetState().charts[0];
    ASSERT_FALSE(chart.itemParts.empty());
    EXPECT_THAT(chart.markParts, ::testing::ElementsAre("marks", "marks by group"));
    // Every point: <use class="mark" data-mark="M" data-row="R" href=... x="X" y="Y" ...>.
    std::regex const point(R"re(data-mark="(\d+)" data-row="(\d+)" href="[^"]*" x="([0-9.]+)" y="([0-9.]+)")re");
    // Marks are picked within the pane, whose edge the SVG rounds: a point on
    // the edge is picked half a pixel inside.
    std::smatch pane;
    ASSERT_TRUE(std::regex_search(chart.svg, pane,
                                  std::regex(R"re(id="pane-clip"><rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)")re")));
    double const left = std::stod(pane[1]), top = std::stod(pane[2]);
    double const right = left + std::stod(pane[3]), bottom = top + std::stod(pane[4]);
    constexpr double inside = 0.5;
    std::size_t marks = 0;
    for (std::sregex_iterator it(chart.svg.begin(), chart.svg.end(), point), end; it != end; ++it, ++marks) {
        SCOPED_TRACE(it->str());
        double const x = std::clamp(std::stod((*it)[3]), left + inside, right - inside);
        double const y = std::clamp(std::stod((*it)[4]), top + inside, bottom - inside);
        Json const hit = Json::parse(session.Pick(0, x, y));
        EXPECT_EQ(hit["kind"], "mark");
        EXPECT_EQ(hit["index"], std::stoul((*it)[1]));
        EXPECT_EQ(hit["row"], std::stoul((*it)[2]));
        EXPECT_EQ(hit["parts"], Json(chart.markParts));
    }
    EXPECT_EQ(marks, 4u);
    // The view's corner: an item, whose part the state names for its data-item.
    Json const corner = Json::parse(session.Pick(0, 1, 1));
    EXPECT_EQ(corner["kind"], "item");
    EXPECT_EQ(corner["parts"], Json::array({chart.itemParts.at(corner["index"])}));
    EXPECT_EQ(Json::parse(session.Pick(0, -10, -10))["kind"], "none");
    EXPECT_THROW(session.Pick(1, 0, 0), InspectError);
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

// The state's SVG is written by a plain escaper of its own: every text the
// data can put into a chart (quotes, backslashes, a tab, a control
// character, characters beyond ASCII) must come back as drawn.
TEST(InspectSession, StateJsonCarriesTheSvgAsDrawn) {
    Files files;
    WriteFile(files.data, "x,y\n\"say \"\"hi\"\"\",1\nback\\slash,2\ntab\there,3\nbell\x07,4\nthème 😀,5\n");
    InspectSession session(files.Options(""));
    // Bars along the text field: each value is a tick label.
    SessionOptions options = files.Options("");
    options.charts[0] = files.Chart("bar", "x", "y");
    InspectSession bars(options);
    std::string const svg = bars.GetState().charts[0].svg;
    for (char const *label : {"say", "back\\slash", "tab\there", "th\xc3\xa8me"})
        EXPECT_THAT(svg, HasSubstr(label));
    Json const state = Json::parse(*bars.GetStateJson());
    EXPECT_EQ(state["charts"][0]["svg"], svg);
    EXPECT_EQ(state["charts"][0]["parts"], Json(bars.GetState().charts[0].parts));
    EXPECT_EQ(state["version"], bars.GetVersion());
}

// A page that holds an earlier drawing gets, when only attribute values
// changed, the values to set; set on the drawing it holds (by a plain
// rewrite of the text here), they give the new drawing exactly. Otherwise,
// or for a drawing the session no longer keeps, the whole SVG.
std::string ApplyPatch(std::string const &svg, Json const &changes) {
    std::map<std::size_t, std::map<std::string, std::string>> values; // by element
    for (Json const &group : changes) {
        Json const &runs = group["elements"];
        for (std::size_t i = 0; i + 1 < runs.size(); i += 2) {
            for (std::size_t element = runs[i]; element < runs[i].get<std::size_t>() + runs[i + 1].get<std::size_t>();
                 ++element)
                values[element][group["attribute"]] = group["value"];
        }
    }
    std::regex const tag("<[^>]*>");
    std::string out;
    std::size_t element = 0, copied = 0;
    bool first = true;
    for (auto match = std::sregex_iterator(svg.begin(), svg.end(), tag); match != std::sregex_iterator(); ++match) {
        std::string text = match->str();
        if (text[1] == '/' || text[1] == '!' || text[1] == '?')
            continue;
        element += first ? 0 : 1;
        first = false;
        for (auto const &[attribute, value] : values[element])
            text = std::regex_replace(text, std::regex("\\b" + attribute + "=\"[^\"]*\""),
                                      attribute + "=\"" + value + "\"");
        out += svg.substr(copied, static_cast<std::size_t>(match->position()) - copied) + text;
        copied = static_cast<std::size_t>(match->position() + match->length());
    }
    return out + svg.substr(copied);
}

TEST(InspectSession, StateJsonPatchesTheDrawingAPageHolds) {
    Files files;
    InspectSession session(files.Options(""));
    std::uint64_t const first = session.GetState().charts[0].svgVersion;
    std::string const firstSvg = session.GetState().charts[0].svg;
    auto const stateFor = [&](std::uint64_t drawn) {
        std::uint64_t const versions[] = {drawn};
        return Json::parse(*session.GetStateJson(versions));
    };
    // The drawing the page holds: nothing to change.
    EXPECT_EQ(stateFor(first)["charts"][0]["patch"],
              Json::parse(R"({"from": )" + std::to_string(first) + R"(, "changes": []})"));
    EXPECT_FALSE(stateFor(first)["charts"][0].contains("svg"));

    // Typing a colour: every mark's fill, as one group.
    session.Edit(Replace(s_sheet, "#E15759", "#2A9D8F"));
    SessionState const coloured = session.GetState();
    ASSERT_NE(coloured.charts[0].svgVersion, first);
    Json const patched = stateFor(first)["charts"][0];
    EXPECT_EQ(patched["svgVersion"], coloured.charts[0].svgVersion);
    ASSERT_TRUE(patched.contains("patch")) << patched.dump();
    EXPECT_EQ(patched["patch"]["from"], first);
    ASSERT_EQ(patched["patch"]["changes"].size(), 1u) << patched.dump();
    EXPECT_EQ(patched["patch"]["changes"][0]["value"], "#2A9D8F");
    EXPECT_EQ(patched["patch"]["changes"][0]["elements"][1], 4) << "one run of the four marks";
    EXPECT_EQ(ApplyPatch(firstSvg, patched["patch"]["changes"]), coloured.charts[0].svg);
    // The same for the colour views and the other fields as the whole state.
    Json whole = Json::parse(*session.GetStateJson());
    Json compact = stateFor(first);
    EXPECT_EQ(whole["charts"][0]["svg"], coloured.charts[0].svg);
    whole["charts"][0].erase("svg");
    compact["charts"][0].erase("patch");
    EXPECT_EQ(compact, whole);

    // Several edits behind, the pane too: both changes at once.
    session.Edit(Replace(Replace(s_sheet, "#E15759", "#264653"), "#F0F0F0", "#FAFAFA"));
    Json const behind = stateFor(first)["charts"][0];
    ASSERT_TRUE(behind.contains("patch"));
    EXPECT_EQ(ApplyPatch(firstSvg, behind["patch"]["changes"]), session.GetState().charts[0].svg);

    // The marks moved (a wider padding): their places are attribute values too.
    std::string const padded = Replace(Replace(s_sheet, R"("background": 7,)", R"("background": 7, "padding": 23,)"),
                                       R"({"element": "pane", "property": "background", "color": "#F0F0F0"})",
                                       R"({"element": "view", "property": "padding", "int": 40})");
    std::uint64_t const beforePadding = session.GetState().charts[0].svgVersion;
    std::string const beforePaddingSvg = session.GetState().charts[0].svg;
    session.Edit(padded);
    ASSERT_FALSE(session.GetState().problem) << session.GetState().problem->message;
    Json const moved = stateFor(beforePadding)["charts"][0];
    ASSERT_TRUE(moved.contains("patch"));
    EXPECT_EQ(ApplyPatch(beforePaddingSvg, moved["patch"]["changes"]), session.GetState().charts[0].svg);

    // Larger tick labels, fewer of them: other elements, so the whole SVG;
    // as for a version the session does not know, or none.
    std::string const fewerTicks = Replace(Replace(padded, R"("padding": 23,)", R"("padding": 23, "font-size": 122,)"),
                                           R"({"element": "view", "property": "padding", "int": 40})",
                                           R"({"element": "tick-label", "property": "font-size", "int": 60})");
    std::uint64_t const beforeTicks = session.GetState().charts[0].svgVersion;
    session.Edit(fewerTicks);
    ASSERT_FALSE(session.GetState().problem) << session.GetState().problem->message;
    for (std::uint64_t drawn : {beforeTicks, std::uint64_t{0}, std::uint64_t{999}}) {
        Json const chart = stateFor(drawn)["charts"][0];
        ASSERT_TRUE(chart.contains("svg")) << drawn;
        EXPECT_EQ(chart["svg"], session.GetState().charts[0].svg) << drawn;
        EXPECT_FALSE(chart.contains("patch")) << drawn;
    }
    for (char const *color : {"#000001", "#000002", "#000003", "#000004", "#000005"})
        session.Edit(Replace(fewerTicks, "#E15759", color));
    EXPECT_TRUE(stateFor(beforeTicks + 1)["charts"][0].contains("svg")) << "no longer kept";
    EXPECT_TRUE(stateFor(session.GetState().charts[0].svgVersion - 1)["charts"][0].contains("patch"));
}

} // namespace
