// The rule kind that maps data to a visual channel, its kind tags and the
// visitors over its twelve kinds.
//
//   struct Painter : ConstColorEncodingVisitor {
//       void VisitPaletteColor(PaletteColorEncoding const &e) override { ... }
//       void VisitInterpolatedColor(InterpolatedColorEncoding const &e) override { ... }
//   } painter;
//   rule->AsEncoding()->Accept(painter);   // reaches the slot of the rule's own kind
//
// Every kind reaches only its own Visit slot, even where it derives from
// another kind: a custom ramp goes to VisitCustomInterpolatedColor, which does
// nothing unless the visitor overrides it.
//
// Encodings keyed by data buckets keep a record of the string collations their
// keys carried (see CheckCollationConsistency). That record is mutable: const
// lookups may update it, so one encoding must not be used from two threads at
// once, even for reading.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/TypeAndCollationTree.h>
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstdint>
#include <utility>
#include <vector>

// The kind of an encoding, as GetType reports it. No kind is 0.
enum StyleEncodingType : std::int32_t {
    StyleEncodingTypePaletteColor = 1,
    StyleEncodingTypeInterpolatedColor = 2,
    StyleEncodingTypeShape = 3,
    StyleEncodingTypeSpace = 4,
    StyleEncodingTypeCategoricalSize = 5,
    StyleEncodingTypeCategoricalHighlight = 6,
    StyleEncodingTypeQuantitativeSize = 7,
    StyleEncodingTypeRangeSize = 8,
    StyleEncodingTypeCenterSize = 9,
    StyleEncodingTypeText = 10,
    StyleEncodingTypeCustomInterpolatedColor = 11,
    StyleEncodingTypeColumnWidth = 12,
};

class PaletteColorEncoding;
class InterpolatedColorEncoding;
class CustomInterpolatedColorEncoding;
class ShapeEncoding;
class AxisTickMarkSpaceEncoding_OrSomething;
class TextEncoding;
class CategoricalSizeEncoding;
class QuantitativeSizeEncoding;
class CategoricalHighlightEncoding;
class RangeSizeEncoding;
class CenterSizeEncoding;
class ColumnWidthEncoding;

// One operation per encoding kind; a visitor must handle every kind except
// custom ramps, which it may leave to the do-nothing default.
class LUMSTYLEMODEL_API EncodingVisitor {
public:
    EncodingVisitor() = default;
    EncodingVisitor(EncodingVisitor const &) = default;
    EncodingVisitor &operator=(EncodingVisitor const &) = default;
    virtual ~EncodingVisitor();

    virtual void VisitPaletteColor(PaletteColorEncoding &encoding) = 0;
    virtual void VisitInterpolatedColor(InterpolatedColorEncoding &encoding) = 0;
    virtual void VisitCustomInterpolatedColor(CustomInterpolatedColorEncoding &encoding);
    virtual void VisitShape(ShapeEncoding &encoding) = 0;
    virtual void VisitSpace(AxisTickMarkSpaceEncoding_OrSomething &encoding) = 0;
    virtual void VisitText(TextEncoding &encoding) = 0;
    virtual void VisitCategoricalSize(CategoricalSizeEncoding &encoding) = 0;
    virtual void VisitQuantitativeSize(QuantitativeSizeEncoding &encoding) = 0;
    virtual void VisitCategoricalHighlight(CategoricalHighlightEncoding &encoding) = 0;
    virtual void VisitRangeSize(RangeSizeEncoding &encoding) = 0;
    virtual void VisitCenterSize(CenterSizeEncoding &encoding) = 0;
    virtual void VisitColumnWidth(ColumnWidthEncoding &encoding) = 0;
};

// The same slots as EncodingVisitor, over const encodings.
class LUMSTYLEMODEL_API ConstEncodingVisitor {
public:
    ConstEncodingVisitor() = default;
    ConstEncodingVisitor(ConstEncodingVisitor const &) = default;
    ConstEncodingVisitor &operator=(ConstEncodingVisitor const &) = default;
    virtual ~ConstEncodingVisitor();

    virtual void VisitPaletteColor(PaletteColorEncoding const &encoding) = 0;
    virtual void VisitInterpolatedColor(InterpolatedColorEncoding const &encoding) = 0;
    virtual void VisitCustomInterpolatedColor(CustomInterpolatedColorEncoding const &encoding);
    virtual void VisitShape(ShapeEncoding const &encoding) = 0;
    virtual void VisitSpace(AxisTickMarkSpaceEncoding_OrSomething const &encoding) = 0;
    virtual void VisitText(TextEncoding const &encoding) = 0;
    virtual void VisitCategoricalSize(CategoricalSizeEncoding const &encoding) = 0;
    virtual void VisitQuantitativeSize(QuantitativeSizeEncoding const &encoding) = 0;
    virtual void VisitCategoricalHighlight(CategoricalHighlightEncoding const &encoding) = 0;
    virtual void VisitRangeSize(RangeSizeEncoding const &encoding) = 0;
    virtual void VisitCenterSize(CenterSizeEncoding const &encoding) = 0;
    virtual void VisitColumnWidth(ColumnWidthEncoding const &encoding) = 0;
};

// For callers that care only about colour: the two colour slots stay to be
// written, custom ramps may be overridden, every other kind is ignored.
class LUMSTYLEMODEL_API ColorEncodingVisitor : public EncodingVisitor {
public:
    ColorEncodingVisitor() = default;
    ColorEncodingVisitor(ColorEncodingVisitor const &) = default;
    ColorEncodingVisitor(ColorEncodingVisitor &&) = default;
    ColorEncodingVisitor &operator=(ColorEncodingVisitor const &) = default;
    ColorEncodingVisitor &operator=(ColorEncodingVisitor &&) = default;
    ~ColorEncodingVisitor() override;

    void VisitShape(ShapeEncoding &) override {}
    void VisitSpace(AxisTickMarkSpaceEncoding_OrSomething &) override {}
    void VisitText(TextEncoding &) override {}
    void VisitCategoricalSize(CategoricalSizeEncoding &) override {}
    void VisitQuantitativeSize(QuantitativeSizeEncoding &) override {}
    void VisitCategoricalHighlight(CategoricalHighlightEncoding &) override {}
    void VisitRangeSize(RangeSizeEncoding &) override {}
    void VisitCenterSize(CenterSizeEncoding &) override {}
    void VisitColumnWidth(ColumnWidthEncoding &) override {}
};

class LUMSTYLEMODEL_API ConstColorEncodingVisitor : public ConstEncodingVisitor {
public:
    ConstColorEncodingVisitor() = default;
    ConstColorEncodingVisitor(ConstColorEncodingVisitor const &) = default;
    ConstColorEncodingVisitor(ConstColorEncodingVisitor &&) = default;
    ConstColorEncodingVisitor &operator=(ConstColorEncodingVisitor const &) = default;
    ConstColorEncodingVisitor &operator=(ConstColorEncodingVisitor &&) = default;
    ~ConstColorEncodingVisitor() override;

    void VisitShape(ShapeEncoding const &) override {}
    void VisitSpace(AxisTickMarkSpaceEncoding_OrSomething const &) override {}
    void VisitText(TextEncoding const &) override {}
    void VisitCategoricalSize(CategoricalSizeEncoding const &) override {}
    void VisitQuantitativeSize(QuantitativeSizeEncoding const &) override {}
    void VisitCategoricalHighlight(CategoricalHighlightEncoding const &) override {}
    void VisitRangeSize(RangeSizeEncoding const &) override {}
    void VisitCenterSize(CenterSizeEncoding const &) override {}
    void VisitColumnWidth(ColumnWidthEncoding const &) override {}
};

class LUMSTYLEMODEL_API Encoding : public Attribute {
public:
    // The collation record starts empty.
    Encoding(StyleContext const &styleContext, StyleAttribute attribute);
    // Copies the rule and its collation record, so a clone carries its source's history.
    Encoding(Encoding const &other) = default;

    bool IsFormat() const override { return false; }
    bool IsEncoding() const override { return true; }
    Encoding const *AsEncoding() const override { return this; }
    Encoding *AsEncoding() override { return this; }

    virtual StyleEncodingType GetType() const = 0;
    // Asks other's type first.
    virtual bool HasCompatibleType(Encoding *other);
    virtual bool IsCompatibleWithFieldType(FieldType fieldType) const;
    virtual bool IsCustomized() const;
    virtual void Accept(ConstEncodingVisitor &visitor) const = 0;
    virtual void Accept(EncodingVisitor &visitor) = 0;

    // While set, every key counts as consistent and nothing is recorded.
    bool GetNoCollationUpdate() const { return m_noCollationUpdate; }
    void SetNoCollationUpdate(bool value) { m_noCollationUpdate = value; }
    // Kept for callers; the encoding itself never reads it.
    bool GetAlreadyCheckedForNoCollationUpdate() const { return m_alreadyCheckedForNoCollationUpdate; }
    void SetAlreadyCheckedForNoCollationUpdate(bool value) { m_alreadyCheckedForNoCollationUpdate = value; }

    // The collation record: the last accepted tree, its rendering, and every
    // rendering ever accepted, oldest first (never trimmed).
    TypeAndCollationTree const &GetCollationTree() const { return m_collationTree; }
    TString const &GetCollationString() const { return m_collationString; }
    std::vector<TString> const &GetCollationHistory() const { return m_collationHistory; }
    // Replaces the record with one read back from a document: the tree last
    // accepted and every rendering accepted, oldest first. Either both are
    // empty, or the tree has strings and no undefined collation and the
    // history ends with its rendering; anything else raises LogicException
    // and changes nothing. Logs nothing.
    void RestoreCollationRecord(TypeAndCollationTree tree, std::vector<TString> history);

protected:
    ~Encoding() override;

    // True when key agrees with the collations accepted so far, or cannot be
    // judged (no buckets, no strings, a string without a usable collation).
    // The first key with strings is accepted and returns true. A key whose
    // collations render differently returns false; unless checkOnly, it
    // becomes the accepted record and the change is logged at Info severity.
    bool CheckCollationConsistency(MultiBucket const &key, bool checkOnly) const;

    // Runs operation(map) for key under the collation check: when the key's
    // collation has changed, map is first re-keyed under it (keys that become
    // equal leave the value of the one visited last) and operation runs on
    // the re-keyed map. Strong guarantee: the new map is built aside and
    // operation runs on it before it replaces map, and the record moves to
    // the new collation only together with the map. A stored key of another
    // shape raises LogicException, and so does an exhausted memory, leaving
    // map, record and everything operation would change as they were. The
    // replaced map is kept alive until the end, so key and whatever operation
    // reads may refer into it. operation itself must be all or nothing, and
    // make every change of the call (flags included), since only the commit
    // follows it.
    // Only the log sink runs after the change (the line is made before): a
    // sink that raises leaves map and record on the new collation together.
    // With storesKey, a key that leaves the collation as it is must also have
    // the shape of the record (CheckStoredKeyShape); a key that changes it
    // has that shape by construction, and the stored keys must fit it. So,
    // while the check is on, a record never sits beside stored keys of
    // another shape. Returns what operation returns.
    template <class Map, class Operation>
    auto UpdateMapWithCollation(Map &map, MultiBucket const &key, bool storesKey, Operation &&operation) const {
        // The steady state, before anything is built: every lookup of a map
        // encoding passes here.
        if (IsCollationSettled(key)) {
            if (storesKey)
                CheckStoredKeyShape(key);
            return operation(map);
        }
        TypeAndCollationTree tree;
        TString rendering;
        CollationChange const change = ClassifyCollation(key, tree, rendering);
        if (change == CollationChange::None) {
            if (storesKey)
                CheckStoredKeyShape(key);
            return operation(map);
        }
        if (change == CollationChange::First) {
            // Keys stored before any collation was accepted must fit the
            // first one, or no re-keying could handle them later: a store is
            // refused, a lookup proceeds without recording anything.
            for (auto const &entry : map) {
                if (!tree.HasSameShape(entry.first)) {
                    if (storesKey)
                        ThrowKeyShapeMismatch();
                    return operation(map);
                }
            }
        }
        TString historyEntry = PrepareCollationRecord(rendering);
        if (change == CollationChange::First) {
            auto result = operation(map);
            CommitCollation(tree, rendering, historyEntry);
            return result;
        }
        Map rekeyed;
        rekeyed.reserve(map.size());
        for (auto const &entry : map)
            rekeyed.insert_or_assign(tree.ApplyCollations(entry.first), entry.second);
        TString const message = MakeCollationChangeMessage(key, rendering);
        auto result = operation(rekeyed);
        map.swap(rekeyed); // rekeyed now holds the old entries, which key may refer to
        CommitCollation(tree, rendering, historyEntry);
        LogCollationChange(message);
        return result;
    }

private:
    // Raises LogicException 0x1E6B5D38 when the record holds a collation (and
    // the check is on) and key's shape (bucket count, tuple lengths) differs
    // from it: a re-keying could never handle both shapes, so such a key is
    // refused before it is stored.
    void CheckStoredKeyShape(MultiBucket const &key) const;
    [[noreturn]] static void ThrowKeyShapeMismatch();

    enum class CollationChange { None, First, Changed };

    // True when the check can tell at once that key agrees with the accepted
    // collations (or is not checked): the steady state, decided without
    // building anything. False means "look closer", not "differs".
    bool IsCollationSettled(MultiBucket const &key) const;

    // The check without any change: None when key is consistent with the
    // record or cannot be judged; First or Changed, with the key's tree and
    // rendering in tree and rendering, when the record must take them.
    CollationChange ClassifyCollation(MultiBucket const &key, TypeAndCollationTree &tree, TString &rendering) const;
    // The steps of a change of record that can fail: room in the history,
    // and the copy of rendering that goes there (returned).
    TString PrepareCollationRecord(TString const &rendering) const;
    // Moves the record to tree and rendering, appending historyEntry; needs
    // PrepareCollationRecord first and cannot fail then.
    void CommitCollation(TypeAndCollationTree &tree, TString &rendering, TString &historyEntry) const noexcept;
    // The Info line of a change of record from the current rendering to
    // rendering, made before the change so that only the sink runs after it.
    TString MakeCollationChangeMessage(MultiBucket const &key, TString const &rendering) const;
    static void LogCollationChange(TString const &message);

    mutable TypeAndCollationTree m_collationTree;
    mutable TString m_collationString;
    mutable std::vector<TString> m_collationHistory;
    mutable bool m_noCollationUpdate = false;
    mutable bool m_alreadyCheckedForNoCollationUpdate = false;
};
