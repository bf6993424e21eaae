/*
 * Tests the identity checks on rules, AreRulesIdentical and DescribeRuleDifference, on formats and
 * encodings. A clone made through Copy must be identical and give an empty description. Each case
 * clones a rule, changes one member of the clone, and expects the text "label: first / second",
 * with the unchanged rule as the first. Rules of another type are told apart by that first, and
 * map keys must agree in their collations as well as in their text.
 */
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/io/RuleIdentity.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace lumstylemodel::io;

template <class E>
RefCntPtr<E> Copy(RefCntPtr<E> const &rule) {
    // static_cast turns what Clone returns back into E, so Copy keeps the rule's own type for the
    // calls that take it.
    return RefCntPtr<E>(static_cast<E *>(rule->Clone()));
}

TEST(RuleIdentityTest, AClonedRuleIsIdentical) {
    auto colors = MakeRefCnt<PaletteColorEncoding>(StyleContext(StyleElement(4), FieldName(u"[A]"), FieldType(1)),
                                                   StyleAttribute(4));
    colors->SetMapEntry(MultiBucket{DataValue(Collation(u"en"), u"a")}, ColorObject(1, 2, 3), true);
    EXPECT_TRUE(AreRulesIdentical(*colors, *Copy(colors)));
    EXPECT_EQ(DescribeRuleDifference(*colors, *Copy(colors)), "");
}

// Each case changes one thing the rules' own operator== does not look at, or
// looks at too leniently.
TEST(RuleIdentityTest, FindsWhatTheRulesOwnEqualityMisses) {
    StyleContext const selector(StyleElement(4));
    struct Case {
        char const *name;
        RefCntPtr<Attribute> rule;
        std::function<void(Attribute &)> change;
        char const *difference;
    };
    // These starting rules are built outside the cases so that each change has something to differ
    // from: a min of 0.0 against -0.0, a palette whose name id is StringIdNone, and the plain text
    // "Sales".
    auto const ramp = MakeRefCnt<InterpolatedColorEncoding>(selector, StyleAttribute(4));
    ramp->SetFixedMin(DataValue::MakeReal(0.0));
    auto const nanRamp = MakeRefCnt<InterpolatedColorEncoding>(selector, StyleAttribute(4));
    nanRamp->SetFixedMin(DataValue::MakeReal(std::nan("")));
    auto const custom = MakeRefCnt<CustomInterpolatedColorEncoding>(selector, StyleAttribute(4));
    custom->SetPalette(LumoraColorPalette(ColorPaletteID(u"p"), ColorPaletteTypeRegular, CoreData::StringIdNone));
    auto const text = MakeRefCnt<Format>(selector, StyleAttribute(4));
    text->SetString(u"Sales");
    Case const cases[] = {
        {"collation flag", MakeRefCnt<TextEncoding>(selector, StyleAttribute(4)),
         [](Attribute &r) { r.AsEncoding()->SetNoCollationUpdate(true); },
         "encoding collation noUpdate: false / true"},
        {"negative zero", ramp,
         [](Attribute &r) { static_cast<InterpolatedColorEncoding &>(r).SetFixedMin(DataValue::MakeReal(-0.0)); },
         R"(encoding min: {"real": 0} / {"real": -0})"},
        {"the inherited customized flag", MakeRefCnt<RangeSizeEncoding>(selector, StyleAttribute(4)),
         [](Attribute &r) { static_cast<RangeSizeEncoding &>(r).QuantitativeSizeEncoding::SetCustomized(false); },
         "encoding quantitativeCustomized: true / false"},
        {"a palette's name id", custom,
         [](Attribute &r) {
             static_cast<CustomInterpolatedColorEncoding &>(r).SetPalette(LumoraColorPalette(
                 ColorPaletteID(u"p"), ColorPaletteTypeRegular, CoreData::StringId(123456)));
         },
         "encoding ramp name id: 0 / 123456"},
        {"rich text beside the same plain text", text,
         [](Attribute &r) { r.AsFormat()->SetRichText(FormattedText(u"Sales")); }, "has rich text: false / true"},
        {"a column width", MakeRefCnt<ColumnWidthEncoding>(selector, StyleAttribute(4)),
         [](Attribute &r) { static_cast<ColumnWidthEncoding &>(r).SetWidthOverride(7, 0); },
         "encoding widths size: 0 / 1"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a clone and leaves c.rule as the unchanged first side of the
        // description.
        RefCntPtr<Attribute> const changed(c.rule->Clone());
        c.change(*changed);
        EXPECT_EQ(DescribeRuleDifference(*c.rule, *changed), c.difference);
        // The arguments are in the other order from the line above, so identity is checked both
        // ways round.
        EXPECT_FALSE(AreRulesIdentical(*changed, *c.rule));
    }
    // Every NaN is the same value to a document.
    EXPECT_TRUE(AreRulesIdentical(*nanRamp, *Copy(nanRamp)));
}

TEST(RuleIdentityTest, RulesOfAnotherKindDifferFirstByKind) {
    StyleContext const selector(StyleElement(4));
    auto const format = MakeRefCnt<Format>(selector, StyleAttribute(4));
    auto const text = MakeRefCnt<TextEncoding>(selector, StyleAttribute(4));
    auto const highlight = MakeRefCnt<CategoricalHighlightEncoding>(selector, StyleAttribute(4));
    // Each pair shares its selector and property, so the first two differ only in type; the third
    // pair differs only in element, 4 against 5.
    EXPECT_EQ(DescribeRuleDifference(*format, *text), "rule is a format: true / false");
    EXPECT_EQ(DescribeRuleDifference(*text, *highlight), "encoding kind: 10 / 6");
    auto const other = MakeRefCnt<Format>(StyleContext(StyleElement(5)), StyleAttribute(4));
    EXPECT_EQ(DescribeRuleDifference(*format, *other), "element: 4 / 5");
}

TEST(RuleIdentityTest, MapKeysMustMatchInTheirCollationsToo) {
    StyleContext const selector(StyleElement(4));
    auto const a = MakeRefCnt<ShapeEncoding>(selector, StyleAttribute(6));
    a->GetMapping().emplace(MultiBucket{DataValue(Collation(u"en"), u"x")}, TString(u"circle"));
    auto const b = MakeRefCnt<ShapeEncoding>(selector, StyleAttribute(6));
    b->GetMapping().emplace(MultiBucket{DataValue(Collation(u"de"), u"x")}, TString(u"circle"));
    // The same text "x" under en and under de is not a matching key, so the entry of a is reported
    // as present only in the first.
    EXPECT_EQ(DescribeRuleDifference(*a, *b), R"(encoding entries: [{"string": "x", "collation": "en"}] only in the first)");
}

} // namespace
