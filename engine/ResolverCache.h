// The answer cache of a StyleResolver: (selector, property) to the winning
// rule and its score, keyed by SearchHash and SearchEqual and searched with
// the query's selector as it is, so a hit builds no key and allocates nothing.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/StyleResolver.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lumstylemodel::engine {

// Open addressing over a power-of-two array of (hash, entry) slots. A probe
// reads the slot array, which holds each key's hash beside its entry number,
// and compares selectors only on a hash match; the entry keeps the answer at
// its front, in the cache line the comparison reads first.
class ResolverCache {
public:
    using Answer = ResolvedRule;

    Answer const *Find(StyleContext const &selector, StyleAttribute property) const {
        if (m_entries.empty())
            return nullptr;
        std::size_t const hash = SearchHash::Hash(selector, property);
        auto const tag = static_cast<std::uint32_t>(hash);
        for (std::size_t at = Home(hash);; at = (at + 1) & m_mask) {
            Slot const slot = m_slots[at];
            if (slot.entry == sm_empty)
                return nullptr;
            if (slot.hash == tag) {
                Entry const &entry = m_entries[slot.entry];
                if (SearchEqual::Equal(selector, property, entry.selector, entry.property))
                    return &entry.answer;
            }
        }
    }

    // The key must not be in the cache yet.
    void Add(StyleContext const &selector, StyleAttribute property, Answer const &answer) {
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            Rehash(m_slots.empty() ? sm_initialSlots : m_slots.size() * 2);
        std::size_t const hash = SearchHash::Hash(selector, property);
        m_entries.push_back(Entry{answer, property, hash, selector});
        Place(hash, static_cast<std::uint32_t>(m_entries.size() - 1));
    }

    // Drops the answers of every property for which `stale` is true.
    template <class Predicate>
    void DropProperties(Predicate const &stale) {
        std::size_t kept = 0;
        for (std::size_t at = 0; at < m_entries.size(); ++at)
            if (!stale(m_entries[at].property)) {
                if (kept != at)
                    m_entries[kept] = std::move(m_entries[at]);
                ++kept;
            }
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(kept), m_entries.end());
        Rehash(m_slots.size());
    }

    std::size_t Size() const { return m_entries.size(); }
    void Clear() {
        m_entries.clear();
        for (Slot &slot : m_slots)
            slot = Slot{};
    }

private:
    static constexpr std::uint32_t sm_empty = 0xFFFFFFFFu;
    static constexpr std::size_t sm_initialSlots = 64;

    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t entry = sm_empty;
    };
    struct Entry {
        Answer answer;
        StyleAttribute property;
        std::size_t hash;
        StyleContext selector;
    };

    // Fibonacci hashing: the product's high bits mix every bit of the hash,
    // whose low bits alone are poorly spread for selectors without texts.
    std::size_t Home(std::size_t hash) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    void Place(std::size_t hash, std::uint32_t entry) {
        std::size_t at = Home(hash);
        while (m_slots[at].entry != sm_empty)
            at = (at + 1) & m_mask;
        m_slots[at] = Slot{static_cast<std::uint32_t>(hash), entry};
    }
    void Rehash(std::size_t slots) {
        std::vector<Slot> fresh(slots);
        m_slots.swap(fresh);
        m_mask = slots - 1;
        m_shift = 64;
        for (std::size_t size = slots; size > 1; size >>= 1)
            --m_shift;
        for (std::size_t at = 0; at < m_entries.size(); ++at)
            Place(m_entries[at].hash, static_cast<std::uint32_t>(at));
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    unsigned m_shift = 64;
    std::vector<Entry> m_entries;
};

} // namespace lumstylemodel::engine
