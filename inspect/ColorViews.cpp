/*
 * Maps the colour-view words to their enum values and back, and simulates how a colour looks under
 * each kind of colour-vision deficiency. It flags pairs of colours that come out too close by
 * CIEDE2000, and pulls the hex colours written in an SVG's fill, stroke and stop-color attributes
 * and in its legend swatches. The close-pair search converts every colour to Lab once, after
 * simulation, then compares each pair. Both SVG scanners read only six-digit "#RRGGBB" values.
 */
#include <lumstylemodel/inspect/ColorViews.h>

#include <lumstylemodel/ColorScience.h>

#include <algorithm>
#include <charconv>

namespace lumstylemodel::inspect {

namespace {

// One row of the table that ColorViewWord and ColorViewFromWord both scan, so each view and its
// word are paired in one place.
struct ViewWord {
    ColorView view;
    std::string_view word;
};
constexpr ViewWord s_viewWords[] = {
    {ColorView::Normal, "normal"},
    {ColorView::Protanopia, "protanopia"},
    {ColorView::Deuteranopia, "deuteranopia"},
    {ColorView::Tritanopia, "tritanopia"},
};

constexpr std::size_t s_hexDigits = 6; // RRGGBB

// The colour of "#RRGGBB" at `at` (the '#'), if the text holds one there.
std::optional<ColorObject> ParseHexAt(std::string_view text, std::size_t at) {
    // Needs the '#' plus six digits inside the text: a '#' at 9 in a 16-byte text ends exactly at
    // 16 and passes, while one at 10 would need 17 bytes and fails.
    if (at + 1 + s_hexDigits > text.size())
        return std::nullopt;
    unsigned value = 0;
    char const *begin = text.data() + at + 1;
    auto const [end, error] = std::from_chars(begin, begin + s_hexDigits, value, 16);
    // Rejects six characters that are not all hex digits, such as "#12G456", where from_chars
    // stops early at the G.
    if (error != std::errc() || end != begin + s_hexDigits)
        return std::nullopt;
    constexpr unsigned byte = 0xFF;
    // Splits the 24-bit value into bytes: 0x3A7FC0 gives red 0x3A, green 0x7F, blue 0xC0.
    return ColorObject(static_cast<int>((value >> 16) & byte), static_cast<int>((value >> 8) & byte),
                       static_cast<int>(value & byte));
}

bool SameColor(ColorObject const &a, ColorObject const &b) {
    return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() && a.Alpha() == b.Alpha();
}

} // namespace

std::string_view ColorViewWord(ColorView view) {
    for (ViewWord const &entry : s_viewWords) {
        if (entry.view == view)
            return entry.word;
    }
    // A view missing from the table yields this word rather than failing.
    return "unknown";
}

std::optional<ColorView> ColorViewFromWord(std::string_view word) {
    for (ViewWord const &entry : s_viewWords) {
        if (entry.word == word)
            return entry.view;
    }
    return std::nullopt;
}

// Normal returns the colour unchanged; each deficiency goes through SimulateColorVision.
ColorObject SeeColor(ColorObject const &color, ColorView view) {
    switch (view) {
    case ColorView::Protanopia:
        return SimulateColorVision(color, ColorVisionDeficiency::Protanopia);
    case ColorView::Deuteranopia:
        return SimulateColorVision(color, ColorVisionDeficiency::Deuteranopia);
    case ColorView::Tritanopia:
        return SimulateColorVision(color, ColorVisionDeficiency::Tritanopia);
    case ColorView::Normal:
        break;
    }
    return color;
}

// Compares every pair once (i < j), so n colours take n(n-1)/2 DeltaE2000 calls. Pairs strictly
// below `minimum` are kept with their indices into `colors`.
std::vector<ColorPairWarning> FindClosePairs(std::span<ColorObject const> colors, ColorView view, double minimum) {
    std::vector<Lab> seen;
    seen.reserve(colors.size());
    for (ColorObject const &color : colors)
        seen.push_back(ToLab(SeeColor(color, view)));
    std::vector<ColorPairWarning> pairs;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        for (std::size_t j = i + 1; j < seen.size(); ++j) {
            double const deltaE = DeltaE2000(seen[i], seen[j]);
            if (deltaE < minimum)
                pairs.push_back({i, j, deltaE});
        }
    }
    // Closest pairs come first; the stable sort keeps pairs of equal distance in index order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](ColorPairWarning const &a, ColorPairWarning const &b) { return a.deltaE < b.deltaE; });
    return pairs;
}

// Writes uppercase "#RRGGBB" from three channels and drops alpha: red 58, green 127, blue 192
// gives "#3A7FC0".
std::string ColorHex(ColorObject const &color) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (unsigned char const channel : {color.Red(), color.Green(), color.Blue()}) {
        text += digits[channel >> 4];
        text += digits[channel & 0xF];
    }
    return text;
}

std::vector<ColorObject> FindSvgColors(std::string_view svg) {
    std::vector<ColorObject> colors;
    for (std::string_view const attribute : {"fill=\"", "stroke=\"", "stop-color=\""}) {
        // Each search restarts one past the last match, so every occurrence of the attribute is
        // visited. Values not starting with '#', such as named colours or url references, are
        // skipped.
        for (std::size_t at = svg.find(attribute); at != std::string_view::npos; at = svg.find(attribute, at + 1)) {
            std::size_t const value = at + attribute.size();
            if (value >= svg.size() || svg[value] != '#')
                continue;
            if (auto const color = ParseHexAt(svg, value)) {
                // Keeps only the first occurrence of each colour, so the list is in document order
                // without duplicates.
                if (std::none_of(colors.begin(), colors.end(),
                                 [&](ColorObject const &known) { return SameColor(known, *color); }))
                    colors.push_back(*color);
            }
        }
    }
    return colors;
}

std::vector<ColorObject> FindLegendSwatchColors(std::string_view svg) {
    constexpr std::string_view swatch = "class=\"legend-swatch\"";
    constexpr std::string_view fill = "fill=\"";
    std::vector<ColorObject> colors;
    for (std::size_t at = svg.find(swatch); at != std::string_view::npos; at = svg.find(swatch, at + 1)) {
        // The fill counts only if it lies before the swatch element's closing '>', so a later
        // element's fill is never taken. Unlike FindSvgColors, repeated colours are kept, one
        // entry per swatch.
        std::size_t const elementEnd = svg.find('>', at);
        std::size_t const fillAt = svg.find(fill, at);
        if (fillAt == std::string_view::npos || fillAt > elementEnd)
            continue;
        if (auto const color = ParseHexAt(svg, fillAt + fill.size()))
            colors.push_back(*color);
    }
    return colors;
}

} // namespace lumstylemodel::inspect
