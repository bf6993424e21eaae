// Encodings that give each data bucket its own colour or shape.
//
//   auto colors = MakeRefCnt<PaletteColorEncoding>(StyleContext(StyleElementPane), StyleAttribute(4));
//   MultiBucket east{DataValue(Collation(u"en_US"), u"East")};
//   colors->SetMapEntry(east, ColorObject(255, 0, 0), true);
//   colors->GetMapEntry(east);      // red
//   colors->GetMapEntry(other);     // transparent black: no entry is not an error
//
// Keys carry string collations. Every HasMapEntry, GetMapEntry and SetMapEntry
// first checks the key against the collations the encoding has accepted; when
// they changed, all stored keys are re-collated to the new ones (keys that then
// coincide merge into one entry). All keys of one encoding must have the same
// shape (bucket count, tuple lengths): a re-keying that meets a stored key of
// another shape raises LogicException, and so does SetMapEntry with a key of
// another shape than the accepted collation's (or, for the first collation,
// than the keys already stored); either changes nothing. Every
// lookup and store is all or nothing, out of memory included. The key and
// value arguments may refer into the encoding's own map. The maps are open
// addressing tables (boost::unordered_flat_map): a re-keying, and any
// insertion that grows the map, invalidates references and iterators obtained
// from GetMapping(). Even const lookups may
// re-key, so one encoding must not be used from two threads at once.
#pragma once

#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/foundation/TString.h>

#include <boost/unordered/unordered_flat_map.hpp>

#include <functional>
#include <unordered_map>

class LUMSTYLEMODEL_API PaletteColorEncoding : public Encoding {
public:
    // Flat: a lookup probes the slots in place instead of following list nodes.
    using Mapping = boost::unordered_flat_map<MultiBucket, ColorObject, std::hash<MultiBucket>>;
    using CategoryMapping = std::unordered_map<DataValue, ColorPaletteID>;

    PaletteColorEncoding(StyleContext const &styleContext, StyleAttribute attribute);
    PaletteColorEncoding(PaletteColorEncoding const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypePaletteColor; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;
    // Every field type but 0.
    bool IsCompatibleWithFieldType(FieldType fieldType) const override;
    bool IsCustomized() const override { return m_customized; }
    void SetCustomized(bool customized) { m_customized = customized; }

    ColorPaletteID const &GetBasePalette() const { return m_basePalette; }
    bool HasBasePalette() const { return !m_basePalette.IsEmpty(); }
    // A non-empty palette makes the encoding customized; an empty one leaves the flag alone.
    void SetBasePalette(ColorPaletteID const &palette);

    // The map as stored, without any collation check.
    Mapping &GetMapping() { return m_mapping; }
    Mapping const &GetMapping() const { return m_mapping; }
    bool HasMapEntry(MultiBucket const &key) const;
    // The stored colour, or transparent black when the key has none.
    ColorObject GetMapEntry(MultiBucket const &key) const;
    // Inserts or overwrites; customize true makes the encoding customized, false never clears it.
    void SetMapEntry(MultiBucket const &key, ColorObject const &color, bool customize);
    // No collation check; an absent key is ignored.
    void EraseMapEntry(MultiBucket const &key) { m_mapping.erase(key); }

    // Palettes per single value; never re-keyed.
    CategoryMapping &GetCategoryMapping() { return m_categoryMapping; }
    CategoryMapping const &GetCategoryMapping() const { return m_categoryMapping; }
    bool HasCatMapEntry(DataValue const &value) const { return m_categoryMapping.contains(value); }
    // The stored identifier, or the empty one.
    ColorPaletteID GetCatMapEntry(DataValue const &value) const;
    void SetCatMapEntry(DataValue const &value, ColorPaletteID const &palette, bool customize);

    // The rule, base palette, both maps and the customized flag; not the collation record.
    bool operator==(PaletteColorEncoding const &other) const;
    bool operator!=(PaletteColorEncoding const &other) const { return !(*this == other); }

private:
    ~PaletteColorEncoding() override;

    ColorPaletteID m_basePalette;
    mutable Mapping m_mapping;
    CategoryMapping m_categoryMapping;
    bool m_customized = false;
};

class LUMSTYLEMODEL_API ShapeEncoding : public Encoding {
public:
    using Mapping = boost::unordered_flat_map<MultiBucket, TString, std::hash<MultiBucket>>;

    ShapeEncoding(StyleContext const &styleContext, StyleAttribute attribute);
    ShapeEncoding(ShapeEncoding const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeShape; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;
    bool IsCustomized() const override { return m_customized; }
    void SetCustomized(bool customized) { m_customized = customized; }

    // The name of the shape palette.
    TString const &GetBasePalette() const { return m_basePalette; }
    bool HasBasePalette() const { return !m_basePalette.IsEmpty(); }
    // A non-empty name makes the encoding customized; an empty one leaves the flag alone.
    void SetBasePalette(TString const &palette);

    Mapping &GetMapping() { return m_mapping; }
    Mapping const &GetMapping() const { return m_mapping; }
    bool HasMapEntry(MultiBucket const &key) const;
    // The stored shape name, or the empty text when the key has none.
    TString GetMapEntry(MultiBucket const &key) const;
    void SetMapEntry(MultiBucket const &key, TString const &shape, bool customize);
    void EraseMapEntry(MultiBucket const &key) { m_mapping.erase(key); }

    bool operator==(ShapeEncoding const &other) const;
    bool operator!=(ShapeEncoding const &other) const { return !(*this == other); }

private:
    ~ShapeEncoding() override;

    TString m_basePalette;
    mutable Mapping m_mapping;
    bool m_customized = false;
};
