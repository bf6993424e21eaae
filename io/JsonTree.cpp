/*
 * Builds the flat node tree of a JSON document with nlohmann's SAX parser, and maps nodes back to
 * lines, columns and JSON pointers for error reports. The JsonTree constructor checks the byte
 * limit and NUL bytes first. When asked, it tries ReadFast, and on failure clears what that built.
 * It then runs JsonTreeBuilder, whose handlers each find their token's offset from m_lastEnd,
 * append a node through Add and move m_lastEnd past the token. A stack of open container indices
 * gives each node its parent and, on the closing event, the container's next. Builder errors and
 * JsonTree::Fail or FailAtKey all turn an offset into a place with PlaceOfOffset and a path with
 * Pointer or PendingPointer.
 */
#include "io/JsonTree.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace lumstylemodel::io::detail {

using Kind = StyleDocumentError::Kind;

TextPlace PlaceOfOffset(std::string_view document, std::size_t offset) {
    offset = std::min(offset, document.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (document[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // Count characters, not bytes: skip UTF-8 continuation bytes. A byte
    // order mark is no character of the first line.
    if (line == 1 && document.substr(0, 3) == "\xEF\xBB\xBF" && offset >= 3)
        lineStart = 3;
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < offset; ++i) {
        // A continuation byte has the top bits 10, so a multi-byte character adds one column, for
        // its lead byte only.
        if ((static_cast<unsigned char>(document[i]) & 0xC0) != 0x80)
            ++column;
    }
    return {line, column};
}

// Each call adds one reference token. Example: "a/b" appends "/a~1b", and an empty token appends
// just "/".
void AppendPointerToken(std::string &pointer, std::string_view token) {
    pointer += '/';
    for (char const c : token) {
        if (c == '~')
            pointer += "~0";
        else if (c == '/')
            pointer += "~1";
        else
            pointer += c;
    }
}

// Receives nlohmann's SAX events and appends one node per value. nlohmann
// reports no positions with its events, but every event stands for exactly one
// token, in document order, and only blanks, ',' and ':' lie between tokens:
// so the offset of each token is found by skipping those from the end of the
// previous one.
class JsonTreeBuilder {
public:
    using json = nlohmann::json;

    // m_begin and m_size alias the tree's document, so the builder must not outlive that text.
    JsonTreeBuilder(JsonTree &tree, JsonLimits const &limits) : m_tree(tree), m_limits(limits) {
        std::string_view const document = tree.m_document;
        m_begin = document.data();
        m_size = document.size();
        // nlohmann skips a UTF-8 byte order mark before the first token.
        if (m_size >= 3 && std::memcmp(m_begin, "\xEF\xBB\xBF", 3) == 0)
            m_lastEnd = 3;
        m_stack.reserve(16);
    }

    // The literal is four bytes, so m_lastEnd moves four past its start; boolean below moves four
    // for true and five for false.
    bool null() {
        std::uint32_t const offset = NextToken();
        Add(JsonKind::Null, offset);
        m_lastEnd = offset + 4;
        return true;
    }
    bool boolean(bool value) {
        std::uint32_t const offset = NextToken();
        Add(JsonKind::Boolean, offset).boolean = value;
        m_lastEnd = offset + (value ? 4 : 5);
        return true;
    }
    // The value comes from the event, while AddNumber measures the token in the document so that
    // Text can return the number as written.
    bool number_integer(json::number_integer_t value) {
        AddNumber(JsonKind::Integer).integer = value;
        return true;
    }
    bool number_unsigned(json::number_unsigned_t value) {
        AddNumber(JsonKind::Unsigned).unsignedInteger = value;
        return true;
    }
    bool number_float(json::number_float_t value, json::string_t const &) {
        AddNumber(JsonKind::Real).real = value;
        return true;
    }
    // value is already decoded by nlohmann, and ReadText sets node.length to its size. Only when
    // the token holds escapes does ReadText move it into m_decoded for node.decoded to index;
    // otherwise Text reads the raw bytes.
    bool string(json::string_t &value) {
        std::uint32_t const offset = NextToken();
        JsonNode &node = Add(JsonKind::String, offset);
        std::uint32_t decoded = 0;
        if (ReadText(offset, value, node.length, decoded)) {
            node.flags |= JsonNode::sm_textDecoded;
            node.decoded = decoded;
        }
        return true;
    }
    bool binary(json::binary_t &) { return true; }
    bool start_object(std::size_t) { return StartContainer(JsonKind::Object); }
    bool start_array(std::size_t) { return StartContainer(JsonKind::Array); }
    bool end_object() { return EndContainer(); }
    bool end_array() { return EndContainer(); }
    // A key makes no node. Its offset, length and decoded index wait in the m_key fields until Add
    // attaches them to the member's value. m_hasKey stays set afterwards, which is why
    // PendingPointer also compares offsets.
    bool key(json::string_t &value) {
        std::uint32_t const offset = NextToken();
        m_keyOffset = offset;
        m_hasKey = true;
        m_keyDecoded = ReadText(offset, value, m_keyLength, m_keyDecodedIndex);
        return true;
    }
    // Fail throws, so this handler never returns to the parser.
    bool parse_error(std::size_t position, std::string const &, nlohmann::detail::exception const &error) {
        // position counts the characters read, the offending one included:
        // the last character of the offending token, or one past it.
        std::size_t offset = position > 0 ? position - 1 : 0;
        std::string message = error.what();
        // A character that a string may not hold is itself the place; any
        // other error is placed at the first character of its token.
        if (message.find("invalid string") == std::string::npos)
            offset = OffendingTokenStart(offset);
        // "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error while
        // parsing value - unexpected ']'; expected '[', '{', or a literal"
        if (auto const column = message.find("column "); column != std::string::npos) {
            if (auto const colon = message.find(": ", column); colon != std::string::npos)
                message.erase(0, colon + 2);
        } else if (auto const bracket = message.find("] "); bracket != std::string::npos) {
            message.erase(0, bracket + 2);
        }
        // Tracing the example: the text after "column 4: " loses "syntax error while parsing value
        // - ". The split below then leaves "unexpected ']'" as the problem and "'[', '{', or a
        // literal" as what was expected.
        if (auto const dash = message.find(" - "); dash != std::string::npos)
            message.erase(0, dash + 3);
        std::string expected;
        if (auto const split = message.find("; expected "); split != std::string::npos) {
            expected = message.substr(split + 11);
            message.erase(split);
        }
        // A message that still opens with "syntax error", or is empty, gets a prefix so it reads
        // on its own.
        if (message.rfind("syntax error", 0) == 0 || message.empty())
            message = "malformed JSON: " + message;
        Fail(offset, Kind::Syntax, std::move(message), std::move(expected));
    }

private:
    // Used both to measure number tokens and, in TokenEnd, to tell a number from a literal by its
    // first character.
    static bool IsNumberCharacter(char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    }

    static bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    // The end of the token that starts at p. A number or a literal spans the
    // character after it too: the parser reads one past its end to find it.
    std::size_t TokenEnd(std::size_t p) const {
        char const c = m_begin[p];
        // A string ends after its closing quote, skipping the character after each backslash. An
        // unterminated one runs to the end.
        if (c == '"') {
            for (std::size_t q = p + 1; q < m_size; ++q) {
                if (m_begin[q] == '\\')
                    ++q;
                else if (m_begin[q] == '"')
                    return q + 1;
            }
            return m_size;
        }
        bool const number = IsNumberCharacter(c);
        bool const literal = c >= 'a' && c <= 'z';
        // Any other byte (a bracket, brace, comma or colon) is a token of its own.
        if (!number && !literal)
            return p + 1;
        std::size_t q = p + 1;
        while (q < m_size && (number ? IsNumberCharacter(m_begin[q]) : m_begin[q] >= 'a' && m_begin[q] <= 'z'))
            ++q;
        // Example: for "12]" starting at p, q stops at the ']' at p+2, and p+3 is returned, so a
        // stop at that ']' still falls inside the number.
        return q + 1;
    }

    // The first character of the token holding the byte where the parser
    // stopped, found by walking the tokens after the last value read (a
    // separator, at most, lies between).
    std::size_t OffendingTokenStart(std::size_t stop) const {
        // Example: in "[1, ]" m_lastEnd is 2 after the 1. The ',' is a one-byte token ending at 3,
        // the blank is skipped, and the stop at 4 is returned.
        std::size_t p = m_lastEnd;
        for (;;) {
            while (p < m_size && IsBlank(m_begin[p]))
                ++p;
            // Reaching the stop or the end between tokens yields the stop itself, never a place
            // after it.
            if (p >= m_size || p >= stop)
                return std::min(p, stop);
            std::size_t const end = TokenEnd(p);
            if (stop < end)
                return p;
            p = end;
        }
    }

    // ',' and ':' raise no events, so they are skipped like blanks to land on the next token's
    // first byte.
    std::uint32_t NextToken() {
        std::size_t p = m_lastEnd;
        while (p < m_size) {
            char const c = m_begin[p];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != ',' && c != ':')
                break;
            ++p;
        }
        return static_cast<std::uint32_t>(p);
    }

    // The node count is checked before the append, so a document may hold exactly maxNodes values.
    JsonNode &Add(JsonKind kind, std::uint32_t offset) {
        auto &nodes = m_tree.m_nodes;
        if (nodes.size() >= m_limits.maxNodes)
            Fail(offset, Kind::Limit, "the document has more than " + std::to_string(m_limits.maxNodes) + " values",
                 "a smaller document");
        std::uint32_t const index = static_cast<std::uint32_t>(nodes.size());
        JsonNode &node = nodes.emplace_back();
        node.kind = kind;
        node.offset = offset;
        // Right for a scalar; EndContainer overwrites it for a container once its subtree is
        // complete.
        node.next = index + 1;
        if (m_stack.empty()) {
            // Only the root has no parent; the builder's stack is empty only before the first
            // container opens.
            node.parent = JsonTree::sm_none;
        } else {
            node.parent = m_stack.back();
            JsonNode &parent = nodes[node.parent];
            // parent.length counts the values added so far and is checked before the increment, so
            // a container may hold exactly maxContainerSize values.
            if (parent.length >= m_limits.maxContainerSize)
                Fail(offset, Kind::Limit,
                     std::string(parent.kind == JsonKind::Array ? "an array" : "an object") + " holds more than " +
                         std::to_string(m_limits.maxContainerSize) + " values",
                     "a shorter one");
            ++parent.length;
            if (parent.kind == JsonKind::Object) {
                node.keyLength = m_keyLength;
                node.keyOffset = m_keyOffset;
                if (m_keyDecoded) {
                    node.flags |= JsonNode::sm_keyDecoded;
                    // Pairs are added in increasing node order, which keeps m_decodedKeys sorted
                    // for the lower_bound in DecodedKey.
                    m_tree.m_decodedKeys.emplace_back(index, m_keyDecodedIndex);
                }
            }
        }
        // The reference is valid only until the next emplace_back into m_nodes.
        return node;
    }

    JsonNode &AddNumber(JsonKind kind) {
        std::uint32_t const offset = NextToken();
        std::size_t end = offset;
        while (end < m_size && IsNumberCharacter(m_begin[end]))
            ++end;
        JsonNode &node = Add(kind, offset);
        // The token's byte count, not a decoded length; m_lastEnd goes to its end, not one past
        // it.
        node.length = static_cast<std::uint32_t>(end - offset);
        m_lastEnd = end;
        return node;
    }

    // Finds the end of the string token at offset; true (with the index of a
    // decoded copy) when it holds escapes, false when its bytes in the
    // document are its text.
    bool ReadText(std::uint32_t offset, json::string_t &decoded, std::uint32_t &length, std::uint32_t &index) {
        // The decoded size is recorded even for escaped strings, as the node's length.
        length = static_cast<std::uint32_t>(decoded.size());
        // Without a backslash the raw text is the decoded one, and the quote
        // right after it ends the string (an unescaped quote cannot occur inside).
        char const *const raw = m_begin + offset + 1;
        std::size_t const size = decoded.size();
        // Example: "ab" at offset 10 has raw at 11 and size 2. With a quote at 13 and no
        // backslash, m_lastEnd becomes 14 and the document bytes serve as the text.
        if (offset + 1 + size < m_size && raw[size] == '"' && std::memchr(raw, '\\', size) == nullptr) {
            m_lastEnd = offset + 2 + size;
            return false;
        }
        // With escapes the raw token is longer than its text, so its end is found by walking
        // bytes, two at a time at each backslash.
        std::size_t p = offset + 1;
        for (;;) {
            char const c = m_begin[p];
            if (c == '"')
                break;
            p += c == '\\' ? 2 : 1;
        }
        m_lastEnd = p + 1;
        index = static_cast<std::uint32_t>(m_tree.m_decoded.size());
        m_tree.m_decoded.push_back(std::move(decoded));
        return true;
    }

    bool StartContainer(JsonKind kind) {
        std::uint32_t const offset = NextToken();
        // The stack size is checked before the push, so up to maxDepth containers may be open at
        // once.
        if (m_stack.size() >= m_limits.maxDepth)
            Fail(offset, Kind::Limit, "values nest more than " + std::to_string(m_limits.maxDepth) + " levels deep",
                 "a flatter document");
        Add(kind, offset);
        // The container just added is the last node; pushing it makes it the parent of the values
        // that follow.
        m_stack.push_back(static_cast<std::uint32_t>(m_tree.m_nodes.size() - 1));
        m_lastEnd = offset + 1;
        return true;
    }

    bool EndContainer() {
        std::uint32_t const offset = NextToken();
        // The node count now is the first index after the subtree. Example: for [1,2] the nodes
        // are 0, 1 and 2, and node 0 gets next 3.
        m_tree.m_nodes[m_stack.back()].next = static_cast<std::uint32_t>(m_tree.m_nodes.size());
        m_stack.pop_back();
        m_lastEnd = offset + 1;
        return true;
    }

    // The pointer of the place the parser was at: the open container and the
    // member or element being read.
    std::string PendingPointer() const {
        // Nothing is open before the first container, so the pointer is the root's.
        if (m_stack.empty())
            return {};
        std::uint32_t const container = m_stack.back();
        std::string pointer = m_tree.Pointer(container);
        JsonNode const &node = m_tree.m_nodes[container];
        // An array's length counts the elements already added, so it is the index of the element
        // being read. Example: an error inside {"a":[1,x gives "/a/1".
        if (node.kind == JsonKind::Array)
            AppendPointerToken(pointer, std::to_string(node.length));
        else if (m_hasKey && m_keyOffset > node.offset)
            AppendPointerToken(pointer, PendingKey());
        return pointer;
    }

    std::string_view PendingKey() const {
        if (m_keyDecoded)
            return m_tree.m_decoded[m_keyDecodedIndex];
        // A key without escapes is its raw bytes between the quotes.
        return std::string_view(m_begin + m_keyOffset + 1, m_keyLength);
    }

    [[noreturn]] void Fail(std::size_t offset, Kind kind, std::string problem, std::string expected) const {
        // Place and pointer are both taken at the moment of the throw, from the builder's current
        // state.
        TextPlace const place = PlaceOfOffset(m_tree.m_document, offset);
        throw StyleDocumentError(kind, m_tree.m_documentName, place.line, place.column, offset, PendingPointer(),
                                 std::move(problem), std::move(expected));
    }

    JsonTree &m_tree;
    JsonLimits const &m_limits;
    char const *m_begin = nullptr;
    std::size_t m_size = 0;
    std::size_t m_lastEnd = 0;
    // Indices of the open containers, innermost last.
    std::vector<std::uint32_t> m_stack;
    bool m_hasKey = false;
    bool m_keyDecoded = false;
    std::uint32_t m_keyLength = 0;
    std::uint32_t m_keyOffset = 0;
    std::uint32_t m_keyDecodedIndex = 0;
};

JsonTree::JsonTree(std::string_view document, std::string documentName, JsonLimits const &limits,
                   JsonReading reading)
    : m_document(document), m_documentName(std::move(documentName)) {
    if (document.size() > limits.maxDocumentBytes)
        throw StyleDocumentError(Kind::Limit, m_documentName, 1, 1, 0, std::string(),
                                 "the document has " + std::to_string(document.size()) + " bytes",
                                 "at most " + std::to_string(limits.maxDocumentBytes) + " bytes");
    // A compact document has about one value per 8 bytes.
    m_nodes.reserve(std::min(limits.maxNodes, document.size() / 8 + 16));
    // nlohmann reads a NUL byte as the end of the input, which would let
    // anything after it pass unread.
    if (void const *nul = std::memchr(document.data(), '\0', document.size())) {
        std::size_t const offset = static_cast<std::size_t>(static_cast<char const *>(nul) - document.data());
        TextPlace const place = PlaceOfOffset(document, offset);
        throw StyleDocumentError(Kind::Syntax, m_documentName, place.line, place.column, offset, std::string(),
                                 "a NUL byte", "JSON text, which holds none (write \\u0000 inside a string)");
    }
    // The builder appends to the same vectors, so anything ReadFast left must be cleared; the
    // reserved room is kept.
    if (reading == JsonReading::Fast) {
        if (ReadFast(limits)) {
            m_readFast = true;
            return;
        }
        m_nodes.clear();
        m_decoded.clear();
        m_decodedKeys.clear();
    }
    JsonTreeBuilder builder(*this, limits);
    // Every error throws from a handler, so returning here means the tree is complete.
    nlohmann::json::sax_parse(document.begin(), document.end(), &builder);
}

std::string JsonTree::Pointer(std::uint32_t node) const {
    std::vector<std::uint32_t> path;
    // Collects the path from the node up to, but not including, the root, then emits tokens root
    // first.
    for (std::uint32_t n = node; n != sm_none && m_nodes[n].parent != sm_none; n = m_nodes[n].parent)
        path.push_back(n);
    std::string pointer;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        JsonNode const &child = m_nodes[*it];
        JsonNode const &parent = m_nodes[child.parent];
        if (parent.kind == JsonKind::Object) {
            AppendPointerToken(pointer, Key(*it));
        } else {
            std::uint32_t index = 0;
            // An element's index is found by hopping over earlier siblings' subtrees through next.
            // Example: in [[1],5] node 3 is reached from 1 in one hop, giving "/1".
            for (std::uint32_t sibling = child.parent + 1; sibling != *it; sibling = m_nodes[sibling].next)
                ++index;
            AppendPointerToken(pointer, std::to_string(index));
        }
    }
    return pointer;
}

void JsonTree::Fail(std::uint32_t node, StyleDocumentError::Kind kind, std::string problem,
                    std::string expected) const {
    // The place is the value's first byte; FailAtKey below places a member at its key instead.
    std::size_t const offset = m_nodes[node].offset;
    TextPlace const place = PlaceOfOffset(m_document, offset);
    throw StyleDocumentError(kind, m_documentName, place.line, place.column, offset, Pointer(node),
                             std::move(problem), std::move(expected));
}

std::string_view JsonTree::DecodedKey(std::uint32_t node) const {
    // Called only when a node's key is flagged as decoded, so an entry for the node is expected.
    auto const found = std::lower_bound(m_decodedKeys.begin(), m_decodedKeys.end(),
                                        std::pair<std::uint32_t, std::uint32_t>(node, 0));
    return m_decoded[found->second];
}

std::string_view JsonTree::Text(std::uint32_t node) const {
    JsonNode const &value = m_nodes[node];
    if (value.kind == JsonKind::String) {
        if ((value.flags & JsonNode::sm_textDecoded) != 0)
            return m_decoded[value.decoded];
        // The string's bytes start one past its opening quote.
        return m_document.substr(value.offset + 1, value.length);
    }
    if (value.kind == JsonKind::Integer || value.kind == JsonKind::Unsigned || value.kind == JsonKind::Real)
        return m_document.substr(value.offset, value.length);
    // Null, booleans and containers have no text.
    return {};
}

void JsonTree::FailAtKey(std::uint32_t node, StyleDocumentError::Kind kind, std::string problem,
                         std::string expected) const {
    // Only members of an object have a key; the root and array elements are placed at their value.
    bool const hasKey = m_nodes[node].parent != sm_none && m_nodes[m_nodes[node].parent].kind == JsonKind::Object;
    std::size_t const offset = hasKey ? m_nodes[node].keyOffset : m_nodes[node].offset;
    TextPlace const place = PlaceOfOffset(m_document, offset);
    throw StyleDocumentError(kind, m_documentName, place.line, place.column, offset, Pointer(node),
                             std::move(problem), std::move(expected));
}

} // namespace lumstylemodel::io::detail

namespace lumstylemodel::io::detail {

std::string JsonTree::DescribeDifference(JsonTree const &a, JsonTree const &b) {
    // Nodes are compared in order, and the first difference found is the one described.
    if (a.GetNodeCount() != b.GetNodeCount())
        return std::to_string(a.GetNodeCount()) + " values against " + std::to_string(b.GetNodeCount());
    for (std::uint32_t i = 0; i < a.GetNodeCount(); ++i) {
        JsonNode const &x = a[i];
        JsonNode const &y = b[i];
        auto const differs = [&](char const *what) {
            return "value " + std::to_string(i) + " (" + a.Pointer(i) + "): the " + what + " differs";
        };
        if (x.kind != y.kind)
            return differs("kind");
        if (x.offset != y.offset || x.keyOffset != y.keyOffset)
            return differs("place");
        if (x.length != y.length || x.parent != y.parent || x.next != y.next)
            return differs("structure");
        if (x.flags != y.flags || a.Key(i) != b.Key(i) || a.Text(i) != b.Text(i))
            return differs("text");
        // Numbers of any kind are compared by the union's 64-bit pattern through unsignedInteger.
        // Strings, null and containers are covered by the text and structure checks above.
        bool const sameValue = x.kind == JsonKind::Boolean ? x.boolean == y.boolean
                               : x.kind == JsonKind::Integer || x.kind == JsonKind::Unsigned || x.kind == JsonKind::Real
                                   ? x.unsignedInteger == y.unsignedInteger
                                   : true;
        if (!sameValue)
            return differs("value");
    }
    return {};
}

} // namespace lumstylemodel::io::detail
