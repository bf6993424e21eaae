/*
 * Reads and writes three JSON document kinds (style sheets, palette lists and preferences) and
 * reads document files. Each reader parses the text into a JsonTree and wraps it in a
 * DocumentReader. It then checks the root's "format" and "version" with CheckRoot, and only after
 * that reads the keys through ObjectMembers. ObjectMembers indexes each key by its place in a
 * fixed key array. Each writer streams through a JsonWriter, starting with WriteHeader. The Load
 * functions read everything first and change the target only at the end: a swap, or palettes added
 * all or none. Rules are read against, and written with, a PropertyVocabulary of property names.
 */
#include <lumstylemodel/io/StyleDocuments.h>

#include "io/DocumentReader.h"
#include "io/JsonTree.h"
#include "io/JsonWriter.h"
#include "io/Rules.h"
#include "io/Values.h"
#include "io/Words.h"

#include <lumstylemodel/ColorPaletteLookup.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <unordered_set>

namespace lumstylemodel::io {

using detail::DocumentReader;
using detail::JsonKind;
using detail::JsonTree;
using detail::JsonWriter;
using detail::ObjectMembers;
using Kind = StyleDocumentError::Kind;
using Layout = JsonWriter::Layout;

// ---- PropertyVocabulary ----

constexpr std::size_t s_firstNameCapacity = 16;

// Every check runs before anything changes. An empty name, a name already taken, a property
// already named or an unknown word table raises invalid_argument and leaves the vocabulary as it
// was. Both maps hold the index of the name in m_names.
void PropertyVocabulary::Add(std::string name, StyleAttribute property, std::string wordTable) {
    if (name.empty())
        throw std::invalid_argument("a property name must not be empty");
    if (m_byName.find(std::string_view(name)) != m_byName.end())
        throw std::invalid_argument("the property name \"" + name + "\" is taken");
    if (m_byProperty.find(property) != m_byProperty.end())
        throw std::invalid_argument("property " + std::to_string(property) + " already has a name");
    if (!wordTable.empty() && detail::FindWordTable(wordTable) == nullptr)
        throw std::invalid_argument("no word table is named \"" + wordTable + "\"");
    // Room for one more name before anything changes (push_back below then
    // cannot raise), grown by doubling: one exact step per name made a
    // document of 200,000 property names take minutes to read.
    if (m_names.size() == m_names.capacity())
        m_names.reserve(std::max(2 * m_names.size(), s_firstNameCapacity));
    // The maps are grown for the new entry before either insertion, so that a failure to grow
    // happens while nothing has been added yet.
    m_byName.reserve(m_names.size() + 1);
    m_byProperty.reserve(m_names.size() + 1);
    // Nothing below raises but the insertions, which leave no trace when they do.
    std::size_t const index = m_names.size();
    // The name is still whole here, because it is moved only into m_names at the end.
    auto const named = m_byName.emplace(name, index).first;
    try {
        m_byProperty.emplace(property, index);
    } catch (...) {
        // The name entry is taken back, so that a failed property insertion leaves both maps as
        // they were.
        m_byName.erase(named);
        throw;
    }
    m_names.push_back(PropertyName{std::move(name), property, std::move(wordTable)});
}

std::optional<StyleAttribute> PropertyVocabulary::FindProperty(std::string_view name) const {
    auto const found = m_byName.find(name);
    if (found == m_byName.end())
        return std::nullopt;
    return m_names[found->second].property;
}

PropertyName const *PropertyVocabulary::FindName(StyleAttribute property) const {
    // An empty vocabulary answers null without a lookup.
    if (m_byProperty.empty())
        return nullptr;
    auto const found = m_byProperty.find(property);
    return found == m_byProperty.end() ? nullptr : &m_names[found->second];
}

// Lists the name of every word table in GetStyleWordTables, in that order.
std::vector<std::string> PropertyVocabulary::GetWordTableNames() {
    std::vector<std::string> names;
    for (detail::WordTable const &table : detail::GetStyleWordTables())
        names.emplace_back(table.GetName());
    return names;
}

namespace {

// ---- Shared pieces ----

void CheckHeader(DocumentReader const &reader, std::uint32_t formatNode, std::uint32_t versionNode,
                 std::string_view format) {
    // The format must be a string equal to the given one, or the document is refused as another
    // kind. A version that is not an integer is a type error. An integer is accepted only as an
    // Unsigned value equal to sm_documentVersion. For example, "version": -1 passes the type check
    // and then fails as "unsupported version -1", the text as written.
    std::string const expected = "a \"" + std::string(format) + "\" document";
    std::string_view const given = reader.ReadUtf8(formatNode, expected);
    if (given != format)
        reader.Fail(formatNode, Kind::Version, "a \"" + std::string(given) + "\" document", expected);
    if (reader[versionNode].kind != JsonKind::Integer && reader[versionNode].kind != JsonKind::Unsigned)
        reader.FailType(versionNode, "the format version, an integer");
    if (reader[versionNode].kind != JsonKind::Unsigned || reader[versionNode].unsignedInteger != sm_documentVersion)
        reader.Fail(versionNode, Kind::Version, "unsupported version " + std::string(reader.Text(versionNode)),
                    "version " + std::to_string(sm_documentVersion));
}

// Checks the root's "format" and "version" before anything else, so that a
// document of another kind or version is reported as such.
void CheckRoot(DocumentReader const &reader, std::string_view format) {
    // Only the first of a repeated "format" or "version" key is taken here. A missing key fails at
    // the root node with MissingField.
    std::string const expected = "a \"" + std::string(format) + "\" document";
    reader.ExpectObject(0, expected);
    JsonTree const &tree = reader.GetTree();
    std::uint32_t formatNode = JsonTree::sm_none;
    std::uint32_t versionNode = JsonTree::sm_none;
    for (std::uint32_t member = tree.FirstChild(0); member != JsonTree::sm_none; member = tree.NextSibling(member)) {
        if (reader.Key(member) == "format" && formatNode == JsonTree::sm_none)
            formatNode = member;
        else if (reader.Key(member) == "version" && versionNode == JsonTree::sm_none)
            versionNode = member;
    }
    if (formatNode == JsonTree::sm_none)
        reader.Fail(0, Kind::MissingField, "the document lacks the key \"format\"", expected);
    if (versionNode == JsonTree::sm_none)
        reader.Fail(0, Kind::MissingField, "the document lacks the key \"version\"",
                    "\"version\": " + std::to_string(sm_documentVersion));
    CheckHeader(reader, formatNode, versionNode, format);
}

// Every document written starts with "format" and then "version", the keys that CheckRoot and
// PeekDocumentFormat look for.
void WriteHeader(JsonWriter &writer, std::string_view format) {
    writer.Key("format");
    writer.String(format);
    writer.Key("version");
    writer.Int(sm_documentVersion);
}

// Gives the JSON pointer of a rule in a sheet document; for example, layer 1, rule 3 gives
// "/layers/1/rules/3".
std::string RulePointer(std::size_t layer, std::size_t rule) {
    return "/layers/" + std::to_string(layer) + "/rules/" + std::to_string(rule);
}

// Each member maps a name to a property number, either as a bare number such as "color": 12, or as
// {"number": 12, "words": ...} naming a word table that must exist. An empty name, a name given
// twice or a number named twice fails at its place in the document. These checks come before Add,
// which would otherwise raise invalid_argument with no document position.
PropertyVocabulary ReadVocabulary(DocumentReader const &reader, std::uint32_t node) {
    reader.ExpectObject(node, "the property names: name to number");
    PropertyVocabulary vocabulary;
    static constexpr std::array<std::string_view, 2> s_keys{"number", "words"};
    JsonTree const &tree = reader.GetTree();
    for (std::uint32_t member = tree.FirstChild(node); member != JsonTree::sm_none; member = tree.NextSibling(member)) {
        std::string_view const name = reader.Key(member);
        if (name.empty())
            tree.FailAtKey(member, Kind::Invalid, "an empty property name", "a name of one character or more");
        std::uint32_t numberNode = member;
        std::string wordTable;
        if (reader[member].kind == JsonKind::Object) {
            ObjectMembers<2> const members(reader, member, s_keys, "a property declaration");
            numberNode = members.Require(0);
            if (members.Has(1)) {
                std::uint32_t const tableNode = members.Get(1);
                wordTable = reader.ReadUtf8(tableNode, "the name of a word table");
                if (detail::FindWordTable(wordTable) == nullptr)
                    reader.Fail(tableNode, Kind::UnknownWord, "no word table is named \"" + wordTable + "\"",
                                "one of " + detail::ListStyleWordTables());
            }
        } else if (reader[member].kind != JsonKind::Integer && reader[member].kind != JsonKind::Unsigned &&
                   reader[member].kind != JsonKind::Real) {
            reader.FailType(member, "a property number, or {\"number\": ..., \"words\": ...}");
        }
        // Reals get past the kind check above, and both forms get their number through ReadInt32.
        auto const property = static_cast<StyleAttribute>(reader.ReadInt32(numberNode));
        if (vocabulary.FindProperty(name))
            tree.FailAtKey(member, Kind::Duplicate, "the property name \"" + std::string(name) + "\" appears twice",
                           "each name once");
        if (PropertyName const *other = vocabulary.FindName(property))
            reader.Fail(numberNode, Kind::Duplicate,
                        "property " + std::to_string(property) + " is already named \"" + other->name + "\"",
                        "one name per property");
        vocabulary.Add(std::string(name), property, std::move(wordTable));
    }
    return vocabulary;
}

// Mirrors ReadVocabulary: a property with no word table is written as a bare number, and one with
// a table as an inline {"number", "words"} object.
void WriteVocabulary(JsonWriter &writer, PropertyVocabulary const &vocabulary) {
    writer.Key("properties");
    writer.BeginObject(Layout::Expanded);
    for (PropertyName const &name : vocabulary.GetNames()) {
        writer.Key(name.name);
        if (name.wordTable.empty()) {
            writer.Int(name.property);
            continue;
        }
        writer.BeginObject(Layout::Inline);
        writer.Key("number");
        writer.Int(name.property);
        writer.Key("words");
        writer.String(std::string_view(name.wordTable));
        writer.EndObject();
    }
    writer.EndObject();
}

// The palettes of a list, with no identifier twice.
std::vector<LumoraColorPalette> ReadPaletteList(DocumentReader const &reader, std::uint32_t node,
                                                std::vector<std::uint32_t> *nodes = nullptr) {
    // When nodes is given, nodes[i] is the tree node of the i-th palette returned. AddPalettes
    // uses these nodes to place its errors.
    reader.ExpectArray(node, "a list of palettes");
    std::vector<LumoraColorPalette> palettes;
    palettes.reserve(reader[node].length);
    // A set, not a scan of the palettes read: a list may be a million long.
    std::unordered_set<TString> identifiers;
    identifiers.reserve(reader[node].length);
    JsonTree const &tree = reader.GetTree();
    for (std::uint32_t entry = tree.FirstChild(node); entry != JsonTree::sm_none; entry = tree.NextSibling(entry)) {
        // A palette of the list is looked up by its identifier and coloured
        // from by index: it needs both.
        LumoraColorPalette palette =
            detail::ReadPalette(reader, entry, {.requireIdentifier = true, .requireColors = true});
        // A second palette with the same identifier fails at its own entry.
        if (!identifiers.insert(palette.GetPaletteId().AsString()).second)
            reader.Fail(entry, Kind::Duplicate,
                        "the palette \"" + palette.GetPaletteId().AsString().ToUtf8() + "\" appears twice",
                        "each identifier once");
        palettes.push_back(std::move(palette));
        if (nodes != nullptr)
            nodes->push_back(entry);
    }
    return palettes;
}

// A palette that ReadPaletteList would refuse, one with an empty identifier or no colours, makes
// the writing fail. When both hold, the failure names the missing colours.
void WritePaletteList(JsonWriter &writer, std::span<LumoraColorPalette const> palettes) {
    writer.Key("palettes");
    writer.BeginArray(Layout::Expanded);
    for (LumoraColorPalette const &palette : palettes) {
        // What the reader of a list refuses is not written either.
        if (palette.GetPaletteId().AsString().IsEmpty() || palette.GetNumColors() == 0) {
            detail::WritePalette(writer, palette);
            writer.FailInvalid(palette.GetNumColors() == 0 ? "the palette has no colours"
                                                           : "the palette identifier is empty",
                               "a palette with an identifier and at least one colour");
        }
        detail::WritePalette(writer, palette);
    }
    writer.EndArray();
}

// ObjectMembers refers to keys by their index in these arrays. For example, Has(2) on s_sheetKeys
// asks for "properties", so changing the order changes every index used below.
constexpr std::array<std::string_view, 5> s_sheetKeys{"format", "version", "properties", "palettes", "layers"};
constexpr std::array<std::string_view, 3> s_layerKeys{"name", "level", "rules"};

} // namespace

// ---- Style sheets ----

namespace {

// Reads a sheet document; the nodes of its palettes go to paletteNodes.
StyleSheetDocument ReadSheet(DocumentReader const &reader, std::vector<std::uint32_t> &paletteNodes) {
    // The vocabulary is read before the layers because every rule is read against it. "layers" is
    // required, while "properties" and "palettes" may be absent. Each layer's rulePointers run
    // parallel to its rules.
    JsonTree const &tree = reader.GetTree();
    CheckRoot(reader, sm_styleSheetFormat);
    ObjectMembers<5> const members(reader, 0, s_sheetKeys, "a style sheet document");

    StyleSheetDocument document;
    if (members.Has(2))
        document.properties = ReadVocabulary(reader, members.Get(2));
    if (members.Has(3))
        document.palettes = ReadPaletteList(reader, members.Get(3), &paletteNodes);
    std::uint32_t const layers = members.Require(4);
    reader.ExpectArray(layers, "the layers of the style sheet");
    document.layers.reserve(reader[layers].length);
    for (std::uint32_t layerNode = tree.FirstChild(layers); layerNode != JsonTree::sm_none;
         layerNode = tree.NextSibling(layerNode)) {
        ObjectMembers<3> const layer(reader, layerNode, s_layerKeys, "a layer");
        StyleLayerDocument &out = document.layers.emplace_back();
        out.name = reader.ReadText(layer.Require(0), "the layer's name");
        out.stylesLevel = reader.ReadInt32(layer.Require(1));
        std::uint32_t const rules = layer.Require(2);
        reader.ExpectArray(rules, "the rules of the layer");
        out.rules.reserve(reader[rules].length);
        out.rulePointers.reserve(reader[rules].length);
        // This is the layer's place in the document, so a pointer locates a rule in this text. For
        // example, the third rule of the second layer gets "/layers/1/rules/2".
        std::size_t const layerIndex = document.layers.size() - 1;
        for (std::uint32_t rule = tree.FirstChild(rules); rule != JsonTree::sm_none; rule = tree.NextSibling(rule)) {
            out.rules.push_back(detail::ReadRule(reader, rule, document.properties));
            out.rulePointers.push_back(RulePointer(layerIndex, out.rulePointers.size()));
        }
    }
    return document;
}

} // namespace

// Reads a whole sheet without touching any StyleSheet or palette lookup; the palette nodes are not
// needed and are dropped.
StyleSheetDocument ReadStyleSheetDocument(std::string_view json, std::string_view documentName) {
    JsonTree const tree(json, std::string(documentName));
    DocumentReader const reader(tree);
    std::vector<std::uint32_t> paletteNodes;
    return ReadSheet(reader, paletteNodes);
}

namespace {

// The room set aside for a sheet's text: about what a rule of a chart's
// sheet takes (a rule with a colour map takes more, and the text grows).
constexpr std::size_t s_sheetHeaderBytes = 1024;
// The writer starts with header plus rules times this much. For example, 10 rules give 1024 + 10 *
// 256 = 3584 bytes.
constexpr std::size_t s_bytesPerRule = 256;

} // namespace

// Keys are written in the order format, version, properties, palettes and layers. Properties and
// palettes are written only when non-empty, and "layers" is always written, even as an empty
// array.
std::string WriteStyleSheetDocument(StyleSheetDocument const &document) {
    std::size_t ruleCount = 0;
    for (StyleLayerDocument const &layer : document.layers)
        ruleCount += layer.rules.size();
    JsonWriter writer(s_sheetHeaderBytes + s_bytesPerRule * ruleCount);
    writer.BeginObject(Layout::Expanded);
    WriteHeader(writer, sm_styleSheetFormat);
    if (!document.properties.IsEmpty())
        WriteVocabulary(writer, document.properties);
    if (!document.palettes.empty())
        WritePaletteList(writer, document.palettes);
    writer.Key("layers");
    writer.BeginArray(Layout::Expanded);
    // One RuleWriter serves every layer, so the per-property and per-kind data it works out is
    // shared by all rules. It is declared after writer, so it is destroyed first.
    detail::RuleWriter rules(writer, document.properties);
    for (StyleLayerDocument const &layer : document.layers) {
        writer.BeginObject(Layout::Expanded);
        writer.Key("name");
        writer.String(std::u16string_view(layer.name));
        writer.Key("level");
        writer.Int(layer.stylesLevel);
        writer.Key("rules");
        writer.BeginArray(Layout::Expanded);
        for (RefCntPtr<Attribute const> const &rule : layer.rules)
            rules.Write(*rule);
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.Finish();
    return writer.Take();
}

namespace {

void AddPalettes(DocumentReader const &reader, ColorPaletteLookup &lookup, std::vector<LumoraColorPalette> &palettes,
                 std::vector<std::uint32_t> const &nodes);

} // namespace

// In Append mode the staged sheet starts as a copy of the current one; otherwise it starts empty
// and replaces it. firstLayer is the staged layer count before the new layers are added. For
// example, appending a two-layer document to a three-layer sheet gives firstLayer 3 and new layers
// 3 and 4. The rules are moved out of the document into the staged sheet.
StyleSheetLoadReport LoadStyleSheet(StyleSheet &sheet, std::string_view json, std::string_view documentName,
                                    StyleSheetLoadOptions const &options) {
    JsonTree const tree(json, std::string(documentName));
    DocumentReader const reader(tree);
    std::vector<std::uint32_t> paletteNodes;
    StyleSheetDocument document = ReadSheet(reader, paletteNodes);

    // The new contents are built aside and swapped in once everything else worked.
    bool const append = options.mode == StyleSheetLoadOptions::Mode::Append;
    RefCntPtr<StyleSheet> const staged = append ? MakeRefCnt<StyleSheet>(sheet) : MakeRefCnt<StyleSheet>();
    StyleSheetLoadReport report;
    report.firstLayer = staged->GetLayerCount();
    report.rulePointers.reserve(document.layers.size());
    for (StyleLayerDocument &layer : document.layers) {
        std::size_t const index = staged->AddLayer(layer.name, layer.stylesLevel);
        for (RefCntPtr<Attribute const> &rule : layer.rules)
            staged->AddRule(index, std::move(rule));
        report.rulePointers.push_back(std::move(layer.rulePointers));
    }
    report.properties = std::move(document.properties);

    // With no lookup given, the palettes are not registered anywhere. They are handed back in the
    // report instead.
    if (options.palettes == nullptr) {
        report.palettes = std::move(document.palettes);
        sheet.Swap(*staged);
        return report;
    }
    // The identifiers are taken before AddPalettes moves the palettes out of document.palettes.
    std::vector<ColorPaletteID> added;
    for (LumoraColorPalette const &palette : document.palettes)
        added.push_back(palette.GetPaletteId());
    // AddPalettes adds all of the palettes or none of them. If the swap then raises, the ones it
    // added are removed again, so that neither the lookup nor the sheet keeps part of the load.
    AddPalettes(reader, *options.palettes, document.palettes, paletteNodes);
    try {
        sheet.Swap(*staged);
    } catch (...) {
        for (ColorPaletteID const &id : added)
            options.palettes->RemoveCustomPalette(id);
        throw;
    }
    return report;
}

// Builds a document from the sheet's layers, in index order, and from the options. Properties are
// copied only when a vocabulary is given.
std::string SaveStyleSheet(StyleSheet const &sheet, StyleSheetSaveOptions const &options) {
    StyleSheetDocument document;
    if (options.properties != nullptr)
        document.properties = *options.properties;
    document.palettes.assign(options.palettes.begin(), options.palettes.end());
    document.layers.resize(sheet.GetLayerCount());
    for (std::size_t layer = 0; layer < document.layers.size(); ++layer) {
        StyleLayerDocument &out = document.layers[layer];
        out.name = sheet.GetLayerName(layer);
        out.stylesLevel = sheet.GetLayerLevel(layer);
        auto const rules = sheet.GetRules(layer);
        out.rules.assign(rules.begin(), rules.end());
    }
    return WriteStyleSheetDocument(document);
}

// ---- Palettes ----

namespace {

constexpr std::array<std::string_view, 3> s_paletteDocumentKeys{"format", "version", "palettes"};

// Adds the palettes to the lookup, all or none; each identifier must be new
// to the lookup (nodes give the places for the error).
void AddPalettes(DocumentReader const &reader, ColorPaletteLookup &lookup, std::vector<LumoraColorPalette> &palettes,
                 std::vector<std::uint32_t> const &nodes) {
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        if (lookup.HasPalette(palettes[i].GetPaletteId()))
            reader.Fail(nodes[i], Kind::Duplicate,
                        "the palette lookup already has a palette \"" +
                            palettes[i].GetPaletteId().AsString().ToUtf8() + "\"",
                        "an identifier of no built-in or custom palette");
    }
    std::vector<ColorPaletteID> ids;
    std::vector<std::unique_ptr<LumoraColorPalette>> owned;
    ids.reserve(palettes.size());
    owned.reserve(palettes.size());
    for (LumoraColorPalette &palette : palettes) {
        ids.push_back(palette.GetPaletteId());
        // Every palette is wrapped before any is added, so that an allocation failure here happens
        // while the lookup is still untouched.
        owned.push_back(std::make_unique<LumoraColorPalette>(std::move(palette)));
    }
    std::size_t added = 0;
    try {
        // added counts the palettes the lookup has taken. If the k-th call raises, palettes 0 to
        // k-1 are removed again.
        for (; added < owned.size(); ++added)
            lookup.AddCustomColorPalette(std::move(owned[added]));
    } catch (...) {
        for (std::size_t i = 0; i < added; ++i)
            lookup.RemoveCustomPalette(ids[i]);
        throw;
    }
}

} // namespace

// The "palettes" key is required, and the palettes read are only returned, not registered.
std::vector<LumoraColorPalette> ReadPaletteDocument(std::string_view json, std::string_view documentName) {
    JsonTree const tree(json, std::string(documentName));
    DocumentReader const reader(tree);
    CheckRoot(reader, sm_paletteFormat);
    ObjectMembers<3> const members(reader, 0, s_paletteDocumentKeys, "a palette document");
    return ReadPaletteList(reader, members.Require(2));
}

std::string WritePaletteDocument(std::span<LumoraColorPalette const> palettes) {
    JsonWriter writer;
    writer.BeginObject(Layout::Expanded);
    WriteHeader(writer, sm_paletteFormat);
    WritePaletteList(writer, palettes);
    writer.EndObject();
    writer.Finish();
    return writer.Take();
}

// Reads the whole list first and then adds it to the lookup, all or none. A palette whose
// identifier the lookup already has fails at that palette's node.
void LoadPaletteDocument(ColorPaletteLookup &lookup, std::string_view json, std::string_view documentName) {
    JsonTree const tree(json, std::string(documentName));
    DocumentReader const reader(tree);
    CheckRoot(reader, sm_paletteFormat);
    ObjectMembers<3> const members(reader, 0, s_paletteDocumentKeys, "a palette document");
    std::vector<std::uint32_t> nodes;
    std::vector<LumoraColorPalette> palettes = ReadPaletteList(reader, members.Require(2), &nodes);
    AddPalettes(reader, lookup, palettes, nodes);
}

// Writes the lookup's custom palettes in the order GetCustomPalettes gives them.
std::string SaveCustomPalettes(ColorPaletteLookup const &lookup) {
    std::vector<LumoraColorPalette> palettes;
    for (LumoraColorPalette const *palette : lookup.GetCustomPalettes()) {
        palettes.push_back(*palette);
        // The custom flag is the lookup's mark, added when it took the
        // palette: writing it would change a document loaded and saved.
        palettes.back().SetFlags(palette->GetFlags() & ~LumoraColorPalette::sm_flagCustom);
    }
    return WritePaletteDocument(palettes);
}

// ---- Preferences ----

namespace {

constexpr std::array<std::string_view, 5> s_preferenceKeys{"format", "version", "colors", "integers", "texts"};

} // namespace

// Starts from a copy of the current values, so a key missing from the document keeps its value,
// and a key present replaces any old value, whatever its type. Groups 2, 3 and 4 are the positions
// of "colors", "integers" and "texts" in s_preferenceKeys. A key appearing twice, even in two
// different groups, fails as a duplicate. The preferences change only at the final swap, so any
// failure before it leaves them as they were.
void LoadPreferenceDocument(InMemoryPreferences &preferences, std::string_view json, std::string_view documentName) {
    JsonTree const tree(json, std::string(documentName));
    DocumentReader const reader(tree);
    CheckRoot(reader, sm_preferencesFormat);
    ObjectMembers<5> const members(reader, 0, s_preferenceKeys, "a preference document");

    InMemoryPreferences::Values values = preferences.GetValues();
    std::unordered_set<std::string_view> seen;
    for (std::size_t group = 2; group < 5; ++group) {
        if (!members.Has(group))
            continue;
        std::uint32_t const node = members.Get(group);
        reader.ExpectObject(node, group == 2   ? "colours by preference key"
                                  : group == 3 ? "integers by preference key"
                                               : "texts by preference key");
        for (std::uint32_t member = tree.FirstChild(node); member != JsonTree::sm_none;
             member = tree.NextSibling(member)) {
            std::string_view const key = reader.Key(member);
            if (!seen.insert(key).second)
                tree.FailAtKey(member, Kind::Duplicate, "the preference \"" + std::string(key) + "\" appears twice",
                               "each key once, in one group");
            InMemoryPreferences::Value value;
            if (group == 2)
                value = reader.ReadColor(member);
            else if (group == 3)
                value = static_cast<int>(reader.ReadInt32(member));
            else
                value = reader.ReadText(member);
            values.insert_or_assign(TString::FromUtf8(key), std::move(value));
        }
    }
    preferences.SwapValues(values);
}

// Entries are sorted by key so the output does not depend on the map's order. Each of the three
// groups is one pass over the entries and is left out when no value has its type. Group numbers
// are compared with the variant index of the value, so "colors", "integers" and "texts" follow the
// order of the Value alternatives.
std::string SavePreferences(InMemoryPreferences const &preferences) {
    std::vector<std::pair<TString const *, InMemoryPreferences::Value const *>> entries;
    for (auto const &[key, value] : preferences.GetValues())
        entries.emplace_back(&key, &value);
    std::sort(entries.begin(), entries.end(), [](auto const &a, auto const &b) { return a.first->str() < b.first->str(); });

    JsonWriter writer;
    writer.BeginObject(Layout::Expanded);
    WriteHeader(writer, sm_preferencesFormat);
    static constexpr std::string_view s_groups[] = {"colors", "integers", "texts"};
    for (std::size_t group = 0; group < 3; ++group) {
        bool any = false;
        for (auto const &[key, value] : entries)
            any = any || value->index() == group;
        if (!any)
            continue;
        writer.Key(s_groups[group]);
        writer.BeginObject(Layout::Expanded);
        for (auto const &[key, value] : entries) {
            if (value->index() != group)
                continue;
            std::string utf8;
            // A key is converted from UTF-16. An unpaired surrogate has no UTF-8 form, so such a
            // key makes the writing fail.
            if (!JsonWriter::AppendUtf8(utf8, std::u16string_view(*key)))
                writer.FailUnrepresentable("the preference key holds an unpaired UTF-16 surrogate");
            writer.CopyKey(std::move(utf8));
            if (auto const *color = std::get_if<ColorObject>(value))
                detail::WriteColor(writer, *color);
            else if (auto const *integer = std::get_if<int>(value))
                writer.Int(*integer);
            else
                writer.String(std::u16string_view(std::get<TString>(*value)));
        }
        writer.EndObject();
    }
    writer.EndObject();
    writer.Finish();
    return writer.Take();
}

// ---- Files ----

namespace {

// Reads nlohmann's events up to the top-level "format" and stops the parse
// there: nothing is kept but the depth.
class FormatPeek {
public:
    using json = nlohmann::json;

    // Set only when the root's "format" value is a string; otherwise it stays empty.
    std::string format;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(json::number_integer_t) { return Value(); }
    bool number_unsigned(json::number_unsigned_t) { return Value(); }
    bool number_float(json::number_float_t, json::string_t const &) { return Value(); }
    bool binary(json::binary_t &) { return Value(); }
    // A string directly after the root key "format" is the answer, and returning false stops the
    // parse there.
    bool string(json::string_t &value) {
        if (m_depth == 1 && m_formatNext) {
            format = std::move(value);
            return false;
        }
        return Value();
    }
    bool start_object(std::size_t) { return Open(); }
    // A top-level array stops the parse at once with no format found.
    bool start_array(std::size_t) {
        // A document of any kind is an object.
        return m_depth != 0 && Open();
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t &value) {
        // Only a root-level key "format" sets the flag, and any other key clears it.
        m_formatNext = m_depth == 1 && value == "format";
        return true;
    }
    // A syntax error ends the peek with whatever was found, which is empty unless the format came
    // earlier.
    bool parse_error(std::size_t, std::string const &, nlohmann::detail::exception const &) { return false; }

private:
    // A value that is not a string, given as the root's "format", stops the parse with format left
    // empty.
    bool Value() { return !(m_depth == 1 && m_formatNext); }
    // An object or array given as the format also stops the parse, as does nesting deeper than the
    // maxDepth of JsonLimits.
    bool Open() {
        if (!Value())
            return false;
        ++m_depth;
        return m_depth <= detail::JsonLimits().maxDepth;
    }
    // Closing the root object returns false, so text after it is never read. For example, {"a": 1}
    // ends with format empty.
    bool Close() {
        --m_depth;
        return m_depth != 0;
    }

    std::size_t m_depth = 0;
    bool m_formatNext = false;
};

} // namespace

// Text holding a NUL byte gives an empty result without parsing. Otherwise only as much is parsed
// as it takes to reach the root "format". For example, {"version": 1, "format": "x", ...} gives
// "x" and leaves the rest unread.
std::string PeekDocumentFormat(std::string_view json) {
    if (json.find('\0') != std::string_view::npos)
        return {};
    FormatPeek peek;
    nlohmann::json::sax_parse(json.begin(), json.end(), &peek);
    return std::move(peek.format);
}

// Parses the text with both readers and returns an empty string when they agree: both accept it
// and DescribeDifference finds no difference, or both refuse it with the same message. The shared
// name "a.json" keeps the two messages comparable. readFast is false unless the fast reader
// accepts the text and reports IsReadFast.
std::string CompareJsonReaders(std::string_view json, bool *readFast) {
    if (readFast != nullptr)
        *readFast = false;
    std::optional<detail::JsonTree> precise;
    std::optional<detail::JsonTree> fast;
    std::string preciseError;
    std::string fastError;
    try {
        precise.emplace(json, "a.json", detail::JsonLimits(), detail::JsonReading::Precise);
    } catch (StyleDocumentError const &error) {
        preciseError = error.what();
    }
    try {
        fast.emplace(json, "a.json", detail::JsonLimits(), detail::JsonReading::Fast);
        if (readFast != nullptr)
            *readFast = fast->IsReadFast();
    } catch (StyleDocumentError const &error) {
        fastError = error.what();
    }
    if (precise.has_value() != fast.has_value())
        return precise ? "the fast reader refuses it: " + fastError : "the precise reader refuses it: " + preciseError;
    if (!precise)
        return preciseError == fastError ? std::string() : "the errors differ: " + preciseError + " | " + fastError;
    return detail::JsonTree::DescribeDifference(*precise, *fast);
}

// Builds a tree only so that a text the reader refuses raises its error; the tree itself is
// dropped.
void CheckDocumentText(std::string_view json, std::string_view documentName) {
    detail::JsonTree const tree(json, std::string(documentName));
}

std::string ReadDocumentFile(std::filesystem::path const &path) {
    auto const fail = [&](std::string problem) -> StyleDocumentError {
        return StyleDocumentError(Kind::File, path.string(), 0, 0, 0, std::string(), std::move(problem),
                                  "a readable file");
    };
    std::error_code error;
    auto const status = std::filesystem::status(path, error);
    if (error)
        throw fail("cannot open the file: " + error.message());
    if (!std::filesystem::is_regular_file(status))
        throw fail("not a regular file");
    std::uintmax_t const size = std::filesystem::file_size(path, error);
    if (error)
        throw fail("cannot tell the size of the file: " + error.message());
    std::size_t const limit = detail::JsonLimits().maxDocumentBytes;
    if (size > limit)
        throw fail("the file has " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) +
                   " a document may have");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw fail(std::string("cannot open the file: ") + std::strerror(errno));
    std::string text(static_cast<std::size_t>(size), '\0');
    // Reads exactly the size found earlier. A short read, or any byte left after it, means the
    // file was changed while it was read.
    if (!file.read(text.data(), static_cast<std::streamsize>(size)) || file.peek() != std::ifstream::traits_type::eof())
        throw fail("the file changed while it was read");
    return text;
}

} // namespace lumstylemodel::io
