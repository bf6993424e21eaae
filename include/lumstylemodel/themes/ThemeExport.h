// A style sheet's look handed to the tools people already draw with: a
// Vega-Lite config (also an Altair theme), a matplotlib style with its
// colormaps, and CSS custom properties.
//
//   using namespace lumstylemodel::themes;
//   ThemeSheet const sheet = LoadThemeSheet(&documentText, "light.styles.json", &lookup);
//   ThemeExport const config = ExportTheme(MakeThemeSource(sheet, lookup), ExportTarget::VegaLite);
//   config.text;                          // {"config": ...} as JSON
//   for (ExportedKey const &key : config.keys) ...        // "axisX.labelFontSize" and its query
//   for (NotExported const &rest : config.notExported) ... // what Vega-Lite cannot say
//
// Every exported value is the answer to a query in the chart's property
// vocabulary (lumstylemodel/chart/ChartProperties.h), asked with the same
// selectors the chart asks, but without fields: a theme is global, so rules
// that name fields cannot go into it and are listed as not exported. A part
// without a rule exports the chart's own default (MakePlainChartStyle), so the
// other tool draws what `lumstyle chart` draws.
//
// Palettes: five roles, each from the rule or the theme default the chart
// itself would use (see ThemePalette). Listed palettes (categories, ordinal
// steps) export their colours; continuous ones (ramp, heatmap, diverging)
// export s_continuousSamples colours sampled with
// LumoraColorPalette::GetColorNormalized at i / (s_continuousSamples - 1), so
// any tool that samples them at those positions gets exactly our colours.
//
// Sizes: our pixels are matplotlib's points (one to one), so a matplotlib SVG
// carries the same numbers as ours.
#pragma once

#include <lumstylemodel/themes/Export.h>

#include <lumstylemodel/chart/ChartProperties.h>
#include <lumstylemodel/chart/ChartSheet.h>

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/PaletteDeclarations.h>
#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/RefCnt.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::themes {

enum class ExportTarget : std::uint8_t { VegaLite, Matplotlib, Css };

// "vega-lite", "matplotlib", "css".
LUMSTYLEMODEL_THEMES_API std::string_view ExportTargetWord(ExportTarget target);
LUMSTYLEMODEL_THEMES_API std::optional<ExportTarget> ExportTargetFromWord(std::string_view word);
LUMSTYLEMODEL_THEMES_API std::span<ExportTarget const> GetExportTargets();

// What a theme is made of. The sheet and the lookup must outlive the call;
// the lookup holds the catalog, custom palettes and (through its preference
// provider) the user's palette choices.
struct ThemeSource {
    StyleSheet const *sheet = nullptr;
    chart::PropertyBinding binding{};
    ColorPaletteLookup const *palettes = nullptr;
    StyleTheme theme = StyleTheme4;
    // Rules of the layers from this one on (the chart's default sheet under
    // a document) are not listed as not exported: the user did not write them.
    std::size_t listedLayers = static_cast<std::size_t>(-1);
};

// The query that gave a value, and its answer.
struct ValueOrigin {
    std::string part; // "x tick labels"
    StyleContext query{StyleElement(0)};
    chart::ChartProperty property = chart::ChartProperty::Background;
    // The winner; null when no rule applies (the chart's default is used).
    RefCntPtr<Attribute const> rule;
    // Where the winner sits in the sheet.
    std::optional<StyleRulePosition> position;
    // The winner is an encoding where the chart takes a value: passed over.
    bool ruleIgnored = false;
};

enum class PaletteRole : std::uint8_t { Category, Ordinal, Heatmap, Ramp, Diverging };
inline constexpr std::size_t s_paletteRoleCount = 5;
inline constexpr std::size_t s_continuousSamples = 256;

// "category", "ordinal", "heatmap", "ramp", "diverging" (Vega-Lite's names).
LUMSTYLEMODEL_THEMES_API std::string_view PaletteRoleWord(PaletteRole role);

// The palette of one role.
//   category   the marks' palette-color encoding for a nominal field with no
//              field named, else the theme's default nominal palette
//   ordinal    the theme's default ordinal palette
//   heatmap    the theme's default area ramp (interpolated-positive-area)
//   ramp       the marks' interpolated-color encoding for a quantitative
//              field with no field named, else the theme's default ramp
//   diverging  the theme's default diverging ramp
// A user's choice in the preferences replaces a theme default.
struct ThemePalette {
    PaletteRole role = PaletteRole::Category;
    std::string paletteId;
    std::string paletteName;
    // Listed: the palette's colours. Continuous: s_continuousSamples samples.
    bool continuous = false;
    std::vector<ColorObject> colors;
    // The palette's own colours (the stops of a CSS gradient).
    std::vector<ColorObject> stops;
    // Where the palette came from, as text: "rule", "preference
    // color.palette.small" or "theme 4 default small-nominal".
    std::string source;
    std::optional<ValueOrigin> rule;
};

// One key of the exported document.
struct ExportedKey {
    std::string key;   // "axisX.labelFontSize", "xtick.labelsize", "--lum-x-tick-labels-font-size"
    std::string value; // as written
    // The queries the value comes from (a dash pattern needs the pattern and
    // the width); empty for palette keys, which name `palette`.
    std::vector<ValueOrigin> origins;
    std::optional<PaletteRole> palette;
};

// A property a rule sets that the target cannot express.
struct NotExported {
    std::string what;   // "view border-color"
    std::string reason; // "Vega-Lite has no border around the whole chart"
    ValueOrigin origin;
};

struct ThemeExport {
    ExportTarget target = ExportTarget::VegaLite;
    // The document: Vega-Lite {"config": ...} JSON, matplotlib style (.mplstyle)
    // text, or a CSS rule.
    std::string text;
    std::vector<ExportedKey> keys;
    std::vector<NotExported> notExported;
    std::vector<ThemePalette> palettes;
};

// Raised for a source without a sheet or a palette lookup, or a palette a
// rule names that the lookup does not have.
class LUMSTYLEMODEL_THEMES_API ThemeExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resolves the theme and writes it for the target.
LUMSTYLEMODEL_THEMES_API ThemeExport ExportTheme(ThemeSource const &source, ExportTarget target);

// The palettes of the theme, one per role in role order.
LUMSTYLEMODEL_THEMES_API std::vector<ThemePalette> ResolveThemePalettes(ThemeSource const &source);

// Python that builds and registers every palette as a matplotlib colormap
// ("lum_category", "lum_ramp", ...): a ListedColormap for listed palettes, a
// LinearSegmentedColormap of the exact samples (N = s_continuousSamples) for
// continuous ones; the ramp becomes image.cmap.
LUMSTYLEMODEL_THEMES_API std::string WriteMatplotlibColormaps(std::span<ThemePalette const> palettes);

// The chart's properties bound to the numbers a style sheet document names
// (a document that names none keeps the chart's own numbers; one that names
// some leaves the others unbound, and they are never asked).
LUMSTYLEMODEL_THEMES_API chart::PropertyBinding BindChartProperties(io::PropertyVocabulary const &vocabulary);

// A style sheet document read as the chart reads it: its layers over the
// chart's default sheet (chart::LoadChartSheet), so the theme is what
// `lumstyle chart` draws. Null document: the default sheet alone. The
// document's own palettes go into `palettes`. Raises io::StyleDocumentError
// naming the document and the place.
using ThemeSheet = chart::ChartSheet;
LUMSTYLEMODEL_THEMES_API ThemeSheet LoadThemeSheet(std::string const *document, std::string_view documentName,
                                                   ColorPaletteLookup *palettes);
// The source of a loaded sheet: only the document's own rules are listed as
// not exported.
LUMSTYLEMODEL_THEMES_API ThemeSource MakeThemeSource(ThemeSheet const &sheet, ColorPaletteLookup const &palettes,
                                                     StyleTheme theme = StyleTheme4);

} // namespace lumstylemodel::themes
