/*
 * Implements DataValue, a typed value that pairs a DataType and a Special marker with a variant
 * payload (bool, integer, real, date, collated string or shared Tuple), together with its
 * equality, hashing and text formatting. Factories and constructors set the type and the payload
 * together. Getters read the payload, and fall back to a static or zero value when it holds
 * another alternative. Hash folds -0.0 and every NaN the same way operator== compares them. Tuple
 * checks its nesting depth when it is built, and DataValueFormatter turns any value, specials
 * included, into display text.
 */
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Hash.h>

#include <xxhash.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The reference-returning getters need something to return when the payload holds another
// alternative. These statics live for the whole program, so the references handed out never
// dangle.
TString const s_emptyText;
Collation const s_emptyCollation;
RefCntPtr<Tuple> const s_emptyTuple;

// Hashes the bit pattern of a real after folding the cases that operator== treats as equal. Every
// NaN returns one fixed value, which matches the NaN-equals-NaN rule in operator==.
std::size_t HashOf(double value) {
    if (value == 0.0)
        value = 0.0; // -0.0 equals 0.0, so both must hash alike
    if (std::isnan(value))
        return 0x7FF8;
    return std::hash<std::uint64_t>()(std::bit_cast<std::uint64_t>(value));
}

} // namespace

DataValue::DataValue() = default;

DataValue::DataValue(Collation collation, TString text)
    : m_dataType(DataTypeString), m_special(DataValueTypes::SpecialNone),
      m_payload(StringValue{std::move(text), std::move(collation)}) {}

DataValue::DataValue(RefCntPtr<Tuple> tuple)
    : m_dataType(DataTypeTuple), m_special(DataValueTypes::SpecialNone), m_payload(std::move(tuple)) {}

// A special value carries only the type and the marker, and its payload stays monostate. Two
// specials therefore compare equal when their type and marker match.
DataValue::DataValue(DataValueTypes::Special special, DataType type) : m_dataType(type), m_special(special) {}

DataValue::DataValue(DataType type, Payload payload)
    : m_dataType(type), m_special(DataValueTypes::SpecialNone), m_payload(std::move(payload)) {}

DataValue::DataValue(DataValue const &) = default;
DataValue::DataValue(DataValue &&) noexcept = default;
DataValue &DataValue::operator=(DataValue const &) = default;
DataValue &DataValue::operator=(DataValue &&) noexcept = default;
DataValue::~DataValue() = default;

// Each factory pairs a payload alternative with its DataType. The Payload constructor picks the
// alternative from the argument's C++ type, so MakeInt(5) stores int64 5 under DataTypeInteger.
DataValue DataValue::MakeBool(bool value) { return DataValue(DataTypeBool, Payload(value)); }

DataValue DataValue::MakeInt(std::int64_t value) { return DataValue(DataTypeInteger, Payload(value)); }

DataValue DataValue::MakeReal(double value) { return DataValue(DataTypeReal, Payload(value)); }

DataValue DataValue::MakeDate(int year, int month, int day) {
    return DataValue(DataTypeDate, Payload(Date{year, month, day}));
}

// Gives a name for diagnostics. A value outside the enumeration falls through the switch and
// yields "invalid".
TString DataValue::DataTypeToString(DataType type) {
    switch (type) {
    case DataTypeUnknown: return u"unknown";
    case DataTypeBool: return u"bool";
    case DataTypeString: return u"string";
    case DataTypeInteger: return u"integer";
    case DataTypeReal: return u"real";
    case DataTypeDate: return u"date";
    case DataTypeTuple: return u"tuple";
    case DataTypeDateTime: return u"datetime";
    case DataTypeUnspecified: return u"unspecified";
    }
    return u"invalid";
}

// Returns a reference, not a copy. For a non-string payload it is the shared empty text, and the
// collation and tuple getters below follow the same pattern.
TString const &DataValue::GetString() const {
    auto const *value = std::get_if<StringValue>(&m_payload);
    return value ? value->text : s_emptyText;
}

Collation const &DataValue::GetCollation() const {
    auto const *value = std::get_if<StringValue>(&m_payload);
    return value ? value->collation : s_emptyCollation;
}

RefCntPtr<Tuple> const &DataValue::GetTuple() const {
    auto const *value = std::get_if<RefCntPtr<Tuple>>(&m_payload);
    return value ? *value : s_emptyTuple;
}

// Returns false both for a stored false and for any payload that is not a bool.
bool DataValue::GetBool() const {
    auto const *value = std::get_if<bool>(&m_payload);
    return value && *value;
}

std::int64_t DataValue::GetInt() const {
    auto const *value = std::get_if<std::int64_t>(&m_payload);
    return value ? *value : 0;
}

// A real payload is returned as is; any other payload goes through the integer getter. An integer
// 3 reads as 3.0, and a string or date reads as 0.0.
double DataValue::GetReal() const {
    if (auto const *real = std::get_if<double>(&m_payload))
        return *real;
    return static_cast<double>(GetInt());
}

DataValue::Date DataValue::GetDate() const {
    auto const *value = std::get_if<Date>(&m_payload);
    return value ? *value : Date{};
}

// Two values are equal only when their type, special marker and payload alternative all match. The
// visitor then compares the payloads, whose types are known to agree, so std::get cannot throw.
bool operator==(DataValue const &a, DataValue const &b) {
    if (a.m_dataType != b.m_dataType || a.m_special != b.m_special || a.m_payload.index() != b.m_payload.index())
        return false;
    return std::visit(
        [&b](auto const &left) -> bool {
            using T = std::decay_t<decltype(left)>;
            auto const &right = std::get<T>(b.m_payload);
            if constexpr (std::is_same_v<T, std::monostate>) {
                return true;
            } else if constexpr (std::is_same_v<T, double>) {
                // Unlike plain ==, this treats NaN as equal to NaN, so a NaN value can be found
                // again in a hashed set.
                return left == right || (std::isnan(left) && std::isnan(right));
            } else if constexpr (std::is_same_v<T, DataValue::StringValue>) {
                return left.text == right.text && left.collation == right.collation;
            } else if constexpr (std::is_same_v<T, RefCntPtr<Tuple>>) {
                // The same Tuple object, or two null pointers, counts as equal without looking
                // inside. Otherwise both pointers must be non-null and their element lists equal.
                if (left.get() == right.get())
                    return true;
                return left && right && left->GetValues() == right->GetValues();
            } else {
                return left == right;
            }
        },
        a.m_payload);
}

// Combines the type and marker with a hash of the payload, where the hash is chosen per
// alternative.
std::size_t DataValue::Hash() const {
    unsigned int h = THashCombine32(static_cast<unsigned int>(m_dataType), static_cast<unsigned int>(m_special));
    auto const payload = std::visit(
        [](auto const &value) -> std::size_t {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, double>) {
                return HashOf(value);
            } else if constexpr (std::is_same_v<T, DataValue::Date>) {
                // Weights the date fields before adding them: year 10, month 2, day 3 gives 4000 +
                // 62 + 3 = 4065.
                return static_cast<std::size_t>(value.year) * 400 + static_cast<std::size_t>(value.month) * 31 +
                       static_cast<std::size_t>(value.day);
            } else if constexpr (std::is_same_v<T, DataValue::StringValue>) {
                // XXH3 is several times faster than XXH32 on short texts; the
                // collation's name seeds the text's hash.
                TString const &name = value.collation.GetName();
                // Because the collation name seeds the hash, the same text under two different
                // collation names hashes differently.
                XXH64_hash_t const seed =
                    XXH3_64bits(name.data(), sizeof(char16_t) * static_cast<std::size_t>(name.size()));
                return static_cast<std::size_t>(XXH3_64bits_withSeed(
                    value.text.data(), sizeof(char16_t) * static_cast<std::size_t>(value.text.size()), seed));
            } else if constexpr (std::is_same_v<T, RefCntPtr<Tuple>>) {
                // Folds each element's hash into a running value. A null tuple and an empty tuple
                // both give 0.
                unsigned int folded = 0;
                if (value)
                    for (DataValue const &element : value->GetValues())
                        folded = THashCombine32(static_cast<unsigned int>(element.Hash()), folded);
                return folded;
            } else {
                return std::hash<T>()(value);
            }
        },
        m_payload);
    // Folds the payload hash to 32 bits by XORing its high half into its low half, so
    // 0x0000000100000002 becomes 3. The result is then combined with the type and marker.
    return THashCombine32(static_cast<unsigned int>(payload) ^ static_cast<unsigned int>(payload >> 32), h);
}

// Depth is 1 for a tuple that holds no tuples, and otherwise one more than its deepest inner
// tuple. A tuple holding a depth-2 tuple has depth 3. If the depth exceeds sm_maxDepth, the
// constructor throws before any member is set.
Tuple::Tuple(std::vector<DataValue> values) {
    unsigned int depth = 1;
    for (DataValue const &value : values)
        if (Tuple const *inner = value.GetTuple().get())
            depth = std::max(depth, inner->GetDepth() + 1);
    if (depth > sm_maxDepth)
        ThrowLogicException("main/lumsys/DataValue", 167, "Tuple nesting deeper than Tuple::sm_maxDepth (64)",
                            LumoraError::MakeError(0x2F7C3A91, u"LogicException_LogicAssert_0x2F7C3A91"));
    m_values = std::move(values);
    m_depth = depth;
}

Tuple::~Tuple() = default;

// Folds the hashes of the bucket values in order. With no buckets the hash is 0.
std::size_t MultiBucket::Hash() const {
    unsigned int h = 0;
    for (DataValue const &value : m_buckets)
        h = THashCombine32(static_cast<unsigned int>(value.Hash()), h);
    return h;
}

namespace {

// Writes the shortest text std::to_chars produces for the double, then widens each byte to one
// UTF-16 unit.
TString FormatReal(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    return TString(std::u16string(buffer, end));
}

// Gives the word printed in place of a marked value. SpecialNone and any unknown marker yield
// "%invalid%".
TString SpecialWord(DataValueTypes::Special special) {
    switch (special) {
    case DataValueTypes::SpecialNone: break;
    case DataValueTypes::SpecialUnset: return u"%null%";
    case DataValueTypes::SpecialAll: return u"%all%";
    case DataValueTypes::SpecialWildcard: return u"%wildcard%";
    case DataValueTypes::SpecialSkipped: return u"%skipped%";
    case DataValueTypes::SpecialNoAccess: return u"%noaccess%";
    case DataValueTypes::SpecialRagged: return u"%ragged%";
    case DataValueTypes::SpecialError: return u"%error%";
    case DataValueTypes::SpecialManyValues: return u"%many%";
    case DataValueTypes::SpecialMissing: return u"%missing%";
    }
    return u"%invalid%";
}

} // namespace

// The special check comes before the data type, so a value for which IsSpecial holds prints its
// marker word whatever its type. A tuple prints as "(a,b)": each element is formatted recursively
// with the same options and joined by commas with no spaces. A null tuple prints "()". Unknown,
// datetime and unspecified types print as empty text.
TString DataValueFormatter::Format(DataValue const &value, FormatOptions const &options) {
    if (value.IsSpecial())
        return SpecialWord(value.GetSpecial());
    switch (value.GetDataType()) {
    case DataTypeString: return value.GetString();
    case DataTypeBool: return value.GetBool() ? u"true" : u"false";
    case DataTypeInteger: return TString::number(value.GetInt());
    case DataTypeReal: return FormatReal(value.GetReal());
    case DataTypeDate: {
        auto const date = value.GetDate();
        char buffer[48];
        // Pads the year to at least four digits and the month and day to two. The UTF-16 text is
        // built from the n bytes written.
        int const n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
        return TString(std::u16string(buffer, buffer + n));
    }
    case DataTypeTuple: {
        TString text(u"(");
        if (auto const &tuple = value.GetTuple()) {
            bool first = true;
            for (DataValue const &element : tuple->GetValues()) {
                if (!first)
                    text += u",";
                first = false;
                text += Format(element, options);
            }
        }
        text += u")";
        return text;
    }
    default: return TString();
    }
}
