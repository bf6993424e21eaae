/*
 * Tests XmlText and AppendXmlText, which turn any bytes into text fit for XML 1.0. The five markup
 * characters become entities, and bytes that are not well-formed UTF-8, or that encode characters
 * XML forbids, become U+FFFD. A table fixes the expected output for each case and checks both the
 * returning and the appending form. Then 20000 random byte strings go through a separate checker,
 * and 20000 strings of allowed characters go through an unescaper, to show that nothing permitted
 * is lost.
 */
#include <lumstylemodel/foundation/XmlText.h>

#include "support/Utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

// UTF-8 bytes of U+FFFD, the replacement each rejected part is expected to become.
constexpr std::string_view s_fffd = "\xEF\xBF\xBD";

using testsupport::Utf8;

// Concatenates count copies of part, so a count of 0 gives an empty string.
std::string Times(std::string_view part, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += part;
    return out;
}

TEST(XmlTextTest, EscapesMarkupAndReplacesWhatXmlForbids) {
    struct Case {
        std::string_view name;
        std::string in;
        std::string expected;
    };
    // Overlong forms, encoded surrogates and values above U+10FFFF give one replacement per byte:
    // "\xC0\xAF" yields two. A valid prefix cut short gives a single replacement.
    Case const cases[] = {
        {"plain", "Sales 2024", "Sales 2024"},
        {"markup", "a<b & c>\"d\" 'e'", "a&lt;b &amp; c&gt;&quot;d&quot; &apos;e&apos;"},
        {"allowed controls", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"nul and escape", std::string("a\0b\x1B[31m", 8),
         "a" + std::string(s_fffd) + "b" + std::string(s_fffd) + "[31m"},
        {"U+FFFE and U+FFFF", Utf8(0xFFFE) + Utf8(0xFFFF), Times(s_fffd, 2)},
        {"U+FFFD kept", Utf8(0xFFFD), Utf8(0xFFFD)},
        {"last of the plane and beyond", Utf8(0xD7FF) + Utf8(0xE000) + Utf8(0x10000) + Utf8(0x10FFFF),
         Utf8(0xD7FF) + Utf8(0xE000) + Utf8(0x10000) + Utf8(0x10FFFF)},
        {"encoded surrogate", "\xED\xA0\x80", Times(s_fffd, 3)},
        {"overlong slash", "\xC0\xAF", Times(s_fffd, 2)},
        {"overlong three bytes", "\xE0\x80\xAF", Times(s_fffd, 3)},
        {"above U+10FFFF", "\xF4\x90\x80\x80", Times(s_fffd, 4)},
        {"lone continuation", "a\x80z", "a" + std::string(s_fffd) + "z"},
        // A truncated sequence is one maximal ill-formed part: one replacement.
        {"truncated at the end", "a\xE2\x82", "a" + std::string(s_fffd)},
        {"truncated before ASCII", "\xF0\x9F\x98<", std::string(s_fffd) + "&lt;"},
        {"invalid lead bytes", "\xF5\xFF\xFE", Times(s_fffd, 3)},
        {"emoji", Utf8(0x1F600), Utf8(0x1F600)},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XmlText(c.in), c.expected);
        std::string appended = "prefix:";
        // The appending form must leave what the string already held and add the same text as
        // XmlText.
        AppendXmlText(appended, c.in);
        EXPECT_EQ(appended, "prefix:" + c.expected);
    }
}

// Independent of the routine: decodes the output leniently and reports
// whether every character is one XML 1.0 allows, with no raw markup.
bool IsWellFormedXmlText(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        auto const lead = static_cast<unsigned char>(text[at]);
        // Raw markup characters must never reach the output; the routine has to emit them as
        // entities.
        if (lead == '<' || lead == '>' || lead == '"' || lead == '\'')
            return false;
        // An '&' must begin one of the five entity names, ending at the next ';'.
        if (lead == '&') {
            std::size_t const end = text.find(';', at);
            if (end == std::string_view::npos)
                return false;
            std::string_view const entity = text.substr(at, end - at + 1);
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" && entity != "&apos;")
                return false;
            at = end + 1;
            continue;
        }
        // Sequence length comes from the lead byte: below 0x80 gives 1, 0xC0 up gives 2, 0xE0 up
        // gives 3, 0xF0 up gives 4. A continuation byte (0x80 to 0xBF) gives 0 and is refused.
        int const length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + static_cast<std::size_t>(length) > text.size())
            return false;
        // 0x7F shifted right by the length keeps the lead's payload bits: 0x1F for two bytes, 0x0F
        // for three, 0x07 for four.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            auto const byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
            if ((byte & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits. For "\xC3\xA9": 0xC3 & 0x1F = 0x03, then (0x03
            // << 6) | (0xA9 & 0x3F) = 0xE9.
            c = (c << 6) | (byte & 0x3F);
        }
        // The smallest code point each length may carry, so anything lower is overlong. "\xC0\xAF"
        // decodes to 0x2F, which is below 0x80.
        char32_t const smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The XML 1.0 character ranges. They leave out most controls, the surrogates, and U+FFFE
        // and U+FFFF.
        bool const xmlChar = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (c < smallest[length] || !xmlChar)
            return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

// Reverses the five entities. Any entity other than the first four becomes an apostrophe, so this
// suits only output that passed IsWellFormedXmlText.
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != '&') {
            out += text[at++];
            continue;
        }
        std::size_t const end = text.find(';', at);
        std::string_view const entity = text.substr(at, end - at + 1);
        out += entity == "&amp;"    ? '&'
               : entity == "&lt;"   ? '<'
               : entity == "&gt;"   ? '>'
               : entity == "&quot;" ? '"'
                                    : '\'';
        at = end + 1;
    }
    return out;
}

TEST(XmlTextTest, AnyBytesGiveWellFormedTextAndXmlCharactersComeBackUnchanged) {
    // A fixed seed makes every round repeatable, so a failing round number can be rerun.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> byte(0, 255);
    // Inputs run from 0 to 24 bytes, the empty string included.
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (int i = length(random); i > 0; --i)
            bytes += static_cast<char>(byte(random));
        std::string const out = XmlText(bytes);
        ASSERT_TRUE(IsWellFormedXmlText(out)) << "input of " << bytes.size() << " bytes, round " << round;
    }

    // Text made only of XML characters is kept: unescaping gives it back.
    std::uniform_int_distribution<std::uint32_t> codePoint(0, 0x10FFFF);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int i = length(random); i > 0; --i) {
            // Shifting right by round % 13 favours small code points. At a shift of 12 the largest
            // is 0x10FFFF >> 12 = 0x10F, so ASCII and the markup characters come up often.
            char32_t const c = codePoint(random) >> (round % 13);
            bool const xmlChar = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                                 (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
            if (xmlChar)
                text += Utf8(c);
        }
        // Escaping then unescaping must return exactly the input, which proves no allowed
        // character was replaced.
        ASSERT_EQ(Unescape(XmlText(text)), text) << "round " << round;
    }
}

} // namespace
