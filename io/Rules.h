// Rules in documents: a selector, a property and one value, a Format's typed
// value or an encoding of any of the twelve kinds with all its settings.
//
//   {"element": 4, "fields": ["[Region]"], "property": "color",
//    "encoding": {"kind": "palette-color", "basePalette": "lumora10_10_0",
//                 "entries": [{"key": [{"string": "East", "collation": "en_US"}], "color": "#4E79A7"}]}}
#pragma once

#include "io/DocumentReader.h"
#include "io/JsonWriter.h"
#include "io/Words.h"

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <string>
#include <vector>

namespace lumstylemodel::io::detail {

RefCntPtr<Attribute> ReadRule(DocumentReader const &reader, std::uint32_t node, PropertyVocabulary const &vocabulary);
// Writes the rules of one document with what they share worked out once:
// each named property's quoted name and word table, and the settings a new
// encoding of each kind starts with (which the writer leaves out).
class RuleWriter {
public:
    // Both must outlive the RuleWriter.
    RuleWriter(JsonWriter &writer, PropertyVocabulary const &vocabulary);
    RuleWriter(RuleWriter const &) = delete;
    RuleWriter &operator=(RuleWriter const &) = delete;
    ~RuleWriter();

    void Write(Attribute const &rule);

private:
    struct NamedProperty {
        StyleAttribute property;
        std::string quotedName; // as JSON text
        WordTable const *words; // or null
    };
    struct FreshEntry {
        StyleEncodingType type;
        StyleAttribute property;
        RefCntPtr<Encoding> encoding;
    };

    NamedProperty const *FindProperty(StyleAttribute property) const;
    Encoding const &FreshEncoding(Attribute const &rule, StyleEncodingType type);

    JsonWriter &m_writer;
    std::vector<NamedProperty> m_properties; // by property number
    std::vector<FreshEntry> m_freshEncodings;
};

// One rule alone.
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
