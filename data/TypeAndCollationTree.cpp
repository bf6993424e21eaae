/*
 * Records the data type of each bucket of a multi-bucket key, plus the collation of each string,
 * as a tree. It can render that tree as text, put its collations onto another key, or test a key
 * against it. The constructor builds m_root through TreeBuilder, which goes depth first and
 * descends into tuples. The other public methods pair the key's buckets with m_root by position.
 */
#include <lumstylemodel/TypeAndCollationTree.h>
#include <lumstylemodel/foundation/Errors.h>

#include <array>
#include <string_view>

namespace {

char const s_sourceUnit[] = "main/data/TypeAndCollationTree";

// Texts that stand for a missing or aggregated value rather than a string.
constexpr std::array<std::u16string_view, 9> s_markerTexts = {
    u"%null%",   u"%all%",   u"%wildcard%",    u"%skipped%", u"%no-access%",
    u"%ragged%", u"%error%", u"%many-values%", u"%missing%",
};

// A string counts as having no usable collation when the value is special, the text is empty, or
// the text equals one of the markers. Only texts that start with '%' are checked against the
// markers, so "%nulls%" is still usable while "%null%" is not.
bool HasUsableCollation(DataValue const &value) {
    if (value.IsSpecial())
        return false;
    std::u16string_view const text = value.GetString();
    if (text.empty())
        return false;
    if (text.front() != u'%')
        return true;
    for (std::u16string_view marker : s_markerTexts)
        if (text == marker)
            return false;
    return true;
}

// The backslash is a delimiter too, so the escape character is itself escaped and the rendering
// can be read back without ambiguity.
constexpr std::u16string_view s_renderingDelimiters = u"[](),\\";

struct TreeBuilder {
    bool hasStrings = false;
    bool hasUndefinedCollations = false;

    // Appends the nodes of values to nodes, stopping at the first undefined collation.
    void AddNodes(std::vector<DataValue> const &values, std::vector<TypeAndCollation> &nodes) {
        for (DataValue const &value : values) {
            TypeAndCollation node = MakeNode(value);
            // The flag is checked after MakeNode returns, so the node that holds the first
            // undefined collation is thrown away. The flag stays set, so every enclosing AddNodes
            // call returns too, and m_root keeps only the buckets completed before that one.
            if (hasUndefinedCollations)
                return;
            nodes.push_back(std::move(node));
        }
    }

    TypeAndCollation MakeNode(DataValue const &value) {
        TypeAndCollation node;
        node.type = value.GetDataType();
        if (node.type == DataTypeTuple) {
            AddNodes(value.GetTuple()->GetValues(), node.tuple);
        } else if (node.type == DataTypeString) {
            hasStrings = true;
            if (HasUsableCollation(value))
                node.collation = value.GetCollation();
            else
                hasUndefinedCollations = true;
        }
        return node;
    }
};

// Marks the characters that delimit the rendering, so that a name never
// reads as structure.
void AppendEscaped(TString const &name, TString &out) {
    std::u16string_view const text = name;
    // Names with no delimiter are appended as they are, with no copy.
    if (text.find_first_of(s_renderingDelimiters) == std::u16string_view::npos) {
        out += name;
        return;
    }
    std::u16string escaped;
    escaped.reserve(text.size() * 2);
    // Each delimiter gets a backslash in front of it, so "a(b" becomes a\(b and "x\y" becomes
    // x\\y.
    for (char16_t c : text) {
        if (s_renderingDelimiters.find(c) != std::u16string_view::npos)
            escaped += u'\\';
        escaped += c;
    }
    out += TString(std::move(escaped));
}

void Render(std::vector<TypeAndCollation> const &nodes, TString &out) {
    bool first = true;
    for (TypeAndCollation const &node : nodes) {
        if (!first)
            out += u",";
        first = false;
        if (node.type == DataTypeString) {
            AppendEscaped(node.collation.GetName(), out);
        } else if (node.type == DataTypeTuple) {
            out += u"(";
            Render(node.tuple, out);
            out += u")";
        } else {
            out += DataValue::DataTypeToString(node.type);
        }
    }
}

DataValue Recollate(DataValue const &value, TypeAndCollation const &node) {
    if (value.IsSpecial())
        return value;
    // A string gets the node's collation, or a default Collation when the node at that position is
    // not a string.
    if (value.GetDataType() == DataTypeString)
        return DataValue(node.type == DataTypeString ? node.collation : Collation(), value.GetString());
    if (value.GetDataType() != DataTypeTuple)
        return value;

    Tuple const &tuple = *value.GetTuple();
    // A tuple must have exactly as many elements as the node has children. A mismatch is treated
    // as a logic error, not a mismatch result.
    if (tuple.GetSize() != node.tuple.size())
        ThrowLogicException(s_sourceUnit, 89, "dv.GetTuple()->GetSize() == typeAndCollation.tuple.size()",
                            LumoraError::MakeError(0x5C2E91A7, u"LogicException_LogicAssert_0x5C2E91A7"));
    std::vector<DataValue> elements;
    elements.reserve(node.tuple.size());
    for (std::size_t i = 0; i < node.tuple.size(); ++i)
        elements.push_back(Recollate(tuple.GetValues()[i], node.tuple[i]));
    return DataValue(MakeRefCnt<Tuple>(std::move(elements)));
}

bool Matches(DataValue const &value, TypeAndCollation const &node) {
    if (value.GetDataType() != node.type)
        return false;
    if (node.type == DataTypeString)
        return HasUsableCollation(value) && value.GetCollation() == node.collation;
    if (node.type != DataTypeTuple)
        return true;
    Tuple const *tuple = value.GetTuple().get();
    if (tuple == nullptr || tuple->GetSize() != node.tuple.size())
        return false;
    for (std::size_t i = 0; i < node.tuple.size(); ++i)
        if (!Matches(tuple->GetValues()[i], node.tuple[i]))
            return false;
    return true;
}

bool FitsShape(DataValue const &value, TypeAndCollation const &node) {
    // Only tuple arity is checked. Special and non-tuple values fit any node, whatever the node's
    // type.
    if (value.IsSpecial() || value.GetDataType() != DataTypeTuple)
        return true;
    Tuple const *tuple = value.GetTuple().get();
    if (tuple == nullptr || tuple->GetSize() != node.tuple.size())
        return false;
    for (std::size_t i = 0; i < node.tuple.size(); ++i)
        if (!FitsShape(tuple->GetValues()[i], node.tuple[i]))
            return false;
    return true;
}

} // namespace

TypeAndCollationTree::TypeAndCollationTree(MultiBucket const &key) {
    TreeBuilder builder;
    // hasStrings can be set even when the walk stops early, because the string that set the flag
    // was seen before the node was dropped.
    builder.AddNodes(key.GetBuckets(), m_root);
    m_hasStrings = builder.hasStrings;
    m_hasUndefinedCollations = builder.hasUndefinedCollations;
}

TString TypeAndCollationTree::ToString() const {
    TString out(u"[");
    Render(m_root, out);
    out += u"]";
    return out;
}

MultiBucket TypeAndCollationTree::ApplyCollations(MultiBucket const &key) const {
    std::vector<DataValue> const &buckets = key.GetBuckets();
    // Unlike MatchesInPlace and HasSameShape, which return false on a bucket count mismatch, this
    // treats the mismatch as a logic error.
    if (buckets.size() != m_root.size())
        ThrowLogicException(s_sourceUnit, 133, "in.GetBuckets().size() == tcTree.m_root.size()",
                            LumoraError::MakeError(0x3B8F0D64, u"LogicException_LogicAssert_0x3B8F0D64"));
    MultiBucket out;
    for (std::size_t i = 0; i < buckets.size(); ++i)
        out.AddBucket(Recollate(buckets[i], m_root[i]));
    return out;
}

bool TypeAndCollationTree::MatchesInPlace(MultiBucket const &key) const {
    std::vector<DataValue> const &buckets = key.GetBuckets();
    if (buckets.size() != m_root.size())
        return false;
    for (std::size_t i = 0; i < buckets.size(); ++i)
        if (!Matches(buckets[i], m_root[i]))
            return false;
    return true;
}

bool TypeAndCollationTree::HasSameShape(MultiBucket const &key) const {
    std::vector<DataValue> const &buckets = key.GetBuckets();
    if (buckets.size() != m_root.size())
        return false;
    for (std::size_t i = 0; i < buckets.size(); ++i)
        if (!FitsShape(buckets[i], m_root[i]))
            return false;
    return true;
}
