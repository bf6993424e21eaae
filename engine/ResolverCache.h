// The answer cache of a StyleResolver: (selector, property) to the winning
// rule and its score, searched by a selector and property held apart so that
// a hit builds no key (and allocates nothing).
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/StyleContext.h>

#include <boost/unordered/unordered_flat_map.hpp>

#include <cstddef>
#include <utility>

namespace lumstylemodel::engine {

class ResolverCache {
public:
    // The rule stays alive in the resolver's snapshot as long as the answer
    // is cached: answers of a property are dropped when its index changes.
    struct Answer {
        Attribute const *rule;
        SearchScore score;
    };

    Answer const *Find(StyleContext const &selector, StyleAttribute property) const {
        auto const found = m_answers.find(QueryKey{selector, property});
        return found == m_answers.end() ? nullptr : &found->second;
    }
    void Add(StyleContext const &selector, StyleAttribute property, Answer const &answer) {
        m_answers.emplace(Key(selector, property), answer);
    }
    // Drops the answers of every property for which `stale` is true.
    template <class Predicate>
    void DropProperties(Predicate const &stale) {
        boost::unordered::erase_if(m_answers, [&](auto const &entry) { return stale(entry.first.second); });
    }
    std::size_t Size() const { return m_answers.size(); }
    void Clear() { m_answers.clear(); }

private:
    struct QueryKey {
        StyleContext const &selector;
        StyleAttribute property;
    };
    using Key = std::pair<StyleContext, StyleAttribute>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(Key const &key) const { return SearchHash::Hash(key.first, key.second); }
        std::size_t operator()(QueryKey const &key) const { return SearchHash::Hash(key.selector, key.property); }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(Key const &a, Key const &b) const {
            return SearchEqual::Equal(a.first, a.second, b.first, b.second);
        }
        bool operator()(QueryKey const &a, Key const &b) const {
            return SearchEqual::Equal(a.selector, a.property, b.first, b.second);
        }
        bool operator()(Key const &a, QueryKey const &b) const {
            return SearchEqual::Equal(a.first, a.second, b.selector, b.property);
        }
    };

    // Open addressing: a hit is one probe of a flat group in the common case.
    boost::unordered_flat_map<Key, Answer, KeyHash, KeyEqual> m_answers;
};

} // namespace lumstylemodel::engine
