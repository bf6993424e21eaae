/*
 * Checks every shipped word table against a list of its rows and its default, then the helpers
 * that convert between the single old line pattern and the new pair of visibility and pattern.
 * Case wraps each table in a TableCase whose lambdas turn its enum into plain int32 values, so one
 * loop can test tables of different enum types. AllTables builds the list afresh for each test.
 * The lambdas refer to the tables themselves, that is the singletons and s_paletteTypes, which
 * outlive every test.
 */
#include <lumstylemodel/StylesEnumEncoding.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::int32_t, std::u16string>>;

// One word table seen through its const members, with the rows and default it must have.
struct TableCase {
    std::string name;
    // Each callable converts through the table's enum type, so out-of-range integers reach Encode
    // as enum values.
    std::function<TString(std::int32_t)> encode;
    std::function<std::int32_t(TString const &, bool)> decode;
    std::function<std::vector<std::int32_t>()> keys;
    // Read from the table when the case is made; the first test compares it with expectedDefault,
    // and lenient decoding of unknown words is checked against expectedDefault.
    std::int32_t actualDefault;
    std::int32_t expectedDefault;
    // Rows are in ascending value order, because the keys check compares them in order with
    // GetKeys.
    Rows rows;
};

// E is the table's enum type, taken from GetDefaultEncoding; every lambda holds a reference to
// table, so table must outlive the returned case.
template <class Table>
TableCase Case(std::string name, Table const &table, std::int32_t expectedDefault, Rows rows) {
    using E = decltype(table.GetDefaultEncoding());
    return TableCase{
        std::move(name),
        [&table](std::int32_t value) { return table.Encode(E(value)); },
        [&table](TString const &text, bool strict) { return std::int32_t(table.Decode(text, strict)); },
        [&table] {
            // Widens each key to int32, so tables of any enum type compare against the same Rows
            // list.
            std::vector<std::int32_t> keys;
            for (E key : table.GetKeys())
                keys.push_back(key);
            return keys;
        },
        table.GetDefaultEncoding(),
        expectedDefault,
        std::move(rows),
    };
}

// Kept at namespace scope so the reference captured by Case stays valid for the whole run.
PaletteTypeEncodings const s_paletteTypes;

// Twenty-five tables. Values may skip numbers, as in BoxplotStyle (3, 4, 6, 7) or TextDecoration
// (0, 1, 3), and a word such as "on" or "small" may appear in several tables with different
// values.
std::vector<TableCase> AllTables() {
    using namespace StylesEnumEncoding;
    return {
        Case("AnimationOn", AnimationOnEncodings::sSingleton, 1,
             {{0, u"ao-on"}, {1, u"ao-off"}, {2, u"ao-inherit-on"}, {3, u"ao-default"}}),
        Case("AnimationStyle", AnimationStyleEncodings::sSingleton, 0,
             {{0, u"as-synced"}, {1, u"as-phased"}, {2, u"as-inherit-style"}}),
        Case("BodyType", BodyTypeEncodings::sSingleton, 1, {{0, u"none"}, {1, u"box"}, {2, u"edge"}}),
        Case("BorderStyle", BorderStyleEncodings::sSingleton, 0,
             {{0, u"none"},
              {1, u"hidden"},
              {2, u"dotted"},
              {3, u"dashed"},
              {4, u"solid"},
              {5, u"double"},
              {6, u"groove"},
              {7, u"ridge"},
              {8, u"inset"},
              {9, u"outset"}}),
        Case("BoxplotStyle", BoxplotStyleEncodings::sSingleton, 3,
             {{3, u"modern"}, {4, u"glass"}, {6, u"classic"}, {7, u"classic-two-tone"}}),
        Case("ColorMode", ColorModeEncodings::sSingleton, 1, {{1, u"user"}, {2, u"auto"}, {4, u"match"}}),
        Case("FontWeight", FontWeightEncodings::sSingleton, 0, {{0, u"normal"}, {1, u"bold"}}),
        Case("HAlign", HAlignEncodings::sSingleton, 3, {{0, u"left"}, {1, u"center"}, {2, u"right"}, {3, u"auto"}}),
        Case("LineEnd", LineEndEncodings::sSingleton, 0,
             {{0, u"none"}, {1, u"arrow"}, {2, u"open-arrow"}, {3, u"dot"}}),
        Case("LineEndSize", LineEndSizeEncodings::sSingleton, 2,
             {{0, u"smallest"},
              {1, u"smaller"},
              {2, u"small"},
              {3, u"medium"},
              {4, u"large"},
              {5, u"larger"},
              {6, u"largest"}}),
        Case("LineInterpolationMode", LineInterpolationModeEncodings::sSingleton, 0,
             {{0, u"linear"}, {1, u"step"}, {2, u"jump"}}),
        Case("LinePattern", RenderLinePatternEncodings::sSingleton, 1,
             {{0, u"none"}, {1, u"solid"}, {2, u"dashed"}, {3, u"dotted"}}),
        Case("LineVisibility", LineVisibilityEncodings::sSingleton, 0, {{0, u"automatic"}, {1, u"on"}, {2, u"off"}}),
        Case(
            "MarkLabelsMode", MarkLabelsModeEncodings::sSingleton, 0,
            {{0, u"all"}, {1, u"selection"}, {2, u"highlight"}, {3, u"line-ends"}, {4, u"range"}, {5, u"most-recent"}}),
        Case("MarkLabelsScope", MarkLabelsScopeEncodings::sSingleton, 1,
             {{0, u"table"}, {1, u"pane"}, {2, u"cell"}, {3, u"multi-mark"}}),
        Case("MarkMarkersMode", MarkMarkersModeEncodings::sSingleton, 0, {{0, u"auto"}, {1, u"all"}, {2, u"none"}}),
        Case("Orientation", OrientationEncodings::sSingleton, 2, {{0, u"vertical"}, {1, u"horizontal"}, {2, u"auto"}}),
        Case("Rounding", RoundingEncodings::sSingleton, 0,
             {{0, u"none"}, {1, u"small"}, {2, u"medium"}, {3, u"large"}}),
        Case("StylesLinePattern", StylesLinePatternEncodings::sSingleton, 0,
             {{0, u"solid"}, {1, u"dashed"}, {2, u"dotted"}}),
        Case("LumoraFontStyle", LumoraFontStyleEncodings::sSingleton, 0, {{0, u"normal"}, {1, u"italic"}}),
        Case("TextDecoration", TextDecorationEncodings::sSingleton, 0,
             {{0, u"none"}, {1, u"underline"}, {3, u"line-through"}}),
        Case("TextWrapMode", TextWrapModeEncodings::sSingleton, 0, {{0, u"off"}, {2, u"on"}, {3, u"auto"}}),
        Case("VAlign", VAlignEncodings::sSingleton, 3, {{0, u"bottom"}, {1, u"center"}, {2, u"top"}, {3, u"auto"}}),
        Case("WhiskerEnd", WhiskerEndEncodings::sSingleton, 2, {{0, u"none"}, {1, u"small"}, {2, u"large"}}),
        Case("ColorPaletteType", s_paletteTypes, 0,
             {{0, u"regular"}, {1, u"ordered-diverging"}, {2, u"ordered-sequential"}}),
    };
}

// True when any row holds value; used to list the numbers a table skips.
bool HasRow(Rows const &rows, std::int32_t value) {
    return std::any_of(rows.begin(), rows.end(), [value](auto const &row) { return row.first == value; });
}

TEST(StylesEnumEncodingTest, EveryRowOfEveryTableRoundTripsStrictly) {
    std::vector<TableCase> const tables = AllTables();
    // Guards the table list itself, so a table dropped from AllTables fails here rather than
    // passing silently.
    ASSERT_EQ(tables.size(), 25u);
    for (TableCase const &table : tables) {
        SCOPED_TRACE(table.name);
        EXPECT_EQ(table.actualDefault, table.expectedDefault);

        std::vector<std::int32_t> expectedKeys;
        // For each row, the value encodes to its word, that word decodes strictly back to the
        // value, and the word survives a decode followed by an encode.
        for (auto const &[value, word] : table.rows) {
            SCOPED_TRACE(value);
            expectedKeys.push_back(value);
            TString const encoded = table.encode(value);
            EXPECT_EQ(encoded, TString(word));
            EXPECT_EQ(table.decode(encoded, true), value);
            EXPECT_EQ(table.encode(table.decode(TString(word), true)), TString(word));
        }
        // Keys must come back in the rows' ascending order, with no extra values.
        EXPECT_EQ(table.keys(), expectedKeys);
    }
}

TEST(StylesEnumEncodingTest, ValuesWithoutARowRaiseOnEncode) {
    for (TableCase const &table : AllTables()) {
        SCOPED_TRACE(table.name);
        // Rows are ascending, so the last row holds the largest value. For BoxplotStyle last is 7,
        // giving the missing values -1, 8, INT32_MIN and INT32_MAX, plus the skipped 0, 1, 2 and
        // 5.
        std::int32_t const last = table.rows.back().first;
        // The numbers a table skips, its neighbours beyond both ends, and the extremes.
        std::vector<std::int32_t> missing = {-1, last + 1, INT32_MIN, INT32_MAX};
        // Only gaps from 0 upward are scanned, which covers every table here, since none holds a
        // negative value.
        for (std::int32_t value = 0; value < last; ++value) {
            if (!HasRow(table.rows, value))
                missing.push_back(value);
        }
        for (std::int32_t value : missing) {
            SCOPED_TRACE(value);
            EXPECT_THROW(table.encode(value), XMLEnumEncodingException);
        }
    }
}

TEST(StylesEnumEncodingTest, UnknownWordsRaiseWhenStrictAndGiveTheDefaultWhenLenient) {
    for (TableCase const &table : AllTables()) {
        SCOPED_TRACE(table.name);
        // Matching is exact: a capital letter or a blank on either side makes a word unknown.
        std::vector<std::u16string> unknown = {u"", u"no-such-word", u"bold "};
        for (auto const &[value, word] : table.rows) {
            std::u16string capitalised = word;
            // Shifts the first letter to upper case, as "ao-on" becomes "Ao-on"; this arithmetic
            // needs every listed word to start with a lower-case ASCII letter, which they all do.
            capitalised[0] = char16_t(capitalised[0] - u'a' + u'A');
            unknown.insert(unknown.end(), {capitalised, word + u" ", u" " + word});
        }
        for (std::u16string const &text : unknown) {
            SCOPED_TRACE(TString(text).ToUtf8());
            // Lenient decoding of every unknown text yields the expected default, for example 3
            // (auto) for HAlign, and strict decoding raises.
            EXPECT_EQ(table.decode(TString(text), false), table.expectedDefault);
            EXPECT_THROW(table.decode(TString(text), true), XMLEnumDecodingException);
        }
    }
}

// The same word decodes within its own table: "on" is 1 in LineVisibility and 2 in TextWrapMode,
// and "bold", a FontWeight word, is unknown to Orientation, so lenient decoding gives
// Orientation's default.
TEST(StylesEnumEncodingTest, SharedWordsKeepTheNumbersOfTheirOwnTable) {
    using namespace StylesEnumEncoding;
    EXPECT_EQ(LineVisibilityEncodings::sSingleton.Decode(u"on", true), LineVisibilityOn);
    EXPECT_EQ(TextWrapModeEncodings::sSingleton.Decode(u"on", true), TextWrapModeOn);
    EXPECT_EQ(int(LineVisibilityOn), 1);
    EXPECT_EQ(int(TextWrapModeOn), 2);
    EXPECT_EQ(OrientationEncodings::sSingleton.Decode(u"bold", false), OrientationAuto);
}

// Joining visibility and new pattern into the old pattern: Off always gives None; Automatic passes
// Solid and Dashed through; On passes a known pattern through and turns an unknown one (7 or -1)
// into Solid; an unknown visibility such as 9 passes the pattern through.
TEST(StylesEnumUtilsTest, NewToOldPattern) {
    struct {
        LineVisibility visibility;
        StylesLinePattern pattern;
        LinePattern expected;
    } const cases[] = {
        {LineVisibilityOff, StylesLinePatternSolid, LinePatternNone},
        {LineVisibilityOff, StylesLinePatternDashed, LinePatternNone},
        {LineVisibilityOff, StylesLinePattern(7), LinePatternNone},
        {LineVisibilityAutomatic, StylesLinePatternSolid, LinePatternSolid},
        {LineVisibilityAutomatic, StylesLinePatternDashed, LinePatternDashed},
        {LineVisibilityOn, StylesLinePatternDashed, LinePatternDashed},
        {LineVisibilityOn, StylesLinePatternDotted, LinePatternDotted},
        {LineVisibilityOn, StylesLinePattern(7), LinePatternSolid},
        {LineVisibilityOn, StylesLinePattern(-1), LinePatternSolid},
        {LineVisibility(9), StylesLinePatternDotted, LinePatternDotted},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(testing::Message() << c.visibility << ", " << c.pattern);
        EXPECT_EQ(StylesEnumUtils::NewToOldPattern(c.visibility, c.pattern), c.expected);
    }
}

// Splitting an old pattern: None becomes Solid with visibility Off, each other known pattern keeps
// its look with visibility On, and unknown old values (4, -1) become Solid and On.
TEST(StylesEnumUtilsTest, OldToNewSplit) {
    struct {
        LinePattern old;
        StylesLinePattern pattern;
        LineVisibility visibility;
    } const cases[] = {
        {LinePatternNone, StylesLinePatternSolid, LineVisibilityOff},
        {LinePatternSolid, StylesLinePatternSolid, LineVisibilityOn},
        {LinePatternDashed, StylesLinePatternDashed, LineVisibilityOn},
        {LinePatternDotted, StylesLinePatternDotted, LineVisibilityOn},
        {LinePattern(4), StylesLinePatternSolid, LineVisibilityOn},
        {LinePattern(-1), StylesLinePatternSolid, LineVisibilityOn},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.old);
        EXPECT_EQ(StylesEnumUtils::OldToNewPattern(c.old), c.pattern);
        EXPECT_EQ(StylesEnumUtils::OldToNewVisibility(c.old), c.visibility);
    }
}

// Each old pattern in the RenderLinePattern table comes back unchanged after a split and a join;
// for example, None splits into Off and Solid, which join back into None.
TEST(StylesEnumUtilsTest, EveryOldPatternSurvivesASplitAndAJoin) {
    for (LinePattern old : StylesEnumEncoding::RenderLinePatternEncodings::sSingleton.GetKeys()) {
        SCOPED_TRACE(old);
        EXPECT_EQ(StylesEnumUtils::NewToOldPattern(StylesEnumUtils::OldToNewVisibility(old),
                                                   StylesEnumUtils::OldToNewPattern(old)),
                  old);
    }
}

} // namespace
