#include "engine/SheetState.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace lumstylemodel::engine {

namespace {

bool IsNode(StyleElement element) { return ElementTree::Get().IsNode(element); }

// Where a rule goes in its element's buckets, and the key it is found by.
std::pair<Bucket, std::uint32_t> BucketOf(Attribute const &rule) {
    StyleContext const &selector = rule.GetStyleContext();
    if (selector.IsIDSpecific())
        return {Bucket::ID, selector.GetIdHash()};
    if (selector.IsClassSpecific())
        return {Bucket::Class, selector.GetClassHash()};
    if (selector.IsFieldSpecific())
        return {Bucket::Fields, selector.GetFieldNamesHash()};
    return {Bucket::Open, 0};
}

} // namespace

PropertyIndex::PropertyIndex(StyleAttribute property, std::vector<Source> const &rules)
    : m_property(property), m_inherits(ElementTree::Inherits(property)), m_ruleCount(rules.size()) {
    m_slotOfElement.fill(sm_noSlot);

    struct Placed {
        StyleElement element;
        Bucket bucket;
        std::uint32_t key;
        std::uint32_t order;
    };
    std::vector<Placed> placed;
    placed.reserve(rules.size());
    for (std::uint32_t order = 0; order < rules.size(); ++order) {
        Attribute const &rule = *rules[order].rule;
        // Rules on elements outside the tree never apply: no query reaches them.
        if (!IsNode(rule.GetElement()))
            continue;
        auto const [bucket, key] = BucketOf(rule);
        placed.push_back({rule.GetElement(), bucket, key, order});
    }
    // Sorted by (element, bucket, key, order): a counting sort by element and
    // bucket, which keeps sheet order, then each keyed bucket by key. An edit
    // rebuilds its property's index, so this is what an edit costs.
    constexpr std::size_t groups = ElementTree::sm_stride * s_bucketCount;
    auto const groupOf = [](Placed const &p) {
        return static_cast<std::size_t>(p.element) * s_bucketCount + static_cast<std::size_t>(p.bucket);
    };
    std::array<std::uint32_t, groups + 1> groupBegin{};
    for (Placed const &p : placed)
        ++groupBegin[groupOf(p) + 1];
    for (std::size_t group = 0; group < groups; ++group)
        groupBegin[group + 1] += groupBegin[group];
    {
        std::vector<Placed> sorted(placed.size());
        std::array<std::uint32_t, groups + 1> next = groupBegin;
        for (Placed const &p : placed)
            sorted[next[groupOf(p)]++] = p;
        placed.swap(sorted);
    }
    for (std::size_t group = 0; group < groups; ++group)
        if (group % s_bucketCount != static_cast<std::size_t>(Bucket::Open) &&
            groupBegin[group + 1] - groupBegin[group] > 1)
            std::sort(placed.begin() + groupBegin[group], placed.begin() + groupBegin[group + 1],
                      [](Placed const &a, Placed const &b) { return std::tie(a.key, a.order) < std::tie(b.key, b.order); });

    m_entries.reserve(placed.size());
    m_keys.reserve(placed.size());
    for (std::size_t at = 0; at < placed.size();) {
        StyleElement const element = placed[at].element;
        Slot slot{};
        m_slotOfElement[static_cast<std::size_t>(element)] = static_cast<std::int8_t>(m_slots.size());
        for (std::size_t bucket = 0; bucket < s_bucketCount; ++bucket) {
            slot.begin[bucket] = static_cast<std::uint32_t>(m_entries.size());
            for (; at < placed.size() && placed[at].element == element &&
                   static_cast<std::size_t>(placed[at].bucket) == bucket;
                 ++at) {
                Source const &source = rules[placed[at].order];
                m_entries.push_back({source.rule, source.level, placed[at].order});
                m_keys.push_back(placed[at].key);
            }
        }
        slot.begin[s_bucketCount] = static_cast<std::uint32_t>(m_entries.size());
        m_slots.push_back(slot);
    }
}

std::size_t PropertyIndex::GetBytes() const {
    return sizeof(*this) + m_slots.capacity() * sizeof(Slot) + m_entries.capacity() * sizeof(IndexEntry) +
           m_keys.capacity() * sizeof(std::uint32_t);
}

Retired::~Retired() {
    RefCntPtr<Retired> next = std::move(m_next);
    // A count of 1 is this generation's reference: no snapshot holds the next
    // one, and nothing can take a new reference to it.
    while (next && next->GetReferenceCount() == 1)
        next = RefCntPtr<Retired>(std::move(next->m_next));
}

SheetSnapshot::SheetSnapshot(PropertyTable properties, RefCntPtr<Retired const> retired)
    : m_properties(std::move(properties)), m_retired(std::move(retired)) {
    // Property numbers up to this bound are looked up directly; a sheet that
    // uses larger ones finds them by binary search.
    constexpr std::int32_t denseLimit = 1024;
    std::int32_t top = -1;
    for (auto const &[property, index] : m_properties)
        if (property >= 0 && property < denseLimit)
            top = std::max<std::int32_t>(top, property);
    m_dense.assign(static_cast<std::size_t>(top + 1), nullptr);
    for (auto const &[property, index] : m_properties)
        if (property >= 0 && property <= top)
            m_dense[static_cast<std::size_t>(property)] = index.get();
}

PropertyIndex const *SheetSnapshot::FindSparse(StyleAttribute property) const {
    auto const found = std::lower_bound(m_properties.begin(), m_properties.end(), property,
                                        [](auto const &entry, StyleAttribute p) { return entry.first < p; });
    if (found == m_properties.end() || found->first != property)
        return nullptr;
    return found->second.get();
}

std::size_t SheetSnapshot::GetIndexBytes() const {
    std::size_t bytes = sizeof(*this) + m_properties.capacity() * sizeof(PropertyTable::value_type) +
                        m_dense.capacity() * sizeof(PropertyIndex const *);
    for (auto const &[property, index] : m_properties)
        bytes += index->GetBytes();
    return bytes;
}

std::size_t Layer::ListPosition(StyleAttribute property, std::size_t at) const {
    auto const found = m_byProperty.find(property);
    if (found == m_byProperty.end())
        return 0;
    // Count the property's rules on the shorter side of `at` (appending, the
    // common edit, counts none).
    auto const sameProperty = [&](RefCntPtr<Attribute const> const &rule) { return rule->GetAttr() == property; };
    auto const first = m_rules.begin(), split = first + static_cast<std::ptrdiff_t>(at);
    if (at >= m_rules.size() / 2)
        return found->second.size() - static_cast<std::size_t>(std::count_if(split, m_rules.end(), sameProperty));
    return static_cast<std::size_t>(std::count_if(first, split, sameProperty));
}

void Layer::InsertRule(std::size_t at, RefCntPtr<Attribute const> rule) {
    StyleAttribute const property = rule->GetAttr();
    std::size_t const position = ListPosition(property, at);
    Attribute const *const inserted = rule.get();
    m_rules.insert(m_rules.begin() + static_cast<std::ptrdiff_t>(at), std::move(rule));
    try {
        auto &list = m_byProperty[property];
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), inserted);
    } catch (...) {
        // Erasing does not throw; an empty list left behind would only make a
        // later rebuild of the property find no rules.
        m_rules.erase(m_rules.begin() + static_cast<std::ptrdiff_t>(at));
        throw;
    }
}

RefCntPtr<Attribute const> Layer::RemoveRule(std::size_t at) {
    RefCntPtr<Attribute const> removed = std::move(m_rules[at]);
    m_rules.erase(m_rules.begin() + static_cast<std::ptrdiff_t>(at));
    auto const found = m_byProperty.find(removed->GetAttr());
    auto &list = found->second;
    list.erase(std::find(list.begin(), list.end(), removed.get()));
    if (list.empty())
        m_byProperty.erase(found);
    return removed;
}

void Layer::ReplaceRule(std::size_t at, RefCntPtr<Attribute const> &rule) {
    RefCntPtr<Attribute const> &stored = m_rules[at];
    StyleAttribute const oldProperty = stored->GetAttr();
    StyleAttribute const newProperty = rule->GetAttr();
    if (oldProperty == newProperty) {
        auto &list = m_byProperty.find(oldProperty)->second;
        *std::find(list.begin(), list.end(), stored.get()) = rule.get();
        stored.swap(rule);
        return;
    }
    // Into the new property's list first: the only step that can throw.
    std::size_t const position = ListPosition(newProperty, at);
    auto &newList = m_byProperty[newProperty];
    try {
        newList.insert(newList.begin() + static_cast<std::ptrdiff_t>(position), rule.get());
    } catch (...) {
        if (newList.empty())
            m_byProperty.erase(newProperty);
        throw;
    }
    auto const old = m_byProperty.find(oldProperty);
    old->second.erase(std::find(old->second.begin(), old->second.end(), stored.get()));
    if (old->second.empty())
        m_byProperty.erase(old);
    stored.swap(rule);
}

SheetState::~SheetState() {
    // Resolvers notice the sheet is gone or swapped before they read their
    // snapshot again; retiring the layers keeps even a stale read safe. Should
    // there be no memory for that, the layers go now.
    try {
        ReserveRetired(0, m_layers.size());
    } catch (...) {
        return;
    }
    for (RefCntPtr<Layer> &layer : m_layers)
        Retire(layer);
}

void SheetState::ReserveRetired(std::size_t rules, std::size_t layers) {
    if (!m_retiring)
        return;
    m_retiring->m_rules.reserve(m_retiring->m_rules.size() + rules);
    m_retiring->m_layers.reserve(m_retiring->m_layers.size() + layers);
}

void SheetState::Retire(RefCntPtr<Attribute const> &rule) noexcept {
    if (m_retiring)
        m_retiring->m_rules.push_back(std::move(rule));
}

void SheetState::Retire(RefCntPtr<Layer> &layer) noexcept {
    if (m_retiring)
        m_retiring->m_layers.push_back(std::move(layer));
}

Layer &SheetState::Writable(std::size_t layer) {
    RefCntPtr<Layer> &held = m_layers[layer];
    // A count of 1 is the state's own reference; another is a copy of the
    // sheet's (snapshots hold no layers).
    if (held->GetReferenceCount() > 1)
        held = MakeRefCnt<Layer>(*held);
    return *held;
}

RefCntPtr<SheetSnapshot const> SheetState::Snapshot() {
    bool const rebuildAll = m_allDirty || !m_published;
    if (!rebuildAll && m_dirty.empty() && !m_layersChanged)
        return m_published;

    // The rules of every stale property, in sheet order, from the layers'
    // per-property lists.
    std::unordered_map<StyleAttribute, std::vector<PropertyIndex::Source>> stale;
    auto const collect = [&](StyleAttribute property, std::vector<Attribute const *> const &rules, int level) {
        auto &sources = stale[property];
        for (Attribute const *rule : rules)
            sources.push_back({rule, level});
    };
    for (auto const &layer : m_layers) {
        if (rebuildAll) {
            for (auto const &[property, rules] : layer->m_byProperty)
                collect(property, rules, layer->m_level);
            continue;
        }
        for (StyleAttribute const property : m_dirty)
            if (auto const found = layer->m_byProperty.find(property); found != layer->m_byProperty.end())
                collect(property, found->second, layer->m_level);
    }

    SheetSnapshot::PropertyTable properties;
    if (!rebuildAll)
        for (auto const &entry : m_published->GetProperties())
            if (!m_dirty.count(entry.first))
                properties.push_back(entry);
    for (auto const &[property, rules] : stale)
        properties.emplace_back(property, MakeRefCnt<PropertyIndex>(property, rules));
    std::sort(properties.begin(), properties.end(), [](auto const &a, auto const &b) { return a.first < b.first; });

    // Rules that leave the state from now on may be read by this snapshot.
    RefCntPtr<Retired> generation = MakeRefCnt<Retired>();
    m_published = MakeRefCnt<SheetSnapshot>(std::move(properties), generation);
    if (m_retiring)
        m_retiring->m_next = generation;
    m_retiring = std::move(generation);
    m_dirty.clear();
    m_allDirty = false;
    m_layersChanged = false;
    return m_published;
}

AncestorPath const &GetAncestorPath(StyleElement element) {
    static auto const s_paths = [] {
        ElementTree const &tree = ElementTree::Get();
        std::array<AncestorPath, ElementTree::sm_stride> paths{};
        for (int node = 0; node < ElementTree::sm_tableSize; ++node) {
            AncestorPath &path = paths[static_cast<std::size_t>(node)];
            path.count = 0;
            if (!tree.IsNode(StyleElement(node)))
                continue;
            // The ancestors by distance, nearest first.
            std::array<int, ElementTree::sm_tableSize> byDistance;
            byDistance.fill(-1);
            for (int ancestor = 0; ancestor < ElementTree::sm_tableSize; ++ancestor)
                if (int const steps = tree.Distance(StyleElement(node), StyleElement(ancestor)); steps >= 0)
                    byDistance[static_cast<std::size_t>(steps)] = ancestor;
            for (int ancestor : byDistance)
                if (ancestor >= 0)
                    path.elements[path.count++] = StyleElement(ancestor);
        }
        return paths;
    }();
    static AncestorPath const s_none{};
    auto const e = static_cast<std::uint32_t>(element);
    return e < s_paths.size() ? s_paths[e] : s_none;
}

} // namespace lumstylemodel::engine
