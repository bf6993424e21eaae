/*
 * Scores style rules against a query, orders elements by depth and hashes selector keys for the
 * search cache. Every path reaches the element hierarchy through one function-local static tree,
 * built on first use and also returned by ElementTree::Get, so all callers share one instance.
 * ScoreComputer hands its level and inheritance state to ScoreRule with a distance functor.
 * ShouldClearStyleProperty builds a fresh computer for each rule and reports whether the best
 * score found so far beats that rule's score. SearchHash packs the small selector fields into one
 * word before mixing in the hashes of field names, class and ID.
 */
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/foundation/Hash.h>

#include "style/cascade/CascadeScoring.h"
#include "style/cascade/ElementTree.h"

#include <algorithm>

using lumstylemodel::detail::ElementTree;

namespace lumstylemodel::detail {

ElementTree const &SharedElementTree() {
    // A function-local static is constructed once, on the first call, and C++11 makes that
    // initialisation thread-safe.
    static ElementTree const s_tree;
    return s_tree;
}

} // namespace lumstylemodel::detail

ElementTree const &ElementTree::Get() { return lumstylemodel::detail::SharedElementTree(); }

namespace {

// Reaches the tree only when scoring gets to the element step, so rules
// rejected earlier never touch it.
struct DenseDistance {
    int operator()(StyleElement descendant, StyleElement ancestor) const {
        return lumstylemodel::detail::SharedElementTree().Distance(descendant, ancestor);
    }
};

} // namespace

bool ScoreComputer::FindStyleScoreForKey(Attribute const &rule, StyleContext const &query,
                                         StyleAttribute const &attribute, SearchScore &score) {
    return lumstylemodel::detail::ScoreRule(m_stylesLevel, {m_inherits, m_inheritanceKnown}, rule, query, attribute,
                                            score, DenseDistance{});
}

bool StyleSearch::ShouldClearStyleProperty(int stylesLevel, Attribute const &rule, SearchScore const &bestScore,
                                           StyleContext const &query, StyleAttribute attribute) {
    // A rule for another attribute is never cleared, and this check also spares scoring it.
    if (rule.GetAttr() != attribute)
        return false;
    ScoreComputer computer(stylesLevel);
    SearchScore score;
    // A rule that does not score for this query is left alone.
    if (!computer.FindStyleScoreForKey(rule, query, attribute, score))
        return false;
    // Strictly greater: a rule whose score ties the best one is kept.
    return bestScore > score;
}

// Sorts (distance to root, element) pairs, so shallower elements come first and ties at one depth
// fall back to the element ordering, which makes the result independent of the set's iteration
// order.
std::vector<StyleElement> GetStyleElementTreeBFS(std::unordered_set<StyleElement> const &elements) {
    ElementTree const &tree = lumstylemodel::detail::SharedElementTree();
    std::vector<std::pair<int, StyleElement>> byDepth;
    byDepth.reserve(elements.size());
    for (StyleElement element : elements)
        byDepth.emplace_back(tree.Distance(element, ElementTree::sm_root), element);
    std::sort(byDepth.begin(), byDepth.end());

    std::vector<StyleElement> ordered;
    ordered.reserve(byDepth.size());
    for (auto const &entry : byDepth)
        ordered.push_back(entry.second);
    return ordered;
}

std::size_t SearchHash::Hash(StyleContext const &selector, StyleAttribute property) {
    auto const bits = [](std::int32_t value) { return static_cast<std::uint32_t>(value); };
    // Each shift leaves room for the next field: property 3 and element 1 give (3 << 6 | 1) << 2 =
    // 772 before the data class is ORed in.
    std::uint32_t hash = bits(property) << 6;
    hash = (hash | bits(selector.GetElement())) << 2;
    hash = (hash | bits(selector.GetDataClass())) << 2;
    hash = (hash | bits(selector.GetFieldScope())) << 2;
    hash = (hash | bits(selector.GetFieldType())) << 2;
    hash |= bits(selector.GetPseudoClass());

    // The field-name hash always mixes in; the class and ID hashes mix in only when the selector
    // is specific to them, so an unset one never changes the key.
    hash = THashCombine32(selector.GetFieldNamesHash(), hash);
    // The stored class and ID hashes are the text hashes of the class and ID.
    if (selector.IsClassSpecific())
        hash = THashCombine32(selector.GetClassHash(), hash);
    if (selector.IsIDSpecific())
        hash = THashCombine32(selector.GetIdHash(), hash);
    return hash;
}

// The rule is swapped rather than copied, so other takes this item's former rule; the other fields
// are assigned from other.
AttributeCacheItem &AttributeCacheItem::operator=(AttributeCacheItem &&other) noexcept {
    m_element = other.m_element;
    m_attribute = other.m_attribute;
    m_values = other.m_values;
    m_rule.swap(other.m_rule);
    return *this;
}
