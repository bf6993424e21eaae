// Column widths: a default width and per-column overrides.
//
//   auto widths = MakeRefCnt<ColumnWidthEncoding>(selector, StyleAttribute(30));
//   widths->SetDefaultWidth(80);
//   widths->SetWidthOverride(3, 120);
//   widths->GetWidthOverrideOrDefault(3);   // 120
//   widths->GetWidthOverrideOrDefault(4);   // 80
#pragma once

#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/Export.h>

#include <unordered_map>

class LUMSTYLEMODEL_API ColumnWidthEncoding : public Encoding {
public:
    ColumnWidthEncoding(StyleContext const &styleContext, StyleAttribute attribute);
    ColumnWidthEncoding(ColumnWidthEncoding const &other);
    ~ColumnWidthEncoding() override;

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeColumnWidth; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;

    void SetDefaultWidth(int width) { m_defaultWidth = width; }
    int GetDefaultWidth() const { return m_defaultWidth; }
    // Inserts or overwrites.
    void SetWidthOverride(unsigned int column, int width) { m_widthOverrides.insert_or_assign(column, width); }
    // An absent column is ignored.
    void ClearWidthOverride(unsigned int column) { m_widthOverrides.erase(column); }
    bool HasWidthOverride(unsigned int column) const { return m_widthOverrides.contains(column); }
    bool HasAnyWidthOverride() const { return !m_widthOverrides.empty(); }
    int GetWidthOverrideOrDefault(unsigned int column) const;
    // Every override by column, in no particular order.
    std::unordered_map<unsigned int, int> const &GetWidthOverrides() const { return m_widthOverrides; }

    // The rule, the overrides (in any order) and the default width; not the collation record.
    bool operator==(ColumnWidthEncoding const &other) const;
    bool operator!=(ColumnWidthEncoding const &other) const { return !(*this == other); }

private:
    std::unordered_map<unsigned int, int> m_widthOverrides;
    int m_defaultWidth = 0;
};
