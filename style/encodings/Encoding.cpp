/*
 * Implements the encoding base class, chiefly its collation check for bucket keys.
 * CheckCollationConsistency classifies a key against the recorded collation tree, reserves room in
 * the history, then commits through a noexcept step, so a throw from reserving or from building
 * the log message leaves the recorded tree, string and history unchanged. The first accepted
 * collation is recorded without logging; a later, different one is recorded, logged and reported
 * as false. RestoreCollationRecord loads a saved tree and history, and CheckStoredKeyShape rejects
 * keys whose shape differs from the recorded tree.
 */
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Log.h>

namespace {

void AppendListItem(TString &list, TString const &item, bool first) {
    if (!first)
        list += u",";
    list += item;
}

} // namespace

EncodingVisitor::~EncodingVisitor() = default;
// Default no-op, so visitors that do not handle custom interpolated colors need not override it.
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

// The base encoding accepts every field type and counts as customized; subclasses such as the
// palette and axis encodings override these.
bool Encoding::IsCompatibleWithFieldType(FieldType) const { return true; }

bool Encoding::IsCustomized() const { return true; }

bool Encoding::CheckCollationConsistency(MultiBucket const &key, bool checkOnly) const {
    TypeAndCollationTree tree;
    TString rendering;
    CollationChange const change = ClassifyCollation(key, tree, rendering);
    if (change == CollationChange::None)
        return true;
    // With checkOnly a changed collation is reported without being recorded; a first collation is
    // recorded even then.
    if (change == CollationChange::Changed && checkOnly)
        return false;
    TString historyEntry = PrepareCollationRecord(rendering);
    if (change == CollationChange::First) {
        CommitCollation(tree, rendering, historyEntry);
        return true;
    }
    // The message is built before the commit, while m_collationString still holds the old
    // rendering it reports as the original and before the new rendering is moved away.
    TString const message = MakeCollationChangeMessage(key, rendering);
    CommitCollation(tree, rendering, historyEntry);
    LogCollationChange(message);
    return false;
}

bool Encoding::IsCollationSettled(MultiBucket const &key) const {
    // The key carries exactly the accepted collations, so nothing needs
    // building or rendering.
    return m_noCollationUpdate || key.GetBuckets().empty() ||
           (!m_collationHistory.empty() && m_collationTree.MatchesInPlace(key));
}

Encoding::CollationChange Encoding::ClassifyCollation(MultiBucket const &key, TypeAndCollationTree &tree,
                                                      TString &rendering) const {
    if (IsCollationSettled(key))
        return CollationChange::None;

    tree = TypeAndCollationTree(key);
    // Keys with no strings, or with a collation still undefined, are not tracked and count as no
    // change.
    if (!tree.HasStrings() || tree.HasUndefinedCollations())
        return CollationChange::None;
    rendering = tree.ToString();
    if (m_collationHistory.empty())
        return CollationChange::First;
    // A key whose rendering equals the recorded string is not a change, even though
    // IsCollationSettled did not accept it.
    return rendering == m_collationString ? CollationChange::None : CollationChange::Changed;
}

TString Encoding::PrepareCollationRecord(TString const &rendering) const {
    // Only the reservation can throw here; doing it first keeps CommitCollation's push_back within
    // capacity, as its noexcept requires.
    m_collationHistory.reserve(m_collationHistory.size() + 1);
    return rendering;
}

void Encoding::RestoreCollationRecord(TypeAndCollationTree tree, std::vector<TString> history) {
    // Two states are accepted: nothing at all, or a history whose last entry is the rendering of a
    // tree with strings and no undefined collations; any other pair throws before any member
    // changes.
    bool const empty = history.empty() && tree.GetRoot().empty() && !tree.HasStrings();
    bool const accepted = !history.empty() && tree.HasStrings() && !tree.HasUndefinedCollations() &&
                          tree.ToString() == history.back();
    if (!empty && !accepted)
        ThrowLogicException("main/style/Encoding", 74,
                            "history.empty() ? tree is empty : tree.ToString() == history.back()",
                            LumoraError::MakeError(0x5C2E81B7, u"LogicException_LogicAssert_0x5C2E81B7"));
    // The current string is the newest history entry, the value CommitCollation would have stored.
    TString rendering = history.empty() ? TString() : history.back();
    m_collationTree = std::move(tree);
    m_collationString = std::move(rendering);
    m_collationHistory = std::move(history);
}

void Encoding::CommitCollation(TypeAndCollationTree &tree, TString &rendering, TString &historyEntry) const noexcept {
    m_collationHistory.push_back(std::move(historyEntry)); // within the reserved room
    m_collationTree = std::move(tree);
    m_collationString = std::move(rendering);
}

void Encoding::CheckStoredKeyShape(MultiBucket const &key) const {
    // A mismatch is raised only when updates are enabled and a collation has been recorded; before
    // the first record any shape passes.
    if (m_noCollationUpdate || m_collationHistory.empty() || m_collationTree.HasSameShape(key))
        return;
    ThrowKeyShapeMismatch();
}

void Encoding::ThrowKeyShapeMismatch() {
    ThrowLogicException("main/style/Encoding", 93,
                        "A key of another shape (bucket count, tuple lengths) than the keys the encoding holds",
                        LumoraError::MakeError(0x1E6B5D38, u"LogicException_LogicAssert_0x1E6B5D38"));
}

TString Encoding::MakeCollationChangeMessage(MultiBucket const &key, TString const &rendering) const {
    TString fields;
    for (FieldName const &field : GetFieldNames())
        AppendListItem(fields, field.GetFullValue(), &field == GetFieldNames().data());
    TString values;
    for (DataValue const &value : key.GetBuckets())
        AppendListItem(values, DataValueFormatter::Format(value, DataValueFormatter::FormatOptions()),
                       &value == key.GetBuckets().data());
    // After the change the history has one more entry; the count of changes
    // is its length less one.
    std::size_t const changes = m_collationHistory.size();
    return TFormatString(u"Multiple collations for encoding %1. Original: %2. New: %3. String: %4. Changes: %5")
        .arg(fields, 0, u' ')
        .arg(m_collationString, 0, u' ')
        .arg(rendering, 0, u' ')
        .arg(values, 0, u' ')
        .arg(static_cast<unsigned long long>(changes), 0, 10, u' ')
        .result();
}

// Logged at info level.
void Encoding::LogCollationChange(TString const &message) { LogMessage(TLog::Info, message); }
