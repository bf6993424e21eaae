// The words documents use for enumerated settings: the library's 25 word
// tables (StylesEnumEncoding.h), and the io format's own words for encoding
// kinds, data types, special values and text emphasis.
//
//   WordTable const *table = FindWordTable("border-style");
//   table->Find("dashed");          // BorderStyleDashed
//   table->WordOf(BorderStyleSolid); // "solid"
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumstylemodel::io::detail {

class WordTable {
public:
    WordTable(std::string_view name, std::vector<std::pair<std::int32_t, std::string>> rows)
        : m_name(name), m_rows(std::move(rows)) {}

    std::string_view GetName() const { return m_name; }
    // Exact, case-sensitive; the first row in value order wins.
    std::optional<std::int32_t> Find(std::string_view word) const;
    // Empty when the value has no word.
    std::string_view WordOf(std::int32_t value) const;
    // "none, hidden, dotted, ...", for error messages.
    std::string ListWords() const;

private:
    std::string_view m_name;
    std::vector<std::pair<std::int32_t, std::string>> m_rows;
};

// The word tables of the style enumerations, by document name
// ("border-style", "line-pattern", ..., "color-palette-type"); null when unknown.
WordTable const *FindWordTable(std::string_view name);
std::span<WordTable const> GetStyleWordTables();
std::string ListStyleWordTables();

WordTable const &PaletteTypeWords();
WordTable const &EncodingKindWords();
WordTable const &DataTypeWords();
WordTable const &SpecialValueWords();
WordTable const &EmphasisWords();

} // namespace lumstylemodel::io::detail
