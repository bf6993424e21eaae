/*
 * Adapts the library's encoding tables, one per enumeration, to the WordTable interface, which
 * works in plain 32-bit integers and UTF-8 strings. Commands can then list, encode and decode any
 * enumeration without knowing its C++ type. A class template wraps each table by reference; it
 * converts values with static_cast and turns the library's encode and decode exceptions into an
 * empty optional. The list of wrappers is built once on first use and kept until the program
 * exits. Lookup by name tries an exact enumeration match first, then a match that ignores letter
 * case.
 */
#include "tools/lumstyle/WordTables.h"

#include "tools/lumstyle/Text.h"
#include "tools/lumstyle/Tool.h"

#include <lumstylemodel/StylesEnumEncoding.h>

#include <memory>

namespace lumstyle {

namespace {

template <class Enum>
class WordTableOf final : public WordTable {
public:
    WordTableOf(std::string enumeration, std::string tableClass, EnumXMLEncoding<Enum, TString> const &table)
        : WordTable(std::move(enumeration), std::move(tableClass)), m_table(table) {}

    // Returns the values in the order GetKeys gives; listings and JSON use that order.
    std::vector<std::int32_t> GetValues() const override {
        std::vector<std::int32_t> values;
        for (Enum value : m_table.GetKeys())
            values.push_back(static_cast<std::int32_t>(value));
        return values;
    }

    // Gives the table's default value cast to an integer.
    std::int32_t GetDefault() const override { return static_cast<std::int32_t>(m_table.GetDefaultEncoding()); }

    // A value the table has no word for makes Encode throw XMLEnumEncodingException, which is
    // reported as nullopt. The caller decides whether that is an error.
    std::optional<std::string> Encode(std::int32_t value) const override {
        try {
            return m_table.Encode(static_cast<Enum>(value)).ToUtf8();
        } catch (XMLEnumEncodingException const &) {
            return std::nullopt;
        }
    }

    // The strict flag is passed through to the library unchanged. A decoding exception becomes
    // nullopt, so callers test the optional rather than catching.
    std::optional<std::int32_t> Decode(std::string const &word, bool strict) const override {
        try {
            return static_cast<std::int32_t>(m_table.Decode(TString::FromUtf8(word), strict));
        } catch (XMLEnumDecodingException const &) {
            return std::nullopt;
        }
    }

private:
    // A reference, not a copy. Every wrapped table is a static member or the function-local static
    // s_paletteTypes, so each one outlives its wrapper.
    EnumXMLEncoding<Enum, TString> const &m_table;
};

// Deduces Enum from the table argument, so the macro below need not spell the enumeration type
// twice.
template <class Enum>
std::unique_ptr<WordTable> Table(char const *enumeration, char const *tableClass,
                                 EnumXMLEncoding<Enum, TString> const &table) {
    return std::make_unique<WordTableOf<Enum>>(enumeration, tableClass, table);
}

// Builds 25 wrappers: 24 from the macro plus the palette-type table. The macro turns its first
// argument into the enumeration name and puts "StylesEnumEncoding::" before the class.
// LUMSTYLE_WORD_TABLE(BorderStyle, BorderStyleEncodings) gives "BorderStyle",
// "StylesEnumEncoding::BorderStyleEncodings" and BorderStyleEncodings::sSingleton. The names need
// not match: LinePattern uses RenderLinePatternEncodings.
std::vector<std::unique_ptr<WordTable>> MakeTables() {
    using namespace StylesEnumEncoding;
    // The palette-type table has no shared instance.
    static PaletteTypeEncodings const s_paletteTypes;
    std::vector<std::unique_ptr<WordTable>> tables;
#define LUMSTYLE_WORD_TABLE(Enum, Class)                                                                               \
    tables.push_back(Table(#Enum, "StylesEnumEncoding::" #Class, Class::sSingleton))
    LUMSTYLE_WORD_TABLE(AnimationOn, AnimationOnEncodings);
    LUMSTYLE_WORD_TABLE(AnimationStyle, AnimationStyleEncodings);
    LUMSTYLE_WORD_TABLE(BodyType, BodyTypeEncodings);
    LUMSTYLE_WORD_TABLE(BorderStyle, BorderStyleEncodings);
    LUMSTYLE_WORD_TABLE(BoxplotStyle, BoxplotStyleEncodings);
    LUMSTYLE_WORD_TABLE(ColorMode, ColorModeEncodings);
    LUMSTYLE_WORD_TABLE(FontWeight, FontWeightEncodings);
    LUMSTYLE_WORD_TABLE(HAlign, HAlignEncodings);
    LUMSTYLE_WORD_TABLE(LineEnd, LineEndEncodings);
    LUMSTYLE_WORD_TABLE(LineEndSize, LineEndSizeEncodings);
    LUMSTYLE_WORD_TABLE(LineInterpolationMode, LineInterpolationModeEncodings);
    LUMSTYLE_WORD_TABLE(LinePattern, RenderLinePatternEncodings);
    LUMSTYLE_WORD_TABLE(LineVisibility, LineVisibilityEncodings);
    LUMSTYLE_WORD_TABLE(LumoraFontStyle, LumoraFontStyleEncodings);
    LUMSTYLE_WORD_TABLE(MarkLabelsMode, MarkLabelsModeEncodings);
    LUMSTYLE_WORD_TABLE(MarkLabelsScope, MarkLabelsScopeEncodings);
    LUMSTYLE_WORD_TABLE(MarkMarkersMode, MarkMarkersModeEncodings);
    LUMSTYLE_WORD_TABLE(Orientation, OrientationEncodings);
    LUMSTYLE_WORD_TABLE(Rounding, RoundingEncodings);
    LUMSTYLE_WORD_TABLE(StylesLinePattern, StylesLinePatternEncodings);
    LUMSTYLE_WORD_TABLE(TextDecoration, TextDecorationEncodings);
    LUMSTYLE_WORD_TABLE(TextWrapMode, TextWrapModeEncodings);
    LUMSTYLE_WORD_TABLE(VAlign, VAlignEncodings);
    LUMSTYLE_WORD_TABLE(WhiskerEnd, WhiskerEndEncodings);
#undef LUMSTYLE_WORD_TABLE
    // This class name has no namespace prefix, so in FindWordTable its short class name is the
    // whole string.
    tables.push_back(Table("ColorPaletteType", "PaletteTypeEncodings", s_paletteTypes));
    return tables;
}

} // namespace

// s_owned owns the wrappers. s_tables is a list of raw pointers to them, in the same order, built
// once. Both are function-local statics, initialised on first call, and the returned reference
// stays valid until the program exits.
std::vector<WordTable const *> const &GetWordTables() {
    static std::vector<std::unique_ptr<WordTable>> const s_owned = MakeTables();
    static std::vector<WordTable const *> const s_tables = [] {
        std::vector<WordTable const *> tables;
        for (auto const &table : s_owned)
            tables.push_back(table.get());
        return tables;
    }();
    return s_tables;
}

// The first pass wants an exact enumeration name. The second pass ignores case and also accepts
// the full table class or the class after its last ':'. "borderstyleencodings" therefore finds
// BorderStyle. Both passes return the first table that matches, in table order.
WordTable const &FindWordTable(std::string const &name) {
    auto const &tables = GetWordTables();
    for (WordTable const *table : tables) {
        if (table->GetEnumeration() == name)
            return *table;
    }
    for (WordTable const *table : tables) {
        std::string const &tableClass = table->GetTableClass();
        // In "StylesEnumEncoding::BorderStyleEncodings", rfind finds the last ':', and +1 starts
        // right after it. With no colon, npos + 1 wraps to 0 and the whole name is kept.
        std::string const shortClass = tableClass.substr(tableClass.rfind(':') + 1);
        if (EqualsIgnoringCase(table->GetEnumeration(), name) || EqualsIgnoringCase(tableClass, name) ||
            EqualsIgnoringCase(shortClass, name))
            return *table;
    }
    std::vector<std::string> names;
    for (WordTable const *table : tables)
        names.push_back(table->GetEnumeration());
    // Suggestions are drawn only from enumeration names, not from class names. This is exit code
    // 2.
    FailBadInput("unknown table " + Quoted(name) + DidYouMean(name, names) + "; 'lumstyle words' lists them");
}

} // namespace lumstyle
