// The fast reader of JsonTree: simdjson's on-demand parser finds the tokens
// (its first pass, with SIMD instructions, also checks that the text is UTF-8
// and that quotes and brackets balance), and this builder records one node
// per value exactly as the precise reader would. simdjson leaves a value's
// grammar unchecked until it is read, and its rules for a few forms differ
// from nlohmann's, so every literal, number and string is checked here against
// the precise reader's rules; anything this builder is not sure of (an error,
// a limit reached, a number that overflows, an escape it does not know, a
// control character) returns false and the precise reader starts again.
#include "io/JsonTree.h"

#include "foundation/HexDigits.h"
#include "foundation/Utf8.h"

#include <simdjson.h>

#include <bit>
#include <charconv>
#include <cstring>

namespace lumstylemodel::io::detail {

namespace {

namespace ondemand = simdjson::ondemand;

constexpr std::string_view s_byteOrderMark = "\xEF\xBB\xBF";
constexpr std::uint64_t s_ones = 0x0101010101010101u;
constexpr std::uint64_t s_highBits = 0x8080808080808080u;

// Bytes of `word` equal to zero, as their high bit; the lowest one set is
// exact (a borrow can only mark bytes above a true zero).
constexpr std::uint64_t ZeroBytes(std::uint64_t word) { return (word - s_ones) & ~word & s_highBits; }

// Bytes below 0x20 (the control characters a string may not hold), likewise.
constexpr std::uint64_t ControlBytes(std::uint64_t word) { return (word - 0x20 * s_ones) & ~word & s_highBits; }

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, the
// whole token; `integral` tells whether it has neither fraction nor exponent.
bool IsJsonNumber(std::string_view token, bool &integral) {
    std::size_t i = 0;
    std::size_t const n = token.size();
    if (i < n && token[i] == '-')
        ++i;
    if (i == n || !IsDigit(token[i]))
        return false;
    if (token[i++] != '0') {
        while (i < n && IsDigit(token[i]))
            ++i;
    }
    integral = true;
    if (i < n && token[i] == '.') {
        integral = false;
        if (++i == n || !IsDigit(token[i]))
            return false;
        while (i < n && IsDigit(token[i]))
            ++i;
    }
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        integral = false;
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            ++i;
        if (i == n || !IsDigit(token[i]))
            return false;
        while (i < n && IsDigit(token[i]))
            ++i;
    }
    return i == n;
}

// Four hexadecimal digits at p, or -1.
int ReadHex4(char const *p) {
    int code = 0;
    for (int i = 0; i < 4; ++i) {
        int const digit = lumstylemodel::detail::HexDigitValue(p[i]);
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

} // namespace

class FastJsonTreeBuilder {
public:
    FastJsonTreeBuilder(JsonTree &tree, JsonLimits const &limits, char const *base, std::size_t shift)
        : m_tree(tree), m_limits(limits), m_base(base), m_shift(shift) {}

    // Reads the root, which starts at `first`, and checks that only blanks follow it.
    bool Root(ondemand::value &root, char const *first, std::size_t textSize) {
        if (!Value(root, first, 0))
            return false;
        char const *p = m_end;
        char const *const end = m_base + textSize;
        while (p < end && IsBlank(*p))
            ++p;
        return p == end;
    }

private:
    // The first byte at or after p that ends or interrupts a plain string:
    // a quote, a backslash or a control character. The text is padded, so
    // whole words may be read past the closing quote.
    static char const *StringStop(char const *p) {
        for (;;) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            std::uint64_t const stops =
                ZeroBytes(word ^ (s_ones * '"')) | ZeroBytes(word ^ (s_ones * '\\')) | ControlBytes(word);
            if (stops != 0)
                return p + std::countr_zero(stops) / 8;
            p += sizeof word;
        }
    }

    // Reads the string whose text starts at p (after the opening quote): its
    // decoded length, and the index of a decoded copy when it holds escapes.
    bool ReadString(char const *p, std::uint32_t &length, bool &decoded, std::uint32_t &decodedIndex) {
        char const *const stop = StringStop(p);
        if (*stop == '"') {
            length = static_cast<std::uint32_t>(stop - p);
            decoded = false;
            m_end = stop + 1;
            return true;
        }
        if (*stop != '\\')
            return false;
        std::string text(p, stop);
        char const *q = stop;
        for (;;) {
            char const c = *q;
            if (c == '"')
                break;
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                text += c;
                ++q;
                continue;
            }
            switch (q[1]) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case '/': text += '/'; break;
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'u': {
                int const code = ReadHex4(q + 2);
                if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF))
                    return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    // A high surrogate must be followed by an escaped low one.
                    if (q[6] != '\\' || q[7] != 'u')
                        return false;
                    int const low = ReadHex4(q + 8);
                    if (low < 0xDC00 || low > 0xDFFF)
                        return false;
                    lumstylemodel::detail::AppendUtf8CodePoint(
                        text, 0x10000 + ((static_cast<std::uint32_t>(code) - 0xD800) << 10) +
                                  (static_cast<std::uint32_t>(low) - 0xDC00));
                    q += 12;
                    continue;
                }
                lumstylemodel::detail::AppendUtf8CodePoint(text, static_cast<std::uint32_t>(code));
                q += 6;
                continue;
            }
            default: return false;
            }
            q += 2;
        }
        if (text.size() > 0xFFFFFFFFu)
            return false;
        m_end = q + 1;
        length = static_cast<std::uint32_t>(text.size());
        decoded = true;
        decodedIndex = static_cast<std::uint32_t>(m_tree.m_decoded.size());
        m_tree.m_decoded.push_back(std::move(text));
        return true;
    }

    // Appends a node, or false at a limit (the precise reader reports it).
    JsonNode *Add(JsonKind kind, std::uint32_t offset, std::uint32_t parent) {
        auto &nodes = m_tree.m_nodes;
        if (nodes.size() >= m_limits.maxNodes)
            return nullptr;
        std::uint32_t const index = static_cast<std::uint32_t>(nodes.size());
        if (parent != JsonTree::sm_none) {
            JsonNode &container = nodes[parent];
            if (container.length >= m_limits.maxContainerSize)
                return nullptr;
            ++container.length;
        }
        JsonNode &node = nodes.emplace_back();
        node.kind = kind;
        node.offset = offset;
        node.next = index + 1;
        node.parent = parent;
        if (parent != JsonTree::sm_none && nodes[parent].kind == JsonKind::Object) {
            node.keyOffset = m_keyOffset;
            node.keyLength = m_keyLength;
            if (m_keyDecoded) {
                node.flags |= JsonNode::sm_keyDecoded;
                m_tree.m_decodedKeys.emplace_back(index, m_keyDecodedIndex);
            }
        }
        return &node;
    }

    // The first byte at or after p that is no blank (the padding after the
    // text is none).
    static char const *SkipBlanks(char const *p) {
        while (IsBlank(*p))
            ++p;
        return p;
    }

    // The token of a scalar without the blanks after it.
    static std::string_view Token(ondemand::value &value) {
        std::string_view token = value.raw_json_token();
        while (!token.empty() && IsBlank(token.back()))
            token.remove_suffix(1);
        return token;
    }

    bool Number(std::string_view token, std::uint32_t offset, std::uint32_t parent) {
        bool integral = false;
        if (!IsJsonNumber(token, integral))
            return false;
        char const *const first = token.data();
        char const *const last = first + token.size();
        JsonNode *node = nullptr;
        // As the precise reader: integers that fit 64 bits keep their type
        // (signed when written with a minus), all else is a double.
        if (integral && token[0] == '-') {
            std::int64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc()) {
                node = Add(JsonKind::Integer, offset, parent);
                if (node != nullptr)
                    node->integer = value;
            }
        } else if (integral) {
            std::uint64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc()) {
                node = Add(JsonKind::Unsigned, offset, parent);
                if (node != nullptr)
                    node->unsignedInteger = value;
            }
        }
        if (node == nullptr) {
            double value = 0;
            // Out of the range of a double (either way): the precise reader decides.
            if (std::from_chars(first, last, value).ec != std::errc())
                return false;
            node = Add(JsonKind::Real, offset, parent);
            if (node == nullptr)
                return false;
            node->real = value;
        }
        node->length = static_cast<std::uint32_t>(token.size());
        return true;
    }

    // The value simdjson found must start at `expected`: the separators and
    // blanks between tokens are checked here, token by token, since simdjson
    // does not check them around values that are not read through it (it
    // would take {"a": "b": 1}).
    bool Value(ondemand::value &value, char const *expected, std::uint32_t depth,
               std::uint32_t parent = JsonTree::sm_none) {
        char const *const start = value.raw_json_token().data();
        if (start != expected)
            return false;
        std::uint32_t const offset = static_cast<std::uint32_t>(start - m_base + m_shift);
        switch (*start) {
        case '{': {
            if (depth >= m_limits.maxDepth)
                return false;
            std::uint32_t const index = static_cast<std::uint32_t>(m_tree.m_nodes.size());
            ondemand::object object;
            if (Add(JsonKind::Object, offset, parent) == nullptr || value.get_object().get(object))
                return false;
            m_end = start + 1;
            bool first = true;
            for (auto member : object) {
                ondemand::field field;
                if (std::move(member).get(field))
                    return false;
                char const *p = SkipBlanks(m_end);
                if (!first) {
                    if (*p != ',')
                        return false;
                    p = SkipBlanks(p + 1);
                }
                first = false;
                char const *const key = field.key().raw();
                if (*p != '"' || key != p + 1)
                    return false;
                m_keyOffset = static_cast<std::uint32_t>(p - m_base + m_shift);
                if (!ReadString(key, m_keyLength, m_keyDecoded, m_keyDecodedIndex))
                    return false;
                p = SkipBlanks(m_end);
                if (*p != ':' || !Value(field.value(), SkipBlanks(p + 1), depth + 1, index))
                    return false;
            }
            m_tree.m_nodes[index].next = static_cast<std::uint32_t>(m_tree.m_nodes.size());
            return Close('}');
        }
        case '[': {
            if (depth >= m_limits.maxDepth)
                return false;
            std::uint32_t const index = static_cast<std::uint32_t>(m_tree.m_nodes.size());
            ondemand::array array;
            if (Add(JsonKind::Array, offset, parent) == nullptr || value.get_array().get(array))
                return false;
            m_end = start + 1;
            bool first = true;
            for (auto element : array) {
                char const *p = SkipBlanks(m_end);
                if (!first) {
                    if (*p != ',')
                        return false;
                    p = SkipBlanks(p + 1);
                }
                first = false;
                ondemand::value item;
                if (std::move(element).get(item) || !Value(item, p, depth + 1, index))
                    return false;
            }
            m_tree.m_nodes[index].next = static_cast<std::uint32_t>(m_tree.m_nodes.size());
            return Close(']');
        }
        case '"': {
            std::uint32_t length = 0;
            bool decoded = false;
            std::uint32_t decodedIndex = 0;
            if (!ReadString(start + 1, length, decoded, decodedIndex))
                return false;
            JsonNode *const node = Add(JsonKind::String, offset, parent);
            if (node == nullptr)
                return false;
            node->length = length;
            if (decoded) {
                node->flags |= JsonNode::sm_textDecoded;
                node->decoded = decodedIndex;
            }
            return true;
        }
        case 't':
        case 'f': {
            std::string_view const token = Token(value);
            if (token != "true" && token != "false")
                return false;
            JsonNode *const node = Add(JsonKind::Boolean, offset, parent);
            if (node == nullptr)
                return false;
            node->boolean = token[0] == 't';
            m_end = token.data() + token.size();
            return true;
        }
        case 'n': {
            std::string_view const token = Token(value);
            m_end = token.data() + token.size();
            return token == "null" && Add(JsonKind::Null, offset, parent) != nullptr;
        }
        default: {
            std::string_view const token = Token(value);
            m_end = token.data() + token.size();
            return Number(token, offset, parent);
        }
        }
    }

    // The bracket that closes a container comes next, after blanks: the
    // container's values end where the document's text says they do.
    bool Close(char bracket) {
        char const *const p = SkipBlanks(m_end);
        if (*p != bracket)
            return false;
        m_end = p + 1;
        return true;
    }

    JsonTree &m_tree;
    JsonLimits const &m_limits;
    // The parser's copy of the text, and the bytes left out at its start.
    char const *m_base;
    std::size_t m_shift;
    // One past the last byte of the last value read.
    char const *m_end = nullptr;
    std::uint32_t m_keyOffset = 0;
    std::uint32_t m_keyLength = 0;
    bool m_keyDecoded = false;
    std::uint32_t m_keyDecodedIndex = 0;
};

bool JsonTree::ReadFast(JsonLimits const &limits) {
    std::string_view text = m_document;
    // The precise reader skips a byte order mark; so does this one, and its
    // places count from the document's first byte.
    std::size_t shift = 0;
    if (text.starts_with(s_byteOrderMark)) {
        shift = s_byteOrderMark.size();
        text.remove_prefix(shift);
    }
    // A root that is not a container is rare (and no document of ours): the
    // precise reader takes it.
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    if (first == text.size() || (text[first] != '{' && text[first] != '['))
        return false;
    simdjson::padded_string const padded(text);
    ondemand::parser parser;
    ondemand::document document;
    if (parser.iterate(padded).get(document))
        return false;
    ondemand::value root;
    if (document.get_value().get(root))
        return false;
    FastJsonTreeBuilder builder(*this, limits, padded.data(), shift);
    return builder.Root(root, padded.data() + first, padded.size());
}

} // namespace lumstylemodel::io::detail
