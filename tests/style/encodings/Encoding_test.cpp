/*
 * Checks the Encoding base class: its type queries, how HasCompatibleType consults both encodings,
 * and the collation record that CheckCollationConsistency keeps for each encoding. Small
 * subclasses open protected members. TypeProbe also appends to a shared vector on every GetType
 * call, so tests can check the order of calls. The CollationCheck fixture gives each test a fresh
 * two-field probe and a log capture. A collation string has one entry per bucket: an English
 * string followed by an integer gives "[en,integer]". The tests drive that record through a first
 * key, a change, check-only calls, a frozen encoding, a clone and a restore, and check the result,
 * the stored string, the history and the log text.
 */
#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>

#include "support/DataKeys.h"
#include "support/LogCapture.h"
#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testkeys::Str;
using testkeys::Tup;

// The smallest concrete encoding, with the collation check opened up.
class ProbeEncoding : public Encoding {
public:
    using Encoding::CheckCollationConsistency;
    using Encoding::Encoding;

    // Clone goes through the implicit copy constructor. CopiesCarryTheRecordAndBothFlags relies on
    // the collation record and flags arriving in the clone this way.
    Attribute *Clone() const override { return new ProbeEncoding(*this); }
    // Reports the text kind, so in BaseQueries a shape encoding finds the probe incompatible.
    StyleEncodingType GetType() const override { return StyleEncodingTypeText; }
    void Accept(ConstEncodingVisitor &) const override {}
    void Accept(EncodingVisitor &) override {}
};

std::string Utf8(TString const &text) { return text.ToUtf8(); }

RefCntPtr<ProbeEncoding> MakeProbe() {
    // The selector carries two fields. The collation log joins their names with a comma, as in
    // "[Region],[Year]".
    return MakeRefCnt<ProbeEncoding>(StyleContext(StyleElement(11),
                                                  std::vector<FieldName>{FieldName(u"[Region]"), FieldName(u"[Year]")},
                                                  FieldType(1)),
                                     StyleAttribute(4));
}

TEST(Encoding, BaseQueries) {
    auto const probe = MakeProbe();
    Attribute &rule = *probe;
    EXPECT_FALSE(rule.IsFormat());
    EXPECT_TRUE(rule.IsEncoding());
    EXPECT_EQ(rule.AsEncoding(), probe.get());
    // The base Encoding counts as customized with no setting changed, and it accepts every listed
    // field type, including -1.
    EXPECT_TRUE(probe->IsCustomized());
    for (int fieldType : {0, 1, 2, 3, -1})
        EXPECT_TRUE(probe->IsCompatibleWithFieldType(FieldType(fieldType))) << fieldType;

    auto const colors = MakeRefCnt<PaletteColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    auto const shapes = MakeRefCnt<ShapeEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    // Encodings of the same kind are compatible, and two different kinds are not, whichever one
    // asks.
    EXPECT_TRUE(colors->HasCompatibleType(colors.get()));
    EXPECT_FALSE(colors->HasCompatibleType(shapes.get()));
    EXPECT_FALSE(shapes->HasCompatibleType(probe.get()));
}

// Reports the type it was built with and notes each time it is asked.
class TypeProbe : public Encoding {
public:
    // m_asked is held by reference, so the vector must outlive the probe and any clone of it.
    // Every copy appends to the same list.
    TypeProbe(StyleEncodingType type, char const *name, std::vector<std::string> &asked)
        : Encoding(StyleContext(StyleElement(11)), StyleAttribute(4)), m_type(type), m_name(name), m_asked(asked) {}

    Attribute *Clone() const override { return new TypeProbe(*this); }
    StyleEncodingType GetType() const override {
        m_asked.push_back(m_name);
        return m_type;
    }
    void Accept(ConstEncodingVisitor &) const override {}
    void Accept(EncodingVisitor &) override {}

private:
    StyleEncodingType m_type;
    char const *m_name;
    std::vector<std::string> &m_asked;
};

TEST(Encoding, CompatibleTypeAsksTheOtherEncodingFirst) {
    std::vector<std::string> asked;
    auto const self = MakeRefCnt<TypeProbe>(StyleEncodingTypeShape, "self", asked);
    auto const other = MakeRefCnt<TypeProbe>(StyleEncodingTypeShape, "other", asked);
    EXPECT_TRUE(self->HasCompatibleType(other.get()));
    // The other encoding's type is read before this one's, which gives the order other, self.
    EXPECT_EQ(asked, (std::vector<std::string>{"other", "self"}));

    // A custom ramp asks the other once for its own kind and, failing that, again for a plain ramp.
    auto const custom = MakeRefCnt<CustomInterpolatedColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    struct Case {
        StyleEncodingType type;
        bool compatible;
        std::size_t asks;
    };
    // The custom ramp is not a TypeProbe, so only reads of the other encoding are counted. A match
    // with the custom kind ends after one read. Otherwise a second read compares against the plain
    // ramp kind, which is compatible; any other kind fails after two reads.
    Case const cases[] = {
        {StyleEncodingTypeCustomInterpolatedColor, true, 1},
        {StyleEncodingTypeInterpolatedColor, true, 2},
        {StyleEncodingTypeQuantitativeSize, false, 2},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.type);
        asked.clear();
        auto const probe = MakeRefCnt<TypeProbe>(c.type, "other", asked);
        EXPECT_EQ(custom->HasCompatibleType(probe.get()), c.compatible);
        EXPECT_EQ(asked, std::vector<std::string>(c.asks, "other"));
    }
}

// gtest builds a new fixture for each test, so every test starts with an empty record and an empty
// log.
class CollationCheck : public ::testing::Test {
protected:
    RefCntPtr<ProbeEncoding> m_probe = MakeProbe();
    testlog::LogCapture m_log;

    // Holds one entry for the first recorded key plus one for each detected change.
    std::size_t HistorySize() const { return m_probe->GetCollationHistory().size(); }
};

TEST_F(CollationCheck, KeysThatCannotBeJudgedAreConsistentAndStoreNothing) {
    struct Case {
        char const *name;
        MultiBucket key;
    };
    // Each of these keys passes and adds nothing to the history or the collation string, whether
    // or not a collation is already recorded.
    Case const unjudgeable[] = {
        {"no buckets", MultiBucket()},
        {"numbers and dates", MultiBucket{DataValue::MakeInt(1), DataValue::MakeDate(2020, 5, 6)}},
        {"marker text", MultiBucket{Str(u"%null%")}},
        {"empty text", MultiBucket{Str(u"")}},
        {"special string", MultiBucket{DataValue::MakeSpecial(DataValueTypes::SpecialWildcard, DataTypeString)}},
    };
    auto checkAll = [&] {
        for (Case const &c : unjudgeable) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(m_probe->CheckCollationConsistency(c.key, false));
        }
    };
    checkAll();
    EXPECT_EQ(HistorySize(), 0u);
    EXPECT_TRUE(m_probe->GetCollationString().IsEmpty());

    // The same in the accepted state.
    ASSERT_TRUE(m_probe->CheckCollationConsistency(MultiBucket{Str(u"a", u"de")}, false));
    checkAll();
    EXPECT_EQ(HistorySize(), 1u);
    EXPECT_EQ(Utf8(m_probe->GetCollationString()), "[de]");
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(CollationCheck, ChangeIsRecordedAndLoggedWordForWord) {
    // The second key has different values but the same collation, so it passes without a new
    // history entry.
    EXPECT_TRUE(m_probe->CheckCollationConsistency(MultiBucket{Str(u"East", u"en"), DataValue::MakeInt(3)}, false));
    EXPECT_TRUE(m_probe->CheckCollationConsistency(MultiBucket{Str(u"West", u"en"), DataValue::MakeInt(4)}, false));
    EXPECT_EQ(HistorySize(), 1u);

    MultiBucket const changed{Str(u"East", u"de"), DataValue::MakeInt(3)};
    // Only the collation is compared: "East",3 under de instead of en fails. The current collation
    // moves to the new one, the new one is appended to the history, and one entry is logged at
    // level 2.
    EXPECT_FALSE(m_probe->CheckCollationConsistency(changed, false));
    EXPECT_EQ(Utf8(m_probe->GetCollationString()), "[de,integer]");
    EXPECT_EQ(Utf8(m_probe->GetCollationTree().ToString()), "[de,integer]");
    ASSERT_EQ(m_log.Entries().size(), 1u);
    EXPECT_EQ(m_log.Entries()[0].level, 2);
    // The log text joins the fields, gives the old and new collation strings, lists the key's
    // values joined by commas, and ends with the number of changes so far, which is the history
    // size minus one.
    EXPECT_EQ(m_log.Entries()[0].text, "Multiple collations for encoding [Region],[Year]. Original: [en,integer]. "
                                       "New: [de,integer]. String: East,3. Changes: 1");

    // Now consistent; a return to the first collation is a further change.
    EXPECT_TRUE(m_probe->CheckCollationConsistency(changed, false));
    // The history keeps repeats: en, then de, then en again gives three entries and "Changes: 2".
    EXPECT_FALSE(m_probe->CheckCollationConsistency(MultiBucket{Str(u"x", u"en"), DataValue::MakeInt(0)}, false));
    std::vector<std::string> history;
    for (TString const &entry : m_probe->GetCollationHistory())
        history.push_back(Utf8(entry));
    EXPECT_EQ(history, (std::vector<std::string>{"[en,integer]", "[de,integer]", "[en,integer]"}));
    ASSERT_EQ(m_log.Entries().size(), 2u);
    EXPECT_EQ(m_log.Entries()[1].text, "Multiple collations for encoding [Region],[Year]. Original: [de,integer]. "
                                       "New: [en,integer]. String: x,0. Changes: 2");
}

TEST_F(CollationCheck, LogListsNoFieldsForAnEncodingWithoutFields) {
    auto const bare = MakeRefCnt<ProbeEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    // A tuple bucket shows its collations and its values in parentheses. With no fields the name
    // part is empty, which leaves "encoding .".
    bare->CheckCollationConsistency(MultiBucket{Tup({Str(u"a", u"en"), Str(u"b", u"en")})}, false);
    bare->CheckCollationConsistency(MultiBucket{Tup({Str(u"a", u"en"), Str(u"b", u"sv")})}, false);
    ASSERT_EQ(m_log.Entries().size(), 1u);
    EXPECT_EQ(m_log.Entries()[0].text,
              "Multiple collations for encoding . Original: [(en,en)]. New: [(en,sv)]. String: (a,b). Changes: 1");
}

TEST_F(CollationCheck, CheckOnlyAndNoUpdateStoreAndLogNothing) {
    ASSERT_TRUE(m_probe->CheckCollationConsistency(MultiBucket{Str(u"a", u"en")}, false));
    MultiBucket const changed{Str(u"a", u"de")};

    // With true as the second argument the call only checks. The mismatch returns false, but the
    // string, the history and the log stay unchanged.
    EXPECT_FALSE(m_probe->CheckCollationConsistency(changed, true));
    EXPECT_EQ(Utf8(m_probe->GetCollationString()), "[en]");
    EXPECT_EQ(HistorySize(), 1u);

    // With no-update set, a mismatch returns true and nothing is stored or logged.
    m_probe->SetNoCollationUpdate(true);
    EXPECT_TRUE(m_probe->GetNoCollationUpdate());
    EXPECT_TRUE(m_probe->CheckCollationConsistency(changed, false));
    EXPECT_EQ(Utf8(m_probe->GetCollationString()), "[en]");
    EXPECT_EQ(HistorySize(), 1u);
    EXPECT_TRUE(m_log.Entries().empty());

    // A frozen encoding records no first key either.
    auto const frozen = MakeProbe();
    frozen->SetNoCollationUpdate(true);
    EXPECT_TRUE(frozen->CheckCollationConsistency(changed, false));
    EXPECT_TRUE(frozen->GetCollationHistory().empty());
}

TEST_F(CollationCheck, CopiesCarryTheRecordAndBothFlags) {
    m_probe->CheckCollationConsistency(MultiBucket{Str(u"a", u"en")}, false);
    m_probe->CheckCollationConsistency(MultiBucket{Str(u"a", u"de")}, false);
    m_probe->SetAlreadyCheckedForNoCollationUpdate(true);

    // Clone returns a raw Attribute pointer, which RefCntPtr adopts. The cast holds because
    // ProbeEncoding::Clone builds a ProbeEncoding.
    RefCntPtr<ProbeEncoding> const clone(static_cast<ProbeEncoding *>(m_probe->Clone()));
    EXPECT_EQ(clone->GetCollationHistory(), m_probe->GetCollationHistory());
    EXPECT_EQ(Utf8(clone->GetCollationString()), "[de]");
    EXPECT_TRUE(clone->GetAlreadyCheckedForNoCollationUpdate());
    EXPECT_FALSE(clone->GetNoCollationUpdate());

    // The copy's record moves on its own.
    EXPECT_FALSE(clone->CheckCollationConsistency(MultiBucket{Str(u"a", u"fr")}, false));
    EXPECT_EQ(clone->GetCollationHistory().size(), 3u);
    EXPECT_EQ(HistorySize(), 2u);
}

} // namespace

namespace {

TEST_F(CollationCheck, ARestoredRecordActsAsTheOneItWasTakenFrom) {
    MultiBucket const german{Str(u"a", u"de"), DataValue::MakeInt(1)};
    auto const source = MakeProbe();
    ASSERT_TRUE(source->CheckCollationConsistency(MultiBucket{Str(u"a", u"en"), DataValue::MakeInt(1)}, false));
    ASSERT_FALSE(source->CheckCollationConsistency(german, false));
    std::size_t const logged = m_log.Entries().size();

    // Replaces the tree and the history together without logging. Afterwards the restored tree
    // judges the German key consistent.
    m_probe->RestoreCollationRecord(source->GetCollationTree(), source->GetCollationHistory());
    EXPECT_EQ(m_probe->GetCollationHistory(), source->GetCollationHistory());
    EXPECT_EQ(Utf8(m_probe->GetCollationString()), "[de,integer]");
    EXPECT_EQ(m_log.Entries().size(), logged);
    EXPECT_TRUE(m_probe->CheckCollationConsistency(german, false));

    // An empty tree with an empty history is accepted and clears both.
    m_probe->RestoreCollationRecord(TypeAndCollationTree(), {});
    EXPECT_TRUE(m_probe->GetCollationHistory().empty());
    EXPECT_TRUE(m_probe->GetCollationString().IsEmpty());
}

TEST_F(CollationCheck, ARecordWhoseHistoryDoesNotEndWithTheTreeIsRefusedWhole) {
    TypeAndCollationTree const english(MultiBucket{Str(u"a", u"en")});
    // A restore needs both parts, and the last history entry must match the tree's string. A tree
    // without string buckets is refused even when its history matches.
    struct Case {
        char const *name;
        TypeAndCollationTree tree;
        std::vector<TString> history;
    } const cases[] = {
        {"history of another tree", english, {TString(u"[de]")}},
        {"tree without history", english, {}},
        {"history without tree", TypeAndCollationTree(), {TString(u"[]")}},
        {"tree without strings", TypeAndCollationTree(MultiBucket{DataValue::MakeInt(1)}), {TString(u"[integer]")}},
    };
    // The record set here must survive every refused restore unchanged, which the loop checks
    // after each exception.
    ASSERT_TRUE(m_probe->CheckCollationConsistency(MultiBucket{Str(u"b", u"fr")}, false));
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LOGIC_EXCEPTION(m_probe->RestoreCollationRecord(c.tree, c.history), "main/style/Encoding", 74,
                               0x5C2E81B7, {.name = u"LogicException_LogicAssert_0x5C2E81B7"});
        EXPECT_EQ(Utf8(m_probe->GetCollationString()), "[fr]");
        EXPECT_EQ(HistorySize(), 1u);
    }
}

} // namespace
