#include <lumstylemodel/foundation/XmlText.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::string_view s_replacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

constexpr char32_t s_lastCodePoint = 0x10FFFF;
constexpr char32_t s_firstSurrogate = 0xD800;
constexpr char32_t s_lastSurrogate = 0xDFFF;
constexpr char32_t s_firstNonCharacterOfBmpEnd = 0xFFFE; // U+FFFE and U+FFFF

// Tab, line feed and carriage return are the only controls XML 1.0 allows.
bool IsXmlControlAllowed(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One decoded character of well-formed UTF-8, or the length of the maximal
// ill-formed part that starts at the position (length >= 1, valid = false).
struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 1;
    bool valid = false;
};

// Follows the table of well-formed byte sequences in the Unicode standard
// (Table 3-7): the second byte's range depends on the first so that overlong
// forms, surrogates and values above U+10FFFF are refused at the first byte
// that rules them out.
Decoded DecodeAt(std::string_view text, std::size_t at) {
    auto const lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size())
            return {.length = i};
        auto const byte = static_cast<unsigned char>(text[at + i]);
        bool const inRange = i == 1 ? byte >= secondLow && byte <= secondHigh : IsContinuation(byte);
        if (!inRange)
            return {.length = i};
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return {.codePoint = codePoint, .length = length, .valid = true};
}

bool IsXmlCharacter(char32_t c) {
    if (c < 0x20)
        return IsXmlControlAllowed(static_cast<unsigned char>(c));
    if (c >= s_firstSurrogate && c <= s_lastSurrogate)
        return false;
    return c < s_firstNonCharacterOfBmpEnd || (c > 0xFFFF && c <= s_lastCodePoint);
}

} // namespace

void AppendXmlText(std::string &out, std::string_view utf8) {
    out.reserve(out.size() + utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        auto const byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            switch (byte) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (byte >= 0x20 || IsXmlControlAllowed(byte))
                    out += static_cast<char>(byte);
                else
                    out += s_replacementCharacter;
            }
            ++at;
            continue;
        }
        Decoded const decoded = DecodeAt(utf8, at);
        if (decoded.valid && IsXmlCharacter(decoded.codePoint))
            out.append(utf8.substr(at, decoded.length));
        else
            out += s_replacementCharacter;
        at += decoded.length;
    }
}

std::string XmlText(std::string_view utf8) {
    std::string out;
    AppendXmlText(out, utf8);
    return out;
}
