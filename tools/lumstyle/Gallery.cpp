/*
 * Builds the gallery page from a session. Each palette becomes a view holding its colours, the
 * same colours under each simulated colour-vision deficiency and, for categorical palettes, the
 * closest pair in every row. RenderGallery then tags the views with the theme's default roles and
 * multi-ordinal positions. It walks the lookup's lists into sections: a palette's first appearance
 * gets a full card carrying its anchor, and each later appearance gets a compact card linking back
 * to it. Palettes that no list offers go into a final section. Cards and the defaults summary are
 * standalone SVG strings. HtmlPage places them in a responsive grid, and SvgPage places the same
 * strings at fixed positions on panels, so both formats share one set of markup and geometry
 * constants.
 */
#include "tools/lumstyle/Gallery.h"

#include "tools/lumstyle/Output.h"

#include <lumstylemodel/ColorScience.h>
#include <lumstylemodel/foundation/XmlText.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace lumstyle {

namespace {

using lumstylemodel::ClosestPair;
using lumstylemodel::ColorVisionDeficiency;

// Card geometry, in pixels. A card is one palette: a title line, a line of
// facts, a line of badges, the strip, and one thinner strip per deficiency.
constexpr int s_cardWidth = 620;
constexpr int s_labelWidth = 96;  // row labels left of the strips
constexpr int s_figureWidth = 70; // closest-pair figures right of the strips
// The closest-pair search is quadratic when every colour has about the same
// lightness (20,000 such colours take seconds); past this many colours a
// categorical palette's card says its pairs were not checked.
constexpr std::size_t s_closestPairColourLimit = 10'000;
// The strips start right after the label column.
constexpr int s_stripX = s_labelWidth;
// 620 - 96 - 70 = 454 px of strip between the labels and the figures.
constexpr int s_stripWidth = s_cardWidth - s_labelWidth - s_figureWidth;
constexpr int s_badgeY = 42;
constexpr int s_badgeHeight = 17;
constexpr int s_mainStripY = 66;
constexpr int s_mainStripHeight = 34;
constexpr int s_visionStripHeight = 16;
constexpr int s_visionStripGap = 5;
// 66 + 34 + 3 * (5 + 16) + 8 = 171 px: the main strip, room for three deficiency rows each
// preceded by a gap, and an 8 px bottom margin.
constexpr int s_cardHeight = s_mainStripY + s_mainStripHeight + 3 * (s_visionStripGap + s_visionStripHeight) + 8;
// A compact card holds only an identifier line (baseline 14) and a strip from y 21 to 41.
constexpr int s_compactHeight = 46;
constexpr int s_pageMargin = 24;
// Cards sit on white panels, two to a row.
constexpr int s_panelPaddingX = 16;
constexpr int s_panelPaddingY = 14;
// 620 + 2 * 16 = 652 px: a card plus its panel's side padding; the page, grid and summary widths
// are all derived from this.
constexpr int s_cellWidth = s_cardWidth + 2 * s_panelPaddingX;
constexpr int s_columnGap = 24;
constexpr int s_rowGap = 16;
// The defaults summary spans both columns.
constexpr int s_summaryWidth = 2 * s_cellWidth + s_columnGap - 2 * s_panelPaddingX;

// Wide enough for text in the badge font (11 px DejaVu Sans averages about 6.1 px a character).
int BadgeWidth(std::string const &text) { return static_cast<int>(DisplayWidth(text) * 6.1) + 14; }

// Every text from a document or the catalog reaches the page through the
// one XML escaping routine of the library.
std::string Escape(std::string const &text) { return XmlText(text); }

std::string Anchor(std::string const &id) {
    // Identifiers may hold anything a document gave them. Letters, digits, '-'
    // and '_' stay; every other byte becomes '.' and two hexadecimal digits,
    // so that two identifiers never share an anchor ("a b" is p-a.20b, "a.b"
    // is p-a.2Eb).
    static constexpr char s_hex[] = "0123456789ABCDEF";
    std::string anchor = "p-";
    for (char c : id) {
        auto const byte = static_cast<unsigned char>(c);
        // The byte goes to isalnum as unsigned char, because a plain char above 127 can be
        // negative, which isalnum does not accept.
        if (std::isalnum(byte) || c == '-' || c == '_') {
            anchor += c;
        } else {
            anchor += '.';
            // High nibble, then low nibble: '.' is byte 0x2E, so 0x2E >> 4 gives '2' and 0x2E &
            // 0xF gives 'E', producing ".2E".
            anchor += s_hex[byte >> 4];
            anchor += s_hex[byte & 0xF];
        }
    }
    return anchor;
}

// Formats one number through a printf format into a fixed buffer, which snprintf truncates rather
// than overruns; for example 9.87 with "%.1f" gives "9.9".
std::string Number(double value, char const *format = "%.1f") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// One strip of a card. label is drawn left of the strip and lowerLabel goes into the warning
// sentence. closest stays default-constructed when pairs are not checked, and the card draws a
// figure only when closest.first is non-negative.
struct VisionRow {
    std::string label;
    std::string lowerLabel; // within a sentence
    std::vector<ColorObject> colors;
    ClosestPair closest;
};

// The per-palette facts the cards need, built once by MakeView and then annotated by
// RenderGallery. palette is a non-owning pointer into the lookup's palettes. markedRow indexes
// rows, with -1 meaning none. multiOrdinalPosition is zero-based, and its badge shows it plus one.
struct PaletteView {
    LumoraColorPalette const *palette = nullptr;
    std::string id;
    std::vector<VisionRow> rows; // normal vision, then the three deficiencies
    bool categorical = false;
    int markedRow = -1; // the deficiency row whose closest pair is too close, for a categorical palette
    bool pairsUnchecked = false; // a categorical palette over s_closestPairColourLimit colours
    std::vector<std::string> themeRoles;
    std::vector<std::string> chosenRoles;
    int multiOrdinalPosition = -1;
};

// The capitalised row label; the empty string is returned only for a value outside the three
// handled cases.
char const *DeficiencyLabel(ColorVisionDeficiency deficiency) {
    switch (deficiency) {
    case ColorVisionDeficiency::Protanopia:
        return "Protanopia";
    case ColorVisionDeficiency::Deuteranopia:
        return "Deuteranopia";
    case ColorVisionDeficiency::Tritanopia:
        return "Tritanopia";
    }
    return "";
}

// Simulates every colour under each deficiency in the library's order, so rows[0] is normal vision
// and rows[1..] are the deficiencies. Closest pairs are searched in every row only for categorical
// palettes within the colour limit.
PaletteView MakeView(LumoraColorPalette const &palette) {
    PaletteView view;
    view.palette = &palette;
    view.id = PaletteId(palette);
    view.categorical = palette.GetType() == ColorPaletteTypeRegular;
    std::vector<ColorObject> const &colors = palette.GetColors();
    // Only a categorical palette's card shows its closest pairs.
    bool const checkPairs = view.categorical && colors.size() <= s_closestPairColourLimit;
    view.pairsUnchecked = view.categorical && !checkPairs;
    // Returns a default ClosestPair instead of searching, so unchecked rows carry no pair.
    auto const closestPair = [checkPairs](std::vector<ColorObject> const &rowColors) {
        return checkPairs ? lumstylemodel::FindClosestPair(rowColors) : ClosestPair{};
    };
    view.rows.push_back({"Normal vision", "normal vision", colors, closestPair(colors)});
    for (ColorVisionDeficiency deficiency : lumstylemodel::AllColorVisionDeficiencies) {
        std::string lowerLabel = DeficiencyLabel(deficiency);
        // The lower-case label is the capitalised one with only its first letter lowered, for use
        // inside the warning sentence.
        lowerLabel[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerLabel[0])));
        VisionRow row{DeficiencyLabel(deficiency), lowerLabel, {}, {}};
        for (ColorObject const &color : colors)
            row.colors.push_back(lumstylemodel::SimulateColorVision(color, deficiency));
        row.closest = closestPair(row.colors);
        view.rows.push_back(std::move(row));
    }
    // Starts at 1, so normal vision can never be marked. Among the deficiency rows below the
    // threshold, the one with the smallest ΔE wins, and the strict < keeps the earlier row on a
    // tie. For example, ΔE of 12, 7 and 4 marks row 2 first, then row 3.
    if (view.categorical) {
        for (std::size_t i = 1; i < view.rows.size(); ++i) {
            double const deltaE = view.rows[i].closest.deltaE;
            if (deltaE < MinimumDistinguishableDeltaE &&
                (view.markedRow < 0 || deltaE < view.rows[static_cast<std::size_t>(view.markedRow)].closest.deltaE))
                view.markedRow = static_cast<int>(i);
        }
    }
    return view;
}

// One rectangle per colour, edge to edge, each with its colour as tooltip.
std::string Strip(std::vector<ColorObject> const &colors, int x, int y, int width, int height) {
    std::ostringstream svg;
    int const n = static_cast<int>(colors.size());
    // An empty palette gets a dashed placeholder the size of the strip, so the card keeps its
    // layout.
    if (n == 0) {
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << width << "\" height=\"" << height
            << "\" class=\"empty\"/>";
        return svg.str();
    }
    for (int i = 0; i < n; ++i) {
        // Integer edges from i * width / n make the rectangles tile exactly. With width 454, x 96
        // and n 3, the edges fall at 96, 247, 398 and 550, giving widths of 151, 151 and 152.
        int const left = x + i * width / n;
        int const right = x + (i + 1) * width / n;
        ColorObject const &color = colors[static_cast<std::size_t>(i)];
        std::string const hex = ColorText(color);
        svg << "<rect x=\"" << left << "\" y=\"" << y << "\" width=\"" << right - left << "\" height=\"" << height
            << "\" fill=\"" << hex.substr(0, 7) << '"';
        // Alpha goes into a separate opacity attribute; for example, alpha 128 becomes 128 / 255 ≈
        // 0.50196, printed as "0.502".
        if (color.Alpha() != 255)
            svg << " fill-opacity=\"" << Number(color.Alpha() / 255.0, "%.3g") << '"';
        svg << "><title>" << i << ": " << hex << "</title></rect>";
    }
    // A hairline frame keeps white and near-white colours visible on the white card.
    svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << width << "\" height=\"" << height
        << "\" class=\"frame\"/>";
    return svg.str();
}

// The text sits 7 px in, with its baseline 12.5 px down the 17 px box; the width comes from
// BadgeWidth, so callers can advance or right-align by the same figure.
std::string Badge(std::string const &text, char const *kind, int x, int y) {
    int const width = BadgeWidth(text);
    std::ostringstream svg;
    svg << "<g class=\"badge " << kind << "\"><rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << width
        << "\" height=\"" << s_badgeHeight << "\" rx=\"3\"/><text x=\"" << x + 7 << "\" y=\"" << y + 12.5 << "\">"
        << Escape(text) << "</text></g>";
    return svg.str();
}

// Comma-separated, with no separator before the first word; an empty list gives an empty string.
std::string Join(std::vector<std::string> const &words) {
    std::string joined;
    for (std::string const &word : words)
        joined += (joined.empty() ? "" : ", ") + word;
    return joined;
}

std::string Facts(LumoraColorPalette const &palette) {
    return PaletteName(palette) + " \u00B7 " + std::to_string(palette.GetNumColors()) + " colours \u00B7 flags " +
           FlagsText(palette.GetFlags());
}

// Draws a full card: the identifier and type line, the facts line, the badges, then each row's
// label, strip and closest-pair figure. Pair outlines are drawn on the marked row.
std::string Card(PaletteView const &view, StyleTheme theme) {
    LumoraColorPalette const &palette = *view.palette;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << s_cardWidth << "\" height=\"" << s_cardHeight
        << "\" viewBox=\"0 0 " << s_cardWidth << ' ' << s_cardHeight << "\" class=\"card\">";
    svg << "<text x=\"0\" y=\"16\" class=\"id\">" << Escape(view.id) << "</text>";
    svg << "<text x=\"" << s_cardWidth << "\" y=\"16\" class=\"type\" text-anchor=\"end\">"
        << Escape(PaletteTypeWord(palette.GetType())) << "</text>";
    svg << "<text x=\"0\" y=\"34\" class=\"facts\">" << Escape(Facts(palette)) << "</text>";

    // Role and multi-ordinal badges run left to right from x 0 with 6 px between them.
    int badgeX = 0;
    auto addBadge = [&](std::string const &text, char const *kind) {
        svg << Badge(text, kind, badgeX, s_badgeY);
        badgeX += BadgeWidth(text) + 6;
    };
    if (!view.themeRoles.empty())
        addBadge("theme " + std::to_string(theme) + " default: " + Join(view.themeRoles), "default");
    if (!view.chosenRoles.empty())
        addBadge("chosen in preferences: " + Join(view.chosenRoles), "chosen");
    if (view.multiOrdinalPosition >= 0)
        addBadge("multi-ordinal " + std::to_string(view.multiOrdinalPosition + 1), "multi");
    if (view.markedRow >= 0) {
        VisionRow const &row = view.rows[static_cast<std::size_t>(view.markedRow)];
        // The indices are zero-based, matching the strip tooltips.
        std::string const text = "\u26A0 colours " + std::to_string(row.closest.first) + " and " +
                                 std::to_string(row.closest.second) + " differ by \u0394E " +
                                 Number(row.closest.deltaE) + " with " + row.lowerLabel;
        // Warnings are right-aligned so their right edge meets the card's edge, independent of
        // badgeX.
        svg << Badge(text, "warning", s_cardWidth - BadgeWidth(text), s_badgeY);
    }
    if (view.pairsUnchecked) {
        std::string const text = "closest pair not checked: over " + std::to_string(s_closestPairColourLimit) + " colours";
        svg << Badge(text, "warning", s_cardWidth - BadgeWidth(text), s_badgeY);
    }

    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        VisionRow const &row = view.rows[i];
        bool const main = i == 0;
        // Deficiency row i starts at 66 + 34 + (i - 1) * 21 + 5, so rows 1, 2 and 3 start at 105,
        // 126 and 147. The last row ends at 163, inside the 171 px card.
        int const y = main ? s_mainStripY
                           : s_mainStripY + s_mainStripHeight + static_cast<int>(i - 1) * (s_visionStripHeight + s_visionStripGap) +
                                 s_visionStripGap;
        int const height = main ? s_mainStripHeight : s_visionStripHeight;
        // +4 puts the 12 px label's baseline near the vertical middle of the strip.
        svg << "<text x=\"0\" y=\"" << y + height / 2 + 4 << "\" class=\"label\">" << row.label << "</text>";
        svg << Strip(row.colors, s_stripX, y, s_stripWidth, height);
        // Figures appear only on categorical rows that have a pair. tooClose excludes the main
        // row, so only deficiency figures can turn red.
        if (view.categorical && row.closest.first >= 0) {
            bool const tooClose = !main && row.closest.deltaE < MinimumDistinguishableDeltaE;
            svg << "<text x=\"" << s_cardWidth << "\" y=\"" << y + height / 2 + 4 << "\" text-anchor=\"end\" class=\"figure"
                << (tooClose ? " low" : "") << "\"><title>closest pair: colours " << row.closest.first << " and "
                << row.closest.second << "</title>\u0394E " << Number(row.closest.deltaE) << "</text>";
        }
        if (static_cast<int>(i) == view.markedRow) {
            int const n = static_cast<int>(row.colors.size());
            for (int index : {row.closest.first, row.closest.second}) {
                // Repeats Strip's integer edge formula so each outline matches its colour's
                // rectangle exactly. The outline is inset 1 px at each side and extends 2 px above
                // and below.
                int const left = s_stripX + index * s_stripWidth / n;
                int const right = s_stripX + (index + 1) * s_stripWidth / n;
                svg << "<rect x=\"" << left + 1 << "\" y=\"" << y - 2 << "\" width=\"" << right - left - 2
                    << "\" height=\"" << height + 4 << "\" class=\"pair\"/>";
            }
        }
    }
    svg << "</svg>";
    return svg.str();
}

// A palette already shown in full in an earlier list: its strip and a link.
std::string CompactCard(PaletteView const &view, std::string const &shownIn) {
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << s_cardWidth << "\" height=\"" << s_compactHeight
        << "\" viewBox=\"0 0 " << s_cardWidth << ' ' << s_compactHeight << "\" class=\"card compact\">";
    // The whole header line links to the anchor of the palette's first full card, and shownIn
    // names that card's section.
    svg << "<a href=\"#" << Anchor(view.id) << "\"><text x=\"0\" y=\"14\" class=\"id small\">" << Escape(view.id)
        << "</text><text x=\"" << s_cardWidth << "\" y=\"14\" class=\"type\" text-anchor=\"end\">details under "
        << Escape(shownIn) << " \u2191</text></a>";
    // Without row labels or figures, the strip spans the full card width.
    svg << Strip(view.palette->GetColors(), 0, 21, s_cardWidth, 20);
    svg << "</svg>";
    return svg.str();
}

// An SVG string plus its height, which SvgPage needs in order to size its panel.
struct Summary {
    std::string svg;
    int height = 0;
};

// Lays out the role defaults in two columns filled column by column, then a row of multi-ordinal
// strips, then four named colour chips. The height is computed first so the SVG can declare it.
Summary DefaultsSummary(ThemeDefaults const &defaults, int width) {
    constexpr int lineHeight = 24;
    constexpr int columnWidth = 640;
    constexpr int roleWidth = 210;
    constexpr int idWidth = 230;
    constexpr int miniStripWidth = 180;
    // roleRows is half the role count rounded up; for example, 5 roles give 3 rows, and role 3
    // lands at x 640, y 0.
    int const roleRows = static_cast<int>((defaults.roles.size() + 1) / 2);
    int const multiY = roleRows * lineHeight + 12;
    int const colorsY = multiY + 40;
    // With 3 role rows: multiY = 3 * 24 + 12 = 84, colorsY = 124, height = 154.
    int const height = colorsY + 30;

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" class=\"summary\">";
    for (std::size_t i = 0; i < defaults.roles.size(); ++i) {
        RoleDefault const &role = defaults.roles[i];
        int const x = static_cast<int>(i) / roleRows * columnWidth;
        int const y = static_cast<int>(i) % roleRows * lineHeight;
        std::string const id = PaletteId(*role.palette);
        svg << "<text x=\"" << x << "\" y=\"" << y + 15 << "\" class=\"label\">" << role.word << "</text>";
        svg << "<a href=\"#" << Anchor(id) << "\"><text x=\"" << x + roleWidth << "\" y=\"" << y + 15
            << "\" class=\"id small\">" << Escape(id) << (role.fromPreferences ? " (preferences)" : "")
            << "</text></a>";
        svg << Strip(role.palette->GetColors(), x + roleWidth + idWidth, y + 3, miniStripWidth, 16);
    }
    svg << "<text x=\"0\" y=\"" << multiY + 15 << "\" class=\"label\">multi-ordinal"
        << (defaults.multiOrdinalFromPreferences ? " (preferences)" : "") << "</text>";
    // Clamping to 1 keeps the division below defined when there are no multi-ordinal palettes; the
    // loop then draws nothing.
    int const multiCount = std::max<int>(1, static_cast<int>(defaults.multiOrdinal.size()));
    // With the summary width of 1296 and 4 palettes, each slot is (1296 - 210) / 4 = 271 px, and
    // each strip is 8 px narrower to leave a gap.
    int const multiWidth = (width - roleWidth) / multiCount;
    for (int i = 0; i < static_cast<int>(defaults.multiOrdinal.size()); ++i) {
        LumoraColorPalette const &palette = *defaults.multiOrdinal[static_cast<std::size_t>(i)];
        svg << "<a href=\"#" << Anchor(PaletteId(palette)) << "\"><title>" << Escape(PaletteId(palette)) << "</title>"
            << Strip(palette.GetColors(), roleWidth + i * multiWidth, multiY + 3, multiWidth - 8, 16) << "</a>";
    }
    struct NamedColor {
        char const *name;
        ColorObject color;
    } const colors[] = {{"diverging negative", defaults.divergingNegative},
                        {"diverging middle", defaults.divergingMiddle},
                        {"diverging positive", defaults.divergingPositive},
                        {"sequential base", defaults.sequentialBase}};
    int x = 0;
    // Chips sit 310 px apart. Each chip's fill uses the first seven characters of the colour text,
    // while its label shows the whole text.
    for (NamedColor const &named : colors) {
        std::string const hex = ColorText(named.color);
        svg << "<rect x=\"" << x << "\" y=\"" << colorsY << "\" width=\"22\" height=\"18\" fill=\"" << hex.substr(0, 7)
            << "\" class=\"chip\"/><text x=\"" << x + 30 << "\" y=\"" << colorsY + 14 << "\" class=\"label\">"
            << named.name << " <tspan class=\"hex\">" << hex << "</tspan></text>";
        x += 310;
    }
    svg << "</svg>";
    return {svg.str(), height};
}

// The classes used by the card, badge, strip and summary markup. Both the HTML page and the
// standalone SVG embed this text, so the two formats look the same.
char const *const s_style = R"(
  .page { font-family: "DejaVu Sans", "Helvetica Neue", Arial, sans-serif; color: #1d1d1f; }
  .id { font-family: "DejaVu Sans Mono", Menlo, Consolas, monospace; font-size: 15px; font-weight: bold; fill: #1d1d1f; }
  .id.small { font-size: 12px; font-weight: normal; fill: #1f4e8c; }
  .type { font-size: 11px; fill: #6b6b70; text-transform: uppercase; letter-spacing: 0.06em; }
  .facts { font-size: 12px; fill: #48484d; }
  .label { font-size: 12px; fill: #48484d; }
  .hex { font-family: "DejaVu Sans Mono", Menlo, Consolas, monospace; fill: #6b6b70; }
  .figure { font-size: 11px; fill: #6b6b70; font-family: "DejaVu Sans Mono", Menlo, Consolas, monospace; }
  .figure.low { fill: #b3261e; font-weight: bold; }
  .badge text { font-size: 11px; }
  .badge.default rect { fill: #dce9f8; } .badge.default text { fill: #1f4e8c; }
  .badge.chosen rect { fill: #dcf2df; } .badge.chosen text { fill: #1e6b2e; }
  .badge.multi rect { fill: #ece3f6; } .badge.multi text { fill: #5b3a86; }
  .badge.warning rect { fill: #fbe3e1; } .badge.warning text { fill: #b3261e; }
  .pair { fill: none; stroke: #1d1d1f; stroke-width: 2; }
  .frame { fill: none; stroke: rgba(0,0,0,.12); stroke-width: 1; }
  .empty { fill: #f3f3f5; stroke: #c8c8cc; stroke-dasharray: 4 3; }
  .chip { stroke: #c8c8cc; }
  .panel { fill: #ffffff; stroke: rgba(0,0,0,.06); }
  rect { shape-rendering: crispEdges; }
  a text:hover { text-decoration: underline; }
)";

// The page narrows with the window: two columns of cards where they fit, one
// below that, and every card scales down (its SVG keeps its viewBox).
std::string HtmlStyle() {
    // Every size is derived from the geometry constants, so the CSS grid matches the card drawing.
    std::string const cell = std::to_string(s_cellWidth) + "px";
    // Wider than a third of the page, so a wide window shows two columns, as the cards are drawn for.
    std::string const narrowestCell = std::to_string(s_cellWidth * 3 / 4) + "px";
    std::string const padding = std::to_string(s_panelPaddingY) + "px " + std::to_string(s_panelPaddingX) + "px";
    // main is capped at 2 * 652 + 24 = 1328 px. The grid auto-fits columns of at least min(100%,
    // 489 px), and each card SVG keeps its viewBox and shrinks to the cell.
    return R"(
  body { margin: 0; background: #f5f5f7; }
  main { max-width: )" + std::to_string(2 * s_cellWidth + s_columnGap) + R"(px; margin: 0 auto; padding: )" +
           std::to_string(s_pageMargin) + R"(px; }
  @media (max-width: 600px) { main { padding: 10px; } }
  h1 { font-size: 26px; margin: 0 0 6px; }
  h2 { font-size: 19px; margin: 34px 0 2px; padding-top: 10px; border-top: 1px solid #d2d2d7; }
  h3 { font-size: 14px; margin: 18px 0 8px; color: #48484d; font-weight: normal; }
  p.lead { margin: 0 0 14px; color: #48484d; font-size: 14px; line-height: 1.5; }
  p.about { margin: 0 0 12px; color: #6b6b70; font-size: 13px; }
  .grid { display: grid; grid-template-columns: repeat(auto-fit, minmax(min(100%, )" + narrowestCell +
           R"(), 1fr)); gap: )" + std::to_string(s_rowGap) + "px " + std::to_string(s_columnGap) + R"(px; }
  .grid > svg, svg.summary { background: #fff; border-radius: 8px; padding: )" + padding +
           R"(; box-shadow: 0 1px 2px rgba(0,0,0,.08); box-sizing: border-box; width: 100%; max-width: )" + cell +
           R"(; height: auto; }
  svg.summary { max-width: 100%; }
  .grid.compact { gap: 8px )" + std::to_string(s_columnGap) + R"(px; }
  .grid.compact > svg { padding: 8px )" + std::to_string(s_panelPaddingX) + R"(px; }
  nav { display: flex; flex-wrap: wrap; gap: 4px 14px; }
  nav a { color: #1f4e8c; font-size: 14px; }
)";
}

// anchor is both the heading's id and the navigation link target; title already includes the
// palette count.
struct Section {
    std::string anchor;
    std::string title;
    std::string about;
    std::vector<std::string> cards;   // full cards
    std::vector<std::string> compact; // palettes shown in full in an earlier section
};

// The content shared by HtmlPage and SvgPage, so both formats show the same sections, summary and
// cards.
struct Page {
    std::string title;
    std::string lead;
    std::string summaryTitle;
    Summary summary;
    std::vector<Section> sections;
};

// A fixed sentence for each list kind. All gets an empty string, and RenderGallery never makes a
// section for it.
char const *ListAbout(PaletteListKind kind) {
    switch (kind) {
    case PaletteListKind::Categorical:
        return "Offered for discrete categories: every type but ordered-diverging, without the not-categorical "
               "flags.";
    case PaletteListKind::Quantitative:
        return "Offered for continuous values: the ordered types, without the not-quantitative flags.";
    case PaletteListKind::Heatmap:
        return "Heatmap-flagged palettes first, then the other ordered palettes fit for quantities.";
    case PaletteListKind::Map:
        return "Ordered palettes for maps, except those flagged for both map roles.";
    case PaletteListKind::Custom:
        return "From the palettes document.";
    case PaletteListKind::All:
        break;
    }
    return "";
}

// Writes the head with HtmlStyle before s_style, then the navigation, the summary and each
// section. Card strings are inserted as they are, because their document-derived text was escaped
// when they were built.
std::string HtmlPage(Page const &page) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" << Escape(page.title)
         << "</title>\n<style>" << HtmlStyle() << s_style << "</style>\n</head>\n<body>\n<main class=\"page\">\n";
    html << "<h1>" << Escape(page.title) << "</h1>\n<p class=\"lead\">" << Escape(page.lead) << "</p>\n<nav>";
    for (Section const &section : page.sections)
        html << "<a href=\"#" << section.anchor << "\">" << Escape(section.title) << "</a>";
    html << "</nav>\n<h2>" << Escape(page.summaryTitle) << "</h2>\n" << page.summary.svg << '\n';
    for (Section const &section : page.sections) {
        html << "<h2 id=\"" << section.anchor << "\">" << Escape(section.title) << "</h2>\n<p class=\"about\">"
             << Escape(section.about) << "</p>\n";
        if (!section.cards.empty()) {
            html << "<div class=\"grid\">\n";
            for (std::string const &card : section.cards)
                html << card << '\n';
            html << "</div>\n";
        }
        if (!section.compact.empty()) {
            // The compact heading and grid appear only when the section repeats palettes shown
            // earlier.
            html << "<h3>Also in this list, shown in full above</h3>\n<div class=\"grid compact\">\n";
            for (std::string const &card : section.compact)
                html << card << '\n';
            html << "</div>\n";
        }
    }
    html << "</main>\n</body>\n</html>\n";
    return html.str();
}

// Splits text into lines of at most `columns` characters, at blanks.
std::vector<std::string> WrapLines(std::string const &text, std::size_t columns) {
    // Greedy wrapping on whitespace-separated words, so runs of blanks collapse. A word wider than
    // columns stands alone on its line, and text without words gives no lines. For example, at 10
    // columns, "aaaa bbbb cccc" becomes "aaaa bbbb" and "cccc", since 9 + 1 + 4 > 10.
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word) {
        if (!line.empty() && DisplayWidth(line) + 1 + DisplayWidth(word) > columns) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Positions the same cards in one standalone SVG document, each on a white
// panel as in the HTML page.
std::string SvgPage(Page const &page) {
    // 1328 + 2 * 24 = 1376 px wide; y tracks the running vertical position and ends as the page
    // height.
    constexpr int pageWidth = 2 * s_cellWidth + s_columnGap + 2 * s_pageMargin;
    // Characters of 13 px text that fit across the page.
    constexpr std::size_t leadColumns = 170;

    std::ostringstream body;
    int y = s_pageMargin;
    // Each line advances y by its font size plus 4 before it is drawn, and a block ends with 10 px
    // more. Empty text still adds spaceAbove + 10.
    auto text = [&](std::string const &content, char const *style, int size, int spaceAbove) {
        y += spaceAbove;
        for (std::string const &line : WrapLines(content, leadColumns)) {
            y += size + 4;
            body << "<text x=\"" << s_pageMargin << "\" y=\"" << y << "\" style=\"" << style << "\">" << Escape(line)
                 << "</text>\n";
        }
        y += 10;
    };
    // substr(4) drops the leading "<svg" of a card or summary, so x and y can be written in its
    // place. This relies on every such string starting with "<svg", which still holds after
    // RenderGallery inserts the id at position 4.
    auto panel = [&](std::string const &content, int x, int top, int width, int height) {
        body << "<rect x=\"" << x << "\" y=\"" << top << "\" width=\"" << width + 2 * s_panelPaddingX << "\" height=\""
             << height + 2 * s_panelPaddingY << "\" rx=\"8\" class=\"panel\"/>\n";
        // Nested <svg> elements take their place from x and y.
        body << "<svg x=\"" << x + s_panelPaddingX << "\" y=\"" << top + s_panelPaddingY << "\"" << content.substr(4)
             << '\n';
    };
    // Two columns: i % 2 picks the column and i / 2 the row. A full-card row is 171 + 28 + 16 =
    // 215 px tall, and y advances by the number of rows, rounded up; an empty list leaves y
    // unchanged.
    auto grid = [&](std::vector<std::string> const &cards, int height) {
        int const rowHeight = height + 2 * s_panelPaddingY + s_rowGap;
        for (std::size_t i = 0; i < cards.size(); ++i)
            panel(cards[i], s_pageMargin + static_cast<int>(i % 2) * (s_cellWidth + s_columnGap),
                  y + static_cast<int>(i / 2) * rowHeight, s_cardWidth, height);
        y += static_cast<int>((cards.size() + 1) / 2) * rowHeight;
    };

    text(page.title, "font-size:26px;font-weight:bold", 26, 0);
    text(page.lead, "font-size:13px;fill:#48484d", 13, 0);
    text(page.summaryTitle, "font-size:19px;font-weight:bold", 19, 18);
    panel(page.summary.svg, s_pageMargin, y, s_summaryWidth, page.summary.height);
    // The summary panel is laid out directly, so y must be advanced here by its padded height and
    // the row gap.
    y += page.summary.height + 2 * s_panelPaddingY + s_rowGap;
    for (Section const &section : page.sections) {
        // Wrapping the section in a group gives it the same id as its HTML heading.
        body << "<g id=\"" << section.anchor << "\">\n";
        text(section.title, "font-size:19px;font-weight:bold", 19, 24);
        text(section.about, "font-size:13px;fill:#6b6b70", 13, 0);
        grid(section.cards, s_cardHeight);
        if (!section.compact.empty()) {
            text("Also in this list, shown in full above", "font-size:14px;fill:#48484d", 14, 4);
            grid(section.compact, s_compactHeight);
        }
        body << "</g>\n";
    }
    y += s_pageMargin;

    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << pageWidth
        << "\" height=\"" << y << "\" viewBox=\"0 0 " << pageWidth << ' ' << y << "\" class=\"page\">\n<title>"
        << Escape(page.title) << "</title>\n<style>" << s_style << "</style>\n<rect width=\"100%\" height=\"100%\" "
        << "fill=\"#f5f5f7\"/>\n"
        << body.str() << "</svg>\n";
    return svg.str();
}

} // namespace

// Builds one view per palette with a progress display. It then annotates the views, fills the page
// text and the summary, adds the sections in the order of the lookup's lists followed by the
// unlisted palettes, and renders the requested format.
std::string RenderGallery(PaletteSession const &session, GalleryRequest const &request) {
    ColorPaletteLookup const &lookup = session.GetLookup();
    ThemeDefaults const defaults = GetThemeDefaults(session, request.theme);
    auto const all = lookup.GetLumoraPalettes();

    Progress progress("gallery", all.size());
    // Views are keyed by palette pointer. views.at throws std::out_of_range if a default or list
    // names a palette that is absent from the lookup's palettes.
    std::map<LumoraColorPalette const *, PaletteView> views;
    for (LumoraColorPalette const *palette : all) {
        views.emplace(palette, MakeView(*palette));
        progress.Advance();
    }
    for (RoleDefault const &role : defaults.roles) {
        PaletteView &view = views.at(role.palette);
        (role.fromPreferences ? view.chosenRoles : view.themeRoles).push_back(role.word);
    }
    for (std::size_t i = 0; i < defaults.multiOrdinal.size(); ++i)
        views.at(defaults.multiOrdinal[i]).multiOrdinalPosition = static_cast<int>(i);

    Page page;
    page.title = "lumstylemodel palette gallery";
    int categoricalCount = 0;
    int markedCount = 0;
    // These counts cover every palette, not only those in lists, and feed the lead sentence.
    for (auto const &[palette, view] : views) {
        categoricalCount += view.categorical ? 1 : 0;
        markedCount += view.markedRow >= 0 ? 1 : 0;
    }
    page.lead = std::to_string(all.size()) + " palettes, grouped by the lookup's lists, with the defaults of theme " +
                std::to_string(request.theme) +
                " marked. Under each strip: the same colours as seen with protanopia, deuteranopia and tritanopia "
                "(Machado, Oliveira and Fernandes 2009, full severity, in linear RGB). On categorical palettes (type "
                "regular) the figures give the smallest CIEDE2000 difference between two of the palette's colours; " +
                std::to_string(markedCount) + " of the " + std::to_string(categoricalCount) +
                " have a pair below " + Number(MinimumDistinguishableDeltaE, "%.0f") +
                " for some deficiency (marked \u26A0, the pair outlined).";
    page.summaryTitle = "Defaults of theme " + std::to_string(request.theme);
    page.summary = DefaultsSummary(defaults, s_summaryWidth);

    // Maps each palette to the title, without its count, of the section where it first appeared in
    // full. This is what makes each palette's full card and anchor unique.
    std::map<LumoraColorPalette const *, std::string> shownIn;
    auto addSection = [&](std::string anchor, std::string title, std::string about,
                          ColorPaletteLookup::PaletteList const &palettes) {
        // An empty list adds no section, so it also gets no navigation link.
        if (palettes.empty())
            return;
        Section section{std::move(anchor), title + " \u00B7 " + std::to_string(palettes.size()), std::move(about), {}, {}};
        for (LumoraColorPalette const *palette : palettes) {
            PaletteView const &view = views.at(palette);
            auto const shown = shownIn.find(palette);
            if (shown == shownIn.end()) {
                std::string card = Card(view, request.theme);
                // The first full card of a palette carries its anchor.
                card.insert(4, " id=\"" + Anchor(view.id) + "\"");
                section.cards.push_back(std::move(card));
                shownIn.emplace(palette, title);
            } else {
                section.compact.push_back(CompactCard(view, shown->second));
            }
        }
        page.sections.push_back(std::move(section));
    };
    for (PaletteListInfo const &list : GetPaletteLists()) {
        // The All list is skipped; palettes that no other list offers are gathered below in lookup
        // order.
        if (list.kind != PaletteListKind::All)
            addSection(std::string("list-") + list.word, list.title, ListAbout(list.kind),
                       GetPaletteList(lookup, list.kind));
    }
    ColorPaletteLookup::PaletteList unlisted;
    for (LumoraColorPalette const *palette : all) {
        if (shownIn.find(palette) == shownIn.end())
            unlisted.push_back(palette);
    }
    addSection("list-none", "In no list", "Reached only by identifier: no list of the lookup offers them.", unlisted);

    // Any format other than Svg renders HTML.
    return request.format == GalleryFormat::Svg ? SvgPage(page) : HtmlPage(page);
}

} // namespace lumstyle
