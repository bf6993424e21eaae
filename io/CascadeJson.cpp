/*
 * Turns style rules, queries and cascade explanations into JSON text through JsonWriter, and reads
 * one rule back through a JsonTree and a DocumentReader. Every rule placed in the sheet is written
 * by BeginPlace, which opens the rule's object and gives its layer, level and a JSON pointer of
 * the form /layers/L/rules/R; the caller then adds its own members and closes the object. The
 * front candidate of an explanation is written as the winner, and candidates are ranked from 1 in
 * their given order.
 */
#include <lumstylemodel/io/CascadeJson.h>

#include "io/DocumentReader.h"
#include "io/JsonTree.h"
#include "io/JsonWriter.h"
#include "io/Rules.h"

namespace lumstylemodel::io {

namespace {

using detail::JsonWriter;
using Layout = JsonWriter::Layout;

// Index of the tree node that ReadRuleJson hands to ReadRule as the rule's value.
constexpr std::uint32_t s_rootNode = 0;

// Written inline: the selector's members followed by the property, named through the vocabulary.
void WriteQuery(JsonWriter &writer, StyleContext const &query, StyleAttribute property,
                PropertyVocabulary const &properties) {
    writer.BeginObject(Layout::Inline);
    detail::WriteSelector(writer, query);
    detail::WriteProperty(writer, property, properties.FindName(property));
    writer.EndObject();
}

// The score's parts go into one inline object, flags as booleans and the others as integers.
void WriteScore(JsonWriter &writer, SearchScore const &score) {
    writer.BeginObject(Layout::Inline);
    writer.Key("level");
    writer.Int(score.GetSourceDist());
    writer.Key("important");
    writer.Bool(score.GetImportant());
    writer.Key("id");
    writer.Bool(score.GetHasID());
    writer.Key("pseudo-class");
    writer.Bool(score.GetHasPseudo());
    writer.Key("class");
    writer.Int(score.GetClassScore());
    writer.Key("data-class");
    writer.Int(score.GetDataClassScore());
    writer.Key("element-over-field");
    writer.Bool(score.GetElementBeatsField());
    writer.Key("fields");
    writer.Int(score.GetFieldScore());
    writer.Key("field-type");
    writer.Int(score.GetFieldTypeScore());
    writer.Key("scope");
    writer.Int(score.GetScopeScore());
    writer.Key("element");
    writer.Int(score.GetElementScore());
    writer.EndObject();
}

// The members every named rule has; the caller closes the object.
void BeginPlace(JsonWriter &writer, StyleSheet const &sheet, PropertyVocabulary const &properties,
                StyleRulePosition position, Attribute const &rule) {
    // The object is left open so each caller can add rank, score or rejection members before
    // EndObject.
    writer.BeginObject(Layout::Expanded);
    writer.Key("pointer");
    // Example: layer 1, rule 3 gives "/layers/1/rules/3", the form LocateJsonPointer takes.
    writer.String("/layers/" + std::to_string(position.layer) + "/rules/" + std::to_string(position.rule));
    writer.Key("layer");
    writer.UInt(position.layer);
    writer.Key("layerName");
    writer.String(std::u16string_view(sheet.GetLayerName(position.layer)));
    writer.Key("level");
    writer.Int(sheet.GetLayerLevel(position.layer));
    writer.Key("rule");
    detail::WriteRule(writer, rule, properties);
}

// rank is 1-based as callers pass it; lostAt is written as its word, or as null when the candidate
// has none.
void WriteCandidate(JsonWriter &writer, StyleSheet const &sheet, PropertyVocabulary const &properties,
                    ExplainedCandidate const &candidate, std::size_t rank) {
    BeginPlace(writer, sheet, properties, candidate.position, *candidate.rule);
    writer.Key("rank");
    writer.UInt(rank);
    writer.Key("score");
    WriteScore(writer, candidate.score);
    writer.Key("lostAt");
    if (candidate.lostAt)
        writer.String(std::string_view(StyleExplain::GetWord(*candidate.lostAt)));
    else
        writer.Null();
    writer.EndObject();
}

} // namespace

std::string WriteRuleJson(Attribute const &rule, PropertyVocabulary const &properties) {
    JsonWriter writer;
    detail::WriteRule(writer, rule, properties);
    return writer.Take();
}

// The whole text is parsed into a JsonTree first, then the rule is read from its root node through
// a DocumentReader bound to that tree.
RefCntPtr<Attribute> ReadRuleJson(std::string_view json, std::string_view documentName,
                                  PropertyVocabulary const &properties) {
    detail::JsonTree const tree(json, std::string(documentName));
    detail::DocumentReader const reader(tree);
    return detail::ReadRule(reader, s_rootNode, properties);
}

std::string WriteQueryJson(StyleContext const &query, StyleAttribute property, PropertyVocabulary const &properties) {
    JsonWriter writer;
    WriteQuery(writer, query, property, properties);
    return writer.Take();
}

std::string WriteResolutionJson(StyleSheet const &sheet, PropertyVocabulary const &properties,
                                StyleContext const &query, StyleAttribute property,
                                StyleExplanation const &explanation) {
    JsonWriter writer;
    writer.BeginObject(Layout::Expanded);
    writer.Key("query");
    WriteQuery(writer, query, property, properties);
    writer.Key("winner");
    // With no candidates the winner is null; otherwise the front candidate is written with its
    // place and score but without rank or lostAt.
    if (explanation.candidates.empty()) {
        writer.Null();
    } else {
        ExplainedCandidate const &winner = explanation.candidates.front();
        BeginPlace(writer, sheet, properties, winner.position, *winner.rule);
        writer.Key("score");
        WriteScore(writer, winner.score);
        writer.EndObject();
    }
    writer.EndObject();
    // Finish comes after the outer object closes and before Take hands over the text.
    writer.Finish();
    return writer.Take();
}

std::string WriteExplanationJson(StyleSheet const &sheet, PropertyVocabulary const &properties,
                                 StyleContext const &query, StyleAttribute property,
                                 StyleExplanation const &explanation) {
    JsonWriter writer;
    writer.BeginObject(Layout::Expanded);
    writer.Key("query");
    WriteQuery(writer, query, property, properties);
    writer.Key("winner");
    // The winner also appears as rank 1 in candidates, so that rule is written twice.
    if (explanation.candidates.empty())
        writer.Null();
    else
        WriteCandidate(writer, sheet, properties, explanation.candidates.front(), 1);
    writer.Key("candidates");
    writer.BeginArray(Layout::Expanded);
    // Ranks follow vector order: candidates[0] gets 1, candidates[1] gets 2.
    for (std::size_t i = 0; i < explanation.candidates.size(); ++i)
        WriteCandidate(writer, sheet, properties, explanation.candidates[i], i + 1);
    writer.EndArray();
    writer.Key("rejected");
    writer.BeginArray(Layout::Expanded);
    // Each rejected rule gives its place and the word for the step that rejected it, with no
    // score.
    for (ExplainedRejection const &rejection : explanation.rejected) {
        BeginPlace(writer, sheet, properties, rejection.position, *rejection.rule);
        writer.Key("rejectedAt");
        writer.String(std::string_view(StyleExplain::GetWord(rejection.rejectedAt)));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.Finish();
    return writer.Take();
}

} // namespace lumstylemodel::io
