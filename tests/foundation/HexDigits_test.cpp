// The one hexadecimal digit reader behind colours and JSON escapes, against a
// plain reference over every code unit of each width it is used with.
#include "foundation/HexDigits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

using lumstylemodel::detail::HexDigitValue;

int ReferenceValue(std::uint32_t code) {
    constexpr std::string_view lower = "0123456789abcdef";
    constexpr std::string_view upper = "0123456789ABCDEF";
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (code == static_cast<unsigned char>(lower[i]) || code == static_cast<unsigned char>(upper[i]))
            return static_cast<int>(i);
    }
    return -1;
}

TEST(HexDigits, EveryCodeUnitAgreesWithTheReference) {
    for (int c = -128; c < 128; ++c)
        EXPECT_EQ(HexDigitValue(static_cast<char>(c)), ReferenceValue(static_cast<std::uint32_t>(c < 0 ? 0x100 + c : c)))
            << c;
    for (std::uint32_t c = 0; c <= 0xFFFF; ++c)
        EXPECT_EQ(HexDigitValue(static_cast<char16_t>(c)), ReferenceValue(c)) << c;
    // Code units whose low byte is a digit are not digits.
    for (char32_t c : {U'\U00010030', U'\U00000141', U'\U00000161', U'\U0000FF10', U'\U0010FFFF'})
        EXPECT_EQ(HexDigitValue(c), -1) << static_cast<std::uint32_t>(c);
    static_assert(HexDigitValue('f') == 15 && HexDigitValue(u'A') == 10 && HexDigitValue(U'9') == 9);
}

} // namespace
