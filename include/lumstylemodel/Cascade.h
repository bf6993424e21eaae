// The cascade: how well a rule fits a query, which of two fitting rules wins,
// and the keys of a cache of resolved rules.
//
//   ScoreComputer computer(stylesLevel);            // one per query
//   Attribute const *winner = nullptr;
//   SearchScore best;
//   for (Attribute const *rule : rulesForTheProperty) {
//       SearchScore score;
//       if (computer.FindStyleScoreForKey(*rule, query, property, score) && (!winner || score > best)) {
//           best = score;
//           winner = rule;
//       }
//   }
//
// Rules on ancestor elements apply to descendants with a lower element score,
// following a fixed element tree rooted at StyleElementRoot (StyleElements.h
// lists it); StyleElementNone, StyleElementDetached and values outside 0..59
// are not in the tree and match nothing. The tree is built on first use,
// safely under concurrent first calls, and only read afterwards. SearchScore, ScoreComputer and AttributeCacheItem are plain
// per-caller values: do not share one between threads.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/SelectorEnums.h>
#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/foundation/RefCnt.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

// How well one rule fits one query. The default score is all zero / false.
class LUMSTYLEMODEL_API SearchScore {
public:
    static constexpr int sm_exactMatchScore = 9;
    static constexpr int sm_nearMatchScore = 8;
    static constexpr int sm_noMatchScore = 0;
    static constexpr int sm_maximumElementScore = 99;
    static constexpr int sm_maximumDistanceScore = 99;
    static constexpr int sm_maximumStylesLevelScore = 9;

    SearchScore() = default;

    // Decided by the first of these that tells the scores apart: the level
    // (important rules rank by 99 - level, above every ordinary level), HasID,
    // HasPseudo, ClassScore, DataClassScore, ElementScore when either score has
    // ElementBeatsField, FieldScore, FieldTypeScore, ScopeScore, and last
    // ElementScore. Equal scores are not greater either way.
    bool operator>(SearchScore const &other) const {
        std::int32_t const key = LevelKey(), otherKey = other.LevelKey();
        if (key != otherKey)
            return key > otherKey;
        if (m_hasID != other.m_hasID)
            return m_hasID;
        if (m_hasPseudo != other.m_hasPseudo)
            return m_hasPseudo;
        if (m_classScore != other.m_classScore)
            return m_classScore > other.m_classScore;
        if (m_dataClassScore != other.m_dataClassScore)
            return m_dataClassScore > other.m_dataClassScore;
        if ((m_elementBeatsField || other.m_elementBeatsField) && m_elementScore != other.m_elementScore)
            return m_elementScore > other.m_elementScore;
        if (m_fieldScore != other.m_fieldScore)
            return m_fieldScore > other.m_fieldScore;
        if (m_fieldTypeScore != other.m_fieldTypeScore)
            return m_fieldTypeScore > other.m_fieldTypeScore;
        if (m_scopeScore != other.m_scopeScore)
            return m_scopeScore > other.m_scopeScore;
        return m_elementScore > other.m_elementScore;
    }

    bool GetHasPseudo() const { return m_hasPseudo; }
    void SetHasPseudo(bool hasPseudo) { m_hasPseudo = hasPseudo; }
    std::int32_t GetClassScore() const { return m_classScore; }
    void SetClassScore(std::int32_t score) { m_classScore = score; }
    std::int32_t GetDataClassScore() const { return m_dataClassScore; }
    void SetDataClassScore(std::int32_t score) { m_dataClassScore = score; }
    std::int32_t GetElementScore() const { return m_elementScore; }
    void SetElementScore(std::int32_t score) { m_elementScore = score; }
    std::int32_t GetScopeScore() const { return m_scopeScore; }
    void SetScopeScore(std::int32_t score) { m_scopeScore = score; }
    std::int32_t GetFieldScore() const { return m_fieldScore; }
    void SetFieldScore(std::int32_t score) { m_fieldScore = score; }
    std::int32_t GetFieldTypeScore() const { return m_fieldTypeScore; }
    void SetFieldTypeScore(std::int32_t score) { m_fieldTypeScore = score; }
    bool GetImportant() const { return m_important; }
    void SetImportant(bool important) { m_important = important; }
    bool GetHasID() const { return m_hasID; }
    void SetHasID(bool hasID) { m_hasID = hasID; }
    std::int32_t GetSourceDist() const { return m_sourceDist; }
    void SetSourceDist(std::int32_t level) { m_sourceDist = level; }
    bool GetElementBeatsField() const { return m_elementBeatsField; }
    void SetElementBeatsField(bool elementBeatsField) { m_elementBeatsField = elementBeatsField; }

private:
    // Wraps as 32-bit arithmetic does, so levels far outside 0..9 still give
    // a key rather than overflowing.
    std::int32_t LevelKey() const {
        return m_important ? static_cast<std::int32_t>(static_cast<std::uint32_t>(sm_maximumDistanceScore) -
                                                       static_cast<std::uint32_t>(m_sourceDist))
                           : m_sourceDist;
    }

    bool m_hasPseudo = false;
    std::int32_t m_classScore = 0;
    std::int32_t m_dataClassScore = 0;
    std::int32_t m_elementScore = 0;
    std::int32_t m_scopeScore = 0;
    std::int32_t m_fieldScore = 0;
    std::int32_t m_fieldTypeScore = 0;
    bool m_important = false;
    bool m_hasID = false;
    std::int32_t m_sourceDist = 0;
    bool m_elementBeatsField = false;
};

// Scores rules for one query at one styles level (0 to 9 in practice).
class LUMSTYLEMODEL_API ScoreComputer {
public:
    explicit ScoreComputer(int stylesLevel) : m_stylesLevel(stylesLevel) {}

    // Tests the rule against the query. Returns false when the rule does not
    // apply (the score is then meaningless); otherwise fills the score, which
    // the caller passes default-constructed. The rule's own property is not
    // compared with `attribute`: pass only rules for that property. Whether
    // the property inherits from ancestor elements is worked out from the
    // `attribute` of the first call that needs it and kept for every later
    // call, so use one computer per query property. Allocates nothing.
    bool FindStyleScoreForKey(Attribute const &rule, StyleContext const &query, StyleAttribute const &attribute,
                              SearchScore &score);

private:
    std::int32_t m_stylesLevel;
    bool m_inherits = false;
    bool m_inheritanceKnown = false;
};

namespace StyleSearch {
// True when the rule sets `attribute`, applies to the query, and `bestScore`
// beats its score; false otherwise, and when the two scores are equal.
LUMSTYLEMODEL_API bool ShouldClearStyleProperty(int stylesLevel, Attribute const &rule, SearchScore const &bestScore,
                                                StyleContext const &query, StyleAttribute attribute);
} // namespace StyleSearch

// The elements ordered by depth in the element tree, shallowest first, ties by
// value. Elements outside the tree (StyleElementNone, StyleElementDetached and
// values outside 0..59) count as depth -1 and come first.
LUMSTYLEMODEL_API std::vector<StyleElement> GetStyleElementTreeBFS(std::unordered_set<StyleElement> const &elements);

// Hash of a (selector, property) cache key; agrees with SearchEqual. Reads the
// selector's stored hashes, so it allocates nothing and does not read texts.
struct LUMSTYLEMODEL_API SearchHash {
    std::size_t operator()(std::pair<StyleContext, StyleAttribute> const &key) const {
        return Hash(key.first, key.second);
    }
    // The same hash of a selector and property held apart, so that a cache
    // can be searched without building (and allocating) a key pair.
    static std::size_t Hash(StyleContext const &selector, StyleAttribute property);
};

// Equal properties and equal selectors (StyleContext::operator==).
struct LUMSTYLEMODEL_API SearchEqual {
    bool operator()(std::pair<StyleContext, StyleAttribute> const &a,
                    std::pair<StyleContext, StyleAttribute> const &b) const {
        return Equal(a.first, a.second, b.first, b.second);
    }
    static bool Equal(StyleContext const &a, StyleAttribute aProperty, StyleContext const &b,
                      StyleAttribute bProperty) {
        return aProperty == bProperty && a == b;
    }
};

// One entry of a cache of resolved rules: eight values whose meaning is the
// caller's, and a shared reference to the rule. By default the element is
// StyleElementNone (outside the element tree), the property
// StyleAttributeBeyondNamed, the other six values 0, and the rule empty.
class LUMSTYLEMODEL_API AttributeCacheItem {
public:
    AttributeCacheItem() = default;
    // Copies share the rule.
    AttributeCacheItem(AttributeCacheItem const &other) = default;
    AttributeCacheItem &operator=(AttributeCacheItem const &other) = default;
    // Takes the rule and leaves the source empty.
    AttributeCacheItem(AttributeCacheItem &&other) noexcept = default;
    // Copies the values and swaps the two rules.
    AttributeCacheItem &operator=(AttributeCacheItem &&other) noexcept;
    ~AttributeCacheItem() = default;

    StyleElement GetElement() const { return m_element; }
    void SetElement(StyleElement element) { m_element = element; }
    StyleAttribute GetAttr() const { return m_attribute; }
    void SetAttr(StyleAttribute attribute) { m_attribute = attribute; }
    std::array<std::int32_t, 6> const &GetValues() const { return m_values; }
    void SetValues(std::array<std::int32_t, 6> const &values) { m_values = values; }
    RefCntPtr<Attribute const> const &GetRule() const { return m_rule; }
    void SetRule(RefCntPtr<Attribute const> rule) { m_rule = std::move(rule); }

private:
    StyleElement m_element = StyleElementNone;
    StyleAttribute m_attribute = StyleAttributeBeyondNamed;
    std::array<std::int32_t, 6> m_values{};
    RefCntPtr<Attribute const> m_rule;
};
