// Single rules, cascade queries and the resolver's verdicts as JSON, in the
// words of the style sheet documents: what `lumstyle resolve --json` and
// `lumstyle explain --json` print, for any program that wants the same
// answers as data (the Python package returns them as dicts).
//
//   using namespace lumstylemodel::io;
//   PropertyVocabulary properties;                       // from the sheet's document
//   RefCntPtr<Attribute> rule = ReadRuleJson(R"({"element": "pane", "property": 4, "color": "#FFFFFF"})",
//                                            "rule", properties);
//   sheet->AddRule(0, rule);
//   StyleResolver resolver(*sheet);
//   StyleExplanation const why = resolver.Explain(query, StyleAttribute(4));
//   std::string json = WriteExplanationJson(*sheet, properties, query, StyleAttribute(4), why);
//
// A rule is named by its place in the sheet: its layer index, the layer's
// name and level, and the JSON pointer it has in the document SaveStyleSheet
// writes ("/layers/1/rules/3"; the same place a document read into an empty
// sheet gave it). Rules and queries are written as a document writes them
// (elements by word, properties by the vocabulary's name or by number), on
// one line except for encodings and rich text. Writers raise
// StyleDocumentError (Unrepresentable) for a text with an unpaired surrogate.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/SelectorEnums.h>
#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/foundation/RefCnt.h>
#include <lumstylemodel/io/Export.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <string>
#include <string_view>

namespace lumstylemodel::io {

// One rule object of a style sheet document's "rules" array.
LUMSTYLEMODEL_IO_API std::string WriteRuleJson(Attribute const &rule, PropertyVocabulary const &properties);
// Reads one rule object, checked as a document's rule is; a StyleDocumentError
// names documentName and the place in `json`.
LUMSTYLEMODEL_IO_API RefCntPtr<Attribute> ReadRuleJson(std::string_view json, std::string_view documentName,
                                                      PropertyVocabulary const &properties);

// A query: the selector keys of a rule, and "property".
LUMSTYLEMODEL_IO_API std::string WriteQueryJson(StyleContext const &query, StyleAttribute property,
                                                PropertyVocabulary const &properties);

// The winning rule of a query, as `lumstyle resolve --json` prints it:
//   {"query": {...}, "winner": null or {"pointer", "layer", "layerName", "level", "rule", "score"}}
// where "score" holds the score's parts by the words of the comparison steps
// ("level", "important", "id", "pseudo-class", "class", "data-class",
// "element-over-field", "fields", "field-type", "scope", "element"). Only
// the explanation's winner is written; it must come from a resolver of
// `sheet` with no edit since.
LUMSTYLEMODEL_IO_API std::string WriteResolutionJson(StyleSheet const &sheet, PropertyVocabulary const &properties,
                                                     StyleContext const &query, StyleAttribute property,
                                                     StyleExplanation const &explanation);

// The whole verdict, as `lumstyle explain --json` prints it:
//   {"query": {...}, "winner": null or the first candidate,
//    "candidates": [{"pointer", "layer", "layerName", "level", "rule", "rank", "score", "lostAt"}, ...],
//    "rejected": [{"pointer", "layer", "layerName", "level", "rule", "rejectedAt"}, ...]}
// with "lostAt" null for the winner, else the word of the comparison step,
// and "rejectedAt" the word of the rejection step. `explanation` must come
// from a resolver of `sheet` with no edit since.
LUMSTYLEMODEL_IO_API std::string WriteExplanationJson(StyleSheet const &sheet, PropertyVocabulary const &properties,
                                                      StyleContext const &query, StyleAttribute property,
                                                      StyleExplanation const &explanation);

} // namespace lumstylemodel::io
