// Answers cascade queries over a StyleSheet: which rule sets a property for a
// selector, with a cache of answers, a batch form, and a full explanation of
// the verdict.
//
//   StyleResolver resolver(*sheet);                  // one per thread
//   StyleResolution const answer = resolver.Resolve(query, StyleAttribute(4));
//   if (answer)
//       answer.rule->AsFormat()->GetColor();
//   StyleExplanation const why = resolver.Explain(query, StyleAttribute(4));
//
// Same answers as the loop. Resolve returns exactly the rule that this loop
// over the sheet order (every rule of layer 0, then of layer 1, ...) returns,
// ties included: the first rule whose score no later rule beats.
//
//   for each layer L, for each rule R of L with R->GetAttr() == property:
//       SearchScore score;
//       if (ScoreComputer(L's level).FindStyleScoreForKey(*R, query, property, score) &&
//           (!winner || score > best))
//           best = score, winner = R;
//
// It scores only the rules that can apply: those on the query's element or
// one of its ancestors (only the query's own element for the properties that
// do not inherit), and of those naming an ID, a class or fields only the ones
// whose hash is the query's.
//
// Cache. Answers are kept by (selector, property) (SearchHash, SearchEqual)
// and dropped precisely: an edit of the sheet drops the cached answers of the
// properties whose rules it changed (or whose layers it reordered or
// re-levelled), and no others. A cache hit allocates nothing. When the cache
// holds `cacheCapacity` answers it is emptied before the next one is added.
//
// Threads. A resolver is a per-thread object (like ScoreComputer): use one
// per thread; any number of resolvers may resolve against one sheet at once,
// and the sheet may be edited meanwhile. Each call sees the sheet as it was
// after some complete edit (a batch call sees one such state for the whole
// batch); a call that starts after an edit returned sees that edit. The
// resolver keeps the sheet, and the rules its last call read, alive.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/foundation/RefCnt.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace lumstylemodel::engine {
class ResolverCache;
// A winner as the resolver keeps it, without a reference to the rule.
struct ResolvedRule {
    Attribute const *rule = nullptr;
    SearchScore score;
};
} // namespace lumstylemodel::engine

// The winning rule and its score; no rule (and a default score) when no rule
// of the property applies.
struct StyleResolution {
    RefCntPtr<Attribute const> rule;
    SearchScore score;

    explicit operator bool() const { return static_cast<bool>(rule); }
};

// The steps of SearchScore::operator>, in the order it takes them. The first
// step at which two scores differ decides; SheetOrder stands for "equal
// scores: the earlier rule in sheet order wins".
enum class CascadeComparisonStep : std::uint8_t {
    Level,            // "level": 99 - level for important rules, else the level
    ID,               // "id"
    PseudoClass,      // "pseudo-class"
    Class,            // "class"
    DataClass,        // "data-class"
    ElementOverField, // "element-over-field": element score, when either rule is on a highlighted, hovered or selected
                      // mark
    Fields,           // "fields"
    FieldType,        // "field-type"
    Scope,            // "scope"
    Element,          // "element"
    SheetOrder,       // "sheet-order"
};

// The steps of ScoreComputer::FindStyleScoreForKey that can reject a rule, in
// the order it takes them.
enum class CascadeRejectionStep : std::uint8_t {
    FieldType,   // "field-type": the rule names another field type
    Scope,       // "scope": the rule names another field scope
    PseudoClass, // "pseudo-class": the rule names another pseudo class
    DataClass,   // "data-class": the rule's data class neither equals nor near-matches the query's
    Element,     // "element": the rule's element is not the query's element or one of its ancestors
    Inheritance, // "inheritance": the rule is on an ancestor and the property does not inherit
    Fields,      // "fields": the rule names other fields
    ID,          // "id": the rule names another ID
    Class,       // "class": the rule names another class
};

namespace StyleExplain {

// The words of the steps (those in the comments above) and back. An unknown
// word gives no step; an out-of-range step gives "unknown".
LUMSTYLEMODEL_API char const *GetWord(CascadeComparisonStep step);
LUMSTYLEMODEL_API char const *GetWord(CascadeRejectionStep step);
LUMSTYLEMODEL_API std::optional<CascadeComparisonStep> ParseComparisonStep(std::string_view word);
LUMSTYLEMODEL_API std::optional<CascadeRejectionStep> ParseRejectionStep(std::string_view word);

// One rule against one query, as ScoreComputer(stylesLevel) scores it, with
// the step that rejected it. `rejectedAt` is meaningful only when the rule
// does not apply, `score` only when it does.
struct RuleVerdict {
    bool applies = false;
    CascadeRejectionStep rejectedAt = CascadeRejectionStep::FieldType;
    SearchScore score;
};
LUMSTYLEMODEL_API RuleVerdict ScoreRule(int stylesLevel, Attribute const &rule, StyleContext const &query,
                                        StyleAttribute property);

// The first step at which `a > b` or `b > a` is decided; none when neither
// score is greater.
LUMSTYLEMODEL_API std::optional<CascadeComparisonStep> FindDecidingStep(SearchScore const &a, SearchScore const &b);

} // namespace StyleExplain

// Where a rule sits in its sheet.
struct StyleRulePosition {
    std::size_t layer = 0;
    std::size_t rule = 0;

    friend bool operator==(StyleRulePosition const &, StyleRulePosition const &) = default;
};

// A rule of the property that applies to the query.
struct ExplainedCandidate {
    StyleRulePosition position;
    RefCntPtr<Attribute const> rule;
    int level = 0;
    SearchScore score;
    // For every candidate but the winner: the first step of the comparison
    // with the winner that decided against this rule.
    std::optional<CascadeComparisonStep> lostAt;
};

// A rule of the property that does not apply to the query.
struct ExplainedRejection {
    StyleRulePosition position;
    RefCntPtr<Attribute const> rule;
    int level = 0;
    CascadeRejectionStep rejectedAt = CascadeRejectionStep::FieldType;
};

// The whole verdict for one (query, property).
struct StyleExplanation {
    StyleResolution winner;
    // Best first: the winner, then by score, equal scores in sheet order.
    std::vector<ExplainedCandidate> candidates;
    // In sheet order.
    std::vector<ExplainedRejection> rejected;
};

class LUMSTYLEMODEL_API StyleResolver {
public:
    static constexpr std::size_t sm_defaultCacheCapacity = 1 << 16;

    // A capacity of 0 turns the cache off.
    explicit StyleResolver(StyleSheet const &sheet, std::size_t cacheCapacity = sm_defaultCacheCapacity);
    StyleResolver(StyleResolver const &) = delete;
    StyleResolver &operator=(StyleResolver const &) = delete;
    ~StyleResolver();

    // Takes a shared reference to the winner: one atomic count up here and
    // one down when the result goes, which is most of what a cache hit costs
    // beyond a hash-table find (and is shared between threads that resolve
    // the same rules).
    StyleResolution Resolve(StyleContext const &query, StyleAttribute property);
    // The borrowed form: the same winner (and, through `score`, the same
    // score) without taking a reference, for the innermost loops; a cache hit
    // costs what a bare hash-table find does and touches neither the rule nor
    // its count. The rule stays valid until this resolver is destroyed or
    // makes a call after the rule was removed from the sheet.
    Attribute const *ResolveRule(StyleContext const &query, StyleAttribute property, SearchScore *score = nullptr);
    // results[i] = Resolve(queries[i]); `results` must be at least as long as
    // `queries` (std::invalid_argument otherwise, before anything is resolved).
    void Resolve(std::span<std::pair<StyleContext, StyleAttribute> const> queries, std::span<StyleResolution> results);

    // Scores every rule of the property; slow, meant for tools and tests.
    // Its winner is Resolve's.
    StyleExplanation Explain(StyleContext const &query, StyleAttribute property);

    std::size_t GetCacheSize() const;
    std::size_t GetCacheHits() const { return m_hits; }
    std::size_t GetCacheMisses() const { return m_misses; }
    void ClearCache();

private:
    using CachedAnswer = lumstylemodel::engine::ResolvedRule;
    void Refresh();
    // Reads from `snapshot` on, keeping the cached answers it leaves valid.
    void Adopt(RefCntPtr<lumstylemodel::engine::SheetSnapshot const> snapshot);
    // The answer for the snapshot in hand, or after refreshing it; valid until
    // the next call.
    CachedAnswer const &Answer(StyleContext const &query, StyleAttribute property);
    CachedAnswer const &AnswerCurrent(StyleContext const &query, StyleAttribute property);
    CachedAnswer const &AnswerMiss(StyleContext const &query, StyleAttribute property);

    RefCntPtr<StyleSheet const> m_sheet;
    RefCntPtr<lumstylemodel::engine::SheetSnapshot const> m_snapshot;
    std::uint64_t m_version = 0;
    std::size_t m_cacheCapacity;
    std::unique_ptr<lumstylemodel::engine::ResolverCache> m_cache;
    std::size_t m_hits = 0;
    std::size_t m_misses = 0;
    CachedAnswer m_searched;
};
