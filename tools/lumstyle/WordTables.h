// The 25 word tables of the style enumerations, by enumeration name, behind
// one interface so the commands need not know each enumeration's type.
//
//   WordTable const &borders = lumstyle::FindWordTable("BorderStyle");
//   borders.Encode(4);                  // "solid"
//   borders.Decode("groove", true);     // 6
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumstyle {

class WordTable {
public:
    virtual ~WordTable() = default;

    std::string const &GetEnumeration() const { return m_enumeration; } // "BorderStyle"
    std::string const &GetTableClass() const { return m_tableClass; }   // "StylesEnumEncoding::BorderStyleEncodings"

    virtual std::vector<std::int32_t> GetValues() const = 0; // ascending
    virtual std::int32_t GetDefault() const = 0;
    // The word of the value; none when the value has no word.
    virtual std::optional<std::string> Encode(std::int32_t value) const = 0;
    // The value of the word; none when the word is unknown and decoding is
    // strict, the default value when it is lenient.
    virtual std::optional<std::int32_t> Decode(std::string const &word, bool strict) const = 0;

protected:
    WordTable(std::string enumeration, std::string tableClass)
        : m_enumeration(std::move(enumeration)), m_tableClass(std::move(tableClass)) {}

private:
    std::string m_enumeration;
    std::string m_tableClass;
};

// Every table, in the order the enumerations are listed (alphabetical, the
// palette type last).
std::vector<WordTable const *> const &GetWordTables();

// The table of the enumeration named exactly, or with other letter case, or
// by its table class; an unknown name raises ToolError (bad input).
WordTable const &FindWordTable(std::string const &name);

} // namespace lumstyle
