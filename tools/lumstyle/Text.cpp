/*
 * Turns command-line text into 32-bit integers and colours, with messages that quote the input,
 * and provides CLI11 checks for empty values and numeric ranges. It suggests the closest name for
 * a misspelling by case-insensitive edit distance. Quoted, Printable and TerminalSafe escape
 * control bytes, so messages built from user input cannot drive a terminal.
 */
#include "tools/lumstyle/Text.h"

#include "tools/lumstyle/Tool.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace lumstyle {

std::int32_t ParseInt32(std::string const &text, std::string const &what) {
    std::int64_t value = 0;
    char const *begin = text.data();
    char const *end = begin + text.size();
    // Parses into 64 bits first so that a number beyond 32 bits is told apart from text that is
    // not a number: "3000000000" reports out of range, while "12x", "+5" and "" report that an
    // integer was expected.
    auto const [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc::result_out_of_range ||
        (error == std::errc() && stop == end &&
         (value < INT32_MIN || value > INT32_MAX)))
        FailBadInput(what + ": " + Quoted(text) + " is out of range, expected a 32-bit integer");
    if (error != std::errc() || stop != end || text.empty())
        FailBadInput(what + ": expected an integer, got " + Quoted(text));
    return static_cast<std::int32_t>(value);
}

ColorObject ParseColor(std::string const &text, std::string const &what) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '#')
        digits.remove_prefix(1);
    // Exactly six or eight hex digits must follow the optional '#'.
    bool const wellFormed = (digits.size() == 6 || digits.size() == 8) &&
                            std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!wellFormed)
        FailBadInput(what + ": expected a colour like #4E79A7 or #4E79A780, got " + Quoted(text));
    // Reads the two hex digits at offset `at`; for "4E79A7", channel(0) is 0x4E = 78, channel(2)
    // is 0x79 = 121 and channel(4) is 0xA7 = 167, and alpha is 255 when there is no fourth pair.
    auto channel = [&](std::size_t at) {
        int value = 0;
        std::from_chars(digits.data() + at, digits.data() + at + 2, value, 16);
        return value;
    };
    int const alpha = digits.size() == 8 ? channel(6) : 255;
    return ColorObject::FromRGBA(channel(0), channel(2), channel(4), alpha);
}

std::string RefuseEmpty(std::string const &value) { return value.empty() ? "expected a file name, got nothing" : ""; }

std::function<std::string(std::string const &)> NumberFrom(double min, double max) {
    // The whole text must parse as a double within [min, max]; NaN fails both comparisons, and an
    // infinity lies outside any finite bound.
    return [min, max](std::string const &text) -> std::string {
        double value = 0;
        char const *const end = text.data() + text.size();
        auto const [stop, error] = std::from_chars(text.data(), end, value);
        // `!(a <= b)` rather than `a > b`, so that NaN fails too.
        if (error == std::errc() && stop == end && !text.empty() && value >= min && value <= max)
            return "";
        std::ostringstream range;
        range << "expected a number from " << min << " to " << max << ", got " << Quoted(text);
        return range.str();
    };
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Compares byte by byte through tolower, so only ASCII letters match across case.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

namespace {

// Levenshtein distance, letter case ignored.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // Keeps a single row of the distance table; `diagonal` carries the previous row's value at j-1
    // before it is overwritten. "BorderStyel" against "BorderStyle" costs 2, two substitutions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t const above = row[j];
            bool const same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::string DidYouMean(std::string const &name, std::vector<std::string> const &candidates) {
    // Long inputs are not compared: no name is that long, and the distance is quadratic.
    constexpr std::size_t longestCompared = 200;
    if (name.size() > longestCompared)
        return {};
    std::string const *best = nullptr;
    std::size_t bestDistance = 0;
    for (std::string const &candidate : candidates) {
        std::size_t const distance = EditDistance(name, candidate);
        // A tie keeps the earlier candidate, since only a strictly smaller distance replaces it;
        // no candidates give an empty result.
        if (best == nullptr || distance < bestDistance) {
            best = &candidate;
            bestDistance = distance;
        }
    }
    // The tolerance is a third of the name's length, but at least 2 edits: an 11-letter name
    // tolerates 3, so "BorderStyel" at distance 2 gets its suggestion.
    std::size_t const tolerated = std::max<std::size_t>(2, name.size() / 3);
    if (best == nullptr || bestDistance > tolerated)
        return {};
    return " (did you mean " + *best + "?)";
}

namespace {

std::string Escaped(std::string_view text, bool quoted) {
    std::string out = quoted ? "\"" : "";
    for (char c : text) {
        unsigned char const byte = static_cast<unsigned char>(c);
        // Only quoted mode escapes '"' and '\'; both modes write C0 controls and DEL as \xHH and
        // keep every other byte, UTF-8 sequences included.
        if (quoted && (c == '"' || c == '\\')) {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return quoted ? out + '"' : out;
}

} // namespace

std::string Quoted(std::string_view text) { return Escaped(text, true); }

std::string Printable(std::string_view text) { return Escaped(text, false); }

std::string TerminalSafe(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char const byte = static_cast<unsigned char>(text[i]);
        char escape[8];
        // Line feed and tab are kept so that multi-line messages stay readable.
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            safe += escape;
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // A C1 control in UTF-8 (U+009B is a one-character CSI to some terminals).
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
            safe += escape;
            ++i;
        } else {
            safe += text[i];
        }
    }
    return safe;
}

} // namespace lumstyle
