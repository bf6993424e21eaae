// Names of data fields.
//
//   FieldName sales(u"[Sales]");
//   IndexedFieldName second(sales, 2);
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstddef>
#include <functional>
#include <utility>

// QualifiedName stores a text name alongside a precomputed hash, and operator== checks the hashes
// first, so most unequal names are rejected without comparing text. FieldName only adds
// constructors, one of them implicit from a char16_t literal. IndexedFieldName pairs a field name
// with an unsigned index, but equality is only defined on QualifiedName, so two indexed names that
// differ only in index compare equal. std::hash<FieldName> returns the stored hash, so names work
// as unordered_map keys.
class LUMSTYLEMODEL_API QualifiedName {
public:
    QualifiedName() = default;
    explicit QualifiedName(TString fullValue);
    QualifiedName(QualifiedName const &) = default;
    // The source is left the empty name, hash included.
    QualifiedName(QualifiedName &&other) noexcept
        : m_fullValue(std::exchange(other.m_fullValue, TString())), m_hash(std::exchange(other.m_hash, 0)) {}
    QualifiedName &operator=(QualifiedName const &) = default;
    // Leaves the source empty with hash 0, as the move constructor does, so the rule that every
    // empty name hashes to 0 still holds.
    QualifiedName &operator=(QualifiedName &&other) noexcept {
        if (this != &other) {
            m_fullValue = std::exchange(other.m_fullValue, TString());
            m_hash = std::exchange(other.m_hash, 0);
        }
        return *this;
    }
    virtual ~QualifiedName();

    bool IsEmpty() const { return m_fullValue.IsEmpty(); }
    TString const &GetFullValue() const { return m_fullValue; }
    // Agrees with operator==; computed once at construction. Every empty name
    // hashes to 0, however it was made.
    std::size_t Hash() const { return m_hash; }

    friend bool operator==(QualifiedName const &a, QualifiedName const &b) {
        return a.m_hash == b.m_hash && a.m_fullValue == b.m_fullValue;
    }

private:
    TString m_fullValue;
    std::size_t m_hash = 0;
};

class LUMSTYLEMODEL_API FieldName : public QualifiedName {
public:
    FieldName() = default;
    explicit FieldName(TString fullValue) : QualifiedName(std::move(fullValue)) {}
    // Implicit, so a char16_t literal converts to a FieldName wherever one is expected.
    FieldName(char16_t const *fullValue) : QualifiedName(TString(fullValue)) {}
    ~FieldName() override;
};

class LUMSTYLEMODEL_API IndexedFieldName : public FieldName {
public:
    IndexedFieldName() = default;
    IndexedFieldName(FieldName name, unsigned int index) : FieldName(std::move(name)), m_index(index) {}
    ~IndexedFieldName() override;

    // Returns the base part, so copying the result gives a plain FieldName without the index.
    FieldName const &GetFieldName() const { return *this; }
    unsigned int GetIndex() const { return m_index; }

private:
    unsigned int m_index = 0;
};

template <>
struct std::hash<FieldName> {
    // Agrees with operator== because equal names always carry equal stored hashes.
    std::size_t operator()(FieldName const &name) const noexcept { return name.Hash(); }
};
