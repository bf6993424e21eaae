// Rules in documents: a selector, a property and one value, a Format's typed
// value or an encoding of any of the twelve kinds with all its settings.
//
//   {"element": 4, "fields": ["[Region]"], "property": "color",
//    "encoding": {"kind": "palette-color", "basePalette": "lumora10_10_0",
//                 "entries": [{"key": [{"string": "East", "collation": "en_US"}], "color": "#4E79A7"}]}}
#pragma once

#include "io/DocumentReader.h"
#include "io/JsonWriter.h"

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/io/StyleDocuments.h>

namespace lumstylemodel::io::detail {

RefCntPtr<Attribute> ReadRule(DocumentReader const &reader, std::uint32_t node, PropertyVocabulary const &vocabulary);
void WriteRule(JsonWriter &writer, Attribute const &rule, PropertyVocabulary const &vocabulary);
// The selector keys of a rule ("element", "fields", ...), and its "property"
// by the name the vocabulary gives it (null: by number).
void WriteSelector(JsonWriter &writer, StyleContext const &context);
void WriteProperty(JsonWriter &writer, StyleAttribute property, PropertyName const *name);

// A total order on data values and keys (reals by their bits), which the
// writers sort map entries by.
int CompareDataValues(DataValue const &a, DataValue const &b);
int CompareMultiBuckets(MultiBucket const &a, MultiBucket const &b);

} // namespace lumstylemodel::io::detail
