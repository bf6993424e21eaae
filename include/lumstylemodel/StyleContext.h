// The selector of the style model: where in a view a style is wanted, or where
// a rule applies.
//
//   StyleContext query(StyleElementPane, FieldName(u"[Region]"), FieldType(1));
//   query.SetClass(u"highlighted");
//   query == other;   // hashes first, then texts and field names
//
// The class, ID and field-name hashes are refreshed by every setter and kept
// equal to what the texts and list give, so equality tests can compare them
// first. The duplicate index is kept as decimal text in the class, and the
// field axis in the field scope.
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/SelectorEnums.h>
#include <lumstylemodel/foundation/FieldName.h>
#include <lumstylemodel/foundation/TString.h>

#include <vector>

class LUMSTYLEMODEL_API StyleContext {
public:
    explicit StyleContext(StyleElement element);
    StyleContext(StyleElement element, std::vector<FieldName> const &fieldNames, FieldType fieldType);
    StyleContext(StyleElement element, FieldName const &fieldName, FieldType fieldType);
    StyleContext(StyleElement element, FieldName const &fieldName, StyleDataClass dataClass,
                 StylePseudoClass pseudoClass, FieldType fieldType);
    StyleContext(StyleElement element, IndexedFieldName const &fieldName, PaneAxis axis, FieldType fieldType);
    StyleContext(StyleElement element, StyleFieldScope fieldScope);
    StyleContext(StyleElement element, StyleFieldScope fieldScope, StyleDataClass dataClass);

    StyleContext(StyleContext const &) = default;
    // Leave the source without class, ID and field names, its hashes 0 to
    // match; moving a selector onto itself changes nothing.
    StyleContext(StyleContext &&other) noexcept;
    StyleContext &operator=(StyleContext const &) = default;
    StyleContext &operator=(StyleContext &&other) noexcept;
    ~StyleContext();

    bool operator==(StyleContext const &other) const;
    bool operator!=(StyleContext const &other) const { return !(*this == other); }
    bool AreFieldsEqual(StyleContext const &other) const;
    bool IsClassEqual(StyleContext const &other) const {
        return m_classHash == other.m_classHash && m_class == other.m_class;
    }
    bool IsIDEqual(StyleContext const &other) const { return m_idHash == other.m_idHash && m_id == other.m_id; }

    bool IsClassSpecific() const { return !m_class.IsEmpty(); }
    bool IsIDSpecific() const { return !m_id.IsEmpty(); }
    bool IsFieldSpecific() const { return !m_fieldNames.empty(); }

    TString const &GetClass() const { return m_class; }
    TString const &GetID() const { return m_id; }
    unsigned int GetClassHash() const { return m_classHash; }
    unsigned int GetIdHash() const { return m_idHash; }
    unsigned int GetFieldNamesHash() const { return m_fieldNamesHash; }
    std::vector<FieldName> const &GetFieldNames() const { return m_fieldNames; }
    StyleElement GetElement() const { return m_element; }
    StyleDataClass GetDataClass() const { return m_dataClass; }
    StylePseudoClass GetPseudoClass() const { return m_pseudoClass; }
    FieldType GetFieldType() const { return m_fieldType; }
    StyleFieldScope GetFieldScope() const { return m_fieldScope; }
    // Scope 1 reads as axis 2, scope 2 as axis 1, anything else as 0.
    PaneAxis GetFieldAxis() const;
    // The class read as an unsigned decimal number; a class that is not one reads as 0.
    unsigned int GetDuplicateIndex() const;

    void SetClass(TString const &className);
    void SetID(TString const &id);
    // An empty name leaves the selector without fields. The name may be one
    // of the selector's own names.
    void SetFieldName(FieldName const &fieldName);
    // Keeps every name, empty ones included.
    void SetFieldNames(std::vector<FieldName> const &fieldNames);
    void SetElement(StyleElement element) { m_element = element; }
    void SetDataClass(StyleDataClass dataClass) { m_dataClass = dataClass; }
    void SetPseudoClass(StylePseudoClass pseudoClass) { m_pseudoClass = pseudoClass; }
    void SetFieldType(FieldType fieldType) { m_fieldType = fieldType; }
    void SetFieldScope(StyleFieldScope fieldScope) { m_fieldScope = fieldScope; }
    // Axis 2 gives scope 1, axis 1 scope 2, any other axis scope 0.
    void SetFieldAxis(PaneAxis axis);
    // Replaces the class with the index as decimal text.
    void SetDuplicateIndex(unsigned int index);
    // Only on the legend elements 29 and 30; elsewhere nothing changes.
    void SetIDAsLegendType(LegendType::Enum legendType);

    // "legend-color", "legend-shape", "legend-size", "legend-highlight",
    // "legend-map"; None gives the empty text; any other value raises
    // LogicException("Unhandled legend type").
    static TString ConvertLegendTypeToStyleContextID(LegendType::Enum legendType);
    // The exact legend word's type; any other text gives None.
    static LegendType::Enum ConvertStyleContextIDToLegendType(TString const &id);

private:
    TString m_class;
    TString m_id;
    unsigned int m_idHash = 0;
    unsigned int m_classHash = 0;
    std::vector<FieldName> m_fieldNames;
    unsigned int m_fieldNamesHash = 0;
    StyleElement m_element;
    StyleDataClass m_dataClass = StyleDataClass(0);
    StylePseudoClass m_pseudoClass = StylePseudoClass(0);
    FieldType m_fieldType = FieldTypeAny;
    StyleFieldScope m_fieldScope = StyleFieldScope(0);
};
