// Data values, keys, colours, palettes and collation trees in documents.
//
//   {"string": "East", "collation": "en_US"}   {"int": 3}   {"real": 0.5}   {"bool": true}
//   {"date": [2024, 3, 31]}   {"tuple": [{"int": 1}, {"int": 2}]}   {"tuple": null}
//   {"special": "unset"}   {"special": "none", "type": "integer"}
//
// A data value is an object with exactly one of "string", "int", "real",
// "bool", "date", "tuple", "special"; every DataValue has one form, so values
// read back equal (reals bit for bit, NaN as NaN).
#pragma once

#include "io/DocumentReader.h"
#include "io/JsonWriter.h"

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/TypeAndCollationTree.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/DataValue.h>

#include <string>

namespace lumstylemodel::io::detail {

DataValue ReadDataValue(DocumentReader const &reader, std::uint32_t node);
// Equal in every respect a document keeps: kind, special kind, data type,
// payload (reals bit for bit, any NaN equal to any NaN), collation, tuples
// element by element.
bool IdenticalDataValues(DataValue const &a, DataValue const &b);
// A special value, or an ordinary one made without a payload
// (DataValue(SpecialNone, type)): known by its kind and type alone, and
// written as {"special": ...}.
bool IsKindOnly(DataValue const &value);
void WriteDataValue(JsonWriter &writer, DataValue const &value);

// A key: an array of data values, one per field.
MultiBucket ReadMultiBucket(DocumentReader const &reader, std::uint32_t node);
void WriteMultiBucket(JsonWriter &writer, MultiBucket const &key);

// "#RRGGBB" for opaque colours, else "#RRGGBBAA"; upper-case digits.
std::string ColorText(ColorObject const &color);
// The same into a buffer; returns the length (7 or 9).
constexpr std::size_t sm_maxColorTextLength = 9;
std::size_t PutColorText(char (&text)[sm_maxColorTextLength], ColorObject const &color);
void WriteColor(JsonWriter &writer, ColorObject const &color);

// {"id": "brand", "type": "regular", "name": 12, "flags": 1, "colors": ["#4E79A7", ...]}
struct PaletteRequirements {
    bool requireIdentifier = false; // refuse ""
    bool requireColors = false;     // refuse "colors": []
};
// A palette object. A ramp may be empty (the automatic ramp); a palette of a
// document's list must have an identifier and a colour (PaletteRequirements).
LumoraColorPalette ReadPalette(DocumentReader const &reader, std::uint32_t node, PaletteRequirements requirements = {});
void WritePalette(JsonWriter &writer, LumoraColorPalette const &palette);
// Whether a palette differs from a default-constructed one.
bool IsDefaultPalette(LumoraColorPalette const &palette);

// The nodes of an accepted collation tree: {"collation": "en_US"} for a string,
// {"tuple": [...]} for a tuple, {"type": "integer"} for any other value.
TypeAndCollationTree ReadCollationTree(DocumentReader const &reader, std::uint32_t node);
void WriteCollationTree(JsonWriter &writer, TypeAndCollationTree const &tree);

} // namespace lumstylemodel::io::detail
