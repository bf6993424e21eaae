/*
 * Tests Format, a style attribute whose value is held as one string and read back through typed
 * getters for bool, int, float, colour, orientation and rich text. Each typed setter writes the
 * string form, and each getter parses it back, returning a zero-like default when the text does
 * not parse. Rich text sits beside the string: SetRichText stores runs and sets the string to
 * their plain text, and every other setter drops the runs. Make builds every Format fresh, so no
 * two cases share state.
 */
#include <lumstylemodel/Format.h>
#include <lumstylemodel/foundation/Errors.h>

#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <functional>
#include <string>

namespace {

class FormatTest : public testing::Test {
protected:
    // Each call yields an independent reference-counted Format built from the same fixed context
    // and attribute, so one case never sees another case's value.
    static RefCntPtr<Format> Make() { return MakeRefCnt<Format>(StyleContext(StyleElement(11)), StyleAttribute(4)); }

    // Stores raw text with SetString so that a typed getter can be checked against exactly that
    // text.
    static RefCntPtr<Format> WithText(char16_t const *text) {
        auto format = Make();
        format->SetString(text);
        return format;
    }

    // Two runs, plain then bold; the Format reports their concatenation as its plain string.
    static FormattedText Rich() {
        FormattedText rich(u"Sales");
        rich.AddRun(u" 2026", FormattedText::Bold);
        return rich;
    }

    // SCOPED_TRACE takes narrow strings, so UTF-16 text is converted to UTF-8 for the trace
    // message.
    static std::string Utf8(TString const &text) { return text.ToUtf8(); }
};

// A new Format reads as empty text, false, zero and vertical, and it has no rich text.
TEST_F(FormatTest, StartsEmptyAndIsAFormat) {
    auto const format = Make();
    EXPECT_EQ(format->GetString(), u"");
    EXPECT_FALSE(format->GetBool());
    EXPECT_EQ(format->GetInt(), 0);
    EXPECT_EQ(format->GetOrientation(), OrientationVertical);
    EXPECT_FALSE(format->HasRichText());
    EXPECT_TRUE(format->IsFormat());
    EXPECT_FALSE(format->IsEncoding());

    // Through the Attribute base, AsFormat returns the same object from both const and non-const
    // references, while AsEncoding raises a LogicException with the shown message.
    Attribute &rule = *format;
    Attribute const &constRule = *format;
    EXPECT_EQ(rule.AsFormat(), format.get());
    EXPECT_EQ(constRule.AsFormat(), format.get());
    EXPECT_LOGIC_EXCEPTION(constRule.AsEncoding(), "", 0, 0x51B69139, {.message = u"incorrectly expecting Encoding"});
    EXPECT_THROW(rule.AsEncoding(), LogicException);
}

TEST_F(FormatTest, ReadsFlagsFromWordsOrNumbers) {
    // GetBool accepts the exact lower-case words and whole integers: any nonzero integer, even if
    // it is signed or padded with spaces, is true, while other words, capitalised words,
    // fractions, hex and a number too large for int all read false.
    struct Case {
        char16_t const *text;
        bool expected;
    } const cases[] = {
        {u"true", true},         {u"false", false}, {u"", false},     {u"1", true},    {u"-3", true},   {u"0", false},
        {u" 7 ", true},          {u"yes", false},   {u"True", false}, {u"1.5", false}, {u"0x1", false}, {u"+2", true},
        {u"99999999999", false},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        EXPECT_EQ(WithText(c.text)->GetBool(), c.expected);
    }

    // SetBool writes the words rather than digits, so the text round trips through GetBool.
    auto const format = Make();
    format->SetBool(true);
    EXPECT_EQ(format->GetString(), u"true");
    format->SetBool(false);
    EXPECT_EQ(format->GetString(), u"false");
    EXPECT_FALSE(format->GetBool());
}

TEST_F(FormatTest, IntegersRoundTripAsDecimalText) {
    struct Case {
        int value;
        char16_t const *text;
    } const cases[] = {{-42, u"-42"}, {0, u"0"}, {7, u"7"}, {INT_MAX, u"2147483647"}, {INT_MIN, u"-2147483648"}};
    auto const format = Make();
    for (Case const &c : cases) {
        SCOPED_TRACE(c.value);
        format->SetInt(c.value);
        EXPECT_EQ(format->GetString(), c.text);
        EXPECT_EQ(format->GetInt(), c.value);
    }
    // Trailing garbage or a word gives zero rather than a partial parse.
    EXPECT_EQ(WithText(u"12abc")->GetInt(), 0);
    EXPECT_EQ(WithText(u"true")->GetInt(), 0);
}

TEST_F(FormatTest, FloatsRoundTripExactly) {
    auto const format = Make();
    // The text carries 17 significant digits, which is enough to identify 0.1f exactly; that is
    // why the bit patterns below can match.
    format->SetFloat(0.1f);
    EXPECT_EQ(format->GetString(), u"0.10000000149011612");

    // Values are compared by bit pattern so that -0.0f and 0.0f stay distinct and denormals such
    // as FLT_TRUE_MIN are checked exactly; 16777217.0f already rounds to 16777216 as a float
    // literal, and that stored value is what must survive.
    for (float value : {0.1f, -2.5f, 0.0f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 1e-7f, 16777217.0f}) {
        SCOPED_TRACE(value);
        format->SetFloat(value);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(format->GetFloat()), std::bit_cast<std::uint32_t>(value));
    }
    // Exponent notation parses, and a word yields 0.
    EXPECT_EQ(WithText(u"1e3")->GetFloat(), 1000.0f);
    EXPECT_EQ(WithText(u"wide")->GetFloat(), 0.0f);
}

// Infinities and NaN are stored as printf writes them and read back, the sign
// of NaN included.
TEST_F(FormatTest, SpecialFloatsRoundTrip) {
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        char const *text;
    };
    // A signaling NaN is written as plain "nan", just like a quiet one.
    Case const cases[] = {
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, "nan"},
        {-nan, "-nan"},
        {std::numeric_limits<float>::signaling_NaN(), "nan"},
    };
    auto const format = Make();
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        format->SetFloat(c.value);
        EXPECT_EQ(Utf8(format->GetString()), c.text);
        float const back = format->GetFloat();
        // NaN never compares equal, so NaNs are matched by isnan and the sign bit, and only the
        // other values are matched with ==.
        EXPECT_EQ(std::isnan(back), std::isnan(c.value));
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
        if (!std::isnan(c.value)) {
            EXPECT_EQ(back, c.value);
        }
    }
    // A leading plus is accepted before both words.
    EXPECT_EQ(WithText(u"+inf")->GetFloat(), inf);
    EXPECT_TRUE(std::isnan(WithText(u"+nan")->GetFloat()));
    // Only the exact words: other spellings stay bad text.
    for (char16_t const *text : {u"Inf", u"infinity", u" inf", u"nan(1)", u"--inf"}) {
        SCOPED_TRACE(TString(text).ToUtf8());
        EXPECT_EQ(WithText(text)->GetFloat(), 0.0f);
    }
}

TEST_F(FormatTest, ColorsRoundTripThroughTheirText) {
    auto const format = Make();
    // Each colour is stored as its ColorObject::String text and parsed back, including a colour
    // with alpha and the default colour.
    for (ColorObject color : {ColorObject(255, 0, 0), ColorObject::FromRGBA(1, 2, 3, 128), ColorObject()}) {
        SCOPED_TRACE(color.String().ToUtf8());
        format->SetColor(color);
        EXPECT_EQ(format->GetString(), color.String());
        EXPECT_EQ(format->GetColor(), color);
    }
    // Hex text parses, and a colour name does not, which gives the default ColorObject.
    EXPECT_EQ(WithText(u"#00ff00")->GetColor(), ColorObject(0, 255, 0));
    EXPECT_EQ(WithText(u"red")->GetColor(), ColorObject());
}

TEST_F(FormatTest, OrientationIsHorizontalOnlyForALowerCaseH) {
    auto const format = Make();
    struct Written {
        int value;
        char16_t const *text;
    } const written[] = {{0, u"vertical"}, {1, u"horizontal"}, {2, u"horizontal"}, {-1, u"horizontal"}};
    for (Written const &w : written) {
        SCOPED_TRACE(w.value);
        format->SetOrientation(Orientation(w.value));
        EXPECT_EQ(format->GetString(), w.text);
    }

    // Reading checks only whether the first character is a lower-case h, so "hidden" and "h" count
    // as horizontal, while "Horizontal", empty text and a leading space read as vertical.
    struct Read {
        char16_t const *text;
        Orientation expected;
    } const reads[] = {
        {u"horizontal", OrientationHorizontal}, {u"h", OrientationHorizontal},      {u"hidden", OrientationHorizontal},
        {u"Horizontal", OrientationVertical},   {u"vertical", OrientationVertical}, {u"", OrientationVertical},
        {u" horizontal", OrientationVertical},
    };
    for (Read const &r : reads) {
        SCOPED_TRACE(Utf8(r.text));
        EXPECT_EQ(WithText(r.text)->GetOrientation(), r.expected);
    }
}

TEST_F(FormatTest, RichTextStaysWhileTheValueIsItsPlainText) {
    auto const format = Make();
    format->SetRichText(Rich());
    EXPECT_TRUE(format->HasRichText());
    EXPECT_EQ(format->GetString(), u"Sales 2026");
    EXPECT_EQ(format->GetRichText(), Rich());

    // SetString discards the runs; GetRichText then wraps the plain text in a single run.
    format->SetString(u"Profit");
    EXPECT_FALSE(format->HasRichText());
    EXPECT_EQ(format->GetRichText(), FormattedText(u"Profit"));

    format->SetRichText(Rich());
    // ClearRichText keeps the plain text and leaves it as one run.
    format->ClearRichText();
    EXPECT_FALSE(format->HasRichText());
    EXPECT_EQ(format->GetString(), u"Sales 2026");
    EXPECT_EQ(format->GetRichText().GetRuns().size(), 1u);
}

// Each setter starts from a fresh Format that holds rich text; SetString with the identical plain
// text still drops the runs, so it is the call itself, not a changed value, that drops them.
TEST_F(FormatTest, EverySetterButSetRichTextDropsRichText) {
    struct Setter {
        char const *name;
        std::function<void(Format &)> set;
    } const setters[] = {
        {"SetBool", [](Format &f) { f.SetBool(true); }},
        {"SetInt", [](Format &f) { f.SetInt(3); }},
        {"SetFloat", [](Format &f) { f.SetFloat(3.0f); }},
        {"SetColor", [](Format &f) { f.SetColor(ColorObject(1, 2, 3)); }},
        {"SetOrientation", [](Format &f) { f.SetOrientation(OrientationHorizontal); }},
        {"SetString", [](Format &f) { f.SetString(u"Sales 2026"); }},
    };
    for (Setter const &setter : setters) {
        SCOPED_TRACE(setter.name);
        auto const format = Make();
        format->SetRichText(Rich());
        setter.set(*format);
        EXPECT_FALSE(format->HasRichText());
    }
}

TEST_F(FormatTest, CloneOwnsASeparateCopyOfTheRichText) {
    auto const original = Make();
    original->SetImportant(true);
    original->SetRichText(Rich());

    // The test expects a count of 1 once the clone is wrapped, so cloneRule is its only holder.
    RefCntPtr<Attribute> const cloneRule(original->Clone());
    EXPECT_EQ(cloneRule->GetReferenceCount(), 1);
    Format *const clone = cloneRule->AsFormat();
    ASSERT_NE(clone, original.get());
    // The clone compares equal to the original and reports the same plain and rich text.
    EXPECT_TRUE(*clone == *original);
    EXPECT_EQ(clone->GetString(), u"Sales 2026");
    EXPECT_EQ(clone->GetRichText(), Rich());

    // Changing or clearing either object leaves the other's runs untouched, which shows that the
    // two do not share rich text.
    clone->SetRichText(FormattedText(u"Other"));
    EXPECT_EQ(original->GetRichText(), Rich());
    clone->ClearRichText();
    EXPECT_TRUE(original->HasRichText());
    original->ClearRichText();
    EXPECT_FALSE(clone->HasRichText());
    EXPECT_EQ(clone->GetString(), u"Other");

    // Cloning a Format that has no rich text yields a clone with none.
    RefCntPtr<Attribute> const plainClone(Make()->Clone());
    EXPECT_FALSE(plainClone->AsFormat()->HasRichText());
}

} // namespace
