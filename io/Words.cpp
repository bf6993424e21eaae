/*
 * Maps enumerated setting values to and from the words documents use, through WordTable, a list of
 * (value, word) rows searched linearly in both directions. The style tables are built once, on the
 * first call to GetStyleWordTables, by copying each library encoding table's keys and UTF-8 words.
 * FindWordTable and ListStyleWordTables walk that one static list by document name. Encoding
 * kinds, data types, special values and emphasis each get their own function-local static table,
 * built from fixed rows on first call. Every returned reference, pointer and span points into
 * static storage and stays valid for the rest of the program.
 */
#include "io/Words.h"

#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/StylesEnumEncoding.h>
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/foundation/FormattedText.h>

namespace lumstylemodel::io::detail {

// Scans every row and returns the value of the first whose word matches exactly, so a word listed
// twice resolves to its earlier row; an unknown word, or any word on an empty table, gives
// nullopt.
std::optional<std::int32_t> WordTable::Find(std::string_view word) const {
    for (auto const &[value, text] : m_rows) {
        if (text == word)
            return value;
    }
    return std::nullopt;
}

// The reverse lookup, also first match in row order; an unknown value gives an empty view, which
// is how callers tell that the value has no word.
std::string_view WordTable::WordOf(std::int32_t value) const {
    for (auto const &[rowValue, text] : m_rows) {
        if (rowValue == value)
            return text;
    }
    return {};
}

// Joins the words in row order with ", ", e.g. rows solid and dashed give "solid, dashed"; a table
// with no rows gives an empty string.
std::string WordTable::ListWords() const {
    std::string list;
    for (auto const &row : m_rows) {
        if (!list.empty())
            list += ", ";
        list += row.second;
    }
    return list;
}

namespace {

// The rows of one of the library's tables, in value order, as UTF-8.
template <class Table>
WordTable FromLibraryTable(std::string_view name, Table const &table) {
    // Rows follow the order GetKeys yields, and each word is copied into an owned std::string, so
    // the built table no longer depends on the library object.
    std::vector<std::pair<std::int32_t, std::string>> rows;
    for (auto const value : table.GetKeys())
        rows.emplace_back(static_cast<std::int32_t>(value), table.Encode(value).ToUtf8());
    // The name is kept only as a view, so it must outlive the table; every caller here passes a
    // string literal.
    return WordTable(name, std::move(rows));
}

// Builds the 25 tables; this order is the order of GetStyleWordTables and ListStyleWordTables, and
// FindWordTable would return the first of two tables with the same name. PaletteTypeWords relies
// on "color-palette-type" being among them.
std::vector<WordTable> BuildStyleWordTables() {
    using namespace StylesEnumEncoding;
    std::vector<WordTable> tables;
    tables.push_back(FromLibraryTable("animation-on", AnimationOnEncodings::sSingleton));
    tables.push_back(FromLibraryTable("animation-style", AnimationStyleEncodings::sSingleton));
    tables.push_back(FromLibraryTable("body-type", BodyTypeEncodings::sSingleton));
    tables.push_back(FromLibraryTable("border-style", BorderStyleEncodings::sSingleton));
    tables.push_back(FromLibraryTable("boxplot-style", BoxplotStyleEncodings::sSingleton));
    tables.push_back(FromLibraryTable("color-mode", ColorModeEncodings::sSingleton));
    // The palette-type encodings are passed as a temporary rather than a singleton; this works
    // because their words are copied out before it is destroyed.
    tables.push_back(FromLibraryTable("color-palette-type", PaletteTypeEncodings()));
    tables.push_back(FromLibraryTable("font-style", LumoraFontStyleEncodings::sSingleton));
    tables.push_back(FromLibraryTable("font-weight", FontWeightEncodings::sSingleton));
    tables.push_back(FromLibraryTable("h-align", HAlignEncodings::sSingleton));
    tables.push_back(FromLibraryTable("line-end", LineEndEncodings::sSingleton));
    tables.push_back(FromLibraryTable("line-end-size", LineEndSizeEncodings::sSingleton));
    tables.push_back(FromLibraryTable("line-interpolation-mode", LineInterpolationModeEncodings::sSingleton));
    tables.push_back(FromLibraryTable("line-pattern", RenderLinePatternEncodings::sSingleton));
    tables.push_back(FromLibraryTable("line-visibility", LineVisibilityEncodings::sSingleton));
    tables.push_back(FromLibraryTable("mark-labels-mode", MarkLabelsModeEncodings::sSingleton));
    tables.push_back(FromLibraryTable("mark-labels-scope", MarkLabelsScopeEncodings::sSingleton));
    tables.push_back(FromLibraryTable("mark-markers-mode", MarkMarkersModeEncodings::sSingleton));
    tables.push_back(FromLibraryTable("orientation", OrientationEncodings::sSingleton));
    tables.push_back(FromLibraryTable("rounding", RoundingEncodings::sSingleton));
    tables.push_back(FromLibraryTable("styles-line-pattern", StylesLinePatternEncodings::sSingleton));
    tables.push_back(FromLibraryTable("text-decoration", TextDecorationEncodings::sSingleton));
    tables.push_back(FromLibraryTable("text-wrap-mode", TextWrapModeEncodings::sSingleton));
    tables.push_back(FromLibraryTable("v-align", VAlignEncodings::sSingleton));
    tables.push_back(FromLibraryTable("whisker-end", WhiskerEndEncodings::sSingleton));
    return tables;
}

// Turns literal (value, word) pairs into the owned rows WordTable takes, keeping their order,
// which is the order Find and WordOf search.
std::vector<std::pair<std::int32_t, std::string>> Rows(
    std::initializer_list<std::pair<std::int32_t, char const *>> rows) {
    std::vector<std::pair<std::int32_t, std::string>> result;
    for (auto const &[value, word] : rows)
        result.emplace_back(value, word);
    return result;
}

} // namespace

std::span<WordTable const> GetStyleWordTables() {
    // Function-local static: built on the first call, initialized exactly once even across
    // threads, and never rebuilt; the returned span views this vector for the rest of the program.
    static std::vector<WordTable> const s_tables = BuildStyleWordTables();
    return s_tables;
}

// Linear search by exact name; the pointer aims into the static vector, and null means no table
// has that name.
WordTable const *FindWordTable(std::string_view name) {
    for (WordTable const &table : GetStyleWordTables()) {
        if (table.GetName() == name)
            return &table;
    }
    return nullptr;
}

// Comma-separated table names in build order, for error messages, e.g. "animation-on,
// animation-style, ...".
std::string ListStyleWordTables() {
    std::string list;
    for (WordTable const &table : GetStyleWordTables()) {
        if (!list.empty())
            list += ", ";
        list += table.GetName();
    }
    return list;
}

// Dereferences without a check, so it depends on BuildStyleWordTables registering a table under
// exactly this name; renaming or dropping that table would make this dereference null.
WordTable const &PaletteTypeWords() { return *FindWordTable("color-palette-type"); }

WordTable const &EncodingKindWords() {
    // The document word for StyleEncodingTypeSpace is "axis", not a spelling of its name; the enum
    // values are stored widened to int32.
    static WordTable const s_table("encoding kind", Rows({
                                                        {StyleEncodingTypePaletteColor, "palette-color"},
                                                        {StyleEncodingTypeInterpolatedColor, "interpolated-color"},
                                                        {StyleEncodingTypeShape, "shape"},
                                                        {StyleEncodingTypeSpace, "axis"},
                                                        {StyleEncodingTypeCategoricalSize, "categorical-size"},
                                                        {StyleEncodingTypeCategoricalHighlight, "categorical-highlight"},
                                                        {StyleEncodingTypeQuantitativeSize, "quantitative-size"},
                                                        {StyleEncodingTypeRangeSize, "range-size"},
                                                        {StyleEncodingTypeCenterSize, "center-size"},
                                                        {StyleEncodingTypeText, "text"},
                                                        {StyleEncodingTypeCustomInterpolatedColor, "custom-interpolated-color"},
                                                        {StyleEncodingTypeColumnWidth, "column-width"},
                                                    }));
    return s_table;
}

WordTable const &DataTypeWords() {
    // DataTypeUnknown and DataTypeUnspecified have separate rows and separate words, so each reads
    // back as itself.
    static WordTable const s_table("data type", Rows({
                                                    {DataTypeUnknown, "unknown"},
                                                    {DataTypeBool, "bool"},
                                                    {DataTypeString, "string"},
                                                    {DataTypeInteger, "integer"},
                                                    {DataTypeReal, "real"},
                                                    {DataTypeDate, "date"},
                                                    {DataTypeTuple, "tuple"},
                                                    {DataTypeDateTime, "datetime"},
                                                    {DataTypeUnspecified, "unspecified"},
                                                }));
    return s_table;
}

WordTable const &SpecialValueWords() {
    // The words a {"special": ...} value names, e.g. "unset" for SpecialUnset.
    static WordTable const s_table("special value", Rows({
                                                        {DataValueTypes::SpecialNone, "none"},
                                                        {DataValueTypes::SpecialUnset, "unset"},
                                                        {DataValueTypes::SpecialAll, "all"},
                                                        {DataValueTypes::SpecialWildcard, "wildcard"},
                                                        {DataValueTypes::SpecialSkipped, "skipped"},
                                                        {DataValueTypes::SpecialNoAccess, "no-access"},
                                                        {DataValueTypes::SpecialRagged, "ragged"},
                                                        {DataValueTypes::SpecialError, "error"},
                                                        {DataValueTypes::SpecialManyValues, "many-values"},
                                                        {DataValueTypes::SpecialMissing, "missing"},
                                                    }));
    return s_table;
}

WordTable const &EmphasisWords() {
    // Only these three flags have words; WordOf gives an empty word for any other FormattedText
    // value.
    static WordTable const s_table("emphasis", Rows({
                                                   {FormattedText::Bold, "bold"},
                                                   {FormattedText::Italic, "italic"},
                                                   {FormattedText::Underline, "underline"},
                                               }));
    return s_table;
}

} // namespace lumstylemodel::io::detail
