// Style documents: style sheets, custom palettes and preferences as JSON,
// read and written losslessly, with exact errors (StyleDocumentError).
//
//   using namespace lumstylemodel::io;
//   RefCntPtr<StyleSheet> sheet = MakeRefCnt<StyleSheet>();
//   StyleSheetLoadReport const report =
//       LoadStyleSheet(*sheet, ReadDocumentFile("chart.styles.json"), "chart.styles.json");
//   *report.FindRulePointer(1, 0);              // "/layers/1/rules/0": where the sheet's rule came from
//   std::string text = SaveStyleSheet(*sheet, {.properties = &report.properties});
//
// or, without a StyleSheet, the document as values:
//
//   StyleSheetDocument sheet = ReadStyleSheetDocument(ReadDocumentFile("chart.styles.json"), "chart.styles.json");
//   sheet.layers[0].rules[0]->GetAttr();        // the property number
//   sheet.layers[0].rulePointers[0];            // "/layers/0/rules/0", where the rule was read
//   std::string text = WriteStyleSheetDocument(sheet);   // the same bytes for a canonical document
//
// A style sheet document (format "lumstylemodel/style-sheet", version 1):
//
//   {
//     "format": "lumstylemodel/style-sheet",
//     "version": 1,
//     "properties": {"color": 4, "border-style": {"number": 40, "words": "border-style"}},
//     "palettes": [{"id": "brand", "type": "regular", "colors": ["#4E79A7", "#F28E2B"]}],
//     "layers": [
//       {
//         "name": "theme",
//         "level": 0,
//         "rules": [
//           {"element": "view", "property": "color", "color": "#FFFFFF"},
//           {"element": "mark", "fields": ["[Region]"], "property": "color",
//            "encoding": {"kind": "palette-color", "basePalette": "brand", "entries": [...]}}
//         ]
//       }
//     ]
//   }
//
// "properties" (optional) names property numbers for this document; a rule's
// "property" is a declared name or a number. A property declared with a word
// table ("words": "border-style") takes its values as words of that table
// ("word": "dashed"). Elements are written by their words (StyleElements.h),
// and values without a word by number. A rule holds exactly one value:
// "bool", "int", "float", "color", "text", "word", "richText" or "encoding";
// io/README.md lists every key.
//
// Readers check everything (types, keys, words, ranges, duplicates, required
// keys, format and version) and raise one StyleDocumentError at the first
// problem; they accept any key order and blanks. Writers put keys in a fixed
// order, leave out settings at their defaults, sort the entries of maps, and
// write numbers as the shortest text that reads back to the same value, so
// writing what was read from a written document gives the same bytes.
//
// Limits of every reader: at most 64 MiB of text, 64 levels of nesting,
// 4,194,304 JSON values and 1,048,576 values in one array or object; a NUL
// byte anywhere is a syntax error. Beyond them a reader raises
// StyleDocumentError (Limit) before it allocates more. Writers keep within the
// same limits: a text that a reader would refuse (a long property name written
// by thousands of rules can grow a document past 64 MiB) raises
// StyleDocumentError (Limit) instead of being returned.
//
// Readers and writers keep no state between calls: any number may run at
// once on different documents and objects.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/SelectorEnums.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/foundation/Preferences.h>
#include <lumstylemodel/foundation/RefCnt.h>
#include <lumstylemodel/foundation/TString.h>
#include <lumstylemodel/io/Export.h>
#include <lumstylemodel/io/StyleDocumentError.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ColorPaletteLookup;

namespace lumstylemodel::io {

// The version every writer writes and every reader accepts.
inline constexpr int sm_documentVersion = 1;
inline constexpr std::string_view sm_styleSheetFormat = "lumstylemodel/style-sheet";
inline constexpr std::string_view sm_paletteFormat = "lumstylemodel/palettes";
inline constexpr std::string_view sm_preferencesFormat = "lumstylemodel/preferences";

// A document's names for property numbers.
struct PropertyName {
    std::string name; // UTF-8
    StyleAttribute property;
    // The word table the property's values come from ("border-style"), or empty.
    std::string wordTable;
};

class LUMSTYLEMODEL_IO_API PropertyVocabulary {
public:
    // Raises std::invalid_argument when the name is empty or taken, the number
    // already has a name, or the word table is unknown (see GetWordTableNames).
    void Add(std::string name, StyleAttribute property, std::string wordTable = {});
    std::optional<StyleAttribute> FindProperty(std::string_view name) const;
    // The entry of a property number; null when it has no name.
    PropertyName const *FindName(StyleAttribute property) const;
    // In the order added (which is the order a writer keeps).
    std::vector<PropertyName> const &GetNames() const { return m_names; }
    bool IsEmpty() const { return m_names.empty(); }

    // The word tables a property may take its words from: "animation-on",
    // "border-style", ..., "whisker-end", one per StylesEnumEncoding table,
    // and "color-palette-type".
    static std::vector<std::string> GetWordTableNames();

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    std::vector<PropertyName> m_names;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> m_byName;
    std::unordered_map<std::int32_t, std::size_t> m_byProperty;
};

struct StyleLayerDocument {
    TString name;
    int stylesLevel = 0;
    std::vector<RefCntPtr<Attribute const>> rules;
    // Filled by ReadStyleSheetDocument: the JSON pointer of each rule in the
    // document read ("/layers/1/rules/3"); writers ignore it.
    std::vector<std::string> rulePointers;
};

// Rules must not be null (writing one raises the null-pointer LogicException).
struct StyleSheetDocument {
    PropertyVocabulary properties;
    std::vector<LumoraColorPalette> palettes;
    std::vector<StyleLayerDocument> layers;
};

// Reads and checks a whole style sheet document; the rules are new objects
// owned by the result. documentName names the document in errors.
LUMSTYLEMODEL_IO_API StyleSheetDocument ReadStyleSheetDocument(std::string_view json, std::string_view documentName);
// The canonical text of the document; properties are named where the
// vocabulary names them. Raises StyleDocumentError (Unrepresentable) for a
// text holding an unpaired UTF-16 surrogate.
LUMSTYLEMODEL_IO_API std::string WriteStyleSheetDocument(StyleSheetDocument const &document);

// ---- Style sheets as StyleSheet ----

struct StyleSheetLoadOptions {
    enum class Mode {
        Replace, // the sheet becomes the document's layers
        Append,  // the document's layers follow the sheet's
    };
    Mode mode = Mode::Replace;
    // Where the document's palettes go, as custom palettes; each identifier
    // must be new to the lookup. Null leaves them in the report.
    ColorPaletteLookup *palettes = nullptr;
};

struct StyleSheetLoadReport {
    PropertyVocabulary properties;
    // The document's palettes when no lookup took them.
    std::vector<LumoraColorPalette> palettes;
    // The sheet index of the document's first layer.
    std::size_t firstLayer = 0;
    // The JSON pointer of each rule read, by document layer and rule.
    std::vector<std::vector<std::string>> rulePointers;

    // Where the rule at (layer, rule) of the sheet, as loaded, was read; null
    // for a rule the document did not give.
    std::string const *FindRulePointer(std::size_t layer, std::size_t rule) const {
        if (layer < firstLayer || layer - firstLayer >= rulePointers.size())
            return nullptr;
        std::vector<std::string> const &pointers = rulePointers[layer - firstLayer];
        return rule < pointers.size() ? &pointers[rule] : nullptr;
    }
};

// Reads the whole document, then applies it to the sheet (and its palettes to
// the lookup) at once: on any error, sheet and lookup are as they were.
LUMSTYLEMODEL_IO_API StyleSheetLoadReport LoadStyleSheet(StyleSheet &sheet, std::string_view json,
                                                         std::string_view documentName,
                                                         StyleSheetLoadOptions const &options = {});

struct StyleSheetSaveOptions {
    // Names for property numbers (and their word tables); must outlive the call.
    PropertyVocabulary const *properties = nullptr;
    // Palettes to write with the sheet.
    std::span<LumoraColorPalette const> palettes = {};
};

// The canonical text of the sheet's layers and rules.
LUMSTYLEMODEL_IO_API std::string SaveStyleSheet(StyleSheet const &sheet, StyleSheetSaveOptions const &options = {});

// ---- Palettes ----

// Custom palettes (format "lumstylemodel/palettes"):
//   {"format": "lumstylemodel/palettes", "version": 1, "palettes": [{"id": ..., "type": ..., "colors": [...]}]}
LUMSTYLEMODEL_IO_API std::vector<LumoraColorPalette> ReadPaletteDocument(std::string_view json,
                                                                         std::string_view documentName);
LUMSTYLEMODEL_IO_API std::string WritePaletteDocument(std::span<LumoraColorPalette const> palettes);
// Adds every palette of the document to the lookup as a custom palette, or
// none: an identifier the lookup already has (built-in or custom) or that the
// document gives twice raises StyleDocumentError (Duplicate) at the palette.
LUMSTYLEMODEL_IO_API void LoadPaletteDocument(ColorPaletteLookup &lookup, std::string_view json,
                                              std::string_view documentName);
// The lookup's custom palettes, in the order they were added.
LUMSTYLEMODEL_IO_API std::string SaveCustomPalettes(ColorPaletteLookup const &lookup);

// ---- Preferences ----

// Preferences (format "lumstylemodel/preferences"), grouped by type:
//   {"format": "lumstylemodel/preferences", "version": 1,
//    "colors": {"color.black.border": "#000000"}, "integers": {"default.border.width": 1},
//    "texts": {"color.palette.small": "lumora-10"}}
// A key may appear in one group only. Loading sets every preference of the
// document (replacing values of other types under the same keys) and leaves
// other keys alone; on any error nothing changes.
LUMSTYLEMODEL_IO_API void LoadPreferenceDocument(InMemoryPreferences &preferences, std::string_view json,
                                                 std::string_view documentName);
// Every preference, keys sorted by their UTF-16 code units within each group.
LUMSTYLEMODEL_IO_API std::string SavePreferences(InMemoryPreferences const &preferences);

// ---- Any document ----

// The "format" a document declares ("lumstylemodel/palettes", ...), found
// without building the document: the text is scanned only up to that key of
// the top-level object, in constant memory. Empty when the text is not a JSON
// object that starts well-formed up to a string "format" within the readers'
// nesting limit; the reader of the kind then reports any problem at its place.
LUMSTYLEMODEL_IO_API std::string PeekDocumentFormat(std::string_view json);

// Checks that the text is JSON within the readers' limits (size, nesting,
// values), raising the StyleDocumentError a reader would (Syntax or Limit, at
// its place). For JSON files of a client's own format (a tool's query files)
// before it builds them in memory: nesting is then at most 64 levels and the
// value count bounded.
LUMSTYLEMODEL_IO_API void CheckDocumentText(std::string_view json, std::string_view documentName);

// The readers parse JSON in two ways: a fast one (SIMD) for documents that
// are valid and within the limits, and a precise one that takes over at the
// first doubt and places every error. This parses `json` both ways and
// describes the first difference between what they give (one accepts what the
// other refuses, the errors differ, or a value, its place or its text does);
// empty when they agree. `readFast`, when given, tells whether the fast way
// vouched for the text itself. For testing and fuzzing the readers.
LUMSTYLEMODEL_IO_API std::string CompareJsonReaders(std::string_view json, bool *readFast = nullptr);

// The whole file as bytes; StyleDocumentError (File) naming the path when it
// cannot be read or exceeds the readers' size limit.
LUMSTYLEMODEL_IO_API std::string ReadDocumentFile(std::filesystem::path const &path);

} // namespace lumstylemodel::io
