#include "io/JsonWriter.h"

#include "foundation/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace lumstylemodel::io::detail {

namespace {

// The bytes a JSON string cannot carry as they are: '"', '\\' and the
// control characters.
constexpr std::array<bool, 256> s_mustEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[static_cast<std::size_t>(c)] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

// Bytes of a word that a JSON string cannot carry as they are, found eight
// (or four) at a time: a byte below 0x20 borrows in `word - 0x20...` (and has
// its own top bit clear), a byte equal to '"' or '\\' is zero after the XOR
// and borrows in `- 0x01...`. Each marked byte has its top bit set. A borrow
// only marks bytes above a true match, so the lowest mark is exact.
template <class Word>
constexpr Word EscapeMarks(Word word) {
    constexpr Word ones = static_cast<Word>(0x0101010101010101u);
    constexpr Word tops = static_cast<Word>(0x8080808080808080u);
    Word const quote = word ^ static_cast<Word>('"' * ones);
    Word const backslash = word ^ static_cast<Word>('\\' * ones);
    Word const control = (word - static_cast<Word>(0x20 * ones)) & ~word;
    return (control | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & tops;
}

template <class Word>
Word Load(char const *bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

template <class Word>
void Store(char *bytes, Word word) {
    std::memcpy(bytes, &word, sizeof word);
}

// The length of the text's first run of bytes that need no escape.
std::size_t PlainLength(char const *text, std::size_t length) {
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        if (std::uint64_t const marks = EscapeMarks(Load<std::uint64_t>(text + i)))
            return i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    }
    while (i < length && !s_mustEscape[static_cast<unsigned char>(text[i])])
        ++i;
    return i;
}

// Copies a text that needs no escape to `out`, a word at a time (the last
// word overlapping the one before), and says true; false, with what is at
// `out` unspecified, when a byte needs an escape. Needs room for the text.
bool CopyPlain(char *out, char const *text, std::size_t length) {
    if (length >= 8) {
        std::uint64_t marks = 0;
        std::size_t i = 0;
        for (; i + 8 < length; i += 8) {
            std::uint64_t const word = Load<std::uint64_t>(text + i);
            marks |= EscapeMarks(word);
            Store(out + i, word);
        }
        std::uint64_t const last = Load<std::uint64_t>(text + length - 8);
        Store(out + length - 8, last);
        return (marks | EscapeMarks(last)) == 0;
    }
    if (length >= 4) {
        std::uint32_t const first = Load<std::uint32_t>(text);
        std::uint32_t const last = Load<std::uint32_t>(text + length - 4);
        Store(out, first);
        Store(out + length - 4, last);
        return (EscapeMarks(first) | EscapeMarks(last)) == 0;
    }
    bool plain = true;
    for (std::size_t i = 0; i < length; ++i) {
        plain &= !s_mustEscape[static_cast<unsigned char>(text[i])];
        out[i] = text[i];
    }
    return plain;
}

// The same for UTF-16 that is plain ASCII: four characters to a 64-bit word,
// each checked in its 16-bit lane (a character from 0x80 up has a bit in
// 0xFF80; the rest as above) and packed to four bytes.
std::uint64_t Utf16EscapeMarks(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0001000100010001u;
    constexpr std::uint64_t tops = 0x8000800080008000u;
    std::uint64_t const quote = word ^ ('"' * ones);
    std::uint64_t const backslash = word ^ ('\\' * ones);
    std::uint64_t const control = (word - 0x20 * ones) & ~word;
    return (word & 0xFF80FF80FF80FF80u) |
           ((control | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & tops);
}

std::uint32_t PackAscii(std::uint64_t word) {
    // Bytes c0 0 c1 0 c2 0 c3 0 (little-endian lanes) to c0 c1 c2 c3.
    std::uint64_t const pairs = word | (word >> 8);
    return static_cast<std::uint32_t>((pairs & 0xFFFFu) | ((pairs >> 16) & 0xFFFF0000u));
}

bool CopyPlainUtf16(char *out, char16_t const *text, std::size_t length) {
    if constexpr (std::endian::native == std::endian::little) {
        if (length >= 4) {
            std::uint64_t marks = 0;
            std::size_t i = 0;
            for (; i + 4 < length; i += 4) {
                std::uint64_t word;
                std::memcpy(&word, text + i, sizeof word);
                marks |= Utf16EscapeMarks(word);
                Store(out + i, PackAscii(word));
            }
            std::uint64_t last;
            std::memcpy(&last, text + length - 4, sizeof last);
            Store(out + length - 4, PackAscii(last));
            return (marks | Utf16EscapeMarks(last)) == 0;
        }
    }
    bool plain = true;
    for (std::size_t i = 0; i < length; ++i) {
        char16_t const c = text[i];
        plain &= c < 0x80 && !s_mustEscape[c];
        out[i] = static_cast<char>(c);
    }
    return plain;
}

// The line break and indent of levels below s_wordIndentLevels, copied as
// one fixed-size block.
constexpr std::size_t s_wordIndentBytes = JsonWriter::sm_slack;
constexpr std::size_t s_wordIndentLevels = (s_wordIndentBytes - 1) / 2 + 1;
constexpr std::array<char, s_wordIndentBytes> s_lineBreakAndIndent = [] {
    std::array<char, s_wordIndentBytes> text{};
    text[0] = '\n';
    for (std::size_t i = 1; i < text.size(); ++i)
        text[i] = ' ';
    return text;
}();

// Room for any number's text: to_chars writes at most 20 characters for a
// 64-bit integer, 24 for a double.
constexpr std::size_t s_numberRoom = 32;

// Levels of nesting set up at once (documents nest about eight deep).
constexpr std::size_t s_initialFrames = 16;

// The least room a writer sets aside, so that small texts grow rarely.
constexpr std::size_t s_initialRoom = 256;
// Room taken at a time.
constexpr std::size_t s_roomChunk = 16 << 10;

} // namespace

JsonWriter::JsonWriter(std::size_t expectedBytes, JsonLimits const &limits) : m_limits(limits) {
    // No more than a reader takes: a longer text is refused anyway.
    m_text.reserve(std::clamp(expectedBytes, s_initialRoom, std::max(s_initialRoom, limits.maxDocumentBytes)));
    m_cursor = m_end = m_text.data();
    m_frames.resize(s_initialFrames);
}

// The room is reserved at once but taken (and so zeroed, as a string's size
// must be) a chunk at a time, just ahead of the writing: zeroing the whole
// text first would take it through the cache twice.
void JsonWriter::Grow(std::size_t bytes) {
    std::size_t const used = Size();
    if (used + bytes > m_text.capacity())
        m_text.reserve(std::max(2 * m_text.capacity(), used + bytes));
    m_text.resize(std::max(m_text.size(), std::min(m_text.capacity(), used + std::max(bytes, s_roomChunk))));
    m_cursor = m_text.data() + used;
    m_end = m_text.data() + m_text.size();
}

std::string JsonWriter::Take() {
    m_text.resize(Size());
    std::string text = std::move(m_text);
    m_text.clear();
    m_cursor = m_end = m_text.data();
    return text;
}

void JsonWriter::BeforeValue() {
    if (Size() > m_limits.maxDocumentBytes) [[unlikely]]
        FailSize();
    if (++m_values > m_limits.maxNodes) [[unlikely]]
        FailNodes();
    if (m_depth == 0) [[unlikely]]
        return;
    Frame &frame = m_frames[m_depth - 1];
    if (frame.count >= m_limits.maxContainerSize) [[unlikely]]
        FailContainerSize(frame);
    if (frame.layout == Layout::Expanded && m_expandedDepth >= s_wordIndentLevels) [[unlikely]] {
        if (frame.count != 0)
            PutLiteral(",");
        Indent(m_expandedDepth);
    } else if (frame.layout == Layout::Expanded) {
        // The separator, the indent (a fixed-size block, as in Indent) and
        // the key with its quotes and ": ", in one room.
        char *out = Room(1 + s_wordIndentBytes + m_pendingKeySize + 4);
        *out = ',';
        out += frame.count != 0 ? 1 : 0;
        std::memcpy(out, s_lineBreakAndIndent.data(), s_wordIndentBytes);
        m_cursor = out + 1 + 2 * m_expandedDepth;
    } else if (frame.count != 0) {
        PutLiteral(", ");
    }
    ++frame.count;
    if (!frame.object) {
        frame.keySize = 0;
        return;
    }
    frame.keyData = m_pendingKeyData;
    frame.keySize = m_pendingKeySize;
    char *const out = Room(m_pendingKeySize + 4);
    out[0] = '"';
    if (CopyPlain(out + 1, m_pendingKeyData, m_pendingKeySize)) [[likely]] {
        std::memcpy(out + 1 + m_pendingKeySize, "\": ", 3);
        m_cursor = out + m_pendingKeySize + 4;
        return;
    }
    PutQuotedEscaped(std::string_view(m_pendingKeyData, m_pendingKeySize));
    PutLiteral(": ");
}

void JsonWriter::Indent(std::size_t depth) {
    if (depth < s_wordIndentLevels) {
        // A fixed-size copy of the longest such indent, of which only the
        // part for this depth counts (the rest lies in the slack).
        std::memcpy(Room(s_wordIndentBytes), s_lineBreakAndIndent.data(), s_wordIndentBytes);
        m_cursor += 1 + 2 * depth;
        return;
    }
    char *const out = Room(1 + 2 * depth);
    out[0] = '\n';
    std::memset(out + 1, ' ', 2 * depth);
    m_cursor += 1 + 2 * depth;
}

void JsonWriter::FailSize() const {
    FailLimit("the document would have more than " + std::to_string(m_limits.maxDocumentBytes) + " bytes");
}

void JsonWriter::FailNodes() const {
    FailLimit("the document would hold more than " + std::to_string(m_limits.maxNodes) + " values");
}

void JsonWriter::FailContainerSize(Frame const &frame) const {
    FailLimit(std::string(frame.object ? "an object" : "an array") + " would hold more than " +
              std::to_string(m_limits.maxContainerSize) + " values");
}

void JsonWriter::Begin(char bracket, bool object, Layout layout) {
    BeforeValue();
    if (m_depth >= m_limits.maxDepth)
        FailLimit("values would nest more than " + std::to_string(m_limits.maxDepth) + " levels deep");
    if (m_depth != 0 && m_frames[m_depth - 1].layout == Layout::Inline)
        layout = Layout::Inline;
    *Room(1) = bracket;
    ++m_cursor;
    if (m_depth == m_frames.size())
        m_frames.resize(2 * m_frames.size());
    m_frames[m_depth++] = Frame{nullptr, 0, object, layout, 0};
    if (layout == Layout::Expanded)
        ++m_expandedDepth;
}

void JsonWriter::End(char bracket) {
    Frame const &frame = m_frames[--m_depth];
    if (frame.layout == Layout::Expanded) {
        --m_expandedDepth;
        if (frame.count != 0)
            Indent(m_expandedDepth);
    }
    *Room(1) = bracket;
    ++m_cursor;
}

void JsonWriter::Finish() {
    PutLiteral("\n");
    if (Size() > m_limits.maxDocumentBytes)
        FailSize();
}

void JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    char *const out = Room(s_numberRoom);
    m_cursor = std::to_chars(out, out + s_numberRoom, value).ptr;
}

void JsonWriter::UInt(std::uint64_t value) {
    BeforeValue();
    char *const out = Room(s_numberRoom);
    m_cursor = std::to_chars(out, out + s_numberRoom, value).ptr;
}

void JsonWriter::Double(double value) {
    if (std::isnan(value)) {
        String(std::string_view("nan"));
        return;
    }
    if (std::isinf(value)) {
        String(std::string_view(value > 0 ? "inf" : "-inf"));
        return;
    }
    BeforeValue();
    char *const out = Room(s_numberRoom);
    m_cursor = std::to_chars(out, out + s_numberRoom, value).ptr;
}

void JsonWriter::Float(float value) {
    BeforeValue();
    char *const out = Room(s_numberRoom);
    m_cursor = std::to_chars(out, out + s_numberRoom, value).ptr;
}

void JsonWriter::PutQuoted(std::string_view utf8) {
    char *const out = Room(utf8.size() + 2);
    out[0] = '"';
    // The common case, a text with nothing to escape, in one pass.
    if (CopyPlain(out + 1, utf8.data(), utf8.size())) [[likely]] {
        out[1 + utf8.size()] = '"';
        m_cursor += utf8.size() + 2;
        return;
    }
    PutQuotedEscaped(utf8);
}

void JsonWriter::PutQuotedEscaped(std::string_view utf8) {
    std::size_t const plain = PlainLength(utf8.data(), utf8.size());
    *Room(1) = '"';
    ++m_cursor;
    Put(utf8.substr(0, plain));
    PutEscaped(utf8.substr(plain));
    PutLiteral("\"");
}

void JsonWriter::String(std::u16string_view utf16) {
    BeforeValue();
    std::size_t const length = utf16.size();
    char *const out = Room(length + 2);
    out[0] = '"';
    if (CopyPlainUtf16(out + 1, utf16.data(), length)) [[likely]] {
        out[1 + length] = '"';
        m_cursor += length + 2;
        return;
    }
    // Up to the first character that is not plain ASCII, then as UTF-8.
    std::size_t plain = 0;
    while (plain < length && utf16[plain] < 0x80 && !s_mustEscape[utf16[plain]])
        ++plain;
    m_cursor += 1 + plain;
    std::string utf8;
    if (!AppendUtf8(utf8, utf16.substr(plain)))
        FailUnrepresentable("the text holds an unpaired UTF-16 surrogate, which JSON cannot carry");
    PutEscaped(utf8);
    PutLiteral("\"");
}

bool JsonWriter::AppendUtf8(std::string &out, std::u16string_view utf16) {
    std::size_t const n = utf16.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= n || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        lumstylemodel::detail::AppendUtf8CodePoint(out, cp);
    }
    return true;
}

void JsonWriter::PutEscaped(std::string_view utf8) {
    static char const hex[] = "0123456789abcdef";
    while (!utf8.empty()) {
        std::size_t const plain = PlainLength(utf8.data(), utf8.size());
        Put(utf8.substr(0, plain));
        if (plain == utf8.size())
            return;
        unsigned char const c = static_cast<unsigned char>(utf8[plain]);
        utf8.remove_prefix(plain + 1);
        switch (c) {
        case '"': PutLiteral("\\\""); break;
        case '\\': PutLiteral("\\\\"); break;
        case '\b': PutLiteral("\\b"); break;
        case '\f': PutLiteral("\\f"); break;
        case '\n': PutLiteral("\\n"); break;
        case '\r': PutLiteral("\\r"); break;
        case '\t': PutLiteral("\\t"); break;
        default: {
            char const escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            Put(std::string_view(escape, sizeof escape));
        }
        }
    }
}

std::string JsonWriter::Pointer() const {
    std::string pointer;
    for (std::size_t level = 0; level < m_depth; ++level) {
        Frame const &frame = m_frames[level];
        if (frame.count == 0)
            break;
        if (frame.object)
            AppendPointerToken(pointer, std::string_view(frame.keyData, frame.keySize));
        else
            AppendPointerToken(pointer, std::to_string(frame.count - 1));
    }
    return pointer;
}

void JsonWriter::FailUnrepresentable(std::string problem) const {
    throw StyleDocumentError(StyleDocumentError::Kind::Unrepresentable, std::string(), 0, 0, 0, Pointer(),
                             std::move(problem), "a text of whole Unicode characters");
}

void JsonWriter::FailInvalid(std::string problem, std::string expected) const {
    throw StyleDocumentError(StyleDocumentError::Kind::Invalid, std::string(), 0, 0, 0, Pointer(), std::move(problem),
                             std::move(expected));
}

void JsonWriter::FailLimit(std::string problem) const {
    throw StyleDocumentError(
        StyleDocumentError::Kind::Limit, std::string(), 0, 0, 0, Pointer(), std::move(problem),
        "a document within the limits every reader keeps (" + std::to_string(m_limits.maxDocumentBytes) + " bytes, " +
            std::to_string(m_limits.maxNodes) + " values, " + std::to_string(m_limits.maxContainerSize) +
            " in one array or object, " + std::to_string(m_limits.maxDepth) + " levels)");
}

} // namespace lumstylemodel::io::detail
