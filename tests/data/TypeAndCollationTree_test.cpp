/*
 * Tests TypeAndCollationTree, which is built from a MultiBucket key and records the type or string
 * collation at each position, including positions inside nested tuples. The tests cover the
 * bracketed rendering from ToString and its escaping, and how marker, empty or special strings
 * stop the build and mark collations as undefined. They also cover the checks that
 * ApplyCollations, MatchesInPlace and HasSameShape make when a second key is set against a tree
 * built from the first. Failures are expected as LogicException, with a source path, a line and an
 * id checked through EXPECT_LOGIC_EXCEPTION.
 */
#include <lumstylemodel/TypeAndCollationTree.h>
#include <lumstylemodel/foundation/Errors.h>

#include "support/DataKeys.h"
#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testkeys::Str;
using testkeys::Tup;

std::string Utf8(TString const &text) { return text.ToUtf8(); }

// Each bucket renders as its string's collation name or its type word, tuples appear in
// parentheses and the whole key in brackets. A special value renders as its data type, for example
// integer.
TEST(TypeAndCollationTree, RendersTypesAndCollationNames) {
    struct Case {
        char const *name;
        MultiBucket key;
        char const *rendering;
    };
    Case const cases[] = {
        {"empty", MultiBucket(), "[]"},
        {"mixed", MultiBucket{Str(u"a", u"en"), DataValue::MakeInt(3), Tup({Str(u"b", u"de"), Str(u"c", u"fr")})},
         "[en,integer,(de,fr)]"},
        {"numbers and dates", MultiBucket{DataValue::MakeReal(1.5), DataValue::MakeDate(2020, 1, 2)}, "[real,date]"},
        {"special non-string", MultiBucket{DataValue::MakeSpecial(DataValueTypes::SpecialAll, DataTypeInteger)},
         "[integer]"},
        {"nested tuple", MultiBucket{Tup({Tup({Str(u"x", u"sv")}), DataValue::MakeBool(true)})}, "[((sv),bool)]"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8(TypeAndCollationTree(c.key).ToString()), c.rendering);
    }
}

// Root size shows where the build stopped. In "marker text", '%null%' follows one integer, so the
// root keeps only that one bucket and HasUndefinedCollations is true. '%foo%' is no marker and
// builds fully. A marker deep in the second bucket's tuple leaves only the first bucket in the
// root.
TEST(TypeAndCollationTree, UnusableStringStopsTheWholeBuild) {
    struct Case {
        char const *name;
        MultiBucket key;
        bool hasStrings;
        bool undefined;
        std::size_t rootSize;
    };
    // A special value of string type counts as a string but makes collations undefined, as an
    // empty string does.
    DataValue const specialString = DataValue::MakeSpecial(DataValueTypes::SpecialMissing, DataTypeString);
    Case const cases[] = {
        {"numbers only", MultiBucket{DataValue::MakeInt(1), DataValue::MakeReal(2)}, false, false, 2},
        {"usable string", MultiBucket{DataValue::MakeInt(1), Str(u"a")}, true, false, 2},
        {"percent text that is no marker", MultiBucket{Str(u"%foo%")}, true, false, 1},
        {"marker text", MultiBucket{DataValue::MakeInt(1), Str(u"%null%"), Str(u"b")}, true, true, 1},
        {"other marker", MultiBucket{Str(u"%no-access%")}, true, true, 0},
        {"empty text", MultiBucket{Str(u"")}, true, true, 0},
        {"special string", MultiBucket{specialString}, true, true, 0},
        {"deep in a tuple", MultiBucket{Str(u"a"), Tup({Str(u"b"), Tup({Str(u"%error%")})}), Str(u"c")}, true, true, 1},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        TypeAndCollationTree const tree(c.key);
        EXPECT_EQ(tree.HasStrings(), c.hasStrings);
        EXPECT_EQ(tree.HasUndefinedCollations(), c.undefined);
        EXPECT_EQ(tree.GetRoot().size(), c.rootSize);
    }
}

// A null tuple pointer fails inside RefCntPtr while the tree is built. Applying a key that holds
// one to a built tree also throws LogicException.
TEST(TypeAndCollationTree, NullTupleRaisesWhileBuildingAndApplying) {
    MultiBucket const nullTuple{DataValue(RefCntPtr<Tuple>())};
    EXPECT_LOGIC_EXCEPTION(TypeAndCollationTree{nullTuple}, "main/lumsys/RefCntPtr", 342, 0x00BF554A);
    TypeAndCollationTree const tree(MultiBucket{Tup({Str(u"a")})});
    EXPECT_THROW(tree.ApplyCollations(nullTuple), LogicException);
}

// The tree's collations replace the input's at its string nodes, so 'a' takes de from the tree.
// 'b' and 'c' sit where the tree had an integer, so they get Collation(). The special value passes
// through unchanged.
TEST(TypeAndCollationTree, ApplyCollationsRemakesStringsOnly) {
    TypeAndCollationTree const tree(
        MultiBucket{Str(u"x", u"de"), Tup({Str(u"y", u"fr"), DataValue::MakeInt(7)}), DataValue::MakeInt(1)});
    DataValue const special = DataValue::MakeSpecial(DataValueTypes::SpecialAll, DataTypeString);
    MultiBucket const in{Str(u"a", u"en"), Tup({special, Str(u"b", u"en")}), Str(u"c", u"en")};

    MultiBucket const out = tree.ApplyCollations(in);

    // A string at a non-string node takes the default collation.
    MultiBucket const expected{Str(u"a", u"de"), Tup({special, DataValue(Collation(), u"b")}),
                               DataValue(Collation(), u"c")};
    EXPECT_EQ(out, expected);
    // The rebuilt key must hash like the freshly made expected key, not only compare equal to it.
    EXPECT_EQ(std::hash<MultiBucket>()(out), std::hash<MultiBucket>()(expected));
}

// The bucket count must equal the root's, and each tuple's size must equal that of the tree's
// tuple. Each mismatch raises a LogicException whose message is the failed condition.
TEST(TypeAndCollationTree, ApplyCollationsRejectsKeysOfAnotherShape) {
    TypeAndCollationTree const tree(MultiBucket{Str(u"x"), Tup({Str(u"y"), Str(u"z")})});
    struct Case {
        char const *name;
        MultiBucket key;
        char16_t const *message;
        int line;
        unsigned int id;
    };
    Case const cases[] = {
        {"fewer buckets", MultiBucket{Str(u"a")}, u"in.GetBuckets().size() == tcTree.m_root.size()", 133, 0x3B8F0D64},
        {"more buckets", MultiBucket{Str(u"a"), Tup({Str(u"b"), Str(u"c")}), Str(u"d")},
         u"in.GetBuckets().size() == tcTree.m_root.size()", 133, 0x3B8F0D64},
        {"shorter tuple", MultiBucket{Str(u"a"), Tup({Str(u"b")})},
         u"dv.GetTuple()->GetSize() == typeAndCollation.tuple.size()", 89, 0x5C2E91A7},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LOGIC_EXCEPTION(tree.ApplyCollations(c.key), "main/data/TypeAndCollationTree", c.line, c.id,
                               {.message = c.message});
    }
}

// Only the row with the same collations and types passes; the values themselves do not matter. A
// marker string, a different type or collation, a different bucket count or tuple length, or a
// null tuple each make MatchesInPlace false.
TEST(TypeAndCollationTree, InPlaceMatchAgreesWithRendering) {
    MultiBucket const accepted{Str(u"a", u"en"), DataValue::MakeInt(1), Tup({Str(u"b", u"de")})};
    TypeAndCollationTree const tree(accepted);
    struct Case {
        char const *name;
        MultiBucket key;
        bool matches;
    };
    Case const cases[] = {
        {"same collations, other values", MultiBucket{Str(u"z", u"en"), DataValue::MakeInt(9), Tup({Str(u"q", u"de")})},
         true},
        {"other collation in a tuple", MultiBucket{Str(u"a", u"en"), DataValue::MakeInt(1), Tup({Str(u"b", u"fr")})},
         false},
        {"other type", MultiBucket{Str(u"a", u"en"), DataValue::MakeReal(1), Tup({Str(u"b", u"de")})}, false},
        {"marker text", MultiBucket{Str(u"%null%", u"en"), DataValue::MakeInt(1), Tup({Str(u"b", u"de")})}, false},
        {"fewer buckets", MultiBucket{Str(u"a", u"en")}, false},
        {"longer tuple",
         MultiBucket{Str(u"a", u"en"), DataValue::MakeInt(1), Tup({Str(u"b", u"de"), Str(u"c", u"de")})}, false},
        {"null tuple", MultiBucket{Str(u"a", u"en"), DataValue::MakeInt(1), DataValue(RefCntPtr<Tuple>())}, false},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tree.MatchesInPlace(c.key), c.matches);
    }
}

// Collation names that contain the rendering's delimiters are escaped, so
// trees of different shapes never render alike; ordinary names render as
// they always did.
TEST(TypeAndCollationTree, RenderingsOfDifferentShapesNeverCoincide) {
    struct Case {
        char const *name;
        MultiBucket key;
        char const *rendering;
    };
    // Backslash-escaping ',', '(', ')', '[', ']' and '\' keeps 'a,b' as one name apart from two
    // names a and b, and '(de)' apart from a tuple that holds de.
    Case const cases[] = {
        {"one name with a comma", MultiBucket{Str(u"x", u"a,b")}, R"([a\,b])"},
        {"two names", MultiBucket{Str(u"x", u"a"), Str(u"y", u"b")}, "[a,b]"},
        {"name like a tuple", MultiBucket{Str(u"x", u"(de)")}, R"([\(de\)])"},
        {"tuple", MultiBucket{Tup({Str(u"x", u"de")})}, "[(de)]"},
        {"brackets and backslash", MultiBucket{Str(u"x", u"]\\[")}, R"([\]\\\[])"},
        {"ordinary names", MultiBucket{Str(u"x", u"en_US"), Str(u"y", u"de-u-co-phonebk")}, "[en_US,de-u-co-phonebk]"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8(TypeAndCollationTree(c.key).ToString()), c.rendering);
    }
}

// HasSameShape must agree with whether ApplyCollations throws. Values and types may differ, and a
// special value may stand in a tuple's place. Bucket counts, tuple sizes and tuple-or-scalar
// positions must match, and a null tuple is rejected.
TEST(TypeAndCollationTree, SameShapeIsWhatApplyCollationsAccepts) {
    TypeAndCollationTree const tree(MultiBucket{Str(u"a", u"en"), Tup({Str(u"b", u"de"), DataValue::MakeInt(1)})});
    struct Case {
        char const *name;
        MultiBucket key;
        bool same;
    };
    Case const cases[] = {
        {"other values and types", MultiBucket{DataValue::MakeInt(1), Tup({DataValue::MakeReal(2), Str(u"c", u"fr")})},
         true},
        {"special in place of a tuple",
         MultiBucket{Str(u"a", u"en"), DataValue::MakeSpecial(DataValueTypes::SpecialAll, DataTypeTuple)}, true},
        {"fewer buckets", MultiBucket{Str(u"a", u"en")}, false},
        {"no buckets", MultiBucket(), false},
        {"shorter tuple", MultiBucket{Str(u"a", u"en"), Tup({Str(u"b", u"de")})}, false},
        {"tuple where a string was", MultiBucket{Tup({Str(u"a", u"en")}), Tup({Str(u"b", u"de"), Str(u"c", u"de")})},
         false},
        {"null tuple", MultiBucket{Str(u"a", u"en"), DataValue(RefCntPtr<Tuple>())}, false},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tree.HasSameShape(c.key), c.same);
        // ApplyCollations runs here only to see whether it throws; any LogicException counts as a
        // rejection.
        bool applied = true;
        try {
            (void)tree.ApplyCollations(c.key);
        } catch (LogicException const &) {
            applied = false;
        }
        EXPECT_EQ(applied, c.same);
    }
}

} // namespace

