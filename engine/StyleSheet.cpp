/*
 * Edits a style sheet's layers and rules and publishes snapshots of them for resolvers. Each
 * mutator checks its arguments, then takes m_mutex. It changes the layers through Writable, which
 * copies a layer a snapshot shares, and marks the touched properties dirty. Anything leaving the
 * state goes to the retired generation, reserved before any change so a throw leaves the state as
 * it was. Edited then bumps m_version. Resolvers that see a new version call Publish, which builds
 * a snapshot only when the version moved since the last one.
 */
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/foundation/Errors.h>

#include "engine/SheetState.h"

#include <algorithm>
#include <stdexcept>
#include <string>

using lumstylemodel::engine::Layer;
using lumstylemodel::engine::SheetSnapshot;
using lumstylemodel::engine::SheetState;

namespace {

// Throws out_of_range with the index and the count, for example "layer 3 of 2".
void CheckLayer(SheetState const &state, std::size_t layer) {
    if (layer >= state.m_layers.size())
        throw std::out_of_range("StyleSheet: layer " + std::to_string(layer) + " of " +
                                std::to_string(state.m_layers.size()));
}

// limit is the exclusive bound. It is the rule count when addressing an existing rule and the
// count plus one for an insertion, so an insert may append. The message reports the real count,
// not limit.
void CheckRule(SheetState const &state, std::size_t layer, std::size_t rule, std::size_t limit) {
    CheckLayer(state, layer);
    if (rule >= limit)
        throw std::out_of_range("StyleSheet: rule " + std::to_string(rule) + " of " +
                                std::to_string(state.m_layers[layer]->m_rules.size()) + " in layer " +
                                std::to_string(layer));
}

// The rule as the sheet stores it: the given object when the caller handed
// over its only reference, otherwise a clone nobody else can reach.
RefCntPtr<Attribute const> Owned(RefCntPtr<Attribute const> rule) {
    // A reference count of 1 means the caller moved in its only reference, so the sheet keeps that
    // object. Otherwise it stores a clone that no outside reference reaches.
    if (!rule)
        lumstylemodel::detail::ThrowNullPointerDereferenced();
    if (rule->GetReferenceCount() == 1)
        return rule;
    return RefCntPtr<Attribute const>(rule->Clone());
}

} // namespace

StyleSheet::StyleSheet() : m_state(std::make_unique<SheetState>()) {}

// The copy shares the other sheet's layer pointers. m_allDirty forces the first snapshot to index
// every property, since the new state has no published snapshot to share indices with.
StyleSheet::StyleSheet(StyleSheet const &other) : IStyles(other), m_state(std::make_unique<SheetState>()) {
    std::lock_guard const lock(other.m_mutex);
    // Shared layers are copied on their first change, in either sheet.
    m_state->m_layers = other.m_state->m_layers;
    m_state->m_ruleCount = other.m_state->m_ruleCount;
    m_state->m_allDirty = true;
}

StyleSheet::~StyleSheet() = default;

// A self-swap returns early, because locking the same mutex twice would deadlock. scoped_lock
// takes both mutexes in a deadlock-free order, whichever sheet calls.
void StyleSheet::Swap(StyleSheet &other) {
    if (&other == this)
        return;
    {
        std::scoped_lock const lock(m_mutex, other.m_mutex);
        // Published snapshots go with their contents (they seed the next
        // snapshot); every resolver of either sheet sees the change.
        m_state.swap(other.m_state);
        // A published version counts edits of the sheet it was taken from.
        m_state->m_publishedVersion = 0;
        // Each sheet's version counter is its own. Zeroing the published version, with Edited then
        // raising the counter, makes the next Publish build a new snapshot for each sheet.
        other.m_state->m_publishedVersion = 0;
        Edited();
        other.Edited();
    }
}

// The release increment pairs with the resolvers' acquire load of m_version.
void StyleSheet::Edited() {
    // Called under the mutex once an edit is complete. A resolver that reads
    // the new version takes the mutex before it reads the state.
    m_version.fetch_add(1, std::memory_order_release);
}

std::size_t StyleSheet::GetLayerCount() const { return m_state->m_layers.size(); }

TString const &StyleSheet::GetLayerName(std::size_t layer) const {
    CheckLayer(*m_state, layer);
    return m_state->m_layers[layer]->m_name;
}

int StyleSheet::GetLayerLevel(std::size_t layer) const {
    CheckLayer(*m_state, layer);
    return m_state->m_layers[layer]->m_level;
}

std::optional<std::size_t> StyleSheet::FindLayer(TString const &name) const {
    auto const &layers = m_state->m_layers;
    for (std::size_t layer = 0; layer < layers.size(); ++layer)
        if (layers[layer]->m_name == name)
            return layer;
    return std::nullopt;
}

std::size_t StyleSheet::AddLayer(TString const &name, int stylesLevel) {
    std::size_t const layer = GetLayerCount();
    InsertLayer(layer, name, stylesLevel);
    return layer;
}

void StyleSheet::InsertLayer(std::size_t layer, TString const &name, int stylesLevel) {
    {
        std::lock_guard const lock(m_mutex);
        auto &layers = m_state->m_layers;
        // An index equal to the layer count appends. Only an index past the end reaches
        // CheckLayer, which then throws.
        if (layer > layers.size())
            CheckLayer(*m_state, layer);
        // The layer is built before the insert, so an allocation failure leaves the layer list
        // unchanged.
        RefCntPtr<Layer> const added = MakeRefCnt<Layer>(name, stylesLevel);
        layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(layer), added);
        // An empty layer changes no property's rules.
        m_state->m_layersChanged = true;
        Edited();
    }
}

void StyleSheet::RemoveLayer(std::size_t layer) {
    {
        std::lock_guard const lock(m_mutex);
        CheckLayer(*m_state, layer);
        auto &layers = m_state->m_layers;
        // Marking happens while the layer is still in place. The reservation comes before the
        // count and the list change, so a throw leaves the state as it was.
        m_state->MarkLayerDirty(*layers[layer]);
        m_state->ReserveRetired(0, 1);
        m_state->m_ruleCount -= layers[layer]->m_rules.size();
        m_state->Retire(layers[layer]);
        layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(layer));
        m_state->m_layersChanged = true;
        Edited();
    }
}

void StyleSheet::MoveLayer(std::size_t from, std::size_t to) {
    {
        std::lock_guard const lock(m_mutex);
        CheckLayer(*m_state, from);
        CheckLayer(*m_state, to);
        // Equal positions return without calling Edited, so the version does not change.
        if (from == to)
            return;
        auto &layers = m_state->m_layers;
        // Only the moved layer's rules change places relative to the others.
        m_state->MarkLayerDirty(*layers[from]);
        auto const first = layers.begin();
        // For [A B C D], moving 1 to 3 gives [A C D B], and moving 3 to 1 gives [A D B C].
        if (from < to)
            std::rotate(first + static_cast<std::ptrdiff_t>(from), first + static_cast<std::ptrdiff_t>(from + 1),
                        first + static_cast<std::ptrdiff_t>(to + 1));
        else
            std::rotate(first + static_cast<std::ptrdiff_t>(to), first + static_cast<std::ptrdiff_t>(from),
                        first + static_cast<std::ptrdiff_t>(from + 1));
        m_state->m_layersChanged = true;
        Edited();
    }
}

void StyleSheet::SetLayerName(std::size_t layer, TString const &name) {
    {
        std::lock_guard const lock(m_mutex);
        CheckLayer(*m_state, layer);
        // Writable may replace a shared layer with a copy, so the name is copied first in case it
        // refers to the old layer's own name.
        TString copy = name; // may be the layer's own name
        m_state->Writable(layer).m_name = std::move(copy);
        // A name does not affect any index, so no property is marked dirty.
        m_state->m_layersChanged = true;
        Edited();
    }
}

void StyleSheet::SetLayerLevel(std::size_t layer, int stylesLevel) {
    {
        std::lock_guard const lock(m_mutex);
        CheckLayer(*m_state, layer);
        Layer &writable = m_state->Writable(layer);
        if (writable.m_level == stylesLevel)
            return;
        // Every index entry of the layer's rules carries its level, so all of the layer's
        // properties need rebuilding.
        m_state->MarkLayerDirty(writable);
        writable.m_level = stylesLevel;
        m_state->m_layersChanged = true;
        Edited();
    }
}

std::size_t StyleSheet::GetRuleCount() const { return m_state->m_ruleCount; }

std::size_t StyleSheet::GetRuleCount(std::size_t layer) const {
    CheckLayer(*m_state, layer);
    return m_state->m_layers[layer]->m_rules.size();
}

std::span<RefCntPtr<Attribute const> const> StyleSheet::GetRules(std::size_t layer) const {
    CheckLayer(*m_state, layer);
    return m_state->m_layers[layer]->m_rules;
}

RefCntPtr<Attribute const> const &StyleSheet::GetRule(std::size_t layer, std::size_t rule) const {
    CheckRule(*m_state, layer, rule, GetRuleCount(layer));
    return m_state->m_layers[layer]->m_rules[rule];
}

std::size_t StyleSheet::AddRule(std::size_t layer, RefCntPtr<Attribute const> rule) {
    std::size_t const index = GetRuleCount(layer);
    InsertRule(layer, index, std::move(rule));
    return index;
}

void StyleSheet::InsertRule(std::size_t layer, std::size_t rule, RefCntPtr<Attribute const> newRule) {
    // Checked and cloned before anything changes.
    CheckRule(*m_state, layer, rule, GetRuleCount(layer) + 1);
    RefCntPtr<Attribute const> owned = Owned(std::move(newRule));
    {
        std::lock_guard const lock(m_mutex);
        // Marked first: a mark without the change only costs a rebuild.
        m_state->MarkDirty(owned->GetAttr());
        m_state->Writable(layer).InsertRule(rule, std::move(owned));
        ++m_state->m_ruleCount;
        Edited();
    }
}

void StyleSheet::ReplaceRule(std::size_t layer, std::size_t rule, RefCntPtr<Attribute const> newRule) {
    CheckRule(*m_state, layer, rule, GetRuleCount(layer));
    RefCntPtr<Attribute const> owned = Owned(std::move(newRule));
    {
        std::lock_guard const lock(m_mutex);
        // Both the old and the new property are marked, because a replacement may move the slot
        // from one property to another. The rule count stays the same.
        m_state->MarkDirty(m_state->m_layers[layer]->m_rules[rule]->GetAttr());
        m_state->MarkDirty(owned->GetAttr());
        m_state->ReserveRetired(1, 0);
        m_state->Writable(layer).ReplaceRule(rule, owned);
        // ReplaceRule swapped the rules, so owned now holds the replaced rule, which is retired.
        m_state->Retire(owned); // now the replaced rule
        Edited();
    }
}

void StyleSheet::RemoveRule(std::size_t layer, std::size_t rule) {
    CheckRule(*m_state, layer, rule, GetRuleCount(layer));
    RefCntPtr<Attribute const> removed;
    {
        std::lock_guard const lock(m_mutex);
        m_state->MarkDirty(m_state->m_layers[layer]->m_rules[rule]->GetAttr());
        m_state->ReserveRetired(1, 0);
        removed = m_state->Writable(layer).RemoveRule(rule);
        m_state->Retire(removed);
        --m_state->m_ruleCount;
        Edited();
    }
}

void StyleSheet::ClearLayer(std::size_t layer) {
    CheckLayer(*m_state, layer);
    {
        std::lock_guard const lock(m_mutex);
        // An empty layer returns early, with no version bump.
        if (m_state->m_layers[layer]->m_rules.empty())
            return;
        m_state->MarkLayerDirty(*m_state->m_layers[layer]);
        // The slot gets a new empty layer with the same name and level, rather than emptying the
        // old one in place. Snapshots that still read the old layer keep it through the retired
        // generation.
        RefCntPtr<Layer> cleared = MakeRefCnt<Layer>(m_state->m_layers[layer]->m_name, m_state->m_layers[layer]->m_level);
        m_state->ReserveRetired(0, 1);
        m_state->m_ruleCount -= m_state->m_layers[layer]->m_rules.size();
        cleared.swap(m_state->m_layers[layer]);
        m_state->Retire(cleared);
        m_state->m_layersChanged = true;
        Edited();
    }
}

void StyleSheet::Clear() {
    {
        std::lock_guard const lock(m_mutex);
        m_state->ReserveRetired(0, m_state->m_layers.size());
        for (RefCntPtr<Layer> &layer : m_state->m_layers)
            m_state->Retire(layer);
        m_state->m_layers.clear();
        m_state->m_ruleCount = 0;
        // Once m_allDirty is set, MarkDirty ignores individual marks, so the dirty set is cleared
        // as redundant.
        m_state->m_allDirty = true;
        m_state->m_dirty.clear();
        m_state->m_layersChanged = true;
        Edited();
    }
}

// Collects the rules in layer order and then rule order. A rule that lists the field more than
// once is still added only once.
std::vector<RefCntPtr<Attribute const>> StyleSheet::FindAttributesContainingField(FieldName const &field) const {
    std::vector<RefCntPtr<Attribute const>> found;
    for (auto const &layer : m_state->m_layers)
        for (auto const &rule : layer->m_rules) {
            auto const &names = rule->GetFieldNames();
            if (std::find(names.begin(), names.end(), field) != names.end())
                found.push_back(rule);
        }
    return found;
}

void StyleSheet::AddEncoding(RefCntPtr<Encoding> encoding) {
    if (!encoding)
        lumstylemodel::detail::ThrowNullPointerDereferenced();
    // With no layers, a layer named sm_encodingLayerName at level 0 is added first. The encoding
    // always goes to the end of the last layer.
    bool const addsLayer = GetLayerCount() == 0;
    if (addsLayer)
        AddLayer(sm_encodingLayerName, 0);
    try {
        AddRule(GetLayerCount() - 1, RefCntPtr<Attribute const>(std::move(encoding)));
    } catch (...) {
        // A failed add removes the layer just made, so the layers are as before, though the
        // version has moved.
        if (addsLayer)
            RemoveLayer(0);
        throw;
    }
}

std::size_t StyleSheet::GetIndexBytes() const {
    std::uint64_t version = 0;
    // Publishes a snapshot, building one if the version moved, and ignores the version it reports.
    return Publish(version)->GetIndexBytes();
}

RefCntPtr<SheetSnapshot const> StyleSheet::Publish(std::uint64_t &version) const {
    std::lock_guard const lock(m_mutex);
    return PublishLocked(version);
}

// The caller must hold m_mutex, which is also why a relaxed load suffices. A new snapshot is built
// only when none exists or the version moved, so resolvers at the same version share one snapshot.
RefCntPtr<SheetSnapshot const> StyleSheet::PublishLocked(std::uint64_t &version) const {
    std::uint64_t const current = m_version.load(std::memory_order_relaxed);
    if (!m_state->m_published || m_state->m_publishedVersion != current) {
        m_state->m_published = m_state->Snapshot();
        m_state->m_publishedVersion = current;
    }
    version = current;
    return m_state->m_published;
}
