#include <lumstylemodel/StyleResolver.h>

#include "engine/ResolverCache.h"
#include "engine/SheetState.h"
#include "style/cascade/CascadeScoring.h"

#include <stdexcept>

using lumstylemodel::engine::AncestorPath;
using lumstylemodel::engine::Bucket;
using lumstylemodel::engine::IndexEntry;
using lumstylemodel::engine::PropertyIndex;
using lumstylemodel::engine::ResolverCache;
using lumstylemodel::engine::SheetSnapshot;

namespace {

// The element distance of every rule in one element's buckets: known from the
// element's place on the query's ancestor path, so no table is read.
struct KnownDistance {
    int steps;
    int operator()(StyleElement, StyleElement) const { return steps; }
};

// The loop's winner so far, and the sheet order of the rule that holds it.
struct Best {
    ResolverCache::Answer answer{nullptr, SearchScore()};
    std::uint32_t order = 0;
    bool inherits = false;
    bool inheritanceKnown = false;
};

inline void ScoreRange(std::pair<IndexEntry const *, IndexEntry const *> range, KnownDistance distance,
                       StyleContext const &query, StyleAttribute property, Best &best) {
    for (IndexEntry const *entry = range.first; entry != range.second; ++entry) {
        SearchScore candidate;
        if (!lumstylemodel::detail::ScoreRule(entry->level, {best.inherits, best.inheritanceKnown}, *entry->rule, query,
                                              property, candidate, distance))
            continue;
        // The buckets are visited out of sheet order. Within one query the
        // scores are ordered strictly and weakly (the rules whose element beats
        // fields, on the highlighted, hovered and selected marks, are exactly
        // those with the highest element scores), so the loop's winner is the
        // earliest rule among the greatest scores.
        if (!best.answer.rule || candidate > best.answer.score ||
            (!(best.answer.score > candidate) && entry->order < best.order)) {
            best.answer = {entry->rule, candidate};
            best.order = entry->order;
        }
    }
}

// The loop's winner among the rules of the index that can apply to the query.
ResolverCache::Answer Search(PropertyIndex const *index, StyleContext const &query, StyleAttribute property) {
    Best best;
    if (!index)
        return best.answer;
    AncestorPath const &path = lumstylemodel::engine::GetAncestorPath(query.GetElement());
    // The property's rules on ancestors never apply when it does not inherit.
    std::size_t const elements = index->Inherits() ? path.count : std::min<std::size_t>(path.count, 1);
    for (std::size_t at = 0; at < elements; ++at) {
        PropertyIndex::Slot const *const slot = index->FindSlot(path.elements[at]);
        if (!slot)
            continue;
        KnownDistance const distance{static_cast<int>(at)};
        ScoreRange(index->Find(*slot, Bucket::Open, 0), distance, query, property, best);
        if (query.IsFieldSpecific())
            ScoreRange(index->Find(*slot, Bucket::Fields, query.GetFieldNamesHash()), distance, query, property, best);
        if (query.IsClassSpecific())
            ScoreRange(index->Find(*slot, Bucket::Class, query.GetClassHash()), distance, query, property, best);
        if (query.IsIDSpecific())
            ScoreRange(index->Find(*slot, Bucket::ID, query.GetIdHash()), distance, query, property, best);
    }
    return best.answer;
}

StyleResolution ToResolution(ResolverCache::Answer const &answer) {
    return {RefCntPtr<Attribute const>(answer.rule), answer.score};
}

} // namespace

StyleResolver::StyleResolver(StyleSheet const &sheet, std::size_t cacheCapacity)
    : m_sheet(&sheet), m_cacheCapacity(cacheCapacity), m_cache(std::make_unique<ResolverCache>()) {
    Refresh();
}

StyleResolver::~StyleResolver() = default;

std::size_t StyleResolver::GetCacheSize() const { return m_cache->Size(); }

void StyleResolver::ClearCache() { m_cache->Clear(); }

void StyleResolver::Refresh() { Adopt(m_sheet->Publish(m_version)); }

void StyleResolver::Adopt(RefCntPtr<SheetSnapshot const> snapshot) {
    if (snapshot == m_snapshot)
        return;
    // Keep the answers of every property whose index the new snapshot shares.
    if (m_snapshot && m_cache->Size() != 0)
        m_cache->DropProperties(
            [&](StyleAttribute property) { return m_snapshot->Find(property) != snapshot->Find(property); });
    m_snapshot = std::move(snapshot);
}

// The hit path is kept lean (no search inlined into it, so no registers to
// save); a miss goes out of line.
inline ResolverCache::Answer const &StyleResolver::AnswerCurrent(StyleContext const &query, StyleAttribute property) {
    if (m_cacheCapacity != 0) {
        if (ResolverCache::Answer const *const cached = m_cache->Find(query, property)) {
            ++m_hits;
            return *cached;
        }
    }
    return AnswerMiss(query, property);
}

inline ResolverCache::Answer const &StyleResolver::Answer(StyleContext const &query, StyleAttribute property) {
    if (m_sheet->m_version.load(std::memory_order_acquire) != m_version)
        Refresh();
    return AnswerCurrent(query, property);
}

[[gnu::noinline]] ResolverCache::Answer const &StyleResolver::AnswerMiss(StyleContext const &query,
                                                                         StyleAttribute property) {
    m_searched = Search(m_snapshot->Find(property), query, property);
    if (m_cacheCapacity != 0) {
        ++m_misses;
        if (m_cache->Size() >= m_cacheCapacity)
            m_cache->Clear();
        m_cache->Add(query, property, m_searched);
    }
    return m_searched;
}

StyleResolution StyleResolver::Resolve(StyleContext const &query, StyleAttribute property) {
    return ToResolution(Answer(query, property));
}

Attribute const *StyleResolver::ResolveRule(StyleContext const &query, StyleAttribute property, SearchScore *score) {
    ResolverCache::Answer const &answer = Answer(query, property);
    if (score)
        *score = answer.score;
    return answer.rule;
}

void StyleResolver::Resolve(std::span<std::pair<StyleContext, StyleAttribute> const> queries,
                            std::span<StyleResolution> results) {
    if (results.size() < queries.size())
        throw std::invalid_argument("StyleResolver::Resolve: fewer results than queries");
    if (m_sheet->m_version.load(std::memory_order_acquire) != m_version)
        Refresh();
    for (std::size_t at = 0; at < queries.size(); ++at)
        results[at] = ToResolution(AnswerCurrent(queries[at].first, queries[at].second));
}
