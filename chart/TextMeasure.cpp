/*
 * Estimates text width from tables of per-character advances, and edits CSS font-family lists so
 * that the families the tables describe come before the generic fallback. MeasureTextWidth adds
 * one advance per UTF-8 code point: from the regular or bold table for printable ASCII, otherwise
 * a fixed advance. SplitFamilies parses a list into trimmed names. WithMeasuredFamilies then
 * inserts each missing measured family ahead of the first generic name, but only when that generic
 * is sans-serif or system-ui, or when there is none.
 */
#include <lumstylemodel/chart/TextMeasure.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace lumstylemodel::chart {

namespace {

// Advances are in thousandths of the font size, so the summed units divided by this and multiplied
// by the size give pixels.
constexpr double s_unitsPerEm = 1000;
constexpr double s_otherAdvance = 580;     // a code point outside printable ASCII
constexpr double s_otherBoldAdvance = 620; // the same, bold
constexpr char s_firstPrintable = ' ';
constexpr char s_lastPrintable = '~';
// One entry per character from space to tilde; both tables are indexed by c - ' '.
constexpr std::size_t s_printableCount = s_lastPrintable - s_firstPrintable + 1;

// Advance widths of ' ' to '~' in thousandths of the font size: Helvetica.
constexpr std::array<std::uint16_t, s_printableCount> s_advances{
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // ' ' to '/'
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                               // digits
    278, 278, 584, 584, 584, 556, 1015,                                             // ':' to '@'
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,                // 'A' to 'M'
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                // 'N' to 'Z'
    278, 278, 278, 469, 556, 333,                                                   // '[' to '`'
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,                // 'a' to 'm'
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                // 'n' to 'z'
    334, 260, 334, 584};                                                            // '{' to '~'

// The same for Helvetica Bold: wider where strokes thicken ('i', 'r', 't').
constexpr std::array<std::uint16_t, s_printableCount> s_boldAdvances{
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, // ' ' to '/'
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                               // digits
    333, 333, 584, 584, 584, 611, 975,                                              // ':' to '@'
    722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833,                // 'A' to 'M'
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                // 'N' to 'Z'
    333, 278, 333, 584, 556, 333,                                                   // '[' to '`'
    556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889,                // 'a' to 'm'
    611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500,                // 'n' to 'z'
    389, 280, 389, 584};                                                            // '{' to '~'

// Matched regardless of ASCII case; WithMeasuredFamilies treats only sans-serif and system-ui
// among these as sans.
constexpr std::array<std::string_view, 6> s_genericFamilies{"sans-serif", "serif",   "monospace",
                                                            "system-ui",  "cursive", "fantasy"};

// Folds only ASCII letters. The four-iterator std::equal also requires equal lengths, so "Serif"
// matches "serif" but "serifs" does not.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto const lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// A family as a CSS list writes it: quoted when it holds a blank.
std::string CssFamily(std::string_view family) {
    // Only a blank triggers quoting; a name without one is written bare.
    if (family.find(' ') == std::string_view::npos)
        return std::string(family);
    return "\"" + std::string(family) + "\"";
}

} // namespace

// "é" is two bytes, and its lead byte lies outside ' ' to '~', so it adds 580 units (620 in bold);
// at size 10 that is 5.8 pixels. An empty string measures 0.
double MeasureTextWidth(std::string_view utf8, double fontSize, bool bold) {
    auto const &advances = bold ? s_boldAdvances : s_advances;
    double const other = bold ? s_otherBoldAdvance : s_otherAdvance;
    double units = 0;
    for (char const c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
            continue; // a continuation byte: its code point is counted at its lead byte
        // Non-ASCII bytes fall outside the printable range whether char is signed or not, so they
        // take the fixed advance.
        units += c >= s_firstPrintable && c <= s_lastPrintable ? advances[static_cast<std::size_t>(c - s_firstPrintable)]
                                                              : other;
    }
    return units / s_unitsPerEm * fontSize;
}

// True when the name equals one of s_measuredFamilies, ignoring ASCII case.
bool IsMeasuredFamily(std::string_view family) {
    return std::any_of(s_measuredFamilies.begin(), s_measuredFamilies.end(),
                       [&](std::string_view measured) { return EqualNoCase(measured, family); });
}

bool IsGenericFamily(std::string_view family) {
    return std::any_of(s_genericFamilies.begin(), s_genericFamilies.end(),
                       [&](std::string_view generic) { return EqualNoCase(generic, family); });
}

// Splits at commas, trims blanks, tabs and quote marks from both ends of each piece, and drops
// pieces left empty. ` "Open Sans", ,serif` gives "Open Sans" and "serif".
std::vector<std::string> SplitFamilies(std::string_view families) {
    std::vector<std::string> out;
    while (!families.empty()) {
        std::size_t const comma = families.find(',');
        std::string_view name = families.substr(0, comma);
        // After the last comma the rest is taken whole, which ends the loop.
        families = comma == std::string_view::npos ? std::string_view() : families.substr(comma + 1);
        auto const trimmed = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
        while (!name.empty() && trimmed(name.front()))
            name.remove_prefix(1);
        while (!name.empty() && trimmed(name.back()))
            name.remove_suffix(1);
        if (!name.empty())
            out.emplace_back(name);
    }
    return out;
}

std::string WithMeasuredFamilies(std::string_view families) {
    std::vector<std::string> names = SplitFamilies(families);
    // An empty or all-blank list becomes sans-serif alone, and the measured families are then
    // placed before it.
    if (names.empty())
        names.emplace_back("sans-serif");
    auto const generic = std::find_if(names.begin(), names.end(), [](std::string const &name) { return IsGenericFamily(name); });
    // A list with no generic name counts as sans, and the measured families go at its end.
    bool const sansGeneric = generic == names.end() || EqualNoCase(*generic, "sans-serif") || EqualNoCase(*generic, "system-ui");
    std::vector<std::string> missing;
    if (sansGeneric) {
        for (std::string_view const measured : s_measuredFamilies) {
            if (std::none_of(names.begin(), names.end(), [&](std::string const &name) { return EqualNoCase(name, measured); }))
                missing.emplace_back(measured);
        }
    }
    // Inserts before the first generic name, or at the end when there is none. With a serif or
    // monospace generic, or when every measured family is already listed, nothing is added.
    // "Roboto, sans-serif" becomes Roboto, each measured family, then sans-serif.
    names.insert(generic, missing.begin(), missing.end());
    std::string out;
    // Names are rejoined with ", " and quoted where they contain a blank.
    for (std::string const &name : names)
        out += (out.empty() ? "" : ", ") + CssFamily(name);
    return out;
}

} // namespace lumstylemodel::chart
