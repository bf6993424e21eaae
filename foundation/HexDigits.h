// The value of one hexadecimal digit, for the readers of colours ("#4E79A7")
// and of JSON's \uXXXX escapes.
//
//   detail::HexDigitValue('b');    // 11
//   detail::HexDigitValue(u'F');   // 15
//   detail::HexDigitValue('g');    // -1
#pragma once

namespace lumstylemodel::detail {

// 0 to 15 for 0-9, a-f and A-F; -1 for any other character (of any width:
// char, char16_t, char32_t).
template <typename Char>
constexpr int HexDigitValue(Char c) {
    if (c >= Char('0') && c <= Char('9'))
        return static_cast<int>(c - Char('0'));
    if (c >= Char('a') && c <= Char('f'))
        return static_cast<int>(c - Char('a')) + 10;
    if (c >= Char('A') && c <= Char('F'))
        return static_cast<int>(c - Char('A')) + 10;
    return -1;
}

} // namespace lumstylemodel::detail
