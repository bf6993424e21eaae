/*
 * Finds where a JSON pointer's value lies in the raw text of a document without building a tree. A
 * Scanner walks the text forward from the start. Descend follows each pointer token by skipping
 * the members or elements before it, and SkipValue then finds the value's end. Line and column
 * come from counting bytes up to the offset, with UTF-8 continuation bytes not counted as columns.
 * LocateArrayElements shares one PositionCounter, so counting for all elements covers the text
 * once, and text after the located value is never read.
 */
#include "inspect/JsonLocation.h"

#include <string>
#include <vector>

namespace lumstylemodel::inspect::detail {

namespace {

// Deeper documents are refused by the readers long before this.
constexpr int s_maxDepth = 256;

// Forward-only cursor over the text: every method advances m_at and none moves it back, so a
// failed call leaves the position wherever it stopped.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    void SkipBlanks() {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }
    bool AtEnd() const { return m_at >= m_text.size(); }
    // Past the end this returns '\0', which matches none of the characters callers test for, so
    // the end of the text needs no separate check.
    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    std::size_t Offset() const { return m_at; }
    // Blanks are skipped even when c does not follow, so after a false result the cursor sits on
    // the next non-blank character.
    bool Take(char c) {
        SkipBlanks();
        if (Peek() != c)
            return false;
        ++m_at;
        return true;
    }

    // A string's text between its quotes, escapes as written.
    std::optional<std::string_view> String() {
        SkipBlanks();
        if (Peek() != '"')
            return std::nullopt;
        // start is the first character after the opening quote; a backslash makes the loop step
        // over the next character, so an escaped quote does not end the string.
        std::size_t const start = ++m_at;
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            if (m_text[m_at] == '\\')
                ++m_at;
            ++m_at;
        }
        // Reaching the end without a closing quote fails; on success m_at moves past the closing
        // quote while the view leaves out both quotes, so for the text "a\"b" the view is a\"b,
        // with the escape kept.
        if (m_at >= m_text.size())
            return std::nullopt;
        return m_text.substr(start, m_at++ - start);
    }

    // Skips one value; false when the text is not JSON there.
    bool SkipValue(int depth = 0) {
        // depth counts the containers entered below the value where skipping began, so recursion
        // stays bounded however deeply the text nests.
        if (depth > s_maxDepth)
            return false;
        SkipBlanks();
        char const c = Peek();
        if (c == '"')
            return String().has_value();
        if (c == '{' || c == '[') {
            char const close = c == '{' ? '}' : ']';
            ++m_at;
            // An empty container ends at once; otherwise each turn reads, for objects, a key
            // string and a colon, then one value, and goes on while a comma follows.
            if (Take(close))
                return true;
            do {
                if (c == '{' && !(String() && Take(':')))
                    return false;
                if (!SkipValue(depth + 1))
                    return false;
            } while (Take(','));
            return Take(close);
        }
        // Any other value is a non-empty run of characters up to a comma, closing bracket or
        // blank, so numbers, true, false and null pass without their spelling being checked; an
        // empty run, as at the end of the text or before a delimiter, fails.
        std::size_t const start = m_at;
        while (m_at < m_text.size() && std::string_view(",}] \t\r\n").find(m_text[m_at]) == std::string_view::npos)
            ++m_at;
        return m_at > start;
    }

private:
    std::string_view m_text;
    // Offset of the next byte to read; after a trailing backslash it can pass the text's size by
    // one, which every check treats as the end because each compares with < or >=.
    std::size_t m_at = 0;
};

// Splits a pointer that is empty or starts with '/' into its tokens, unescaping ~0 to '~' and ~1
// to '/', while a '~' before anything else stays as written. Example: "/a~1b/~0" gives "a/b" and
// "~"; "/" gives one empty token and "" gives none.
std::vector<std::string> PointerTokens(std::string_view pointer) {
    std::vector<std::string> tokens;
    while (!pointer.empty()) {
        pointer.remove_prefix(1); // the '/'
        std::size_t const slash = pointer.find('/');
        std::string_view const raw = pointer.substr(0, slash);
        std::string token;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
                token += raw[i + 1] == '0' ? '~' : '/';
                ++i;
            } else {
                token += raw[i];
            }
        }
        tokens.push_back(std::move(token));
        // The rest keeps its leading '/', which the next turn removes.
        pointer = slash == std::string_view::npos ? std::string_view() : pointer.substr(slash);
    }
    return tokens;
}

// Accepts only a decimal index without sign or leading zero, at most 9 digits so index * 10 cannot
// overflow even a 32-bit size_t: "0" and "12" pass, while "", "01" and "-1" fail.
bool ParseIndex(std::string const &token, std::size_t &index) {
    if (token.empty() || token.size() > 9 || (token.size() > 1 && token[0] == '0'))
        return false;
    index = 0;
    for (char const c : token) {
        if (c < '0' || c > '9')
            return false;
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

} // namespace

JsonSpan PositionOf(std::string_view text, std::size_t offset) {
    JsonSpan span{offset, offset, 1, 1};
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        auto const byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++span.line;
            span.column = 1;
        } else if ((byte & 0xC0) != 0x80) { // not a continuation byte
            ++span.column;
        }
    }
    return span;
}

namespace {

// Moves the scanner to the value the pointer names; false when there is none.
bool Descend(Scanner &scanner, std::string_view pointer) {
    // Only the empty pointer, naming the whole document, or one starting with '/' is accepted.
    if (!pointer.empty() && pointer.front() != '/')
        return false;
    for (std::string const &token : PointerTokens(pointer)) {
        scanner.SkipBlanks();
        // Keys compare by their raw text, so a key written with escapes never matches a token; the
        // first matching key wins, and the search stops just after its colon, leaving later
        // members unread.
        if (scanner.Take('{')) {
            bool found = false;
            if (!scanner.Take('}')) {
                do {
                    auto const key = scanner.String();
                    if (!key || !scanner.Take(':'))
                        return false;
                    if (*key == token) {
                        found = true;
                        break;
                    }
                    if (!scanner.SkipValue())
                        return false;
                } while (scanner.Take(','));
            }
            if (!found)
                return false;
        } else if (scanner.Take('[')) {
            // An empty array or an index past the last element fails; for index n the loop skips n
            // elements, each with the comma after it, leaving the cursor at element n.
            std::size_t index = 0;
            if (!ParseIndex(token, index) || scanner.Take(']'))
                return false;
            for (std::size_t i = 0; i < index; ++i) {
                if (!scanner.SkipValue() || !scanner.Take(','))
                    return false;
            }
        } else {
            return false;
        }
    }
    // Leaves the cursor on the value's first character, which callers record as its begin offset.
    scanner.SkipBlanks();
    return true;
}

// Line and column of increasing offsets in one pass.
class PositionCounter {
public:
    explicit PositionCounter(std::string_view text) : m_text(text) {}
    // Counting continues from where the previous call stopped, so offsets must not decrease: a
    // smaller offset gets the position already reached. Over all calls together, each byte is
    // counted once.
    JsonSpan At(std::size_t offset) {
        for (; m_at < offset && m_at < m_text.size(); ++m_at) {
            auto const byte = static_cast<unsigned char>(m_text[m_at]);
            if (byte == '\n') {
                ++m_line;
                m_column = 1;
            } else if ((byte & 0xC0) != 0x80) { // not a UTF-8 continuation byte
                ++m_column;
            }
        }
        return {offset, offset, m_line, m_column};
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
    std::size_t m_column = 1;
};

} // namespace

// The end is found by skipping the located value, so that value's text must be complete;
// PositionOf then counts up to the begin offset. For "/layers/1/rules/3", begin is the '{' of that
// rule and end is one past its '}'.
std::optional<JsonSpan> LocateJsonPointer(std::string_view text, std::string_view pointer) {
    Scanner scanner(text);
    if (!Descend(scanner, pointer))
        return std::nullopt;
    std::size_t const begin = scanner.Offset();
    if (!scanner.SkipValue())
        return std::nullopt;
    JsonSpan span = PositionOf(text, begin);
    span.end = scanner.Offset();
    return span;
}

std::vector<JsonSpan> LocateArrayElements(std::string_view text, std::string_view pointer) {
    Scanner scanner(text);
    std::vector<JsonSpan> spans;
    // A pointer to no value, to a value that is not an array, or to an empty array gives an empty
    // list.
    if (!Descend(scanner, pointer) || !scanner.Take('[') || scanner.Take(']'))
        return spans;
    PositionCounter positions(text);
    do {
        scanner.SkipBlanks();
        JsonSpan span = positions.At(scanner.Offset());
        // One element that is not JSON discards the spans already found, so the result holds all
        // elements or none.
        if (!scanner.SkipValue())
            return {};
        span.end = scanner.Offset();
        spans.push_back(span);
    } while (scanner.Take(','));
    return spans;
}

} // namespace lumstylemodel::inspect::detail
