#include <lumstylemodel/foundation/FieldName.h>

// The hash is computed once, at construction. An empty name gets 0 instead of being hashed.
QualifiedName::QualifiedName(TString fullValue)
    : m_fullValue(std::move(fullValue)), m_hash(m_fullValue.IsEmpty() ? 0 : std::hash<TString>()(m_fullValue)) {}

QualifiedName::~QualifiedName() = default;

FieldName::~FieldName() = default;

IndexedFieldName::~IndexedFieldName() = default;
