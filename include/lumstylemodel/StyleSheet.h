// The style sheet: the rules of the cascade, grouped in ordered layers, each
// layer scored at its own styles level; StyleResolver answers queries over it.
//
//   RefCntPtr<StyleSheet> sheet = MakeRefCnt<StyleSheet>();
//   std::size_t const theme = sheet->AddLayer(u"theme", 0);
//   std::size_t const workbook = sheet->AddLayer(u"workbook", 1);
//   sheet->AddRule(theme, MakeRefCnt<Format>(StyleContext(StyleElementRoot), StyleAttribute(4)));
//   sheet->AddRule(workbook, MakeRefCnt<Format>(StyleContext(StyleElementView), StyleAttribute(4)));
//   for (std::size_t layer = 0; layer < sheet->GetLayerCount(); ++layer)
//       for (RefCntPtr<Attribute const> const &rule : sheet->GetRules(layer))
//           ...;
//
// Order. Layers keep the order they are added or inserted in; rules keep their
// order within a layer. The sheet order is every rule of layer 0 in order, then
// every rule of layer 1, and so on: resolution breaks ties between equal
// scores by it (the earlier rule wins), as a loop over the sheet in that order
// that keeps a rule only when its score beats the best so far does.
//
// Rules. The sheet holds only rules nobody else can change: a rule given as
// the only reference to it is taken as it is, any other rule is cloned
// (Attribute::Clone), so changing a rule after adding it never changes the
// sheet. GetRule and GetRules give the stored rules, const. A null rule
// raises the null-pointer LogicException (0x00BF554A) and changes nothing.
// Rules of any element and property are stored; those on elements outside
// the element tree (56, 57, values outside 0..59) never apply.
//
// Indices. Layer and rule indices count from 0; an index out of range raises
// std::out_of_range and changes nothing. Every edit gives the strong
// guarantee: it completes, or it raises and the sheet is as it was.
//
// Lifetime and threads. A sheet is a counted object (make it with
// MakeRefCnt<StyleSheet>()); resolvers and IStylesAdapter hold a reference.
// A sheet has one editor at a time: the edits and the accessors of this class
// must not run concurrently with an edit (as for a standard container). Any
// number of StyleResolvers on other threads may resolve against the sheet
// while it is edited: each call of a resolver sees the sheet as it was after
// some complete edit, never half of one.
//
// Cost. An edit records which properties it touches; the next resolution
// rebuilds the index of those properties only, in one pass over the sheet's
// rules, and a layer that a resolver's snapshot still shares is copied once
// before it changes. A batch of edits between resolutions is paid once.
//
// All-or-nothing replacement: build a whole sheet aside, then Swap it in.
//
//   RefCntPtr<StyleSheet> staged = MakeRefCnt<StyleSheet>();
//   ...fill staged; on failure drop it and `sheet` is untouched...
//   sheet->Swap(*staged);
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/RuleStore.h>
#include <lumstylemodel/foundation/FieldName.h>
#include <lumstylemodel/foundation/RefCnt.h>
#include <lumstylemodel/foundation/TString.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace lumstylemodel::engine {
class SheetState;
class SheetSnapshot;
} // namespace lumstylemodel::engine

class LUMSTYLEMODEL_API StyleSheet : public IStyles {
public:
    // No layers, no rules.
    StyleSheet();
    // Copies the layers; the two sheets share the (unchangeable) rules.
    StyleSheet(StyleSheet const &other);
    StyleSheet &operator=(StyleSheet const &) = delete;

    // Exchanges the whole contents (layers and rules) of the two sheets.
    // Resolvers of either sheet see the new contents on their next call.
    void Swap(StyleSheet &other);

    // ---- Layers ----
    std::size_t GetLayerCount() const;
    TString const &GetLayerName(std::size_t layer) const;
    int GetLayerLevel(std::size_t layer) const;
    // The first layer with exactly this name, if any.
    std::optional<std::size_t> FindLayer(TString const &name) const;

    // Appends a layer and returns its index. Names need not be unique; any
    // level is accepted and scored as ScoreComputer scores it.
    std::size_t AddLayer(TString const &name, int stylesLevel);
    // Inserts an empty layer before `layer` (GetLayerCount() appends).
    void InsertLayer(std::size_t layer, TString const &name, int stylesLevel);
    // Removes the layer and its rules; later layers move down by one.
    void RemoveLayer(std::size_t layer);
    // Moves the layer to position `to` (an index of the order after the move).
    void MoveLayer(std::size_t from, std::size_t to);
    void SetLayerName(std::size_t layer, TString const &name);
    void SetLayerLevel(std::size_t layer, int stylesLevel);

    // ---- Rules ----
    // Every rule of every layer.
    std::size_t GetRuleCount() const;
    std::size_t GetRuleCount(std::size_t layer) const;
    // The rules of the layer in order. Valid until the next edit of the sheet.
    std::span<RefCntPtr<Attribute const> const> GetRules(std::size_t layer) const;
    RefCntPtr<Attribute const> const &GetRule(std::size_t layer, std::size_t rule) const;

    // Appends the rule to the layer and returns its index.
    std::size_t AddRule(std::size_t layer, RefCntPtr<Attribute const> rule);
    // Inserts the rule before `rule` (GetRuleCount(layer) appends).
    void InsertRule(std::size_t layer, std::size_t rule, RefCntPtr<Attribute const> newRule);
    void ReplaceRule(std::size_t layer, std::size_t rule, RefCntPtr<Attribute const> newRule);
    void RemoveRule(std::size_t layer, std::size_t rule);
    // Removes every rule of the layer and keeps the layer.
    void ClearLayer(std::size_t layer);
    // Removes every layer and rule.
    void Clear();

    // ---- IStyles ----
    // Every rule whose selector names the field, in sheet order.
    std::vector<RefCntPtr<Attribute const>> FindAttributesContainingField(FieldName const &field) const override;
    // Appends the encoding to the last layer, the most specific one by the
    // usual layout (theme, workbook, sheet). A sheet without layers first
    // gets one, named sm_encodingLayerName, at level 0. A null encoding
    // raises the null-pointer LogicException.
    void AddEncoding(RefCntPtr<Encoding> encoding) override;
    static constexpr char16_t const *sm_encodingLayerName = u"encodings";

    // ---- Measurement ----
    // Bytes held by the resolution index (the per-property buckets), not
    // counting the rules themselves. Builds the index if an edit left it stale.
    std::size_t GetIndexBytes() const;

protected:
    ~StyleSheet() override;

private:
    friend class StyleResolver;

    // The snapshot that resolvers read, rebuilt from the state when an edit
    // made it stale (only the properties the edits touched are rebuilt).
    RefCntPtr<lumstylemodel::engine::SheetSnapshot const> Publish(std::uint64_t &version) const;
    // The same with m_mutex held by the caller.
    RefCntPtr<lumstylemodel::engine::SheetSnapshot const> PublishLocked(std::uint64_t &version) const;
    void Edited();

    mutable std::mutex m_mutex;
    std::unique_ptr<lumstylemodel::engine::SheetState> m_state;
    // Advanced by every edit; resolvers compare it with the version of their
    // snapshot before each call, so the hot path reads one atomic value.
    std::atomic<std::uint64_t> m_version{1};
};
