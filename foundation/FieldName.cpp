#include <lumstylemodel/foundation/FieldName.h>

QualifiedName::QualifiedName(TString fullValue)
    : m_fullValue(std::move(fullValue)), m_hash(std::hash<TString>()(m_fullValue)) {}

QualifiedName::~QualifiedName() = default;

FieldName::~FieldName() = default;

IndexedFieldName::~IndexedFieldName() = default;
