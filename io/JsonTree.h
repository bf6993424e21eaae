// A parsed JSON document as one flat array of nodes in document order, each
// with the byte offset of its first character (and of its key), so readers can
// report the line, column and JSON pointer of any value they reject.
//
//   JsonTree tree(text, "styles.json");               // raises StyleDocumentError on bad JSON
//   for (std::uint32_t m = tree.FirstChild(0); m != JsonTree::sm_none; m = tree.NextSibling(m))
//       tree.Key(m);
//
// Two readers build the same tree. The fast one (simdjson's on-demand parser,
// which finds the structure of the text with SIMD instructions) reads
// documents that are valid and within the limits; at the first doubt (any
// error, an unusual number or escape, a limit reached) the tree is built again
// from the start by the precise one (nlohmann/json's SAX parser), which checks
// the grammar and UTF-8 and places every error. So both accept the same
// documents, build the same nodes and report the same errors. Strings without
// escapes point into the document text, so the tree must not outlive the text.
#pragma once

#include <lumstylemodel/io/StyleDocumentError.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumstylemodel::io::detail {

enum class JsonKind : std::uint8_t { Null, Boolean, Integer, Unsigned, Real, String, Array, Object };

// One value, 40 bytes. Texts stay in the document (a string without escapes
// is its bytes there) and are read through JsonTree::Key and JsonTree::Text.
struct JsonNode {
    static constexpr std::uint8_t sm_keyDecoded = 1;  // the key has escapes: its text is kept aside
    static constexpr std::uint8_t sm_textDecoded = 2; // the string has escapes: `decoded` indexes its text

    union {
        std::int64_t integer;
        std::uint64_t unsignedInteger;
        double real;
        bool boolean;
        std::uint64_t decoded;
    };
    // First byte of the value, and of its key (the opening quote) in an object.
    std::uint32_t offset = 0;
    std::uint32_t keyOffset = 0;
    std::uint32_t keyLength = 0;
    // A string's decoded bytes, a number's token bytes, a container's values.
    std::uint32_t length = 0;
    std::uint32_t parent = 0;
    // The first node after this node's subtree.
    std::uint32_t next = 0;
    JsonKind kind = JsonKind::Null;
    std::uint8_t flags = 0;

    JsonNode() : integer(0) {}
    bool IsContainer() const { return kind == JsonKind::Array || kind == JsonKind::Object; }
};
static_assert(sizeof(JsonNode) == 40);

// Bounds on what a reader accepts, so that no input costs unbounded memory.
struct JsonLimits {
    std::size_t maxDocumentBytes = std::size_t(64) << 20;
    std::size_t maxDepth = 64;
    std::size_t maxNodes = std::size_t(4) << 20;
    std::size_t maxContainerSize = std::size_t(1) << 20;
};

// Which reader builds a tree: the fast one with the precise one behind it
// (the default), or the precise one alone (to compare the two).
enum class JsonReading : std::uint8_t { Fast, Precise };

class JsonTree {
public:
    static constexpr std::uint32_t sm_none = 0xFFFFFFFFu;

    JsonTree(std::string_view document, std::string documentName, JsonLimits const &limits = JsonLimits(),
             JsonReading reading = JsonReading::Fast);
    JsonTree(JsonTree const &) = delete;
    JsonTree &operator=(JsonTree const &) = delete;

    JsonNode const &operator[](std::uint32_t node) const { return m_nodes[node]; }
    std::uint32_t GetNodeCount() const { return static_cast<std::uint32_t>(m_nodes.size()); }
    std::uint32_t FirstChild(std::uint32_t node) const { return m_nodes[node].length != 0 ? node + 1 : sm_none; }
    std::uint32_t NextSibling(std::uint32_t node) const {
        std::uint32_t const parent = m_nodes[node].parent;
        std::uint32_t const next = m_nodes[node].next;
        return parent != sm_none && next < m_nodes[parent].next ? next : sm_none;
    }

    // A member's key (empty for array elements and the root), and a string's
    // decoded text or a number's token.
    std::string_view Key(std::uint32_t node) const {
        JsonNode const &value = m_nodes[node];
        // keyLength is 0 outside objects, and a key without escapes is its bytes.
        if ((value.flags & JsonNode::sm_keyDecoded) == 0)
            return m_document.substr(value.keyOffset + 1, value.keyLength);
        return DecodedKey(node);
    }
    std::string_view Text(std::uint32_t node) const;

    std::string const &GetDocumentName() const { return m_documentName; }
    std::string_view GetDocument() const { return m_document; }
    // The JSON pointer of a node ("" for the root).
    std::string Pointer(std::uint32_t node) const;
    // Whether the fast reader built this tree (false: the precise one did).
    bool IsReadFast() const { return m_readFast; }
    // The first difference between two trees of the same text, node by node
    // (kind, value, places, structure, texts); empty when they are the same.
    static std::string DescribeDifference(JsonTree const &a, JsonTree const &b);

    // Raise a StyleDocumentError at a node's value, or at its key.
    [[noreturn]] void Fail(std::uint32_t node, StyleDocumentError::Kind kind, std::string problem,
                           std::string expected) const;
    [[noreturn]] void FailAtKey(std::uint32_t node, StyleDocumentError::Kind kind, std::string problem,
                                std::string expected) const;

private:
    friend class JsonTreeBuilder;
    friend class FastJsonTreeBuilder;
    // Builds the tree with the fast reader; false (and a tree to discard)
    // when it cannot vouch for the document.
    bool ReadFast(JsonLimits const &limits);
    std::string_view DecodedKey(std::uint32_t node) const;

    std::string_view m_document;
    std::string m_documentName;
    std::vector<JsonNode> m_nodes;
    // Decoded texts of strings and keys that hold escapes (rare), and which
    // node's key is which of them, by node.
    std::vector<std::string> m_decoded;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_decodedKeys;
    bool m_readFast = false;
};

// The 1-based line and column (in characters) of a byte offset.
struct TextPlace {
    std::size_t line;
    std::size_t column;
};
TextPlace PlaceOfOffset(std::string_view document, std::size_t offset);

// Appends a key or index to a JSON pointer, escaping '~' and '/'.
void AppendPointerToken(std::string &pointer, std::string_view token);

} // namespace lumstylemodel::io::detail
