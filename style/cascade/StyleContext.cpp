/*
 * Holds a style selector or query: an element plus an optional data class, pseudo-class, field
 * type, field scope, class, ID and field names, with a hash kept beside the class, the ID and the
 * field names. Each setter recomputes the matching hash at once, so equality and field checks can
 * compare hashes before strings and vectors. An indexed field's duplicate index is stored as the
 * decimal class text, and its pane axis as the field scope. Legend types map to and from five
 * fixed ID words.
 */
#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Hash.h>

#include <algorithm>
#include <utility>

namespace {

// Hashes the text's bytes at two per code unit, so size() units cover 2 * size() bytes; empty text
// hashes to 0, the same value a moved-from class or ID is left with.
unsigned int TextHash(TString const &text) {
    if (text.IsEmpty())
        return 0;
    return THash32(text.data(), 2ull * static_cast<unsigned long long>(text.size()), 0xDEADBEEFu);
}

// Folds each name's hash into a running value that starts at 0, in list order; an empty list gives
// 0, the hash SetFieldName stores for an empty name.
unsigned int FoldFieldNames(std::vector<FieldName> const &names) {
    unsigned int hash = 0;
    for (FieldName const &name : names)
        hash = THashCombine32(static_cast<unsigned int>(name.Hash()), hash);
    return hash;
}

constexpr char16_t const *s_legendWords[] = {
    u"legend-color", u"legend-shape", u"legend-size", u"legend-highlight", u"legend-map",
};

} // namespace

StyleContext::StyleContext(StyleElement element) : m_element(element) {}

StyleContext::StyleContext(StyleElement element, std::vector<FieldName> const &fieldNames, FieldType fieldType)
    : m_element(element), m_fieldType(fieldType) {
    SetFieldNames(fieldNames);
}

StyleContext::StyleContext(StyleElement element, FieldName const &fieldName, FieldType fieldType)
    : m_element(element), m_fieldType(fieldType) {
    SetFieldName(fieldName);
}

StyleContext::StyleContext(StyleElement element, FieldName const &fieldName, StyleDataClass dataClass,
                           StylePseudoClass pseudoClass, FieldType fieldType)
    : m_element(element), m_dataClass(dataClass), m_pseudoClass(pseudoClass), m_fieldType(fieldType) {
    SetFieldName(fieldName);
}

// Reuses two slots: the duplicate index goes into the class as decimal text and the axis goes into
// the field scope.
StyleContext::StyleContext(StyleElement element, IndexedFieldName const &fieldName, PaneAxis axis, FieldType fieldType)
    : m_element(element), m_fieldType(fieldType) {
    SetFieldName(fieldName.GetFieldName());
    SetDuplicateIndex(fieldName.GetIndex());
    SetFieldAxis(axis);
}

StyleContext::StyleContext(StyleElement element, StyleFieldScope fieldScope)
    : m_element(element), m_fieldScope(fieldScope) {}

StyleContext::StyleContext(StyleElement element, StyleFieldScope fieldScope, StyleDataClass dataClass)
    : m_element(element), m_dataClass(dataClass), m_fieldScope(fieldScope) {}

// Leaves the source with empty strings, zero hashes and no field names, so its hashes still agree
// with its contents; the enum members are copied.
StyleContext::StyleContext(StyleContext &&other) noexcept
    : m_class(std::exchange(other.m_class, TString())), m_id(std::exchange(other.m_id, TString())),
      m_idHash(std::exchange(other.m_idHash, 0)), m_classHash(std::exchange(other.m_classHash, 0)),
      m_fieldNames(std::exchange(other.m_fieldNames, {})), m_fieldNamesHash(std::exchange(other.m_fieldNamesHash, 0)),
      m_element(other.m_element), m_dataClass(other.m_dataClass), m_pseudoClass(other.m_pseudoClass),
      m_fieldType(other.m_fieldType), m_fieldScope(other.m_fieldScope) {}

StyleContext &StyleContext::operator=(StyleContext &&other) noexcept {
    if (this != &other) {
        m_class = std::exchange(other.m_class, TString());
        m_id = std::exchange(other.m_id, TString());
        m_idHash = std::exchange(other.m_idHash, 0);
        m_classHash = std::exchange(other.m_classHash, 0);
        m_fieldNames = std::exchange(other.m_fieldNames, {});
        m_fieldNamesHash = std::exchange(other.m_fieldNamesHash, 0);
        m_element = other.m_element;
        m_dataClass = other.m_dataClass;
        m_pseudoClass = other.m_pseudoClass;
        m_fieldType = other.m_fieldType;
        m_fieldScope = other.m_fieldScope;
    }
    return *this;
}

StyleContext::~StyleContext() = default;

// Scalars and hashes are compared before the strings and the field-name vector, so most unequal
// pairs stop at a cheap compare.
bool StyleContext::operator==(StyleContext const &other) const {
    return m_element == other.m_element && m_dataClass == other.m_dataClass && m_pseudoClass == other.m_pseudoClass &&
           m_fieldType == other.m_fieldType && m_fieldScope == other.m_fieldScope && m_idHash == other.m_idHash &&
           m_fieldNamesHash == other.m_fieldNamesHash && m_classHash == other.m_classHash && m_class == other.m_class &&
           m_id == other.m_id && m_fieldNames == other.m_fieldNames;
}

// Equal lists always give equal hashes, so the hash compare can only reject early; the vector
// compare decides.
bool StyleContext::AreFieldsEqual(StyleContext const &other) const {
    return m_fieldNamesHash == other.m_fieldNamesHash && m_fieldNames == other.m_fieldNames;
}

// Reverse of SetFieldAxis: the two axis scopes map back to their axes, and any other scope gives
// axis 0.
PaneAxis StyleContext::GetFieldAxis() const {
    switch (m_fieldScope) {
    case StyleFieldScopeAxis2: return PaneAxis2;
    case StyleFieldScopeAxis1: return PaneAxis1;
    default: return PaneAxis(0);
    }
}

// Reads back the index that SetDuplicateIndex wrote into the class text; for example index 3 is
// stored as class "3" and read back as 3.
unsigned int StyleContext::GetDuplicateIndex() const { return m_class.toUInt(nullptr, 10); }

void StyleContext::SetClass(TString const &className) {
    m_class = className;
    m_classHash = TextHash(m_class);
}

void StyleContext::SetID(TString const &id) {
    m_id = id;
    m_idHash = TextHash(m_id);
}

void StyleContext::SetFieldName(FieldName const &fieldName) {
    if (fieldName.IsEmpty()) {
        m_fieldNames.clear();
        m_fieldNamesHash = 0;
        return;
    }
    // Built aside, then swapped in: a failed copy leaves the selector as it
    // was, and the name may be one of our own.
    std::vector<FieldName> names{fieldName};
    m_fieldNames.swap(names);
    // Combining the single hash with 0 gives the value FoldFieldNames returns for a one-name list,
    // so AreFieldsEqual treats one name set singly and the same name set as a list alike.
    m_fieldNamesHash = THashCombine32(static_cast<unsigned int>(m_fieldNames.front().Hash()), 0);
}

void StyleContext::SetFieldNames(std::vector<FieldName> const &fieldNames) {
    // Built aside, then swapped in, so that a failed copy changes nothing.
    std::vector<FieldName> names(fieldNames);
    unsigned int const hash = FoldFieldNames(names);
    m_fieldNames.swap(names);
    m_fieldNamesHash = hash;
}

// Any value other than the two axes clears the scope to 0.
void StyleContext::SetFieldAxis(PaneAxis axis) {
    switch (axis) {
    case PaneAxis2: m_fieldScope = StyleFieldScopeAxis2; break;
    case PaneAxis1: m_fieldScope = StyleFieldScopeAxis1; break;
    default: m_fieldScope = StyleFieldScope(0); break;
    }
}

void StyleContext::SetDuplicateIndex(unsigned int index) { SetClass(TString::number(index, 10, 0)); }

// Only legend and legend-body elements take a legend ID; for any other element the call leaves the
// ID unchanged.
void StyleContext::SetIDAsLegendType(LegendType::Enum legendType) {
    if (m_element == StyleElementLegend || m_element == StyleElementLegendBody)
        SetID(ConvertLegendTypeToStyleContextID(legendType));
}

TString StyleContext::ConvertLegendTypeToStyleContextID(LegendType::Enum legendType) {
    // The words are indexed by enum value, as the reverse lookup below returns LegendType::Enum(i)
    // for word i; None gives an empty ID and any other value throws.
    if (legendType >= LegendType::Color && legendType <= LegendType::Map)
        return s_legendWords[legendType];
    if (legendType == LegendType::None)
        return TString();
    ThrowLogicException("main/style/StyleContext", 308, "Unhandled legend type");
}

LegendType::Enum StyleContext::ConvertStyleContextIDToLegendType(TString const &id) {
    // Linear scan of the five words; text that matches none of them gives None.
    for (int i = 0; i < 5; ++i)
        if (id == s_legendWords[i])
            return LegendType::Enum(i);
    return LegendType::None;
}
