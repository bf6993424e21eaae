// The inside of a style sheet: its editable state, and the immutable
// snapshots that resolvers read.
//
// The editor changes the state under the sheet's mutex and records which
// properties its edits touched. A resolver that sees a new sheet version asks
// for a snapshot; the sheet then rebuilds the index of only those properties,
// from the per-property rule lists of the layers (never a pass over every
// rule), and shares every other property's index with the previous snapshot.
// Snapshots hold no layers and no per-rule references: an edit changes the
// state's layers in place, copying nothing. Instead a rule (or layer) that
// leaves the state is retired to the generation of the last snapshot, and
// every snapshot keeps its own generation and all later ones alive; a
// resolver keeps its snapshot alive, so an edit never frees anything a
// resolution is reading.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/foundation/RefCnt.h>
#include <lumstylemodel/foundation/TString.h>

#include "style/cascade/ElementTree.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace lumstylemodel::engine {

using lumstylemodel::detail::ElementTree;

// One layer. Shared only between copies of a sheet; the state copies it
// before changing it when it is shared.
class Layer : public RefCntObject {
public:
    Layer(TString name, int level) : m_name(std::move(name)), m_level(level) {}
    Layer(Layer const &other) = default;

    TString m_name;
    int m_level;
    // Change only through the three functions below, which keep
    // m_byProperty in step.
    std::vector<RefCntPtr<Attribute const>> m_rules;
    // The layer's rules of each property, in layer order: what a rebuild of
    // one property's index reads instead of every rule of the sheet.
    std::unordered_map<StyleAttribute, std::vector<Attribute const *>> m_byProperty;

    // Strong guarantee: on an exception the layer is as it was.
    void InsertRule(std::size_t at, RefCntPtr<Attribute const> rule);
    RefCntPtr<Attribute const> RemoveRule(std::size_t at);
    // Swaps `rule` with the rule at `at`.
    void ReplaceRule(std::size_t at, RefCntPtr<Attribute const> &rule);

protected:
    ~Layer() override = default;

private:
    // Where a rule of `property` at layer position `at` goes in its list.
    std::size_t ListPosition(StyleAttribute property, std::size_t at) const;
};

// What left the state after one snapshot was taken: that snapshot and every
// earlier one may still read it. Each generation holds the next, so a
// snapshot keeps alive everything retired since it was taken.
class Retired : public RefCntObject {
public:
    std::vector<RefCntPtr<Attribute const>> m_rules;
    std::vector<RefCntPtr<Layer>> m_layers;
    RefCntPtr<Retired> m_next;

protected:
    // Releases the chain of generations nobody else holds in a loop, not by
    // recursion, however long it grew.
    ~Retired() override;
};

// One rule as the index scores it. `order` is the rule's place among the
// rules of its property in sheet order: the earlier rule wins a tie.
struct IndexEntry {
    Attribute const *rule;
    std::int32_t level;
    std::uint32_t order;
};

// The buckets of one element: which rules can apply to a query, given what the
// query names. A rule goes to the first of these it qualifies for.
enum class Bucket : std::uint8_t {
    Open,   // names no ID, class or fields: scored for every query
    Fields, // names fields: only queries with the same field-names hash
    Class,  // names a class: only queries with the same class hash
    ID,     // names an ID: only queries with the same ID hash
};
inline constexpr std::size_t s_bucketCount = 4;

// The index of the rules of one property. Rules are grouped by their element
// (rules on elements outside the tree are left out: they never apply), then
// by bucket; keyed buckets are sorted by key so a query finds its key's rules
// by binary search. Immutable once built. Holds plain rule pointers: the
// snapshots that share the index hold the layers that hold the rules.
class PropertyIndex : public RefCntObject {
public:
    struct Source {
        Attribute const *rule;
        std::int32_t level;
    };

    // `rules` in sheet order, every one of them for `property`.
    PropertyIndex(StyleAttribute property, std::vector<Source> const &rules);

    StyleAttribute GetProperty() const { return m_property; }
    bool Inherits() const { return m_inherits; }
    std::size_t GetRuleCount() const { return m_ruleCount; }
    std::size_t GetBytes() const;

    // Entry offsets of one element's buckets: bucket b is [begin[b], begin[b+1]).
    struct Slot {
        std::array<std::uint32_t, s_bucketCount + 1> begin;
    };
    // The element's buckets, or null when the property has no rule on it.
    Slot const *FindSlot(StyleElement element) const {
        auto const e = static_cast<std::uint32_t>(element);
        if (e >= m_slotOfElement.size() || m_slotOfElement[e] == sm_noSlot)
            return nullptr;
        return &m_slots[static_cast<std::size_t>(m_slotOfElement[e])];
    }
    // The entries of the slot's bucket whose key is `key` (every entry of the
    // open bucket).
    std::pair<IndexEntry const *, IndexEntry const *> Find(Slot const &slot, Bucket bucket, std::uint32_t key) const;

protected:
    ~PropertyIndex() override = default;

private:
    static constexpr std::int8_t sm_noSlot = -1;

    StyleAttribute m_property;
    bool m_inherits;
    std::size_t m_ruleCount;
    std::array<std::int8_t, ElementTree::sm_stride> m_slotOfElement;
    std::vector<Slot> m_slots;
    std::vector<IndexEntry> m_entries;
    // The bucket key of each entry, beside it (0 in the open bucket).
    std::vector<std::uint32_t> m_keys;
};

inline std::pair<IndexEntry const *, IndexEntry const *> PropertyIndex::Find(Slot const &slot, Bucket bucket,
                                                                             std::uint32_t key) const {
    auto const b = static_cast<std::size_t>(bucket);
    std::uint32_t begin = slot.begin[b], end = slot.begin[b + 1];
    IndexEntry const *const entries = m_entries.data();
    if (bucket == Bucket::Open || begin == end)
        return {entries + begin, entries + end};
    // Keyed buckets are short as a rule: a scan beats a binary search there.
    std::uint32_t const *const keys = m_keys.data();
    if (end - begin <= 8) {
        while (begin != end && keys[begin] < key)
            ++begin;
        std::uint32_t last = begin;
        while (last != end && keys[last] == key)
            ++last;
        return {entries + begin, entries + last};
    }
    auto const range = std::equal_range(keys + begin, keys + end, key);
    return {entries + (range.first - keys), entries + (range.second - keys)};
}

// What a resolver reads: the index of every property, as it was after one
// complete edit.
class SheetSnapshot : public RefCntObject {
public:
    using PropertyTable = std::vector<std::pair<StyleAttribute, RefCntPtr<PropertyIndex const>>>;

    // `retired`: the generation to which rules leaving the state after this
    // snapshot go.
    SheetSnapshot(PropertyTable properties, RefCntPtr<Retired const> retired);

    PropertyIndex const *Find(StyleAttribute property) const {
        auto const p = static_cast<std::uint32_t>(property);
        if (p < m_dense.size())
            return m_dense[p];
        return FindSparse(property);
    }
    // Sorted by property.
    PropertyTable const &GetProperties() const { return m_properties; }
    std::size_t GetIndexBytes() const;

protected:
    ~SheetSnapshot() override = default;

private:
    PropertyIndex const *FindSparse(StyleAttribute property) const;

    PropertyTable m_properties;
    RefCntPtr<Retired const> m_retired;
    // Direct lookup of the small property numbers (the common case).
    std::vector<PropertyIndex const *> m_dense;
};

// The editable state of a sheet.
class SheetState {
public:
    SheetState() = default;
    SheetState(SheetState const &) = delete;
    SheetState &operator=(SheetState const &) = delete;
    // Retires the layers: snapshots may outlive the state.
    ~SheetState();

    std::vector<RefCntPtr<Layer>> m_layers;
    std::size_t m_ruleCount = 0;

    // Properties whose index the edits since the last snapshot made stale.
    std::unordered_set<StyleAttribute> m_dirty;
    bool m_allDirty = false;
    // The layers changed (order, names, levels) since the last snapshot.
    bool m_layersChanged = true;
    RefCntPtr<SheetSnapshot const> m_published;
    std::uint64_t m_publishedVersion = 0;
    // The generation of the last snapshot; null before the first.
    RefCntPtr<Retired> m_retiring;

    // The layer, copied first when a snapshot shares it.
    Layer &Writable(std::size_t layer);
    void MarkDirty(StyleAttribute property) {
        if (!m_allDirty)
            m_dirty.insert(property);
    }
    void MarkLayerDirty(Layer const &layer) {
        for (auto const &[property, rules] : layer.m_byProperty)
            MarkDirty(property);
    }
    // Keep what a snapshot may read until no snapshot can read it. Make room
    // first (which may throw), then retire (which does not).
    void ReserveRetired(std::size_t rules, std::size_t layers);
    void Retire(RefCntPtr<Attribute const> &rule) noexcept;
    void Retire(RefCntPtr<Layer> &layer) noexcept;
    // A snapshot of the state as it is.
    RefCntPtr<SheetSnapshot const> Snapshot();
};

// The element and its ancestors, nearest first, ending at the root: the
// elements whose rules can apply to a query on the element. Empty for
// elements outside the tree.
struct AncestorPath {
    std::array<StyleElement, 12> elements;
    std::uint8_t count;
};
AncestorPath const &GetAncestorPath(StyleElement element);

} // namespace lumstylemodel::engine
