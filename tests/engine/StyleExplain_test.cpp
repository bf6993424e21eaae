/*
 * Checks the explaining side of the style engine against the cascade itself. Random rules and
 * queries confirm that ScoreRule reproduces FindStyleScoreForKey's verdict and score, and that any
 * rejection step it names is one the rule really fails. Hand-built score pairs pin
 * FindDecidingStep to each comparison step, and step words must parse back to their steps.
 * StyleResolver::Explain is then checked on random sheets and on one worked sheet: it must account
 * for every rule of the queried property, agree with Resolve, and rank its candidates.
 */
#include <lumstylemodel/Format.h>
#include <lumstylemodel/StyleElements.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>

#include "engine/RandomSheet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine_test::SameScore;
using engine_test::SelectorSource;

// Whether `ancestor` is `element` or one of its ancestors, by the element table.
bool IsSelfOrAncestor(StyleElement element, StyleElement ancestor) {
    // The walk starts at `element` itself, so an element counts as its own ancestor. It stops when
    // an element has no table entry or lies outside the tree, so out-of-tree elements neither have
    // ancestors nor are found as one.
    for (StyleElementInfo const *info = FindStyleElementInfo(element); info && info->IsInTree();
         info = FindStyleElementInfo(info->parent)) {
        if (info->element == ancestor)
            return true;
        // The walk ends at the root whatever the root's own parent entry holds.
        if (info->element == StyleElementRoot)
            break;
    }
    return false;
}

// The explaining scorer scores exactly as FindStyleScoreForKey, and names a
// rejection step that the rule really fails.
TEST(StyleExplainTest, TheExplainingScorerAgreesWithTheCascade) {
    SelectorSource source(21);
    // One counter per CascadeRejectionStep, indexed by the step's value. The nine slots match the
    // nine cases of the switch below.
    int rejected[9] = {};
    for (int i = 0; i < 40000; ++i) {
        RefCntPtr<Format> const rule = source.Rule();
        auto const [query, property] = source.Query();
        // ScoreRule is given the same level as the computer, so both score the rule under
        // identical conditions.
        int const level = source.Level();
        ScoreComputer computer(level);
        SearchScore expected;
        bool const applies = computer.FindStyleScoreForKey(*rule, query, property, expected);
        StyleExplain::RuleVerdict const verdict = StyleExplain::ScoreRule(level, *rule, query, property);
        ASSERT_EQ(verdict.applies, applies) << i;
        if (applies) {
            // When the rule applies, every score component must match, not merely the verdict.
            ASSERT_TRUE(SameScore(verdict.score, expected)) << i;
            continue;
        }
        // Indexing by the step's value assumes rejectedAt lies between 0 and 8.
        ++rejected[static_cast<int>(verdict.rejectedAt)];
        // The rule without the rejecting component gets past that step.
        StyleContext open = rule->GetStyleContext();
        switch (verdict.rejectedAt) {
        // Each case checks that the component the verdict blames really differs between the rule's
        // own selector and the query.
        case CascadeRejectionStep::FieldType: ASSERT_NE(open.GetFieldType(), query.GetFieldType()); break;
        case CascadeRejectionStep::Scope: ASSERT_NE(open.GetFieldScope(), query.GetFieldScope()); break;
        case CascadeRejectionStep::PseudoClass: ASSERT_NE(open.GetPseudoClass(), query.GetPseudoClass()); break;
        case CascadeRejectionStep::DataClass: ASSERT_NE(open.GetDataClass(), query.GetDataClass()); break;
        // The rule's element is neither the query's element nor any of its ancestors.
        case CascadeRejectionStep::Element:
            ASSERT_FALSE(IsSelfOrAncestor(query.GetElement(), open.GetElement()));
            break;
        // An inheritance rejection requires three things: a non-inheriting box property, and a
        // rule on a proper ancestor of the query's element. The element would match, but the
        // property does not pass down to descendants.
        case CascadeRejectionStep::Inheritance:
            ASSERT_TRUE(property == StyleAttributeBackground || property == StyleAttributeBorder ||
                        property == StyleAttributeMargin || property == StyleAttributePadding);
            ASSERT_TRUE(IsSelfOrAncestor(query.GetElement(), open.GetElement()));
            ASSERT_NE(query.GetElement(), open.GetElement());
            break;
        case CascadeRejectionStep::Fields: ASSERT_FALSE(open.AreFieldsEqual(query)); break;
        case CascadeRejectionStep::ID: ASSERT_FALSE(open.IsIDEqual(query)); break;
        case CascadeRejectionStep::Class: ASSERT_FALSE(open.IsClassEqual(query)); break;
        }
    }
    // Every rejection step must occur at least once in the 40000 draws, so none of the switch
    // cases goes untested. A failure names the step by its word.
    for (int step = 0; step < 9; ++step)
        EXPECT_GT(rejected[step], 0) << StyleExplain::GetWord(CascadeRejectionStep(step));
}

// Each step of the comparison, with two scores it decides and the direction.
TEST(StyleExplainTest, TheDecidingStepIsTheOneThatOrdersTheScores) {
    // Builds a default SearchScore and lets the given setter change only the components a case
    // needs.
    auto score = [](auto &&set) {
        SearchScore s;
        set(s);
        return s;
    };
    struct Case {
        SearchScore better, worse;
        CascadeComparisonStep step;
    };
    // Each pair is decided at the named step even though the worse score is higher at a later
    // step. For example, an ID beats a class score of 9. With element-over-field set, element 99
    // beats 98 despite a lower field score. Without that flag, field score 9 beats 8 despite
    // element 97 against 99. In the first case, a source distance of 2 outranks 1.
    Case const cases[] = {
        {score([](SearchScore &s) { s.SetSourceDist(2); }), score([](SearchScore &s) { s.SetSourceDist(1); }),
         CascadeComparisonStep::Level},
        {score([](SearchScore &s) { s.SetImportant(true); }), score([](SearchScore &s) { s.SetSourceDist(9); }),
         CascadeComparisonStep::Level},
        {score([](SearchScore &s) { s.SetHasID(true); }), score([](SearchScore &s) { s.SetClassScore(9); }),
         CascadeComparisonStep::ID},
        {score([](SearchScore &s) { s.SetHasPseudo(true); }), score([](SearchScore &s) { s.SetClassScore(9); }),
         CascadeComparisonStep::PseudoClass},
        {score([](SearchScore &s) { s.SetClassScore(9); }), score([](SearchScore &s) { s.SetDataClassScore(9); }),
         CascadeComparisonStep::Class},
        {score([](SearchScore &s) { s.SetDataClassScore(9); }), score([](SearchScore &s) { s.SetDataClassScore(8); }),
         CascadeComparisonStep::DataClass},
        {score([](SearchScore &s) { s.SetElementScore(99), s.SetElementBeatsField(true), s.SetFieldScore(8); }),
         score([](SearchScore &s) { s.SetElementScore(98), s.SetElementBeatsField(true), s.SetFieldScore(9); }),
         CascadeComparisonStep::ElementOverField},
        {score([](SearchScore &s) { s.SetElementScore(97), s.SetFieldScore(9); }),
         score([](SearchScore &s) { s.SetElementScore(99), s.SetFieldScore(8); }), CascadeComparisonStep::Fields},
        {score([](SearchScore &s) { s.SetFieldTypeScore(9); }), score([](SearchScore &s) { s.SetScopeScore(9); }),
         CascadeComparisonStep::FieldType},
        {score([](SearchScore &s) { s.SetScopeScore(9); }), score([](SearchScore &s) { s.SetElementScore(99); }),
         CascadeComparisonStep::Scope},
        {score([](SearchScore &s) { s.SetElementScore(99); }), score([](SearchScore &s) { s.SetElementScore(98); }),
         CascadeComparisonStep::Element},
    };
    // The deciding step must be the same whichever order the scores are passed in.
    for (Case const &c : cases) {
        SCOPED_TRACE(StyleExplain::GetWord(c.step));
        EXPECT_TRUE(c.better > c.worse);
        EXPECT_FALSE(c.worse > c.better);
        EXPECT_EQ(StyleExplain::FindDecidingStep(c.better, c.worse), c.step);
        EXPECT_EQ(StyleExplain::FindDecidingStep(c.worse, c.better), c.step);
    }
    // Two equal scores have no deciding step, so the result tests false.
    EXPECT_FALSE(StyleExplain::FindDecidingStep(SearchScore(), SearchScore()));
}

TEST(StyleExplainTest, StepWordsReadBackAndUnknownWordsAreRefused) {
    // Assumes both step enums run contiguously from 0 up to their last value, here SheetOrder and
    // Class.
    for (int step = 0; step <= static_cast<int>(CascadeComparisonStep::SheetOrder); ++step) {
        auto const value = CascadeComparisonStep(step);
        EXPECT_EQ(StyleExplain::ParseComparisonStep(StyleExplain::GetWord(value)), value);
    }
    for (int step = 0; step <= static_cast<int>(CascadeRejectionStep::Class); ++step) {
        auto const value = CascadeRejectionStep(step);
        EXPECT_EQ(StyleExplain::ParseRejectionStep(StyleExplain::GetWord(value)), value);
    }
    EXPECT_STREQ(StyleExplain::GetWord(CascadeComparisonStep::PseudoClass), "pseudo-class");
    EXPECT_STREQ(StyleExplain::GetWord(CascadeRejectionStep::Inheritance), "inheritance");
    // A value outside the enum's range gets the word "unknown" rather than failing.
    EXPECT_STREQ(StyleExplain::GetWord(CascadeComparisonStep(200)), "unknown");
    // Parsing accepts only the exact words. Capitalized "Level" and the empty string are both
    // refused.
    EXPECT_FALSE(StyleExplain::ParseComparisonStep("Level"));
    EXPECT_FALSE(StyleExplain::ParseRejectionStep(""));
}

// On random sheets: the explanation's winner is Resolve's, every rule of the
// property appears once (as a candidate or a rejection, at its position),
// candidates are ranked, and each loser's step is the one that beat it.
TEST(StyleExplainTest, ExplanationsAgreeWithResolutionOnRandomSheets) {
    SelectorSource source(31);
    RefCntPtr<StyleSheet> const sheet = engine_test::RandomSheet(source, 4, 500);
    StyleResolver resolver(*sheet);
    int losers = 0;
    for (int i = 0; i < 600; ++i) {
        auto const [query, property] = source.Query();
        StyleExplanation const why = resolver.Explain(query, property);
        StyleResolution const answer = resolver.Resolve(query, property);
        ASSERT_TRUE(engine_test::SameAnswer(why.winner, answer)) << i;

        // Counts the rules of the queried property across all layers. Explain must report each one
        // either as a candidate or as a rejection, so the two counts must add up to this total.
        std::size_t ofProperty = 0;
        for (std::size_t layer = 0; layer < sheet->GetLayerCount(); ++layer)
            for (auto const &rule : sheet->GetRules(layer))
                ofProperty += rule->GetAttr() == property ? 1 : 0;
        ASSERT_EQ(why.candidates.size() + why.rejected.size(), ofProperty);
        for (auto const &rejection : why.rejected) {
            // A rejection's position must lead back to the same rule object, and its level must be
            // that layer's level.
            ASSERT_EQ(sheet->GetRule(rejection.position.layer, rejection.position.rule).get(), rejection.rule.get());
            ASSERT_EQ(rejection.level, sheet->GetLayerLevel(rejection.position.layer));
        }
        if (why.candidates.empty()) {
            ASSERT_FALSE(answer);
            continue;
        }
        // Candidates are ranked best first. The front one is the winner and carries no losing
        // step.
        ExplainedCandidate const &winner = why.candidates.front();
        ASSERT_EQ(winner.rule.get(), answer.rule.get());
        ASSERT_FALSE(winner.lostAt);
        for (std::size_t at = 1; at < why.candidates.size(); ++at) {
            ExplainedCandidate const &loser = why.candidates[at];
            ASSERT_EQ(sheet->GetRule(loser.position.layer, loser.position.rule).get(), loser.rule.get());
            ASSERT_TRUE(loser.lostAt);
            // No candidate may outrank the one before it or the winner, so the list is in
            // non-increasing order.
            ASSERT_FALSE(loser.score > why.candidates[at - 1].score) << "ranked";
            ASSERT_FALSE(loser.score > winner.score);
            // A loss by sheet order means the scores tie. The loser must come later: a higher
            // layer, or the same layer and a higher rule index, matching PlainLoop's strict
            // comparison.
            if (*loser.lostAt == CascadeComparisonStep::SheetOrder) {
                // An equal score loses only by coming later.
                ASSERT_FALSE(winner.score > loser.score);
                ASSERT_TRUE(
                    loser.position.layer > winner.position.layer ||
                    (loser.position.layer == winner.position.layer && loser.position.rule > winner.position.rule));
            } else {
                ASSERT_TRUE(winner.score > loser.score);
            }
            ++losers;
        }
    }
    // Requires that enough losers were checked for the ranking checks to mean something.
    EXPECT_GT(losers, 100);
}

// The worked order of the cascade, read from an explanation.
TEST(StyleExplainTest, ExplainsAWorkedExample) {
    // Rules of property 4 are at positions 0, 1, 2, 3 and 5; position 4 is Background and is not
    // counted. The test expects rule 2 (data class on Worksheet) to win. It then expects rule 1,
    // rule 0 and rule 5 to follow, with rule 3 (Title) rejected at the element step.
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    sheet->AddLayer(u"sheet", 0);
    FieldName const field(u"[F]");
    StyleContext dataClassOnAncestor(StyleElementWorksheet);
    dataClassOnAncestor.SetDataClass(StyleDataClassFirst);
    StyleContext fieldsHere(StyleElementPane, field, FieldTypeAny);
    fieldsHere.SetDataClass(StyleDataClassSecond);
    sheet->AddRule(0, MakeRefCnt<Format>(StyleContext(StyleElementView), StyleAttribute(4)));
    sheet->AddRule(0, MakeRefCnt<Format>(fieldsHere, StyleAttribute(4)));
    sheet->AddRule(0, MakeRefCnt<Format>(dataClassOnAncestor, StyleAttribute(4)));
    sheet->AddRule(0, MakeRefCnt<Format>(StyleContext(StyleElementTitle), StyleAttribute(4)));
    sheet->AddRule(0, MakeRefCnt<Format>(StyleContext(StyleElementView), StyleAttributeBackground));
    sheet->AddRule(0, MakeRefCnt<Format>(StyleContext(StyleElementView), StyleAttribute(4)));

    StyleContext query(StyleElementPane, field, FieldTypeAny);
    query.SetDataClass(StyleDataClassFirst);
    StyleResolver resolver(*sheet);
    StyleExplanation const why = resolver.Explain(query, StyleAttribute(4));
    ASSERT_EQ(why.candidates.size(), 4u);
    EXPECT_EQ(why.candidates[0].position, (StyleRulePosition{0, 2}));
    EXPECT_EQ(why.candidates[1].position, (StyleRulePosition{0, 1}));
    // Rule 1 is a candidate despite its Second data class, and it loses to the winner at the
    // data-class step.
    EXPECT_EQ(why.candidates[1].lostAt, CascadeComparisonStep::DataClass);
    EXPECT_EQ(why.candidates[2].position, (StyleRulePosition{0, 0}));
    EXPECT_EQ(why.candidates[3].position, (StyleRulePosition{0, 5}));
    // Rule 5 repeats rule 0's selector but is marked DataClass, not SheetOrder. This shows lostAt
    // records the step at which the winner beats a rule, not the step against its neighbour in the
    // ranking.
    EXPECT_EQ(why.candidates[3].lostAt, CascadeComparisonStep::DataClass);
    ASSERT_EQ(why.rejected.size(), 1u);
    EXPECT_EQ(why.rejected[0].position, (StyleRulePosition{0, 3}));
    EXPECT_EQ(why.rejected[0].rejectedAt, CascadeRejectionStep::Element);

    // The only Background rule sits on View. A Pane query therefore gets an inheritance rejection
    // and no winner, because box properties do not pass down.
    StyleExplanation const inherited = resolver.Explain(StyleContext(StyleElementPane), StyleAttributeBackground);
    EXPECT_TRUE(inherited.candidates.empty());
    ASSERT_EQ(inherited.rejected.size(), 1u);
    EXPECT_EQ(inherited.rejected[0].rejectedAt, CascadeRejectionStep::Inheritance);
    EXPECT_FALSE(inherited.winner);
}

} // namespace
