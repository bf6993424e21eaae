/*
 * Loads a style sheet document three ways at once: as the typed document, as the raw JSON, and as
 * a StyleSheet built layer by layer. It turns either the selector options or a JSON query file
 * into Query values, each holding a StyleContext, a property and a JSON echo of the query. It also
 * renders rules, queries, values and scores as short text or JSON. Both query paths go through
 * ParseElement, ParseProperty and MakeQuery. Property names are looked up among the names the
 * loaded sheet declares, so LoadSheet must run before BuildQueries. Bad input goes to FailBadInput
 * with a message naming the option, or the file and the JSON pointer.
 */
#include "tools/lumstyle/StyleQueries.h"

#include "tools/lumstyle/Files.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/Text.h"
#include "tools/lumstyle/Tool.h"

#include <lumstylemodel/StyleElements.h>
#include <lumstylemodel/chart/ChartStyler.h>

#include <optional>
#include <set>

namespace lumstyle {

namespace io = lumstylemodel::io;

namespace {

// How much of a wrong value a message quotes.
constexpr std::size_t s_quotedValueWidth = 60;

// Long JSON is cut where a reader stops caring, and the cut says so and
// where to see all of it (`whereAll`, when there is such a place).
std::string Compact(nlohmann::json const &json, std::size_t longest, std::string const &whereAll = {}) {
    // Dumps on one line with no indent, and invalid UTF-8 in strings is replaced rather than
    // thrown on, so any value can be quoted in a message.
    std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() <= longest)
        return text;
    // Backs the cut off UTF-8 continuation bytes (10xxxxxx) so the kept text ends on a whole
    // character; with `longest` 60 and a 100-byte dump, 60 bytes stay and the tail reads "… (40
    // more characters, see --json)", the count being bytes left after the cut.
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    std::size_t const rest = text.size() - cut;
    return text.substr(0, cut) + " \u2026 (" + std::to_string(rest) + " more characters" + (whereAll.empty() ? "" : ", " + whereAll) + ")";
}

// Values in text output; --json (or, for the demo, its explanations.json)
// has them whole.
constexpr std::size_t s_longestValue = 60;
// Passed as Compact's `whereAll` for rule values, so a cut value tells the reader where the full
// JSON is.
char const *const s_seeAllValue = "see --json";

// The keys of a rule object that make its selector, and the property.
std::set<std::string> const s_selectorKeys = {"element", "fields", "fieldType", "fieldScope",
                                              "dataClass", "pseudoClass", "class", "id"};
// The query keys are the selector keys plus "property"; being a std::set, it hands DidYouMean its
// candidates in sorted order.
std::set<std::string> const s_queryKeys = {"element", "fields",      "fieldType", "fieldScope", "dataClass",
                                           "pseudoClass", "class", "id", "property"};

// Falls back to the element's number when it has no word, so an element without a word still
// shows.
std::string ElementText(StyleElement element) {
    std::string_view const word = StyleElementToWord(element);
    return word.empty() ? std::to_string(static_cast<int>(element)) : std::string(word);
}

// Every word of the element table, in table order, as candidates for DidYouMean.
std::vector<std::string> ElementWords() {
    std::vector<std::string> words;
    for (StyleElementInfo const &info : GetStyleElementTable())
        words.emplace_back(info.word);
    return words;
}

// `where` names the option or the file and place in messages.
StyleElement ParseElement(std::string const &text, std::string const &where) {
    // A word is tried first; only text starting with a digit or '-' is read as a number, and that
    // number must have an entry in the element table; any other text fails with a suggestion from
    // the element words.
    if (std::optional<StyleElement> const element = StyleElementFromWord(text))
        return *element;
    if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
        std::int32_t const number = ParseInt32(text, where);
        if (FindStyleElementInfo(static_cast<StyleElement>(number)) == nullptr)
            FailBadInput(where + ": element " + text + " is out of range, expected an element word or a number from "
                                                       "0 to 59");
        return static_cast<StyleElement>(number);
    }
    FailBadInput(where + ": unknown element " + Quoted(text) + DidYouMean(text, ElementWords()) +
                 "; expected an element word (mark, pane, axis, ...) or a number from 0 to 59");
}

// Names the sheet declares are tried first; text starting with a digit or '-' is taken as any
// 32-bit property number without a lookup in the sheet; anything else fails, listing the declared
// names joined by ", ".
StyleAttribute ParseProperty(std::string const &text, std::string const &where, LoadedSheet const &sheet) {
    if (std::optional<StyleAttribute> const property = sheet.document.properties.FindProperty(text))
        return *property;
    if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
        return static_cast<StyleAttribute>(ParseInt32(text, where));
    std::vector<std::string> names;
    for (io::PropertyName const &name : sheet.document.properties.GetNames())
        names.push_back(name.name);
    std::string known;
    for (std::string const &name : names)
        known += (known.empty() ? "" : ", ") + name;
    FailBadInput(where + ": unknown property " + Quoted(text) + DidYouMean(text, names) +
                 "; expected a property number" + (known.empty() ? "" : " or a name the sheet declares: " + known));
}

// The context's settings as the keys of a document's selector.
nlohmann::json ContextJson(StyleContext const &context) {
    // Only settings that differ from their defaults are written (any field type, scope and data
    // class, no pseudo-class, empty class and ID), so the echo holds just what narrows the
    // selector; enum settings are written as their numbers.
    nlohmann::json json = {{"element", ElementText(context.GetElement())}};
    if (!context.GetFieldNames().empty()) {
        nlohmann::json fields = nlohmann::json::array();
        for (FieldName const &field : context.GetFieldNames())
            fields.push_back(field.GetFullValue().ToUtf8());
        json["fields"] = fields;
    }
    if (context.GetFieldType() != FieldTypeAny)
        json["fieldType"] = static_cast<int>(context.GetFieldType());
    if (context.GetFieldScope() != StyleFieldScopeAny)
        json["fieldScope"] = static_cast<int>(context.GetFieldScope());
    if (context.GetDataClass() != StyleDataClassAny)
        json["dataClass"] = static_cast<int>(context.GetDataClass());
    if (context.GetPseudoClass() != StylePseudoClassNone)
        json["pseudoClass"] = static_cast<int>(context.GetPseudoClass());
    if (!context.GetClass().IsEmpty())
        json["class"] = context.GetClass().ToUtf8();
    if (!context.GetID().IsEmpty())
        json["id"] = context.GetID().ToUtf8();
    return json;
}

// The JSON echo is rebuilt from the parsed context rather than copied from the input, so the same
// settings from options or from a file describe alike; "property" is always a string, a name or a
// number, which DescribeQuery relies on.
Query MakeQuery(StyleContext context, StyleAttribute property, LoadedSheet const &sheet) {
    Query query{std::move(context), property, {}};
    query.json = ContextJson(query.context);
    query.json["property"] = sheet.GetPropertyName(property);
    return query;
}

// Every option is held as a string and empty means not given, so "--class ''" acts like no
// --class; the numeric options are checked only as 32-bit integers before the cast.
Query QueryFromOptions(QueryOptions const &options, LoadedSheet const &sheet) {
    if (options.element.empty() || options.property.empty())
        FailBadInput("expected --element and --property, or --query FILE");
    StyleContext context(ParseElement(options.element, "--element"));
    if (!options.fields.empty()) {
        std::vector<FieldName> fields;
        for (std::string const &field : options.fields)
            fields.emplace_back(TString::FromUtf8(field));
        context.SetFieldNames(fields);
    }
    if (!options.fieldType.empty())
        context.SetFieldType(static_cast<FieldType>(ParseInt32(options.fieldType, "--field-type")));
    if (!options.scope.empty())
        context.SetFieldScope(static_cast<StyleFieldScope>(ParseInt32(options.scope, "--scope")));
    if (!options.dataClass.empty())
        context.SetDataClass(static_cast<StyleDataClass>(ParseInt32(options.dataClass, "--data-class")));
    if (!options.pseudoClass.empty())
        context.SetPseudoClass(static_cast<StylePseudoClass>(ParseInt32(options.pseudoClass, "--pseudo")));
    if (!options.className.empty())
        context.SetClass(TString::FromUtf8(options.className));
    if (!options.id.empty())
        context.SetID(TString::FromUtf8(options.id));
    return MakeQuery(std::move(context), ParseProperty(options.property, "--property", sheet), sheet);
}

// A text or integer value of a --query file, as text for the parsers above.
std::string ScalarText(nlohmann::json const &value, std::string const &where, char const *expected) {
    // An integer is turned back into its decimal text (7 becomes "7"), so the word-or-number
    // parsers above serve both forms; floats, booleans, null, arrays and objects fail.
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return value.dump();
    FailBadInput(where + ": expected " + expected + ", got " + Compact(value, s_quotedValueWidth));
}

std::int32_t IntegerOf(nlohmann::json const &value, std::string const &where) {
    if (!value.is_number_integer())
        FailBadInput(where + ": expected an integer, got " + Compact(value, s_quotedValueWidth));
    // Goes through ParseInt32 on the dumped digits, so a JSON integer beyond 32 bits, such as
    // 5000000000, is refused as out of range.
    return ParseInt32(value.dump(), where);
}

// `path` names the file, `pointer` the query in it ("" for the whole document).
Query QueryFromJson(nlohmann::json const &object, std::string const &path, std::string const &pointer,
                    LoadedSheet const &sheet) {
    // Places such as "q.json: /queries/2/fieldType" for messages about one key of one query.
    auto at = [&](std::string const &key) { return path + ": " + pointer + "/" + key; };
    std::string const where = path + ": " + (pointer.empty() ? "(document)" : pointer);
    if (!object.is_object())
        FailBadInput(where + ": expected a query object with \"element\" and \"property\", got " +
                     Compact(object, s_quotedValueWidth));
    // Unknown keys are checked before the required ones, so a misspelt "elemnt" gets a suggestion
    // rather than only a report that "element" is missing.
    for (auto const &[key, value] : object.items()) {
        if (s_queryKeys.count(key) == 0) {
            std::vector<std::string> const keys(s_queryKeys.begin(), s_queryKeys.end());
            FailBadInput(at(key) + ": unknown key " + Quoted(key) + DidYouMean(key, keys) +
                         "; expected element, fields, fieldType, fieldScope, dataClass, pseudoClass, class, id or "
                         "property");
        }
    }
    for (char const *required : {"element", "property"}) {
        if (!object.contains(required))
            FailBadInput(where + ": the query has no \"" + required + "\"");
    }
    StyleContext context(ParseElement(ScalarText(object["element"], at("element"), "an element word or number"),
                                      at("element")));
    if (object.contains("fields")) {
        nlohmann::json const &list = object["fields"];
        if (!list.is_array())
            FailBadInput(at("fields") + ": expected an array of field names, got " + Compact(list, s_quotedValueWidth));
        std::vector<FieldName> fields;
        // Each field must be a string, and a failure names its index, as in "/0/fields/1".
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string())
                FailBadInput(at("fields/" + std::to_string(i)) + ": expected a field name, got " +
                             Compact(list[i], s_quotedValueWidth));
            fields.emplace_back(TString::FromUtf8(list[i].get<std::string>()));
        }
        context.SetFieldNames(fields);
    }
    if (object.contains("fieldType"))
        context.SetFieldType(static_cast<FieldType>(IntegerOf(object["fieldType"], at("fieldType"))));
    if (object.contains("fieldScope"))
        context.SetFieldScope(static_cast<StyleFieldScope>(IntegerOf(object["fieldScope"], at("fieldScope"))));
    if (object.contains("dataClass"))
        context.SetDataClass(static_cast<StyleDataClass>(IntegerOf(object["dataClass"], at("dataClass"))));
    if (object.contains("pseudoClass"))
        context.SetPseudoClass(
            static_cast<StylePseudoClass>(IntegerOf(object["pseudoClass"], at("pseudoClass"))));
    // "class" and "id" share one check that the value is text, then go to their own setter.
    for (char const *key : {"class", "id"}) {
        if (!object.contains(key))
            continue;
        if (!object[key].is_string())
            FailBadInput(at(key) + ": expected a text, got " + Compact(object[key], s_quotedValueWidth));
        TString const text = TString::FromUtf8(object[key].get<std::string>());
        if (std::string_view(key) == "class")
            context.SetClass(text);
        else
            context.SetID(text);
    }
    // The property is read last, after every selector key has passed its checks.
    StyleAttribute const property = ParseProperty(
        ScalarText(object["property"], at("property"), "a property name or number"), at("property"), sheet);
    return MakeQuery(std::move(context), property, sheet);
}

std::vector<Query> QueriesFromFile(std::string const &path, LoadedSheet const &sheet) {
    nlohmann::json document;
    try {
        std::string const text = io::ReadDocumentFile(path);
        // The documents' limits and error places, before anything is built:
        // after the check the text nests at most 64 levels.
        io::CheckDocumentText(text, path);
        document = nlohmann::json::parse(text);
    } catch (io::StyleDocumentError const &error) {
        FailBadInput(std::string(error.what()) +
                     (error.GetKind() == io::StyleDocumentError::Kind::Syntax
                          ? " (a query file holds a query object, an array of them, or {\"queries\": [...]})"
                          : ""));
    }
    // The list and the pointer start as the whole document; a top-level object with "queries"
    // moves both to that array, which must be an array.
    std::string pointer;
    nlohmann::json const *list = &document;
    if (document.is_object() && document.contains("queries")) {
        list = &document["queries"];
        pointer = "/queries";
        if (!list->is_array())
            FailBadInput(path + ": /queries: expected an array of queries, got " + Compact(*list, 60));
    }
    // A non-array, normally a single query object, gives one query under the document's own
    // pointer; QueryFromJson refuses anything that is not an object.
    if (!list->is_array())
        return {QueryFromJson(*list, path, pointer, sheet)};
    // An empty array is refused rather than yielding no queries.
    if (list->empty())
        FailBadInput(path + ": " + (pointer.empty() ? "(document)" : pointer) + ": expected at least one query");
    std::vector<Query> queries;
    // Each query's pointer ends with its index, as in "/queries/0" or, for a bare array, "/0".
    for (std::size_t i = 0; i < list->size(); ++i)
        queries.push_back(QueryFromJson((*list)[i], path, pointer + "/" + std::to_string(i), sheet));
    return queries;
}

} // namespace

std::string const &LoadedSheet::GetRulePointer(StyleRulePosition position) const {
    // Both lookups use .at, so a layer or rule index the document lacks throws std::out_of_range.
    return document.layers.at(position.layer).rulePointers.at(position.rule);
}

nlohmann::json const &LoadedSheet::GetRuleJson(StyleRulePosition position) const {
    // The stored pointer is resolved in the raw JSON, so the rule comes back as its author wrote
    // it rather than as parsed.
    return json.at(nlohmann::json::json_pointer(GetRulePointer(position)));
}

std::string LoadedSheet::GetPropertyName(StyleAttribute property) const {
    // Falls back to the number in decimal, which ParseProperty accepts back.
    if (io::PropertyName const *name = document.properties.FindName(property))
        return name->name;
    return std::to_string(static_cast<int>(property));
}

LoadedSheet LoadSheet(std::string const &path) {
    LoadedSheet loaded;
    loaded.path = path;
    // The notice object lives until the function returns, so it spans reading, checking and
    // building the sheet.
    SlowWorkNotice const notice("reading " + path);
    try {
        std::string const text = io::ReadDocumentFile(path);
        // The typed document and the raw JSON come from the same text, so the rule pointers the
        // document records resolve in `json`.
        loaded.document = io::ReadStyleSheetDocument(text, path);
        // The reader has checked the text, so this parse succeeds.
        loaded.json = nlohmann::json::parse(text);
    } catch (io::StyleDocumentError const &error) {
        FailBadInput(error.what());
    }
    // Layers are added in document order, and each layer's rules go, in written order, to the
    // index AddLayer returned for it.
    loaded.sheet = MakeRefCnt<StyleSheet>();
    for (io::StyleLayerDocument const &layer : loaded.document.layers) {
        std::size_t const index = loaded.sheet->AddLayer(layer.name, layer.stylesLevel);
        for (RefCntPtr<Attribute const> const &rule : layer.rules)
            loaded.sheet->AddRule(index, rule);
    }
    return loaded;
}

void AddQueryOptions(CLI::App *command, QueryOptions &options) {
    command->add_option("--element", options.element, "Element word (mark, pane, axis, ...) or number 0 to 59")
        ->option_text("WORD|N");
    // One value per --field, taken as it is: CLI11 would otherwise split "[a,b]".
    command->add_option("--field", options.fields, "A field of the selector; repeat for several")
        ->option_text("NAME")
        ->allow_extra_args(false);
    command->add_option("--class", options.className, "Class of the selector")->option_text("C");
    command->add_option("--id", options.id, "ID of the selector (legend-color, ...)")->option_text("I");
    command->add_option("--data-class", options.dataClass, "Data class (0 any)")->option_text("N");
    command->add_option("--pseudo", options.pseudoClass, "Pseudo class (0 none)")->option_text("N");
    command->add_option("--field-type", options.fieldType, "Field type (3 any, the default)")->option_text("N");
    command->add_option("--scope", options.scope, "Field scope (0 any)")->option_text("N");
    command->add_option("--property", options.property, "Property: a name the sheet declares, or a number")
        ->option_text("NAME|N");
    // An empty --query value is refused by RefuseEmpty, and CLI11 reports an error when --query is
    // combined with any selector option.
    auto *query = command
                      ->add_option("--query", options.queryFile,
                                   "Queries from a JSON file: {\"element\": ..., \"property\": ...}, an array "
                                   "of them, or {\"queries\": [...]}")
                      ->option_text("FILE")
                      ->check(RefuseEmpty);
    for (char const *name : {"--element", "--field", "--class", "--id", "--data-class", "--pseudo", "--field-type",
                             "--scope", "--property"})
        query->excludes(command->get_option(name));
}

std::vector<Query> BuildQueries(QueryOptions const &options, LoadedSheet const &sheet) {
    // Because --query excludes the selector options, a query file and selector options never both
    // supply queries.
    if (!options.queryFile.empty())
        return QueriesFromFile(options.queryFile, sheet);
    return {QueryFromOptions(options, sheet)};
}

std::string DescribeQuery(Query const &query) {
    // Uses .at, which throws when "property" is missing; MakeQuery always sets it.
    return DescribeSelector(query.json) + " \u00B7 property " + query.json.at("property").get<std::string>();
}

std::string DescribeSelector(nlohmann::json const &rule) {
    std::string text;
    auto add = [&](std::string const &part) { text += (text.empty() ? "" : ", ") + part; };
    // In the order of a document's selector, whatever the order of the keys.
    for (char const *selectorKey : {"element", "fields", "fieldType", "fieldScope", "dataClass", "pseudoClass", "class",
                                    "id"}) {
        std::string const key = selectorKey;
        auto const found = rule.find(key);
        if (found == rule.end())
            continue;
        nlohmann::json const &value = *found;
        // An element given as a number is shown by its word when it has one; fields are joined by
        // spaces; integer field types and scopes are shown by name; any other key shows as key and
        // value, with strings unquoted.
        if (key == "element")
            add(value.is_number_integer() ? ElementText(static_cast<StyleElement>(value.get<int>()))
                                          : value.get<std::string>());
        else if (key == "fields") {
            std::string fields;
            for (auto const &field : value)
                fields += (fields.empty() ? "" : " ") + field.get<std::string>();
            add("fields " + fields);
        } else if (key == "fieldType" && value.is_number_integer())
            add("field type " + lumstylemodel::chart::FieldTypeText(static_cast<FieldType>(value.get<int>())));
        else if (key == "fieldScope" && value.is_number_integer())
            add("scope " + lumstylemodel::chart::FieldScopeText(static_cast<StyleFieldScope>(value.get<int>())));
        else
            add(key + " " + (value.is_string() ? value.get<std::string>() : value.dump()));
    }
    // Appended last when the rule's "important" is true.
    if (rule.value("important", false))
        add("important");
    return text;
}

std::string DescribeValue(nlohmann::json const &rule) {
    // Returns on the first key that is not a selector key, "property" or "important"; with sorted
    // keys that is the alphabetically first such key, and a rule with none gives "".
    for (auto const &[key, value] : rule.items()) {
        if (s_selectorKeys.count(key) != 0 || key == "property" || key == "important")
            continue;
        // An encoding shows its kind first and its other settings after it:
        // {"kind":"palette-color","steps":5} gives "encoding palette-color {"steps":5}".
        if (key == "encoding" && value.is_object()) {
            nlohmann::json settings = value;
            std::string const kind = settings.value("kind", "");
            settings.erase("kind");
            return "encoding " + kind + (settings.empty() ? "" : " " + Compact(settings, s_longestValue, s_seeAllValue));
        }
        return key + " " + (value.is_string() ? value.get<std::string>() : Compact(value, s_longestValue, s_seeAllValue));
    }
    return "";
}

std::optional<ColorObject> RuleColor(nlohmann::json const &rule) {
    auto const color = rule.find("color");
    // Only a "color" given as text is parsed; a missing or non-text colour gives none.
    if (color == rule.end() || !color->is_string())
        return std::nullopt;
    return ColorObjectParser::Parse(TString::FromUtf8(color->get<std::string>()));
}

nlohmann::json ScoreJson(SearchScore const &score) {
    // The default JSON object sorts its keys, so the output lists these names alphabetically, not
    // in the order written here.
    return {{"level", score.GetSourceDist()},        {"important", score.GetImportant()},
            {"id", score.GetHasID()},                {"pseudo-class", score.GetHasPseudo()},
            {"class", score.GetClassScore()},        {"data-class", score.GetDataClassScore()},
            {"element-over-field", score.GetElementBeatsField()},
            {"fields", score.GetFieldScore()},       {"field-type", score.GetFieldTypeScore()},
            {"scope", score.GetScopeScore()},        {"element", score.GetElementScore()}};
}

} // namespace lumstyle
