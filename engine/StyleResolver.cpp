#include <lumstylemodel/StyleResolver.h>

#include "engine/SheetState.h"
#include "style/cascade/CascadeScoring.h"

#include <stdexcept>

using lumstylemodel::engine::AncestorPath;
using lumstylemodel::engine::Bucket;
using lumstylemodel::engine::ElementTree;
using lumstylemodel::engine::IndexEntry;
using lumstylemodel::engine::PropertyIndex;
using lumstylemodel::engine::SheetSnapshot;

namespace {

struct TreeDistance {
    ElementTree const &tree;
    int operator()(StyleElement descendant, StyleElement ancestor) const {
        return tree.Distance(descendant, ancestor);
    }
};

} // namespace

StyleResolver::StyleResolver(StyleSheet const &sheet, std::size_t cacheCapacity)
    : m_sheet(&sheet), m_cacheCapacity(cacheCapacity) {
    Refresh();
}

StyleResolver::~StyleResolver() = default;

void StyleResolver::Refresh() {
    RefCntPtr<SheetSnapshot const> snapshot = m_sheet->Publish(m_version);
    if (snapshot == m_snapshot)
        return;
    // Keep the answers of every property whose index the new snapshot shares.
    if (m_snapshot && !m_cache.empty()) {
        for (auto entry = m_cache.begin(); entry != m_cache.end();) {
            StyleAttribute const property = entry->first.second;
            if (m_snapshot->Find(property) != snapshot->Find(property))
                entry = m_cache.erase(entry);
            else
                ++entry;
        }
    }
    m_snapshot = std::move(snapshot);
}

StyleResolver::CachedAnswer StyleResolver::Search(StyleContext const &query, StyleAttribute property) const {
    CachedAnswer best{nullptr, SearchScore()};
    PropertyIndex const *const index = m_snapshot->Find(property);
    if (!index)
        return best;
    AncestorPath const &path = lumstylemodel::engine::GetAncestorPath(query.GetElement());
    // The property's rules on ancestors never apply when it does not inherit.
    std::size_t const elements = index->Inherits() ? path.count : std::min<std::size_t>(path.count, 1);

    TreeDistance const distance{lumstylemodel::detail::SharedElementTree()};
    bool inherits = false, inheritanceKnown = false;
    std::uint32_t bestOrder = 0;
    auto const score = [&](std::pair<IndexEntry const *, IndexEntry const *> range) {
        for (IndexEntry const *entry = range.first; entry != range.second; ++entry) {
            SearchScore candidate;
            if (!lumstylemodel::detail::ScoreRule(entry->level, {inherits, inheritanceKnown}, *entry->rule, query,
                                                  property, candidate, distance))
                continue;
            // The buckets are visited out of sheet order. Within one query the
            // scores are ordered strictly and weakly (element 5, 6 and 7 rules
            // are exactly the ones with the highest element scores), so the
            // loop's winner is the earliest rule among the greatest scores.
            if (!best.rule || candidate > best.score || (!(best.score > candidate) && entry->order < bestOrder)) {
                best.rule = entry->rule;
                best.score = candidate;
                bestOrder = entry->order;
            }
        }
    };
    for (std::size_t at = 0; at < elements; ++at) {
        StyleElement const element = path.elements[at];
        score(index->Find(element, Bucket::Open, 0));
        if (query.IsFieldSpecific())
            score(index->Find(element, Bucket::Fields, query.GetFieldNamesHash()));
        if (query.IsClassSpecific())
            score(index->Find(element, Bucket::Class, query.GetClassHash()));
        if (query.IsIDSpecific())
            score(index->Find(element, Bucket::ID, query.GetIdHash()));
    }
    return best;
}

StyleResolution StyleResolver::ResolveCurrent(StyleContext const &query, StyleAttribute property) {
    if (m_cacheCapacity == 0) {
        CachedAnswer const answer = Search(query, property);
        return {RefCntPtr<Attribute const>(answer.rule), answer.score};
    }
    if (auto const found = m_cache.find(QueryKey{query, property}); found != m_cache.end()) {
        ++m_hits;
        return {RefCntPtr<Attribute const>(found->second.rule), found->second.score};
    }
    ++m_misses;
    CachedAnswer const answer = Search(query, property);
    if (m_cache.size() >= m_cacheCapacity)
        m_cache.clear();
    m_cache.emplace(Key(query, property), answer);
    return {RefCntPtr<Attribute const>(answer.rule), answer.score};
}

StyleResolution StyleResolver::Resolve(StyleContext const &query, StyleAttribute property) {
    if (m_sheet->m_version.load(std::memory_order_acquire) != m_version)
        Refresh();
    return ResolveCurrent(query, property);
}

void StyleResolver::Resolve(std::span<std::pair<StyleContext, StyleAttribute> const> queries,
                            std::span<StyleResolution> results) {
    if (results.size() < queries.size())
        throw std::invalid_argument("StyleResolver::Resolve: fewer results than queries");
    if (m_sheet->m_version.load(std::memory_order_acquire) != m_version)
        Refresh();
    for (std::size_t at = 0; at < queries.size(); ++at)
        results[at] = ResolveCurrent(queries[at].first, queries[at].second);
}
