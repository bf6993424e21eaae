// Terminal output: text wrapped and tables narrowed to a width, with nothing
// cut and no colour swatch split.
#include "tools/lumstyle/Output.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using lumstyle::DisplayWidth;
using lumstyle::Swatch;
using lumstyle::TextTable;
using lumstyle::WrapText;

// The visible text without blanks: what wrapping must keep, in order.
std::string Letters(std::string const &text) {
    std::string letters;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape sequence runs to its closing 'm', so setting i to that 'm' lets the loop's
        // increment step past the whole code and colour never counts as a letter.
        if (text[i] == '\x1b') {
            i = text.find('m', i);
            continue;
        }
        // Blanks and line breaks are dropped because wrapping may turn a blank into a break, so
        // the letters left show only whether any character was lost, added or moved.
        if (text[i] != ' ' && text[i] != '\n')
            letters += text[i];
    }
    return letters;
}

// Every line, the last included, gets a newline, which Letters drops again.
std::string Joined(std::vector<std::string> const &lines) {
    std::string joined;
    for (std::string const &line : lines)
        joined += line + '\n';
    return joined;
}

// Each case gives the input, the width and the exact lines expected, and each is checked three
// ways: the lines themselves, no line wider than the width, and the same letters in the same
// order.
TEST(WrapTextTest, BreaksAtBlanksThenSeparatorsAndKeepsEveryCharacter) {
    struct Case {
        std::string text;
        std::size_t columns;
        std::vector<std::string> lines;
    } const cases[] = {
        {"fits as it is", 13, {"fits as it is"}},
        {"two  blanks kept when it fits", 40, {"two  blanks kept when it fits"}},
        {"the quick brown fox", 10, {"the quick", "brown fox"}},
        {"", 5, {""}},
        // Compact JSON splits after a comma, identifiers after - _ . /
        {R"({"a":1,"bb":2,"c":3})", 10, {R"({"a":1,)", R"("bb":2,)", R"("c":3})"}},
        {"interpolated-diverging-light", 16, {"interpolated-", "diverging-light"}},
        {"/layers/12/rules/140", 12, {"/layers/12/", "rules/140"}},
        // No separator: split at the width.
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"line one\nline two", 40, {"line one", "line two"}},
        {"caf\u00E9 cr\u00E8me br\u00FBl\u00E9e", 11, {"caf\u00E9 cr\u00E8me", "br\u00FBl\u00E9e"}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> const lines = WrapText(c.text, c.columns);
        EXPECT_EQ(lines, c.lines);
        for (std::string const &line : lines)
            EXPECT_LE(DisplayWidth(line), c.columns) << line;
        // Comparing letters of the joined output with those of the input catches a character lost
        // or doubled at a break, which the exact comparison could miss if the expected lines were
        // wrong.
        EXPECT_EQ(Letters(Joined(lines)), Letters(c.text));
    }
}

TEST(WrapTextTest, NeverSplitsASwatchAndEndsEachLineWithItsColourReset) {
    std::string strip;
    // The first argument runs 0, 20, ... 180, inside the uint8_t range, so each of the ten
    // swatches is built from a different value.
    for (int i = 0; i < 10; ++i)
        strip += Swatch(ColorObject(static_cast<std::uint8_t>(20 * i), 100, 200));
    // Ten swatches in 20 columns means each swatch is two columns wide and its escape codes add
    // nothing.
    EXPECT_EQ(DisplayWidth(strip), 20u) << "escape sequences take no column";
    // Odd widths test the leftover column: 3 holds one whole swatch, 7 holds three, 8 holds four
    // exactly and 19 falls one column short of the whole strip.
    for (std::size_t columns : {3u, 7u, 8u, 19u}) {
        SCOPED_TRACE(columns);
        std::vector<std::string> const lines = WrapText(strip, columns);
        std::size_t swatches = 0;
        for (std::string const &line : lines) {
            EXPECT_LE(DisplayWidth(line), columns);
            // An odd width on a line of two-column swatches could only come from a swatch split in
            // half.
            EXPECT_EQ(DisplayWidth(line) % 2, 0u) << "whole swatches only";
            EXPECT_TRUE(line.ends_with("\x1b[0m")) << "the colour ends with the line";
            // Each swatch starts with a 24-bit background colour code, so counting those over all
            // lines must give ten, none lost or doubled by wrapping.
            for (std::size_t at = line.find("\x1b[48;2;"); at != std::string::npos; at = line.find("\x1b[48;2;", at + 1))
                ++swatches;
        }
        EXPECT_EQ(swatches, 10u);
    }
}

TEST(TextTableTest, NarrowsTheWidestColumnsToFitAndCutsNothing) {
    TextTable table({"ID", "DESCRIPTION"});
    table.AddRow({"blue_10_0", "a sequential palette of ten blues from a light sky to a deep navy"});
    table.AddRow({"lumora10_10_0", "ten unrelated colours for categories"});

    std::ostringstream wide;
    // At 200 columns nothing wraps: the ID column is as wide as lumora10_10_0 (13) plus a gap of
    // two, so DESCRIPTION starts at 2 + 15 = 17.
    table.Print(wide, "  ", 200);
    EXPECT_EQ(wide.str(), "  ID             DESCRIPTION\n"
                          "  blue_10_0      a sequential palette of ten blues from a light sky to a deep navy\n"
                          "  lumora10_10_0  ten unrelated colours for categories\n");

    std::ostringstream narrow;
    // At 40 columns the long description no longer fits, so it must wrap onto lines of its own
    // while the ID column keeps its width.
    table.Print(narrow, "  ", 40);
    std::istringstream lines(narrow.str());
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_LE(DisplayWidth(line), 40u) << line;
        // The second column starts at the same place on every line.
        if (line.size() > 17) {
            // Index 17 is the two-column indent plus the 15 of the ID column; a continuation line
            // has blanks under ID, so any text there must start at 17.
            EXPECT_NE(line[17], ' ') << line;
        }
    }
    // More than a header and two rows proves the description was wrapped, not cut.
    EXPECT_GT(count, 3u);
    // The narrow table must hold the same letters as the wide one, so narrowing cuts nothing.
    EXPECT_EQ(Letters(narrow.str()), Letters(wide.str()));
}

} // namespace
