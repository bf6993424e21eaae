/*
 * Tests DataValue: the default unset marker, equality and hashing across all value kinds, readers
 * that return empty values for the wrong kind, MultiBucket as a hash-map key, display formatting,
 * and the depth limit on nested tuples. Text builds a string value with a collation and Pair
 * builds a two-element tuple. The equality test compares every value with every other value across
 * all groups, so both equal and unequal pairs are checked, and each equal pair must also hash
 * alike.
 */
#include <lumstylemodel/foundation/DataValue.h>

#include <lumstylemodel/foundation/Errors.h>

#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

namespace {

// Text defaults to the "binary" collation; any other collation makes the same characters a
// different value.
DataValue Text(char16_t const *text, char16_t const *collation = u"binary") {
    return DataValue(Collation(collation), text);
}

DataValue Pair(DataValue a, DataValue b) {
    return DataValue(MakeRefCnt<Tuple>(std::vector<DataValue>{std::move(a), std::move(b)}));
}

TEST(DataValueTest, DefaultIsTheUnsetMarker) {
    DataValue const unset;
    EXPECT_EQ(unset.GetSpecial(), DataValueTypes::SpecialUnset);
    EXPECT_EQ(unset.GetDataType(), DataTypeUnknown);
    EXPECT_TRUE(unset.IsSpecial());
    EXPECT_EQ(unset, DataValue::MakeSpecial(DataValueTypes::SpecialUnset, DataTypeUnknown));
    EXPECT_FALSE(DataValue::MakeInt(0).IsSpecial());
}

TEST(DataValueTest, EqualValuesHashAlike) {
    // Each group holds values equal to each other and unequal to every other group.
    std::vector<std::vector<DataValue>> const groups = {
        {Text(u"East"), Text(u"East")},
        {Text(u"East", u"de_DE")},
        {Text(u"east")},
        {DataValue::MakeInt(3), DataValue::MakeInt(3)},
        {DataValue::MakeReal(3.0)},
        {DataValue::MakeReal(0.0), DataValue::MakeReal(-0.0)},
        {DataValue::MakeReal(std::nan("")), DataValue::MakeReal(std::nan(""))},
        {DataValue::MakeBool(true)},
        {DataValue::MakeDate(2026, 12, 12), DataValue::MakeDate(2026, 12, 12)},
        {Pair(Text(u"a"), DataValue::MakeInt(1)), Pair(Text(u"a"), DataValue::MakeInt(1))},
        {Pair(DataValue::MakeInt(1), Text(u"a"))},
        {DataValue(DataValueTypes::SpecialAll, DataTypeString)},
        {DataValue(DataValueTypes::SpecialAll, DataTypeInteger)},
        {DataValue()},
    };
    // These groups show that collation and letter case both count, that integer 3 differs from
    // real 3.0, that 0.0 equals -0.0 and NaN equals NaN, that tuples compare element by element in
    // order, and that special markers differ by data type.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        for (std::size_t j = 0; j < groups.size(); ++j) {
            for (auto const &a : groups[i]) {
                for (auto const &b : groups[j]) {
                    SCOPED_TRACE(testing::Message() << "groups " << i << " and " << j);
                    EXPECT_EQ(a == b, i == j);
                    if (i == j) {
                        EXPECT_EQ(std::hash<DataValue>()(a), std::hash<DataValue>()(b));
                    }
                }
            }
        }
    }
}

TEST(DataValueTest, ReadersOfAnotherKindGiveEmptyValues) {
    DataValue const number = DataValue::MakeInt(7);
    // A string read of an integer gives empty text whose raw buffer still starts with a
    // terminating zero, and a tuple read gives null.
    EXPECT_TRUE(number.GetString().IsEmpty());
    EXPECT_EQ(number.GetStringRaw()[0], 0);
    EXPECT_FALSE(number.GetTuple());
    // An integer read as a real converts to 7.0, while text read as an integer gives 0.
    EXPECT_EQ(number.GetReal(), 7.0);
    EXPECT_EQ(Text(u"x").GetInt(), 0);
    EXPECT_EQ(Text(u"x", u"fr").GetCollation().GetName(), u"fr");
    EXPECT_EQ(DataValue::DataTypeToString(DataTypeTuple), u"tuple");
    // An unknown data type is named "invalid".
    EXPECT_EQ(DataValue::DataTypeToString(DataType(99)), u"invalid");
}

TEST(DataValueTest, MultiBucketsKeyMaps) {
    MultiBucket a;
    a.AddBucket(Text(u"East"));
    a.AddBucket(DataValue::MakeInt(2026));
    // The brace form and AddBucket build equal keys; buckets compare by position, so the same
    // values in another order form a different key.
    MultiBucket b{Text(u"East"), DataValue::MakeInt(2026)};
    MultiBucket reversed{DataValue::MakeInt(2026), Text(u"East")};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == reversed);
    std::unordered_map<MultiBucket, int> map{{a, 1}};
    EXPECT_EQ(map.count(b), 1u);
    EXPECT_EQ(map.count(reversed), 0u);
}

TEST(DataValueFormatterTest, DisplayText) {
    struct Case {
        DataValue value;
        char16_t const *text;
    };
    // Reals print without trailing zeros, so 2.0 becomes "2"; dates print as zero-padded
    // year-month-day; tuples print in parentheses without spaces; and special markers print
    // between percent signs.
    Case const cases[] = {
        {Text(u"East"), u"East"},
        {DataValue::MakeInt(-12), u"-12"},
        {DataValue::MakeReal(0.1), u"0.1"},
        {DataValue::MakeReal(2.0), u"2"},
        {DataValue::MakeBool(false), u"false"},
        {DataValue::MakeDate(2026, 3, 9), u"2026-03-09"},
        {Pair(Text(u"a"), DataValue::MakeInt(1)), u"(a,1)"},
        {DataValue(), u"%null%"},
        {DataValue(DataValueTypes::SpecialAll, DataTypeString), u"%all%"},
        {DataValue(DataValueTypes::SpecialMissing, DataTypeReal), u"%missing%"},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(TString(c.text).ToUtf8());
        EXPECT_EQ(DataValueFormatter::Format(c.value), c.text);
    }
}

// Nesting is bounded where tuples are made: an attempt at depth 10,000 stops
// with an error at the limit, and the deepest tuple that exists hashes,
// compares, formats and is destroyed without exhausting the stack.
TEST(TupleTest, NestingPastTheLimitRaisesWhereTheTupleIsMade) {
    DataValue deepest = Text(u"leaf");
    unsigned int depth = 0;
    int raised = 0;
    auto const wrap = [&deepest](int level) {
        return DataValue(MakeRefCnt<Tuple>(std::vector<DataValue>{deepest, DataValue::MakeInt(level)}));
    };
    // Each level wraps the deepest value so far. Once depth reaches Tuple::sm_maxDepth, every
    // further wrap must raise and leave deepest at the limit, so raised equals 10000 minus
    // sm_maxDepth.
    for (int level = 1; level <= 10000; ++level) {
        if (depth < Tuple::sm_maxDepth) {
            deepest = wrap(level);
            ++depth;
        } else {
            EXPECT_LOGIC_EXCEPTION(wrap(level), "main/lumsys/DataValue", 167, 0x2F7C3A91,
                                   {.name = u"LogicException_LogicAssert_0x2F7C3A91"});
            ++raised;
        }
    }
    EXPECT_EQ(depth, Tuple::sm_maxDepth);
    EXPECT_EQ(raised, 10000 - static_cast<int>(Tuple::sm_maxDepth));
    EXPECT_EQ(deepest.GetTuple()->GetDepth(), Tuple::sm_maxDepth);

    // The copy, the comparison, the hash and both formats each walk the whole chain down to the
    // leaf.
    DataValue const copy = deepest;
    EXPECT_EQ(copy, deepest);
    EXPECT_EQ(copy.Hash(), deepest.Hash());
    TString const text = DataValueFormatter::Format(deepest);
    EXPECT_EQ(text.size(), DataValueFormatter::Format(copy).size());

    // The depth is the longest branch, wherever it is.
    DataValue const flat(MakeRefCnt<Tuple>(std::vector<DataValue>{Text(u"a"), Text(u"b")}));
    // flat is depth 1, so a tuple holding it and deepest would exceed the limit by one and is
    // refused. A null tuple adds no more depth than flat, so the tuple holding both is depth 2.
    EXPECT_EQ(flat.GetTuple()->GetDepth(), 1u);
    EXPECT_LOGIC_EXCEPTION(MakeRefCnt<Tuple>(std::vector<DataValue>{flat, deepest}), "main/lumsys/DataValue", 167,
                           0x2F7C3A91);
    EXPECT_EQ(MakeRefCnt<Tuple>(std::vector<DataValue>{DataValue(RefCntPtr<Tuple>()), flat})->GetDepth(), 2u);
}

} // namespace
