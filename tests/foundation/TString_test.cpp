/*
 * Checks TString and TFormatString by example: UTF-8 to and from UTF-16, with U+FFFD for broken
 * input; integer, unsigned and float parsing with an ok flag; number formatting; splitting;
 * comparison; and numbered placeholders. The table-driven tests loop over their cases under
 * SCOPED_TRACE, so a failure names its input. The parsing tables preset the ok flag to the
 * opposite of the expected answer, so a conversion that never writes the flag fails.
 */
#include <lumstylemodel/foundation/TString.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TStringTest, Utf8RoundTripKeepsEveryPlane) {
    std::string const utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xA8"; // a, e-acute, euro, artist palette
    TString const text = TString::FromUtf8(utf8);
    EXPECT_EQ(text.size(), 5); // the palette emoji is a surrogate pair
    // Index 3 is the high surrogate of the emoji, because 'a', e-acute and the euro sign take one
    // unit each at indices 0 to 2.
    EXPECT_EQ(text[3], 0xD83C);
    // Encoding back must give the identical bytes, the four-byte sequence included.
    EXPECT_EQ(text.ToUtf8(), utf8);
}

TEST(TStringTest, BadUtf8AndLoneSurrogatesBecomeReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    // Each malformed input collapses to exactly one U+FFFD, and valid letters on either side
    // survive, as the last case shows.
    Case const cases[] = {
        {"\xFF", u"\uFFFD"},         // not a lead byte
        {"\xC3", u"\uFFFD"},         // truncated sequence
        {"\xC0\xAF", u"\uFFFD"},     // overlong form of '/'
        {"\xED\xA0\x80", u"\uFFFD"}, // encoded surrogate
        {"a\xE2\x82z", u"a\uFFFDz"}, // broken in the middle
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TString::FromUtf8(c.in).str(), c.out);
    }
    // A high surrogate with nothing after it but the terminator. The constructor stops at the NUL,
    // and ToUtf8 writes the lone unit as the three UTF-8 bytes of U+FFFD.
    char16_t const lone[] = {u'x', 0xD800, 0};
    EXPECT_EQ(TString(lone).ToUtf8(), "x\xEF\xBF\xBD");
}

// One number written with more leading zeros or decimals than any fixed buffer holds.
std::u16string const s_paddedSeven = std::u16string(300, u'0') + u"7";
// The final 1 lies 700 places after the point, far below float precision, so the text must parse
// to exactly 0.5f.
std::u16string const s_longFraction = u"0.5" + std::u16string(700, u'0') + u"1";

TEST(TStringTest, IntegerConversions) {
    struct Case {
        char16_t const *text;
        int base;
        bool ok;
        int value;
    };
    // Surrounding whitespace is trimmed but inner spaces are refused. Only one sign is allowed.
    // One past INT_MAX is refused. A digit outside the base is refused, and so is base 1. Every
    // failure returns 0.
    Case const cases[] = {
        {u"42", 10, true, 42},
        {u"  -17\t", 10, true, -17},
        {u"+8", 10, true, 8},
        {u"2147483647", 10, true, std::numeric_limits<int>::max()},
        {u"-2147483648", 10, true, std::numeric_limits<int>::min()},
        {u"2147483648", 10, false, 0},
        {u"ff", 16, true, 255},
        {u"FF", 16, true, 255},
        {u"12", 2, false, 0},
        {u"", 10, false, 0},
        {u"   ", 10, false, 0},
        {u"-", 10, false, 0},
        {u"--1", 10, false, 0},
        {u"+-1", 10, false, 0},
        {u"1 2", 10, false, 0},
        {u"12abc", 10, false, 0},
        {u"1.5", 10, false, 0},
        {u"\u0661", 10, false, 0}, // a non-ASCII digit
        {u"7", 1, false, 0},       // no such base
        {s_paddedSeven.c_str(), 10, true, 7},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(TString(c.text).ToUtf8());
        // The flag starts opposite to the expected result, so the test passes only if toInt writes
        // it.
        bool ok = !c.ok;
        EXPECT_EQ(TString(c.text).toInt(&ok, c.base), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    // With no flag pointer, a failed parse still returns 0.
    EXPECT_EQ(TString(u"junk").toInt(), 0); // without a flag
}

// Unlike toInt, any sign is refused, a plus included. 4294967295 is the largest value accepted,
// and one more fails.
TEST(TStringTest, UnsignedConversionTakesNoSign) {
    bool ok = true;
    EXPECT_EQ(TString(u"4294967295").toUInt(&ok), 4294967295u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TString(u"4294967296").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TString(u"-1").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TString(u"+1").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TString(s_paddedSeven).toUInt(&ok), 7u);
    EXPECT_TRUE(ok);
}

TEST(TStringTest, FloatConversions) {
    struct Case {
        char16_t const *text;
        bool ok;
        float value;
    };
    // An exponent with no digits, inf, nan and hex forms are all refused. So is 1e60, which lies
    // beyond float range.
    Case const cases[] = {
        {u"0.1", true, 0.1f},
        {u" -2.5e3 ", true, -2500.f},
        {u"+.5", true, 0.5f},
        {u"1e", false, 0.f},
        {u"inf", false, 0.f},
        {u"nan", false, 0.f},
        {u"0x1p3", false, 0.f},
        {u"1e60", false, 0.f},
        {u"", false, 0.f},
        {u"1.0.0", false, 0.f},
        {u"+-1", false, 0.f},
        {s_paddedSeven.c_str(), true, 7.f},
        {s_longFraction.c_str(), true, 0.5f},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(TString(c.text).ToUtf8());
        bool ok = !c.ok;
        // Exact float equality holds because parsing "0.1" and the literal 0.1f must round to the
        // same nearest float.
        EXPECT_EQ(TString(c.text).toFloat(&ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(TStringTest, NumberFormatting) {
    EXPECT_EQ(TString::number(-42), u"-42");
    EXPECT_EQ(TString::number(12u, 10, 0), u"12");
    EXPECT_EQ(TString::number(255, 16), u"ff");
    // Width counts the whole result. With a '0' fill the sign goes before the zeros, giving "-007"
    // for width 4. With the default fill, spaces go before the sign, giving "  -7".
    EXPECT_EQ(TString::number(7, 10, 3, u'0'), u"007");
    EXPECT_EQ(TString::number(-7, 10, 4, u'0'), u"-007");
    EXPECT_EQ(TString::number(-7, 10, 4), u"  -7");
    EXPECT_EQ(TString::number(-7, 10, 4, u'0').toInt(), -7);
    // Widening 0.1f to double exposes its float error once 17 significant digits are printed.
    EXPECT_EQ(TString::number(double(0.1f), 'g', 17), u"0.10000000149011612");
    EXPECT_EQ(TString::number(0.5), u"0.5");
    // Seventeen digits read back to the same double.
    double const value = 1.0 / 3.0;
    EXPECT_EQ(TString::number(value, 'g', 17).toDouble(), value);
}

TEST(TStringTest, SplitKeepsOrSkipsEmptyParts) {
    TString const text(u",a,,b,");
    // ",a,,b," has four commas, so it keeps five parts: "", "a", "", "b", "".
    auto const kept = text.split(u',');
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[1], u"a");
    EXPECT_TRUE(kept[2].IsEmpty());
    auto const skipped = text.split(u',', TString::SkipEmptyParts);
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0], u"a");
    EXPECT_EQ(skipped[1], u"b");
    // An empty string still splits into one empty part.
    EXPECT_EQ(TString().split(u',').size(), 1u);
}

TEST(TStringTest, ComparisonIsExactByCodeUnit) {
    EXPECT_FALSE(TString(u"Legend") == TString(u"legend"));
    EXPECT_TRUE(TString(u"a") < TString(u"b"));
    EXPECT_EQ(TString(u"ab") + u"c", u"abc");
    char16_t const withNul[] = {u'a', 0, u'b'};
    // An explicit length keeps the embedded NUL, where the pointer-only constructor would stop at
    // it.
    EXPECT_EQ(TString(withNul, 3).size(), 3);
    // A null pointer gives an empty string rather than a failure.
    EXPECT_TRUE(TString(nullptr).IsEmpty());
}

TEST(TFormatStringTest, FillsPlaceholdersInNumberOrder) {
    // Each arg fills the lowest-numbered placeholder still open, wherever it stands in the text.
    // Every occurrence of that number is replaced.
    TString const result = TFormatString(u"%2 before %1, %1 again").arg(TString(u"one")).arg(7u).result();
    EXPECT_EQ(result, u"7 before one, one again");
    EXPECT_EQ(TFormatString(u"%1|").arg(5u, 3, 10, u'0').result(), u"005|");
    EXPECT_EQ(TFormatString(u"no placeholder").arg(TString(u"x")).result(), u"no placeholder");
    // %10 is placeholder number ten, not %1 followed by '0'. So "a" fills the lower number, %1,
    // and "b" fills %10.
    EXPECT_EQ(TFormatString(u"%10 and %1").arg(TString(u"a")).arg(TString(u"b")).result(), u"b and a");
}

} // namespace

namespace {

TEST(TFormatStringTest, ValuesAreNeverScannedForPlaceholders) {
    // The value "100%2" is inserted for %1 and not rescanned, so the next arg replaces only the %2
    // of the template.
    TString const result = TFormatString(u"key %1 in %2").arg(TString(u"100%2")).arg(TString(u"x")).result();
    EXPECT_EQ(result, u"key 100%2 in x");
    // A placeholder that no arg reaches stays in the result as written.
    EXPECT_EQ(TFormatString(u"%3 %1").arg(TString(u"a")).result(), u"%3 a");
    // A '%' not followed by a digit is literal text.
    EXPECT_EQ(TFormatString(u"100% and %1%").arg(TString(u"b")).result(), u"100% and b%");
}

} // namespace
