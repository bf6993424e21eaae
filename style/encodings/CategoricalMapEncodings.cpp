/*
 * Implements two categorical map encodings, one mapping bucket keys to colors and one mapping them
 * to shape names, each with a base palette and a customized flag that these setters only ever turn
 * on. Keyed reads and writes go through UpdateMapWithCollation, with false for reads and true for
 * writes. The color encoding also keeps a second map from single data values to palettes, which is
 * read and written directly. Equality covers the base attribute, the palette, the maps and the
 * flag.
 */
#include <lumstylemodel/CategoricalMapEncodings.h>

namespace {

// The value stored under key, or a default value when there is none.
template <class Map>
typename Map::mapped_type FindOrDefault(Map const &map, typename Map::key_type const &key) {
    // A miss returns a value-initialized mapped type, so an absent color or shape cannot be told
    // from a stored default value; HasMapEntry tells them apart.
    auto const found = map.find(key);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

} // namespace

PaletteColorEncoding::PaletteColorEncoding(StyleContext const &styleContext, StyleAttribute attribute)
    : Encoding(styleContext, attribute) {}

PaletteColorEncoding::PaletteColorEncoding(PaletteColorEncoding const &other) = default;

PaletteColorEncoding::~PaletteColorEncoding() = default;

Attribute *PaletteColorEncoding::Clone() const { return new PaletteColorEncoding(*this); }

void PaletteColorEncoding::Accept(ConstEncodingVisitor &visitor) const { visitor.VisitPaletteColor(*this); }

void PaletteColorEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitPaletteColor(*this); }

// Any field type but 0 is accepted.
bool PaletteColorEncoding::IsCompatibleWithFieldType(FieldType fieldType) const { return fieldType != 0; }

void PaletteColorEncoding::SetBasePalette(ColorPaletteID const &palette) {
    m_basePalette = palette;
    // A non-empty palette sets the flag; an empty one leaves the flag as it was, so clearing the
    // palette does not clear customization.
    if (!m_basePalette.IsEmpty())
        m_customized = true;
}

bool PaletteColorEncoding::HasMapEntry(MultiBucket const &key) const {
    return UpdateMapWithCollation(m_mapping, key, false, [&key](Mapping const &map) { return map.contains(key); });
}

ColorObject PaletteColorEncoding::GetMapEntry(MultiBucket const &key) const {
    return UpdateMapWithCollation(m_mapping, key, false, [&key](Mapping const &map) { return FindOrDefault(map, key); });
}

void PaletteColorEncoding::SetMapEntry(MultiBucket const &key, ColorObject const &color, bool customize) {
    // key and color may refer into the map; the map that a re-keying replaces
    // stays alive until the entry is stored.
    UpdateMapWithCollation(m_mapping, key, true, [this, &key, &color, customize](Mapping &map) {
        // insert_or_assign replaces the color of a key already present, and the flag is OR-ed, so
        // a later call with customize false never clears it.
        map.insert_or_assign(key, color);
        m_customized = m_customized || customize;
        return true;
    });
}

ColorPaletteID PaletteColorEncoding::GetCatMapEntry(DataValue const &value) const {
    // Plain lookup without the collation step that the bucket-keyed maps use; a missing value
    // gives a default palette ID.
    return FindOrDefault(m_categoryMapping, value);
}

void PaletteColorEncoding::SetCatMapEntry(DataValue const &value, ColorPaletteID const &palette, bool customize) {
    // Overwrites any palette already stored for the value.
    m_categoryMapping.insert_or_assign(value, palette);
    m_customized = m_customized || customize;
}

bool PaletteColorEncoding::operator==(PaletteColorEncoding const &other) const {
    // The customized flag takes part, so two encodings with identical maps but different flags
    // compare unequal.
    return Attribute::operator==(other) && m_basePalette == other.m_basePalette && m_mapping == other.m_mapping &&
           m_categoryMapping == other.m_categoryMapping && m_customized == other.m_customized;
}

ShapeEncoding::ShapeEncoding(StyleContext const &styleContext, StyleAttribute attribute)
    : Encoding(styleContext, attribute) {}

ShapeEncoding::ShapeEncoding(ShapeEncoding const &other) = default;

ShapeEncoding::~ShapeEncoding() = default;

Attribute *ShapeEncoding::Clone() const { return new ShapeEncoding(*this); }

void ShapeEncoding::Accept(ConstEncodingVisitor &visitor) const { visitor.VisitShape(*this); }

void ShapeEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitShape(*this); }

void ShapeEncoding::SetBasePalette(TString const &palette) {
    m_basePalette = palette;
    if (!m_basePalette.IsEmpty())
        m_customized = true;
}

bool ShapeEncoding::HasMapEntry(MultiBucket const &key) const {
    return UpdateMapWithCollation(m_mapping, key, false, [&key](Mapping const &map) { return map.contains(key); });
}

TString ShapeEncoding::GetMapEntry(MultiBucket const &key) const {
    return UpdateMapWithCollation(m_mapping, key, false, [&key](Mapping const &map) { return FindOrDefault(map, key); });
}

void ShapeEncoding::SetMapEntry(MultiBucket const &key, TString const &shape, bool customize) {
    // key and shape may refer into the map; the map that a re-keying replaces
    // stays alive until the entry is stored.
    UpdateMapWithCollation(m_mapping, key, true, [this, &key, &shape, customize](Mapping &map) {
        // Same rule as the color map: an existing key's shape is replaced and the flag only ever
        // turns on.
        map.insert_or_assign(key, shape);
        m_customized = m_customized || customize;
        return true;
    });
}

bool ShapeEncoding::operator==(ShapeEncoding const &other) const {
    return Attribute::operator==(other) && m_basePalette == other.m_basePalette && m_mapping == other.m_mapping &&
           m_customized == other.m_customized;
}
