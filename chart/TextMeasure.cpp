#include <lumstylemodel/chart/TextMeasure.h>

#include <array>
#include <cstdint>

namespace lumstylemodel::chart {

namespace {

constexpr double s_unitsPerEm = 1000;
constexpr double s_otherAdvance = 580;  // a code point outside printable ASCII
constexpr double s_boldWidening = 1.05;
constexpr char s_firstPrintable = ' ';
constexpr char s_lastPrintable = '~';

// Advance widths of ' ' to '~' in thousandths of the font size.
constexpr std::array<std::uint16_t, s_lastPrintable - s_firstPrintable + 1> s_advances{
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // ' ' to '/'
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                               // digits
    278, 278, 584, 584, 584, 556, 1015,                                             // ':' to '@'
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,                // 'A' to 'M'
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                // 'N' to 'Z'
    278, 278, 278, 469, 556, 333,                                                   // '[' to '`'
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,                // 'a' to 'm'
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                // 'n' to 'z'
    334, 260, 334, 584};                                                            // '{' to '~'

} // namespace

double MeasureTextWidth(std::string_view utf8, double fontSize, bool bold) {
    double units = 0;
    for (char const c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
            continue; // a continuation byte: its code point is counted at its lead byte
        units += c >= s_firstPrintable && c <= s_lastPrintable ? s_advances[static_cast<std::size_t>(c - s_firstPrintable)]
                                                              : s_otherAdvance;
    }
    return units / s_unitsPerEm * fontSize * (bold ? s_boldWidening : 1.0);
}

} // namespace lumstylemodel::chart
