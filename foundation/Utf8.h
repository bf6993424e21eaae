// One Unicode code point appended as UTF-8, for the texts that turn UTF-16
// or JSON escapes into UTF-8 (TString, the JSON readers and writer).
//
//   std::string out;
//   detail::AppendUtf8CodePoint(out, U'é');   // "\xC3\xA9"
#pragma once

#include <string>

namespace lumstylemodel::detail {

// The caller has checked the code point: at most U+10FFFF, no lone surrogate.
inline void AppendUtf8CodePoint(std::string &out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace lumstylemodel::detail
