/*
 * Tests StyleSheet, an ordered list of named, levelled layers that each hold an ordered list of
 * rules, through its editing, copying, swapping and lookup methods. Most tests start from one
 * fixture sheet and compare the text from Describe against an expected string, so names, levels,
 * order and values are checked in one comparison. Edits run on copies of the fixture so each case
 * starts fresh and the fixture itself must stay unchanged. Bad indices must throw
 * std::out_of_range and null rules a logic exception, and neither may leave a partial change.
 * Later tests cover the cloning of rules held elsewhere, Swap, the IStyles adapter and encodings,
 * layers shared by copies edited on two threads, and the size of the sheet's index.
 */
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/RuleStore.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/foundation/Errors.h>

#include "engine/RandomSheet.h"
#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Builds a Format rule for an element and attribute number that carries an integer value; Describe
// prints that value, so the value is how the expected strings tell rules apart.
RefCntPtr<Format> MakeRule(StyleElement element, int property, int value) {
    auto rule = MakeRefCnt<Format>(StyleContext(element), StyleAttribute(property));
    rule->SetInt(value);
    return rule;
}

// A minimal Encoding whose visitor hooks do nothing, so tests can put an encoding in a sheet with
// only a type, context and attribute; Clone copies the whole object, so the sheet can duplicate it
// like any other rule.
class TextEncoding : public Encoding {
public:
    TextEncoding(StyleContext const &context, StyleAttribute attribute) : Encoding(context, attribute) {}
    Attribute *Clone() const override { return new TextEncoding(*this); }
    StyleEncodingType GetType() const override { return StyleEncodingTypeText; }
    void Accept(ConstEncodingVisitor &) const override {}
    void Accept(EncodingVisitor &) override {}
};

// The sheet as text: "name@level:value,value|..." with each rule's value.
std::string Describe(StyleSheet const &sheet) {
    std::string text;
    for (std::size_t layer = 0; layer < sheet.GetLayerCount(); ++layer) {
        // A separator goes only between layers, so an empty sheet gives "" and a layer with no
        // rules gives "name@level:" with nothing after the colon.
        text += (layer ? "|" : "") + sheet.GetLayerName(layer).ToUtf8() + "@" +
                std::to_string(sheet.GetLayerLevel(layer)) + ":";
        for (std::size_t rule = 0; rule < sheet.GetRuleCount(layer); ++rule)
            text += (rule ? "," : "") + std::to_string(sheet.GetRule(layer, rule)->AsFormat()->GetInt());
    }
    return text;
}

// Each test starts with layer 0 "theme" at level 0 holding values 1 and 2, and layer 1 "workbook"
// at level 1 holding value 3; all three rules use attribute 4 on different elements.
class StyleSheetTest : public testing::Test {
protected:
    StyleSheetTest() {
        m_sheet->AddLayer(u"theme", 0);
        m_sheet->AddLayer(u"workbook", 1);
        m_sheet->AddRule(0, MakeRule(StyleElementRoot, 4, 1));
        m_sheet->AddRule(0, MakeRule(StyleElementView, 4, 2));
        m_sheet->AddRule(1, MakeRule(StyleElementPane, 4, 3));
    }

    RefCntPtr<StyleSheet> m_sheet = MakeRefCnt<StyleSheet>();
};

// Levels travel with their layer, not its position: after a move, "workbook" keeps level 1 at
// index 0. With only two layers, MoveLayer(0, 1) and MoveLayer(1, 0) both swap them, so those two
// cases expect the same text.
TEST_F(StyleSheetTest, LayersAndRulesKeepTheOrderTheyAreGiven) {
    EXPECT_EQ(Describe(*m_sheet), "theme@0:1,2|workbook@1:3");
    struct Case {
        char const *name;
        std::function<void(StyleSheet &)> edit;
        char const *expected;
    };
    // InsertRule(0, 1, ...) puts the new rule before the one at index 1, giving 1,9,2; AddLayer
    // and AddRule return the new entry's index, which is 2 in both append cases. Renaming a layer
    // to its current name is accepted and changes nothing.
    Case const cases[] = {
        {"insert a layer first", [](StyleSheet &s) { s.InsertLayer(0, u"base", -1); },
         "base@-1:|theme@0:1,2|workbook@1:3"},
        {"append a layer", [](StyleSheet &s) { EXPECT_EQ(s.AddLayer(u"sheet", 2), 2u); },
         "theme@0:1,2|workbook@1:3|sheet@2:"},
        {"remove a layer", [](StyleSheet &s) { s.RemoveLayer(0); }, "workbook@1:3"},
        {"move a layer forward", [](StyleSheet &s) { s.MoveLayer(0, 1); }, "workbook@1:3|theme@0:1,2"},
        {"move a layer back", [](StyleSheet &s) { s.MoveLayer(1, 0); }, "workbook@1:3|theme@0:1,2"},
        {"rename and re-level", [](StyleSheet &s) { s.SetLayerName(1, u"book"), s.SetLayerLevel(1, 7); },
         "theme@0:1,2|book@7:3"},
        {"rename to its own name", [](StyleSheet &s) { s.SetLayerName(0, s.GetLayerName(0)); },
         "theme@0:1,2|workbook@1:3"},
        {"insert a rule", [](StyleSheet &s) { s.InsertRule(0, 1, MakeRule(StyleElementPane, 4, 9)); },
         "theme@0:1,9,2|workbook@1:3"},
        {"append a rule", [](StyleSheet &s) { EXPECT_EQ(s.AddRule(0, MakeRule(StyleElementPane, 4, 9)), 2u); },
         "theme@0:1,2,9|workbook@1:3"},
        {"replace a rule", [](StyleSheet &s) { s.ReplaceRule(0, 0, MakeRule(StyleElementPane, 4, 9)); },
         "theme@0:9,2|workbook@1:3"},
        {"remove a rule", [](StyleSheet &s) { s.RemoveRule(0, 0); }, "theme@0:2|workbook@1:3"},
        {"clear a layer", [](StyleSheet &s) { s.ClearLayer(0); }, "theme@0:|workbook@1:3"},
        {"clear the sheet", [](StyleSheet &s) { s.Clear(); }, ""},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        RefCntPtr<StyleSheet> copy = MakeRefCnt<StyleSheet>(*m_sheet);
        c.edit(*copy);
        EXPECT_EQ(Describe(*copy), c.expected);
        // The per-layer rule counts must add up to the sheet-wide GetRuleCount() after every kind
        // of edit, including Clear, where both are 0.
        std::size_t total = 0;
        for (std::size_t layer = 0; layer < copy->GetLayerCount(); ++layer)
            total += copy->GetRules(layer).size();
        EXPECT_EQ(copy->GetRuleCount(), total);
        // The copy is independent of the sheet it was made from.
        EXPECT_EQ(Describe(*m_sheet), "theme@0:1,2|workbook@1:3");
    }
    // Lookup is by exact name, so "Workbook" does not match "workbook".
    EXPECT_EQ(m_sheet->FindLayer(u"workbook"), 1u);
    EXPECT_FALSE(m_sheet->FindLayer(u"Workbook"));
}

TEST_F(StyleSheetTest, BadIndicesAndNullRulesAreRefusedAndChangeNothing) {
    struct Case {
        char const *name;
        std::function<void(StyleSheet &)> edit;
    };
    // Each index is just past what exists: there are two layers, layer 0 holds two rules and layer
    // 1 holds one. InsertLayer at 3 and InsertRule at 2 on the one-rule layer are two past the
    // end, and the MoveLayer target 2 equals the layer count. ClearLayer is given the largest
    // size_t.
    Case const outOfRange[] = {
        {"layer name", [](StyleSheet &s) { s.GetLayerName(2); }},
        {"layer level", [](StyleSheet &s) { s.GetLayerLevel(2); }},
        {"rules", [](StyleSheet &s) { s.GetRules(5); }},
        {"rule", [](StyleSheet &s) { s.GetRule(1, 1); }},
        {"insert layer", [](StyleSheet &s) { s.InsertLayer(3, u"x", 0); }},
        {"remove layer", [](StyleSheet &s) { s.RemoveLayer(2); }},
        {"move layer", [](StyleSheet &s) { s.MoveLayer(0, 2); }},
        {"set level", [](StyleSheet &s) { s.SetLayerLevel(9, 0); }},
        {"add rule", [](StyleSheet &s) { s.AddRule(2, MakeRule(StyleElementPane, 4, 9)); }},
        {"insert rule", [](StyleSheet &s) { s.InsertRule(1, 2, MakeRule(StyleElementPane, 4, 9)); }},
        {"replace rule", [](StyleSheet &s) { s.ReplaceRule(1, 1, MakeRule(StyleElementPane, 4, 9)); }},
        {"remove rule", [](StyleSheet &s) { s.RemoveRule(0, 2); }},
        {"clear layer", [](StyleSheet &s) { s.ClearLayer(static_cast<std::size_t>(-1)); }},
    };
    for (Case const &c : outOfRange) {
        SCOPED_TRACE(c.name);
        // The same fixture is reused across all cases, so each check also shows that the earlier
        // refused calls left it untouched.
        EXPECT_THROW(c.edit(*m_sheet), std::out_of_range);
        EXPECT_EQ(Describe(*m_sheet), "theme@0:1,2|workbook@1:3");
    }

    Case const nullRules[] = {
        {"add", [](StyleSheet &s) { s.AddRule(0, nullptr); }},
        {"insert", [](StyleSheet &s) { s.InsertRule(0, 0, nullptr); }},
        {"replace", [](StyleSheet &s) { s.ReplaceRule(0, 0, nullptr); }},
        {"encoding", [](StyleSheet &s) { s.AddEncoding(nullptr); }},
    };
    for (Case const &c : nullRules) {
        SCOPED_TRACE(c.name);
        // Null rules fail inside RefCntPtr's null-dereference check, not through the range checks;
        // the matcher pins the source, position, code and message of that exception.
        EXPECT_LOGIC_EXCEPTION(c.edit(*m_sheet), "main/lumsys/RefCntPtr", 342, 0x00BF554A,
                               {.message = u"Null pointer dereferenced"});
        EXPECT_EQ(Describe(*m_sheet), "theme@0:1,2|workbook@1:3");
    }
    // An empty sheet refusing a null encoding gains no layer either.
    RefCntPtr<StyleSheet> empty = MakeRefCnt<StyleSheet>();
    EXPECT_THROW(empty->AddEncoding(nullptr), LogicException);
    EXPECT_EQ(empty->GetLayerCount(), 0u);
}

// A rule someone else still holds is cloned, so changing it later cannot
// change the sheet; the only reference is taken as it is.
TEST_F(StyleSheetTest, RulesOthersCanChangeAreCloned) {
    RefCntPtr<Format> kept = MakeRule(StyleElementPane, 6, 5);
    m_sheet->AddRule(1, kept);
    // stored keeps the sheet's copy alive. It equals kept in value but not in address, because
    // kept still held a reference when the rule was added.
    RefCntPtr<Attribute const> const stored = m_sheet->GetRule(1, 1);
    EXPECT_NE(stored.get(), kept.get());
    EXPECT_TRUE(*stored == *kept);

    // The resolver is built before kept is changed. Retyping kept to attribute 5 with value 6 must
    // leave attribute 6 resolving to the same stored object and leave attribute 5 with no match,
    // so nothing the resolver reads was reached through kept.
    StyleResolver resolver(*m_sheet);
    StyleContext const query{StyleElementPane};
    EXPECT_EQ(resolver.Resolve(query, StyleAttribute(6)).rule.get(), stored.get());
    kept->SetAttr(StyleAttribute(5));
    kept->SetInt(6);
    EXPECT_EQ(resolver.Resolve(query, StyleAttribute(6)).rule.get(), stored.get());
    EXPECT_FALSE(resolver.Resolve(query, StyleAttribute(5)));
    EXPECT_EQ(stored->AsFormat()->GetInt(), 5);

    RefCntPtr<Format> handed = MakeRule(StyleElementPane, 4, 7);
    // The raw address is taken before the move so it can be compared afterwards; with the sheet as
    // the only holder, it stores that very object.
    Format const *const object = handed.get();
    m_sheet->AddRule(1, std::move(handed));
    EXPECT_EQ(m_sheet->GetRule(1, 2).get(), object);

    // A rule of the sheet given back to it is a second, separate rule.
    m_sheet->AddRule(0, m_sheet->GetRule(1, 2));
    // GetRule hands back a reference the sheet still holds, so adding it counts as a rule someone
    // else holds, and a clone goes to index 2 of layer 0, after values 1 and 2.
    EXPECT_NE(m_sheet->GetRule(0, 2).get(), object);
}

TEST_F(StyleSheetTest, SwapExchangesTheWholeContents) {
    RefCntPtr<StyleSheet> staged = MakeRefCnt<StyleSheet>();
    staged->AddLayer(u"sheet", 3);
    staged->AddRule(0, MakeRule(StyleElementPane, 4, 8));
    m_sheet->Swap(*staged);
    EXPECT_EQ(Describe(*m_sheet), "sheet@3:8");
    EXPECT_EQ(Describe(*staged), "theme@0:1,2|workbook@1:3");
    // A count of 1 shows that the sheet-wide rule total is exchanged along with the layers.
    EXPECT_EQ(m_sheet->GetRuleCount(), 1u);
    // Swapping a sheet with itself must leave its contents as they were.
    m_sheet->Swap(*m_sheet);
    EXPECT_EQ(Describe(*m_sheet), "sheet@3:8");
}

TEST_F(StyleSheetTest, ServesTheStyleModelAsIStyles) {
    StyleContext const named(StyleElementPane, FieldName(u"[Region]"), FieldTypeAny);
    // This rule lands at index 2 of layer 0, after values 1 and 2; its context names the field
    // [Region].
    m_sheet->AddRule(0, MakeRefCnt<Format>(named, StyleAttribute(4)));
    IStylesAdapter adapter(*m_sheet);
    adapter.SetEncoding(MakeRefCnt<TextEncoding>(named, StyleAttribute(9)));
    // Encodings go to the last layer.
    ASSERT_EQ(m_sheet->GetRuleCount(1), 2u);
    EXPECT_TRUE(m_sheet->GetRule(1, 1)->IsEncoding());

    // Both the rule in layer 0 and the encoding in layer 1 name [Region]; the results are the
    // sheet's own objects, and a field no rule names gives an empty list.
    auto const found = adapter.FindAttributesContainingField(FieldName(u"[Region]"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].get(), m_sheet->GetRule(0, 2).get()); // sheet order
    EXPECT_EQ(found[1].get(), m_sheet->GetRule(1, 1).get());
    EXPECT_TRUE(adapter.FindAttributesContainingField(FieldName(u"[Other]")).empty());

    // A sheet without layers gets one for its encodings.
    RefCntPtr<StyleSheet> empty = MakeRefCnt<StyleSheet>();
    empty->AddEncoding(MakeRefCnt<TextEncoding>(named, StyleAttribute(9)));
    ASSERT_EQ(empty->GetLayerCount(), 1u);
    // The layer created for encodings takes the sheet's fixed encoding-layer name and level 0.
    EXPECT_EQ(empty->GetLayerName(0), TString(StyleSheet::sm_encodingLayerName));
    EXPECT_EQ(empty->GetLayerLevel(0), 0);
    EXPECT_EQ(empty->GetRuleCount(0), 1u);
}

// The index costs a small, fixed amount per rule, well under a rule itself.
// A copy shares its layers with the original until either is edited. One
// editor per sheet, on two threads: the one that edits last finds itself the
// only holder of a layer and writes it in place, while the other's reads of it
// must be over (ThreadSanitizer checks the ordering).
TEST(StyleSheetCopyTest, CopiesEditedOnTwoThreadsShareNothingThatIsWritten) {
    // Layer 0 starts with eight View rules with values 0 to 7. Each round copies the original,
    // edits both sheets at once, then trims the original back to eight rules, while rule 0 keeps
    // the last round number written to it.
    RefCntPtr<StyleSheet> const original = MakeRefCnt<StyleSheet>();
    original->AddLayer(u"theme", 0);
    original->AddLayer(u"workbook", 1);
    for (int value = 0; value < 8; ++value)
        original->AddRule(0, MakeRule(StyleElementView, 4, value));
    constexpr int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        RefCntPtr<StyleSheet> const copy = MakeRefCnt<StyleSheet>(*original);
        // The appended value depends on the sum just read, so the reads of the shared layer always
        // take place; mark is 1000 for the copy and 2000 for the original, and sum % 2 adds 0 or
        // 1.
        auto edit = [round](StyleSheet &sheet, int mark) {
            // Read the shared layer, then edit it.
            int sum = 0;
            for (std::size_t rule = 0; rule < sheet.GetRuleCount(0); ++rule)
                sum += sheet.GetRule(0, rule)->AsFormat()->GetInt();
            sheet.AddRule(0, MakeRule(StyleElementPane, 4, mark + sum % 2));
            sheet.ReplaceRule(0, 0, MakeRule(StyleElementRoot, 4, round));
        };
        // The copy is edited on a second thread while this thread edits the original; join waits
        // until both edits are done before the checks.
        std::thread other([&] { edit(*copy, 1000); });
        edit(*original, 2000);
        other.join();
        // Both sheets start each round with the same rules in layer 0 and get one append each, so
        // their counts match.
        ASSERT_EQ(copy->GetRuleCount(0), original->GetRuleCount(0));
        int const copyLast = copy->GetRule(0, copy->GetRuleCount(0) - 1)->AsFormat()->GetInt();
        int const originalLast = original->GetRule(0, original->GetRuleCount(0) - 1)->AsFormat()->GetInt();
        // Each sheet's last rule must carry its own thread's mark, so neither append reached the
        // other sheet.
        EXPECT_GE(copyLast, 1000);
        EXPECT_LT(copyLast, 2000);
        EXPECT_GE(originalLast, 2000);
        // Keep the sheets small.
        original->RemoveRule(0, original->GetRuleCount(0) - 1);
    }
}

// Builds a random sheet from a SelectorSource and bounds the index bytes per rule twice: under 40,
// and under half of sizeof(Format). For example, 600,000 index bytes over 20,000 rules would be 30
// per rule.
TEST(StyleSheetIndexTest, TheIndexIsSmallBesideTheRules) {
    engine_test::SelectorSource source(3);
    RefCntPtr<StyleSheet> const sheet = engine_test::RandomSheet(source, 4, 20000);
    double const perRule = double(sheet->GetIndexBytes()) / double(sheet->GetRuleCount());
    EXPECT_LT(perRule, 40.0);
    EXPECT_LT(perRule, double(sizeof(Format)) / 2);
}

} // namespace
