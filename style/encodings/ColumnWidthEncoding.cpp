/*
 * Stores a default column width with per-column overrides and answers width queries by column
 * index.
 */
#include <lumstylemodel/ColumnWidthEncoding.h>

ColumnWidthEncoding::ColumnWidthEncoding(StyleContext const &styleContext, StyleAttribute attribute)
    : Encoding(styleContext, attribute) {}

ColumnWidthEncoding::ColumnWidthEncoding(ColumnWidthEncoding const &other) = default;

ColumnWidthEncoding::~ColumnWidthEncoding() = default;

Attribute *ColumnWidthEncoding::Clone() const { return new ColumnWidthEncoding(*this); }

void ColumnWidthEncoding::Accept(ConstEncodingVisitor &visitor) const { visitor.VisitColumnWidth(*this); }

void ColumnWidthEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitColumnWidth(*this); }

int ColumnWidthEncoding::GetWidthOverrideOrDefault(unsigned int column) const {
    // With overrides {2: 120} and default 80, column 2 gives 120 and column 5 gives 80; an
    // override equal to the default still counts in equality.
    auto const found = m_widthOverrides.find(column);
    return found == m_widthOverrides.end() ? m_defaultWidth : found->second;
}

bool ColumnWidthEncoding::operator==(ColumnWidthEncoding const &other) const {
    return Attribute::operator==(other) && m_widthOverrides == other.m_widthOverrides &&
           m_defaultWidth == other.m_defaultWidth;
}
