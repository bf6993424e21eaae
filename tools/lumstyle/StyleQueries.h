// Style sheets as the resolve, explain and demo commands see them: a sheet
// document read into a StyleSheet, with each rule's place in the document,
// and cascade queries from options or from a JSON file.
//
//   lumstyle::LoadedSheet sheet = lumstyle::LoadSheet("chart.styles.json");
//   auto queries = lumstyle::BuildQueries(options, sheet);
//   StyleResolver resolver(*sheet.sheet);
//   resolver.Resolve(queries[0].context, queries[0].property);
#pragma once

#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace lumstyle {

struct LoadedSheet {
    std::string path;
    lumstylemodel::io::StyleSheetDocument document;
    nlohmann::json json; // the document as written, to show rules as their author wrote them
    RefCntPtr<StyleSheet> sheet;

    // "/layers/1/rules/3"
    std::string const &GetRulePointer(StyleRulePosition position) const;
    // The rule's object in the document.
    nlohmann::json const &GetRuleJson(StyleRulePosition position) const;
    // The document's name for the property, or its number.
    std::string GetPropertyName(StyleAttribute property) const;
};

// Reads and checks the document (ToolError, bad input, naming the file and
// place on any problem) and builds its sheet, layer by layer in order.
LoadedSheet LoadSheet(std::string const &path);

// What the query options hold before they are read against a sheet.
struct QueryOptions {
    std::string element{};
    std::vector<std::string> fields{};
    std::string className{};
    std::string id{};
    std::string dataClass{};
    std::string pseudoClass{};
    std::string fieldType{};
    std::string scope{};
    std::string property{};
    std::string queryFile{};
};
// Adds --element, --field, --class, --id, --data-class, --pseudo,
// --field-type, --scope, --property and --query.
void AddQueryOptions(CLI::App *command, QueryOptions &options);

struct Query {
    StyleContext context;
    StyleAttribute property;
    nlohmann::json json; // the query as a --query file writes it
};

// The queries of the options: one from the selector options, or every query
// of the --query file ({...}, [{...}, ...] or {"queries": [...]}, each with
// the selector keys of a rule and "property"). Unknown elements, properties
// and keys raise ToolError (bad input) naming the option or the file and the
// place.
std::vector<Query> BuildQueries(QueryOptions const &options, LoadedSheet const &sheet);

// "mark, fields [Region], field type nominal · property color"
std::string DescribeQuery(Query const &query);
// The rule's selector as short text ("mark, fields [Region], field type
// nominal": field types and scopes by name, other numbers as written), and its value
// ("color #1F4E79", "encoding palette-color {...}").
std::string DescribeSelector(nlohmann::json const &rule);
std::string DescribeValue(nlohmann::json const &rule);
// The colour the rule sets, for a swatch; none for other values.
std::optional<ColorObject> RuleColor(nlohmann::json const &rule);

// The score's parts by the names of the comparison steps.
nlohmann::json ScoreJson(SearchScore const &score);

} // namespace lumstyle
