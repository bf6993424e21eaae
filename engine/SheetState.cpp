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
    std::sort(placed.begin(), placed.end(), [](Placed const &a, Placed const &b) {
        return std::tie(a.element, a.bucket, a.key, a.order) < std::tie(b.element, b.bucket, b.key, b.order);
    });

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

SheetSnapshot::SheetSnapshot(std::vector<RefCntPtr<Layer const>> layers, PropertyTable properties)
    : m_layers(std::move(layers)), m_properties(std::move(properties)) {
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

Layer &SheetState::Writable(std::size_t layer) {
    RefCntPtr<Layer> &held = m_layers[layer];
    // A count of 1 is the state's own reference: nobody else can take one,
    // since only the state (under the sheet's mutex) hands layers out.
    if (held->GetReferenceCount() > 1)
        held = MakeRefCnt<Layer>(*held);
    return *held;
}

RefCntPtr<SheetSnapshot const> SheetState::Snapshot() {
    bool const rebuildAll = m_allDirty || !m_published;
    if (!rebuildAll && m_dirty.empty() && !m_layersChanged)
        return m_published;

    std::vector<RefCntPtr<Layer const>> layers(m_layers.begin(), m_layers.end());

    // The rules of every stale property, in sheet order.
    std::unordered_map<StyleAttribute, std::vector<PropertyIndex::Source>> stale;
    if (rebuildAll || !m_dirty.empty()) {
        for (auto const &layer : m_layers)
            for (auto const &rule : layer->m_rules) {
                StyleAttribute const property = rule->GetAttr();
                if (rebuildAll || m_dirty.count(property))
                    stale[property].push_back({rule.get(), layer->m_level});
            }
    }

    SheetSnapshot::PropertyTable properties;
    if (!rebuildAll)
        for (auto const &entry : m_published->GetProperties())
            if (!m_dirty.count(entry.first))
                properties.push_back(entry);
    for (auto const &[property, rules] : stale)
        properties.emplace_back(property, MakeRefCnt<PropertyIndex>(property, rules));
    std::sort(properties.begin(), properties.end(), [](auto const &a, auto const &b) { return a.first < b.first; });

    m_published = MakeRefCnt<SheetSnapshot>(std::move(layers), std::move(properties));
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
