// Typed reading of a JsonTree: each accessor checks the JSON type and the
// range of a value and raises a StyleDocumentError at the value when it does
// not fit; ObjectMembers checks an object's keys against the format's list.
//
//   DocumentReader reader(tree);
//   ObjectMembers<2> const layer(reader, node, {"name", "level"}, "a layer");
//   TString name = reader.ReadText(layer.Require(0));
//   int level = reader.ReadInt32(layer.Require(1));
#pragma once

#include "io/JsonTree.h"
#include "io/Words.h"

#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/TString.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace lumstylemodel::io::detail {

class DocumentReader {
public:
    using Kind = StyleDocumentError::Kind;
    static constexpr std::uint32_t sm_none = JsonTree::sm_none;

    explicit DocumentReader(JsonTree const &tree) : m_tree(tree) {}

    JsonTree const &GetTree() const { return m_tree; }
    JsonNode const &operator[](std::uint32_t node) const { return m_tree[node]; }
    std::string_view Key(std::uint32_t node) const { return m_tree.Key(node); }
    std::string_view Text(std::uint32_t node) const { return m_tree.Text(node); }

    [[noreturn]] void Fail(std::uint32_t node, Kind kind, std::string problem, std::string expected) const {
        m_tree.Fail(node, kind, std::move(problem), std::move(expected));
    }
    // A Type error: what the node is, and what was expected instead.
    [[noreturn]] void FailType(std::uint32_t node, std::string_view expected) const;

    void ExpectObject(std::uint32_t node, std::string_view what) const;
    void ExpectArray(std::uint32_t node, std::string_view what) const;

    std::string_view ReadUtf8(std::uint32_t node, std::string_view what = "a string") const;
    TString ReadText(std::uint32_t node, std::string_view what = "a string") const;
    bool ReadBool(std::uint32_t node) const;
    std::int64_t ReadInteger(std::uint32_t node, std::int64_t minimum, std::int64_t maximum) const;
    std::uint64_t ReadUnsigned(std::uint32_t node, std::uint64_t maximum) const;
    std::int32_t ReadInt32(std::uint32_t node) const {
        return static_cast<std::int32_t>(ReadInteger(node, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
    }
    std::uint32_t ReadUInt32(std::uint32_t node) const {
        return static_cast<std::uint32_t>(ReadUnsigned(node, std::numeric_limits<std::uint32_t>::max()));
    }
    // Any JSON number, read exactly from its text (so -0 stays negative), or
    // one of the strings "nan", "inf", "-inf".
    double ReadDouble(std::uint32_t node) const;
    // A JSON number within the range of a float, rounded once from its text.
    float ReadFloat(std::uint32_t node) const;
    // "#RRGGBB" or "#RRGGBBAA", hexadecimal digits of either case.
    ColorObject ReadColor(std::uint32_t node) const;
    // A word of the table; an unknown word names the table's words.
    std::int32_t ReadWord(std::uint32_t node, WordTable const &table) const;
    // A word of the table, or any 32-bit integer (for values without a word).
    std::int32_t ReadWordOrInt32(std::uint32_t node, WordTable const &table) const;

    // Every member of `object` is one of the keys (each at most once); the
    // node of each key, or sm_none, is stored in `found`.
    void MatchMembers(std::uint32_t object, std::string_view const *keys, std::size_t keyCount,
                      std::uint32_t *found, std::string_view what) const;

private:
    JsonTree const &m_tree;
};

// The members of one object of the format, by position in its key list.
template <std::size_t N>
class ObjectMembers {
public:
    ObjectMembers(DocumentReader const &reader, std::uint32_t object, std::array<std::string_view, N> const &keys,
                  std::string_view what)
        : m_reader(reader), m_object(object), m_keys(keys), m_what(what) {
        reader.ExpectObject(object, what);
        reader.MatchMembers(object, keys.data(), N, m_found.data(), what);
    }

    std::uint32_t Get(std::size_t index) const { return m_found[index]; }
    bool Has(std::size_t index) const { return m_found[index] != DocumentReader::sm_none; }
    std::uint32_t Require(std::size_t index) const {
        if (!Has(index))
            m_reader.Fail(m_object, StyleDocumentError::Kind::MissingField,
                          std::string(m_what) + " lacks the key \"" + std::string(m_keys[index]) + "\"",
                          "a value under \"" + std::string(m_keys[index]) + "\"");
        return m_found[index];
    }
    std::uint32_t GetObject() const { return m_object; }

private:
    DocumentReader const &m_reader;
    std::uint32_t m_object;
    std::array<std::string_view, N> const &m_keys;
    std::string_view m_what;
    std::array<std::uint32_t, N> m_found;
};

} // namespace lumstylemodel::io::detail
