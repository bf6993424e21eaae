// The answer cache of a StyleResolver: (selector, property) to the winning
// rule and its score, searched by a selector and property held apart so that
// a hit builds no key (and allocates nothing).
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/StyleResolver.h>

#include <cstddef>
#include <unordered_set>
#include <utility>

namespace lumstylemodel::engine {

class ResolverCache {
public:
    using Answer = ResolvedRule;

    // Few entries per bucket: a probe that walks on to a second node pays a
    // division to tell where the bucket ends.
    ResolverCache() { m_entries.max_load_factor(0.25f); }

    Answer const *Find(StyleContext const &selector, StyleAttribute property) const {
        auto const found = m_entries.find(QueryKey{selector, property});
        return found == m_entries.end() ? nullptr : &found->answer;
    }
    void Add(StyleContext const &selector, StyleAttribute property, Answer const &answer) {
        m_entries.insert(Entry{answer, property, selector});
    }
    // Drops the answers of every property for which `stale` is true.
    template <class Predicate>
    void DropProperties(Predicate const &stale) {
        std::erase_if(m_entries, [&](Entry const &entry) { return stale(entry.property); });
    }
    std::size_t Size() const { return m_entries.size(); }
    void Clear() { m_entries.clear(); }

private:
    // The answer sits first, in the cache line that also holds the start of
    // the selector, which every comparison reads.
    struct Entry {
        Answer answer;
        StyleAttribute property;
        StyleContext selector;
    };
    struct QueryKey {
        StyleContext const &selector;
        StyleAttribute property;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(Entry const &entry) const { return SearchHash::Hash(entry.selector, entry.property); }
        std::size_t operator()(QueryKey const &key) const { return SearchHash::Hash(key.selector, key.property); }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(Entry const &a, Entry const &b) const {
            return SearchEqual::Equal(a.selector, a.property, b.selector, b.property);
        }
        bool operator()(QueryKey const &a, Entry const &b) const {
            return SearchEqual::Equal(a.selector, a.property, b.selector, b.property);
        }
        bool operator()(Entry const &a, QueryKey const &b) const {
            return SearchEqual::Equal(a.selector, a.property, b.selector, b.property);
        }
    };

    // Keyed by (selector, property) through SearchHash and SearchEqual. Nodes
    // keep their hash, so a probe compares selectors only on a hash match.
    // (An open-addressing table measured slower here: the keys are large and
    // the hash is cheap.)
    std::unordered_set<Entry, KeyHash, KeyEqual> m_entries;
};

} // namespace lumstylemodel::engine
