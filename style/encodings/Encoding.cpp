#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/foundation/Log.h>

namespace {

void AppendListItem(TString &list, TString const &item, bool first) {
    if (!first)
        list += u",";
    list += item;
}

} // namespace

EncodingVisitor::~EncodingVisitor() = default;
void EncodingVisitor::VisitCustomInterpolatedColor(CustomInterpolatedColorEncoding &) {}

ConstEncodingVisitor::~ConstEncodingVisitor() = default;
void ConstEncodingVisitor::VisitCustomInterpolatedColor(CustomInterpolatedColorEncoding const &) {}

ColorEncodingVisitor::~ColorEncodingVisitor() = default;
ConstColorEncodingVisitor::~ConstColorEncodingVisitor() = default;

Encoding::Encoding(StyleContext const &styleContext, StyleAttribute attribute) : Attribute(styleContext, attribute) {}

Encoding::~Encoding() = default;

bool Encoding::HasCompatibleType(Encoding *other) {
    // The operands of == are unsequenced; the other encoding must be asked first.
    StyleEncodingType const otherType = other->GetType();
    return otherType == GetType();
}

bool Encoding::IsCompatibleWithFieldType(FieldType) const { return true; }

bool Encoding::IsCustomized() const { return true; }

bool Encoding::CheckCollationConsistency(MultiBucket const &key, bool checkOnly) const {
    TypeAndCollationTree tree;
    TString rendering;
    if (IsCollationConsistent(key, tree, rendering))
        return true;
    if (!checkOnly)
        AcceptCollation(std::move(tree), std::move(rendering), key);
    return false;
}

bool Encoding::IsCollationSettled(MultiBucket const &key) const {
    // The steady state: the key carries exactly the accepted collations, so
    // nothing needs building or rendering.
    return m_noCollationUpdate || key.GetBuckets().empty() ||
           (!m_collationHistory.empty() && m_collationTree.MatchesInPlace(key));
}

bool Encoding::IsCollationConsistent(MultiBucket const &key, TypeAndCollationTree &tree, TString &rendering) const {
    if (IsCollationSettled(key))
        return true;

    tree = TypeAndCollationTree(key);
    if (!tree.HasStrings() || tree.HasUndefinedCollations())
        return true;
    rendering = tree.ToString();
    if (m_collationHistory.empty()) {
        m_collationTree = std::move(tree);
        m_collationString = rendering;
        m_collationHistory.push_back(std::move(rendering));
        return true;
    }
    return rendering == m_collationString;
}

void Encoding::AcceptCollation(TypeAndCollationTree tree, TString rendering, MultiBucket const &key) const {
    m_collationTree = std::move(tree);
    m_collationString = rendering;
    m_collationHistory.push_back(std::move(rendering));

    TString fields;
    for (FieldName const &field : GetFieldNames())
        AppendListItem(fields, field.GetFullValue(), &field == GetFieldNames().data());
    TString values;
    for (DataValue const &value : key.GetBuckets())
        AppendListItem(values, DataValueFormatter::Format(value, DataValueFormatter::FormatOptions()),
                       &value == key.GetBuckets().data());
    std::size_t const count = m_collationHistory.size();
    TString const message =
        TFormatString(u"Multiple collations for encoding %1. Original: %2. New: %3. String: %4. Changes: %5")
            .arg(fields, 0, u' ')
            .arg(m_collationHistory[count - 2], 0, u' ')
            .arg(m_collationString, 0, u' ')
            .arg(values, 0, u' ')
            .arg(static_cast<unsigned long long>(count - 1), 0, 10, u' ')
            .result();
    LogMessage(TLog::Info, message);
}
