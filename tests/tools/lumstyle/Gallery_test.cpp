// gallery: the page's content, its self-containment, and how it is written.
#include "RunTool.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

using lumstyle::testing::ReadFile;
using lumstyle::testing::RunResult;
using lumstyle::testing::RunTool;
using lumstyle::testing::ScratchFolder;
using lumstyle::testing::WriteFile;

// Counts non-overlapping matches, since each search restarts just past the previous match: "aa" in
// "aaa" counts 1, not 2.
std::size_t Count(std::string const &text, std::string const &part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The card of one palette: its <svg> element.
std::string Card(std::string const &page, std::string const &id) {
    // The closing quote after the id makes the match exact, so "lumora-10" does not also find a
    // card whose id only starts with it; an absent card gives an empty string, on which every
    // later find returns npos.
    std::size_t const start = page.find("<svg id=\"p-" + id + "\"");
    if (start == std::string::npos)
        return {};
    // The text stops before the first "</svg>" after the start; without one, substr clamps the
    // length and returns the rest of the page.
    return page.substr(start, page.find("</svg>", start) - start);
}

// Renders the default gallery to standard output once for the whole suite, and every TEST_F here
// reads that same page through Page().
class GalleryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RunResult const result = RunTool({"gallery", "--out", "-"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Kept on the heap so it can be created in SetUpTestSuite and freed in TearDownTestSuite;
        // Page() dereferences it, so it is only valid between the two.
        s_page = new std::string(result.out);
    }
    static void TearDownTestSuite() {
        delete s_page;
        s_page = nullptr;
    }
    static std::string const &Page() { return *s_page; }

private:
    static inline std::string *s_page = nullptr;
};

TEST_F(GalleryTest, IsOneSelfContainedHtmlPage) {
    std::string const &page = Page();
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_EQ(Count(page, "</html>"), 1u);
    // Each of these would make the page load or run something from outside itself.
    for (char const *outside : {"<script", "<link", "<img", "<iframe", "@import", "url(", "https:"}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(page.find(outside), std::string::npos);
    }
    // The only address is the SVG namespace.
    EXPECT_EQ(Count(page, "http:"), Count(page, "xmlns=\"http://www.w3.org/2000/svg\""));
}

TEST_F(GalleryTest, ShowsEveryPaletteInFullOnceGroupedByList) {
    std::string const &page = Page();
    // One card per palette: a palette in several lists still gets a single card.
    EXPECT_EQ(Count(page, "<svg id=\"p-"), 169u);
    for (char const *id : {"lumora10_10_0", "blue_10_0", "lumora-map-temperatur-dark", "bp_purple",
                           "density_dark_multicolor"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Card(page, id).empty());
    }
    // Lists in order, each titled with its size; palettes in no list last.
    std::vector<std::string> const sections = {"Categorical \u00B7 38", "Quantitative \u00B7 30", "Heatmap \u00B7 40",
                                               "Map \u00B7 20", "In no list \u00B7 "};
    std::size_t previous = 0;
    for (std::string const &section : sections) {
        // Searching for the title right after a closing quote and ">" matches the heading text,
        // and each heading must come after the previous one, which enforces the order of the
        // lists.
        std::size_t const at = page.find("\">" + section);
        ASSERT_NE(at, std::string::npos) << section;
        EXPECT_GT(at, previous) << section;
        previous = at;
    }
    // A palette of a later list that was shown already links back to its card.
    EXPECT_NE(page.find("<a href=\"#p-blue_10_0\"><text x=\"0\" y=\"14\" class=\"id small\">blue_10_0</text>"),
              std::string::npos);
}

TEST_F(GalleryTest, CardsGiveFactsAndTheSimulatedColours) {
    std::string const card = Card(Page(), "lumora10_10_0");
    EXPECT_NE(card.find(">lumora10_10_0</text>"), std::string::npos);
    EXPECT_NE(card.find(">regular</text>"), std::string::npos);
    EXPECT_NE(card.find("Lumora 10 \u00B7 10 colours \u00B7 flags none"), std::string::npos);
    EXPECT_NE(card.find("theme 4 default: small-nominal"), std::string::npos);
    for (char const *row : {">Normal vision<", ">Protanopia<", ">Deuteranopia<", ">Tritanopia<"})
        EXPECT_NE(card.find(row), std::string::npos) << row;
    // #4E79A7 as seen with each deficiency (the published matrices in linear RGB).
    for (char const *seen : {"fill=\"#4E79A7\"", "fill=\"#667BA9\"", "fill=\"#5B72A6\"", "fill=\"#1C8489\""})
        EXPECT_NE(card.find(seen), std::string::npos) << seen;
    // Four vision rows of 10 swatches, one frame per row, two rects marking the closest pair, and
    // one per badge: a card without badges has 46.
    EXPECT_EQ(Count(card, "<rect x="), 4u * 10u + 4u /* frames */ + 2u /* the closest pair */ + Count(card, "class=\"badge"));
}

TEST_F(GalleryTest, MarksOnlyCategoricalPalettesWithAPairTooCloseToTell) {
    std::string const &page = Page();
    // [^] matches any character, newlines included, and the lazy *? stops at the first "</svg>",
    // so each match is one card; group 1 is its id.
    std::regex const card("<svg id=\"p-([^\"]+)\"[^]*?</svg>");
    int marked = 0;
    for (auto match = std::sregex_iterator(page.begin(), page.end(), card); match != std::sregex_iterator(); ++match) {
        std::string const text = match->str();
        if (text.find("badge warning") == std::string::npos)
            continue;
        ++marked;
        SCOPED_TRACE((*match)[1].str());
        // A warned card must be a regular palette with exactly two pair marks and a figure styled
        // as low.
        EXPECT_NE(text.find(">regular</text>"), std::string::npos);
        EXPECT_EQ(Count(text, "class=\"pair\""), 2u);
        EXPECT_NE(text.find("class=\"figure low\""), std::string::npos);
    }
    EXPECT_GT(marked, 0);
    // The page's own summary must give the same number of warned palettes as the cards counted
    // here.
    EXPECT_NE(page.find(std::to_string(marked) + " of the 25 have a pair below 10"), std::string::npos);
    // Two greys far apart in lightness stay apart for everyone.
    EXPECT_EQ(Card(page, "seattle_grays_10_0").find("badge warning"), std::string::npos);
}

TEST(GalleryCommandTest, MarksTheDefaultsOfTheChosenTheme) {
    RunResult const result = RunTool({"gallery", "--theme", "1", "--out", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Under theme 1 the default markers move: lumora10_10_0, a theme 4 default above, carries none
    // here.
    EXPECT_NE(Card(result.out, "lumora-10").find("theme 1 default: small-nominal"), std::string::npos);
    EXPECT_NE(Card(result.out, "lumora-red-green").find("theme 1 default: interpolated-diverging"),
              std::string::npos);
    EXPECT_NE(Card(result.out, "multiordinal_teal").find("multi-ordinal 10"), std::string::npos);
    EXPECT_EQ(Card(result.out, "lumora10_10_0").find("default:"), std::string::npos);
}

TEST(GalleryCommandTest, WritesSvgOnRequestOrForAnSvgFile) {
    RunResult const standalone = RunTool({"gallery", "--format", "svg", "--out", "-"});
    ASSERT_EQ(standalone.exitCode, 0) << standalone.err;
    EXPECT_EQ(standalone.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    // In the standalone SVG, cards are nested <svg x=...> elements rather than anchored ones, and
    // the one extra "</svg>" closes the outer document.
    EXPECT_EQ(Count(standalone.out, "<svg id=\"p-"), 0u) << "cards are placed with x and y";
    EXPECT_EQ(Count(standalone.out, "<svg x="), Count(standalone.out, "</svg>") - 1);
    EXPECT_EQ(standalone.out.find("<!DOCTYPE"), std::string::npos);

    ScratchFolder folder;
    // The .svg extension alone selects the SVG format, and since the output goes to a file,
    // standard output stays empty.
    RunResult const written = RunTool({"gallery", "--out", folder.File("palettes.svg")});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(ReadFile(folder.File("palettes.svg")), standalone.out);
}

TEST(GalleryCommandTest, WithoutOutWritesADefaultFileAndSaysWhere) {
    LUMSTYLE_SKIP_WITHOUT_TERMINAL();
    ScratchFolder folder;
    struct Case {
        std::vector<std::string> arguments;
        char const *file;
        char const *start;
    } const cases[] = {
        {{"gallery"}, "palette-gallery.html", "<!DOCTYPE html>"},
        {{"gallery", "--format", "svg"}, "palette-gallery.svg", "<?xml"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.file);
        // On a terminal too: the page goes to the file, the terminal gets one line.
        RunResult const result = RunTool(c.arguments, {.terminal = true, .workingDirectory = folder.GetPath()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out.rfind(std::string("wrote ") + c.file + " (", 0), 0u) << result.out;
        // The terminal gets exactly one line, the "wrote ..." notice.
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
        EXPECT_EQ(ReadFile(folder.File(c.file)).rfind(c.start, 0), 0u);
    }
    // Asking for the page on standard output while that is a terminal is refused with exit status
    // 2 and nothing written.
    RunResult const onTerminal = RunTool({"gallery", "--out", "-"}, {.terminal = true});
    EXPECT_EQ(onTerminal.exitCode, 2);
    EXPECT_EQ(onTerminal.out, "");
    EXPECT_NE(onTerminal.err.find("would be written to the terminal"), std::string::npos) << onTerminal.err;
}

TEST_F(GalleryTest, PageFitsNarrowWindows) {
    // The cards scale with the page instead of keeping a fixed width.
    std::string const &page = Page();
    EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
    // The viewport tag, a max-width and an auto-fit grid let cards shrink; a fixed width on main
    // would stop them.
    EXPECT_NE(page.find("max-width:"), std::string::npos);
    EXPECT_NE(page.find("auto-fit"), std::string::npos);
    EXPECT_EQ(page.find("main { width:"), std::string::npos);
}

TEST(GalleryCommandTest, RefusesAnUnknownFormat) {
    RunResult const format = RunTool({"gallery", "--format", "pdf"});
    EXPECT_EQ(format.exitCode, 2);
    EXPECT_NE(format.err.find("--format: pdf not in {html,svg}"), std::string::npos) << format.err;
}

// Identifiers may hold anything: each card's anchor is its own (ids "a b"
// and "a.b" once shared one), and characters XML does not allow never reach
// the page raw.
TEST(GalleryCommandTest, CustomIdentifiersGetUniqueAnchorsAndWellFormedText) {
    ScratchFolder folder;
    std::string const palettes = folder.File("odd.palettes.json");
    // The third id holds the noncharacters U+FFFE and U+FFFF, the control U+0001 and the XML
    // specials <&>.
    WriteFile(palettes, R"({"format": "lumstylemodel/palettes", "version": 1, "palettes": [
        {"id": "a b", "colors": ["#112233"]},
        {"id": "a.b", "colors": ["#445566"]},
        {"id": "x\uFFFEy\uFFFF<&>\u0001", "colors": ["#778899"]}]})");
    RunResult const result = RunTool({"gallery", "--palettes", palettes, "--out", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string const &page = result.out;
    std::regex const anchor("<svg id=\"(p-[^\"]+)\"");
    std::set<std::string> anchors;
    std::size_t cards = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), anchor); it != std::sregex_iterator(); ++it) {
        anchors.insert((*it)[1].str());
        ++cards;
    }
    // A set drops duplicates, so equal sizes mean no two cards share an anchor.
    EXPECT_EQ(anchors.size(), cards) << "every card's anchor is unique";
    EXPECT_TRUE(anchors.count("p-a.20b"));
    // Anchors escape characters as a dot and the hex of the byte: a space becomes ".20" and a dot
    // ".2E", which keeps "a b" and "a.b" apart.
    EXPECT_TRUE(anchors.count("p-a.2Eb"));
    EXPECT_EQ(page.find("\xEF\xBF\xBE"), std::string::npos) << "U+FFFE";
    EXPECT_EQ(page.find("\xEF\xBF\xBF"), std::string::npos) << "U+FFFF";
    EXPECT_EQ(page.find('\x01'), std::string::npos);
    // Each disallowed character turns into U+FFFD and the specials into entities, in their
    // original order.
    EXPECT_NE(page.find("x\xEF\xBF\xBDy\xEF\xBF\xBD&lt;&amp;&gt;\xEF\xBF\xBD"), std::string::npos);
}

// The closest-pair search has a quadratic worst case, so a categorical
// palette past its limit is drawn with a note instead of its pairs.
TEST(GalleryCommandTest, SaysWhenAPalettesPairsAreNotChecked) {
    ScratchFolder folder;
    std::string const palettes = folder.File("huge.palettes.json");
    std::string document = R"({"format": "lumstylemodel/palettes", "version": 1, "palettes": [{"id": "huge", "colors": [)";
    // One colour past the 10000 limit named in the expected note.
    constexpr int colours = 10'001;
    for (int i = 0; i < colours; ++i) {
        char color[16];
        // Every entry after the first gets a leading comma; red is i%256 and green i/256, so i=300
        // gives "#2C0180", and all 10001 colours differ.
        std::snprintf(color, sizeof color, "%s\"#%02X%02X80\"", i == 0 ? "" : ",", i % 256, i / 256);
        document += color;
    }
    document += "]}]}";
    WriteFile(palettes, document);
    RunResult const result = RunTool({"gallery", "--palettes", palettes, "--out", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The over-limit palette still renders, with the note in place of its closest pair.
    EXPECT_NE(result.out.find("closest pair not checked: over 10000 colours"), std::string::npos);
}

} // namespace
