// Data values, tuples, multi-buckets and their display text.
//
//   DataValue east(Collation(u"binary"), u"East");
//   DataValue pair(MakeRefCnt<Tuple>(std::vector<DataValue>{east, DataValue::MakeInt(3)}));
//   MultiBucket bucket;
//   bucket.AddBucket(east);
//   DataValueFormatter::Format(pair);   // "(East,3)"
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/RefCnt.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

enum DataType : std::int32_t {
    DataTypeUnknown = 0,
    DataTypeBool = 1,
    DataTypeString = 2,
    DataTypeInteger = 3,
    DataTypeReal = 4,
    DataTypeDate = 5,
    DataTypeTuple = 6,
    DataTypeDateTime = 7,
    DataTypeUnspecified = 8,
};

namespace DataValueTypes {
enum Special : std::int32_t {
    SpecialNone = 0,  // an ordinary value
    SpecialUnset = 1, // the marker of a value that was never given
    SpecialAll = 2,
    SpecialWildcard = 3,
    SpecialSkipped = 4,
    SpecialNoAccess = 5,
    SpecialRagged = 6,
    SpecialError = 7,
    SpecialManyValues = 8,
    SpecialMissing = 9,
};
} // namespace DataValueTypes

// The ordering rules of string values; only the name is compared.
class LUMSTYLEMODEL_API Collation {
public:
    Collation() = default;
    explicit Collation(TString name) : m_name(std::move(name)) {}

    TString const &GetName() const { return m_name; }
    friend bool operator==(Collation const &a, Collation const &b) { return a.m_name == b.m_name; }

private:
    TString m_name;
};

class Tuple;

class LUMSTYLEMODEL_API DataValue {
public:
    struct Date {
        int year = 0;
        int month = 0;
        int day = 0;
        friend bool operator==(Date const &, Date const &) = default;
    };

    // The unset marker: special 1, data type 0.
    DataValue();
    DataValue(Collation collation, TString text);
    explicit DataValue(RefCntPtr<Tuple> tuple);
    DataValue(DataValueTypes::Special special, DataType type);
    DataValue(DataValue const &);
    DataValue(DataValue &&) noexcept;
    DataValue &operator=(DataValue const &);
    DataValue &operator=(DataValue &&) noexcept;
    ~DataValue();

    static DataValue MakeSpecial(DataValueTypes::Special special, DataType type) { return DataValue(special, type); }
    static DataValue MakeBool(bool value);
    static DataValue MakeInt(std::int64_t value);
    static DataValue MakeReal(double value);
    static DataValue MakeDate(int year, int month, int day);

    // "unknown", "bool", "string", "integer", "real", "date", "tuple",
    // "datetime", "unspecified"; any other value gives "invalid".
    static TString DataTypeToString(DataType type);

    DataType GetDataType() const { return m_dataType; }
    DataValueTypes::Special GetSpecial() const { return m_special; }
    bool IsSpecial() const { return m_special != DataValueTypes::SpecialNone; }

    // Each reader gives an empty or zero value when the value is of another kind.
    TString const &GetString() const;
    char16_t const *GetStringRaw() const { return GetString().data(); }
    Collation const &GetCollation() const;
    RefCntPtr<Tuple> const &GetTuple() const;
    bool GetBool() const;
    std::int64_t GetInt() const;
    double GetReal() const;
    Date GetDate() const;

    // Kind, special marker and payload; a string's collation takes part.
    // Real values compare by value, except that NaN equals NaN so that a
    // value can always find itself in a map.
    friend LUMSTYLEMODEL_API bool operator==(DataValue const &a, DataValue const &b);
    std::size_t Hash() const;

private:
    struct StringValue {
        TString text;
        Collation collation;
    };
    using Payload = std::variant<std::monostate, bool, std::int64_t, double, Date, StringValue, RefCntPtr<Tuple>>;

    DataValue(DataType type, Payload payload);

    DataType m_dataType = DataTypeUnknown;
    DataValueTypes::Special m_special = DataValueTypes::SpecialUnset;
    Payload m_payload;
};

template <>
struct std::hash<DataValue> {
    std::size_t operator()(DataValue const &value) const noexcept { return value.Hash(); }
};

// An immutable sequence of values; elements may be tuples themselves. Hashing,
// comparison, formatting and collation trees walk nested tuples recursively,
// so the nesting depth is bounded where a tuple is made: a tuple of plain
// values has depth 1, and one deeper than sm_maxDepth raises LogicException
// 0x2F7C3A91. Every tuple that exists is therefore safe to walk and destroy.
class LUMSTYLEMODEL_API Tuple : public RefCntObject {
public:
    static constexpr unsigned int sm_maxDepth = 64;

    explicit Tuple(std::vector<DataValue> values);

    unsigned int GetSize() const { return static_cast<unsigned int>(m_values.size()); }
    std::vector<DataValue> const &GetValues() const { return m_values; }
    // 1 plus the greatest depth of the tuples among the values.
    unsigned int GetDepth() const { return m_depth; }

protected:
    ~Tuple() override;

private:
    std::vector<DataValue> m_values;
    unsigned int m_depth = 1;
};

// The data values naming one data bucket, one per field.
class LUMSTYLEMODEL_API MultiBucket {
public:
    MultiBucket() = default;
    MultiBucket(std::initializer_list<DataValue> values) : m_buckets(values) {}

    void AddBucket(DataValue const &value) { m_buckets.push_back(value); }
    std::vector<DataValue> const &GetBuckets() const { return m_buckets; }

    friend bool operator==(MultiBucket const &a, MultiBucket const &b) { return a.m_buckets == b.m_buckets; }
    std::size_t Hash() const;

private:
    std::vector<DataValue> m_buckets;
};

template <>
struct std::hash<MultiBucket> {
    std::size_t operator()(MultiBucket const &bucket) const noexcept { return bucket.Hash(); }
};

class LUMSTYLEMODEL_API DataValueFormatter {
public:
    struct FormatOptions {};

    // The display text: a string as it is, a number in decimal (the shortest
    // text that reads back to the same real), a date as YYYY-MM-DD, a tuple as
    // "(a,b)", a boolean as "true"/"false", and a special value as its marker
    // word ("%null%" for unset, "%all%", "%wildcard%", "%skipped%",
    // "%noaccess%", "%ragged%", "%error%", "%many%", "%missing%").
    static TString Format(DataValue const &value, FormatOptions const &options = FormatOptions());
};
