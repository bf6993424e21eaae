// The explaining side of the cascade: a scorer that says which step rejected
// a rule, the step that decides a comparison, and StyleResolver::Explain.
// Kept apart from the resolution path on purpose: scoring for Resolve has no
// branch for explaining, and the tests check this scorer against
// ScoreComputer::FindStyleScoreForKey and SearchScore::operator>.
#include <lumstylemodel/StyleResolver.h>

#include "engine/SheetState.h"

#include <algorithm>
#include <mutex>
#include <array>

using lumstylemodel::engine::ElementTree;

namespace {

// Pairs a comparison step with the word that GetWord prints and ParseComparisonStep accepts. One
// table serves both directions, so a word and its step can never disagree.
struct ComparisonWord {
    CascadeComparisonStep step;
    char const *word;
};
// The entries run in the order FindDecidingStep tests the steps. Sheet order comes last because it
// is the answer when no score field differs.
constexpr std::array<ComparisonWord, 11> s_comparisonWords = {{
    {CascadeComparisonStep::Level, "level"},
    {CascadeComparisonStep::ID, "id"},
    {CascadeComparisonStep::PseudoClass, "pseudo-class"},
    {CascadeComparisonStep::Class, "class"},
    {CascadeComparisonStep::DataClass, "data-class"},
    {CascadeComparisonStep::ElementOverField, "element-over-field"},
    {CascadeComparisonStep::Fields, "fields"},
    {CascadeComparisonStep::FieldType, "field-type"},
    {CascadeComparisonStep::Scope, "scope"},
    {CascadeComparisonStep::Element, "element"},
    {CascadeComparisonStep::SheetOrder, "sheet-order"},
}};

struct RejectionWord {
    CascadeRejectionStep step;
    char const *word;
};
// The entries run in the order ScoreRule makes its checks, from field type through class.
constexpr std::array<RejectionWord, 9> s_rejectionWords = {{
    {CascadeRejectionStep::FieldType, "field-type"},
    {CascadeRejectionStep::Scope, "scope"},
    {CascadeRejectionStep::PseudoClass, "pseudo-class"},
    {CascadeRejectionStep::DataClass, "data-class"},
    {CascadeRejectionStep::Element, "element"},
    {CascadeRejectionStep::Inheritance, "inheritance"},
    {CascadeRejectionStep::Fields, "fields"},
    {CascadeRejectionStep::ID, "id"},
    {CascadeRejectionStep::Class, "class"},
}};

// The level step of SearchScore::operator>, with its 32-bit wrap.
std::int32_t LevelKey(SearchScore const &score) {
    // An important rule's key is the maximum distance score minus its level, computed in unsigned
    // arithmetic and cast back, so it wraps the way operator> does. An ordinary rule's key is its
    // level unchanged. Both FindDecidingStep and operator> must build the key the same way, or
    // they would disagree about which step decides.
    return score.GetImportant()
               ? static_cast<std::int32_t>(static_cast<std::uint32_t>(SearchScore::sm_maximumDistanceScore) -
                                           static_cast<std::uint32_t>(score.GetSourceDist()))
               : score.GetSourceDist();
}

// Sets only rejectedAt on a new verdict, so applies and the score keep RuleVerdict's defaults. A
// rule rejected partway through therefore carries none of the score fields set before the
// rejection.
StyleExplain::RuleVerdict Rejected(CascadeRejectionStep step) {
    StyleExplain::RuleVerdict verdict;
    verdict.rejectedAt = step;
    return verdict;
}

} // namespace

// Scans the eleven entries in turn. A step missing from the table yields "unknown" rather than
// null, so callers can always print the result.
char const *StyleExplain::GetWord(CascadeComparisonStep step) {
    for (auto const &entry : s_comparisonWords)
        if (entry.step == step)
            return entry.word;
    return "unknown";
}

// Scans the nine entries in turn. A step missing from the table yields "unknown".
char const *StyleExplain::GetWord(CascadeRejectionStep step) {
    for (auto const &entry : s_rejectionWords)
        if (entry.step == step)
            return entry.word;
    return "unknown";
}

// Matches exactly and with case, so "Level" or "level " give nullopt.
std::optional<CascadeComparisonStep> StyleExplain::ParseComparisonStep(std::string_view word) {
    for (auto const &entry : s_comparisonWords)
        if (word == entry.word)
            return entry.step;
    return std::nullopt;
}

// Same exact match as ParseComparisonStep, over the rejection words.
std::optional<CascadeRejectionStep> StyleExplain::ParseRejectionStep(std::string_view word) {
    for (auto const &entry : s_rejectionWords)
        if (word == entry.word)
            return entry.step;
    return std::nullopt;
}

// The steps of FindStyleScoreForKey, one by one, naming the one that rejects.
StyleExplain::RuleVerdict StyleExplain::ScoreRule(int stylesLevel, Attribute const &rule, StyleContext const &query,
                                                  StyleAttribute property) {
    // Each check either rejects the rule with its step or raises one score field. A selector field
    // left at its any or none value skips its check and leaves that score at its default.
    StyleContext const &selector = rule.GetStyleContext();
    RuleVerdict verdict;
    SearchScore &score = verdict.score;
    score.SetSourceDist(stylesLevel);

    if (selector.GetFieldType() != FieldTypeAny) {
        if (selector.GetFieldType() != query.GetFieldType())
            return Rejected(CascadeRejectionStep::FieldType);
        score.SetFieldTypeScore(SearchScore::sm_exactMatchScore);
    }
    if (selector.GetFieldScope() != StyleFieldScopeAny) {
        if (selector.GetFieldScope() != query.GetFieldScope())
            return Rejected(CascadeRejectionStep::Scope);
        score.SetScopeScore(SearchScore::sm_exactMatchScore);
    }
    if (selector.GetPseudoClass() != StylePseudoClassNone) {
        if (selector.GetPseudoClass() != query.GetPseudoClass())
            return Rejected(CascadeRejectionStep::PseudoClass);
        score.SetHasPseudo(true);
    }
    if (selector.GetDataClass() != StyleDataClassAny) {
        // The data-class match is not symmetric. A selector of Second against a query of First is
        // a near match, while a selector of First against a query of Second is rejected.
        if (selector.GetDataClass() == query.GetDataClass())
            score.SetDataClassScore(SearchScore::sm_exactMatchScore);
        else if (selector.GetDataClass() == StyleDataClassSecond && query.GetDataClass() == StyleDataClassFirst)
            score.SetDataClassScore(SearchScore::sm_nearMatchScore);
        else
            return Rejected(CascadeRejectionStep::DataClass);
    }
    // A negative distance means the selector's element is neither the query's element nor one of
    // its ancestors. Zero means the same element, and a positive distance applies only to a
    // property that inherits.
    int const steps = ElementTree::Get().Distance(query.GetElement(), selector.GetElement());
    if (steps < 0)
        return Rejected(CascadeRejectionStep::Element);
    if (steps > 0 && !ElementTree::Inherits(property))
        return Rejected(CascadeRejectionStep::Inheritance);
    bool const ruleNamesFields = selector.IsFieldSpecific();
    if (ruleNamesFields && !selector.AreFieldsEqual(query))
        return Rejected(CascadeRejectionStep::Fields);
    if (selector.IsIDSpecific() && !selector.IsIDEqual(query))
        return Rejected(CascadeRejectionStep::ID);
    if (selector.IsClassSpecific()) {
        if (!selector.IsClassEqual(query))
            return Rejected(CascadeRejectionStep::Class);
        score.SetClassScore(SearchScore::sm_exactMatchScore);
    }
    // An ID adds only a flag to the score, not a score value. The ID itself was already checked
    // for equality above.
    score.SetHasID(selector.IsIDSpecific());
    score.SetImportant(rule.GetImportant());
    // A nearer element scores higher. A rule two steps up scores sm_maximumElementScore - 2, and a
    // rule on the query's own element scores the maximum.
    score.SetElementScore(SearchScore::sm_maximumElementScore - steps);
    StyleElement const element = selector.GetElement();
    // For the three mark elements, FindDecidingStep lets the element score decide before the
    // fields step.
    score.SetElementBeatsField(element == StyleElementHighlightedMark || element == StyleElementHoveredMark ||
                               element == StyleElementSelectedMark);
    // For a field-specific query, a rule naming fields, already checked equal, scores exact. A
    // rule naming none still applies but scores only near, so it loses the fields step to a rule
    // that names them.
    if (query.IsFieldSpecific())
        score.SetFieldScore(ruleNamesFields ? SearchScore::sm_exactMatchScore : SearchScore::sm_nearMatchScore);
    verdict.applies = true;
    return verdict;
}

// Walks the same steps as operator> and returns the first one where the two scores differ. It says
// nothing about which score is greater. nullopt means every field is equal, and Explain reports
// that as sheet order.
std::optional<CascadeComparisonStep> StyleExplain::FindDecidingStep(SearchScore const &a, SearchScore const &b) {
    if (LevelKey(a) != LevelKey(b))
        return CascadeComparisonStep::Level;
    if (a.GetHasID() != b.GetHasID())
        return CascadeComparisonStep::ID;
    if (a.GetHasPseudo() != b.GetHasPseudo())
        return CascadeComparisonStep::PseudoClass;
    if (a.GetClassScore() != b.GetClassScore())
        return CascadeComparisonStep::Class;
    if (a.GetDataClassScore() != b.GetDataClassScore())
        return CascadeComparisonStep::DataClass;
    // The element score decides before fields only when either rule has the element-beats-field
    // flag. Otherwise it is compared last, after scope.
    if ((a.GetElementBeatsField() || b.GetElementBeatsField()) && a.GetElementScore() != b.GetElementScore())
        return CascadeComparisonStep::ElementOverField;
    if (a.GetFieldScore() != b.GetFieldScore())
        return CascadeComparisonStep::Fields;
    if (a.GetFieldTypeScore() != b.GetFieldTypeScore())
        return CascadeComparisonStep::FieldType;
    if (a.GetScopeScore() != b.GetScopeScore())
        return CascadeComparisonStep::Scope;
    if (a.GetElementScore() != b.GetElementScore())
        return CascadeComparisonStep::Element;
    return std::nullopt;
}

// Unlike Resolve, this scores every rule of the property in every layer rather than looking them
// up in the index.
StyleExplanation StyleResolver::Explain(StyleContext const &query, StyleAttribute property) {
    // The property's rules and their places, read under the sheet's mutex
    // with the snapshot of that very state, which this resolver then reads:
    // the verdict's winner is the one Resolve gives.
    struct PlacedRule {
        StyleRulePosition position;
        RefCntPtr<Attribute const> rule;
        int level;
    };
    std::vector<PlacedRule> placed;
    RefCntPtr<lumstylemodel::engine::SheetSnapshot const> snapshot;
    {
        // Publishing and collecting the rules under one lock ties the snapshot and the list to the
        // same version. The RefCntPtr copies in placed keep the rules alive after the lock drops,
        // even if an edit retires them.
        std::lock_guard const lock(m_sheet->m_mutex);
        snapshot = m_sheet->PublishLocked(m_version);
        auto const &layers = m_sheet->m_state->m_layers;
        for (std::size_t layer = 0; layer < layers.size(); ++layer) {
            // m_byProperty skips the layers that have no rule for the property. A layer that has
            // one is still walked in full, to record each rule's position in that layer.
            if (!layers[layer]->m_byProperty.contains(property))
                continue;
            auto const &rules = layers[layer]->m_rules;
            for (std::size_t at = 0; at < rules.size(); ++at)
                if (rules[at]->GetAttr() == property)
                    placed.push_back({{layer, at}, rules[at], layers[layer]->m_level});
        }
    }
    // Adopting after the lock is released still drops cached answers only for the properties whose
    // index the snapshot changed.
    Adopt(std::move(snapshot));

    StyleExplanation explanation;
    // The loop over the sheet order, every rule of the property scored.
    std::size_t winner = 0;
    for (PlacedRule const &rule : placed) {
        StyleExplain::RuleVerdict const verdict = StyleExplain::ScoreRule(rule.level, *rule.rule, query, property);
        if (!verdict.applies) {
            explanation.rejected.push_back({rule.position, rule.rule, rule.level, verdict.rejectedAt});
            continue;
        }
        // A candidate takes over only when its score is strictly greater, so on a tie the earlier
        // rule in sheet order stays the winner, as in Resolve.
        if (explanation.candidates.empty() || verdict.score > explanation.candidates[winner].score)
            winner = explanation.candidates.size();
        explanation.candidates.push_back({rule.position, rule.rule, rule.level, verdict.score, std::nullopt});
    }
    if (explanation.candidates.empty())
        return explanation;

    // Winner first, then by score; stable, so equal scores keep sheet order.
    std::rotate(explanation.candidates.begin(), explanation.candidates.begin() + static_cast<std::ptrdiff_t>(winner),
                explanation.candidates.begin() + static_cast<std::ptrdiff_t>(winner + 1));
    // The rotate puts the winner first and keeps the others in order, so candidates A B C with
    // winner C become C A B. The rest are then sorted by descending score.
    std::stable_sort(explanation.candidates.begin() + 1, explanation.candidates.end(),
                     [](ExplainedCandidate const &a, ExplainedCandidate const &b) { return a.score > b.score; });
    ExplainedCandidate const &best = explanation.candidates.front();
    // Each loser gets the first step where its score differs from the winner's. Identical scores
    // fall back to SheetOrder, because the winner came earlier in the sheet.
    for (auto candidate = explanation.candidates.begin() + 1; candidate != explanation.candidates.end(); ++candidate)
        candidate->lostAt =
            StyleExplain::FindDecidingStep(best.score, candidate->score).value_or(CascadeComparisonStep::SheetOrder);
    // The winner is reported once more with its rule and score, apart from the sorted candidate
    // list.
    explanation.winner = {best.rule, best.score};
    return explanation;
}
