/*
 * Builds the palette lookup and an in-memory preferences object from the optional palettes and
 * preferences documents, and puts those preferences into the session context for as long as a
 * PaletteSession lives. The destructor restores whatever preferences were there before. Any query
 * that should see document palettes or choices must therefore run while the session is in scope.
 * The free functions turn palettes, types and flag bits into the words and JSON the commands
 * print. GetThemeDefaults asks the session's lookup for each role's palette under a theme, and
 * records whether a preference or the theme chose it.
 */
#include "tools/lumstyle/PaletteSession.h"

#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/Text.h"
#include "tools/lumstyle/Tool.h"

#include <lumstylemodel/ColorPalettePreferences.h>
#include <lumstylemodel/StylesEnumEncoding.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <cstdio>

namespace lumstyle {

// Each path option refuses an empty value. An empty string in `sources` therefore means the option
// was not given, which is how the PaletteSession constructor decides whether to read a document.
// --prefs exists only when `withPreferences` is true.
void AddPaletteSourceOptions(CLI::App *command, PaletteSources &sources, bool withPreferences) {
    command->add_option("--palettes", sources.palettesFile, "Custom palettes from this palettes document (JSON)")
        ->option_text("FILE")
        ->check(RefuseEmpty);
    if (withPreferences)
        command->add_option("--prefs", sources.preferencesFile, "The user's palette choices from this preferences "
                                                                "document (JSON)")
            ->option_text("FILE")
        ->check(RefuseEmpty);
}

// The accepted range runs from StyleThemeNone to StyleThemeCustom as integers. Any value in that
// range reaches GetThemeDefaults unchanged, and the lookup calls decide how 0 and 5 map to a base
// theme.
void AddThemeOption(CLI::App *command, int &theme) {
    command
        ->add_option("--theme", theme,
                     "Style theme, 0 to 5 (default 4): 1, 2 and 3 share one set of defaults, 4 has the other, "
                     "0 (none chosen) reads as 4, and 5 (custom) as its base theme, 4 here")
        ->check(CLI::Range(static_cast<int>(StyleThemeNone), static_cast<int>(StyleThemeCustom)))
        ->option_text("N");
}

// Any StyleDocumentError from reading or loading either document becomes a bad-input failure
// carrying the error's text. The preferences are tied to the lookup only after both documents are
// in. The previous context preferences are saved before being replaced, so the destructor can put
// them back.
PaletteSession::PaletteSession(PaletteSources const &sources) {
    m_preferences = MakeRefCnt<InMemoryPreferences>();
    m_lookup = std::make_unique<ColorPaletteLookup>(std::make_unique<SimpleColorPalettePreferenceProvider>());
    try {
        // Palettes first: the preferences may choose custom palettes.
        if (!sources.palettesFile.empty())
            lumstylemodel::io::LoadPaletteDocument(*m_lookup, lumstylemodel::io::ReadDocumentFile(sources.palettesFile),
                                                   sources.palettesFile);
        if (!sources.preferencesFile.empty())
            lumstylemodel::io::LoadPreferenceDocument(
                *m_preferences, lumstylemodel::io::ReadDocumentFile(sources.preferencesFile), sources.preferencesFile);
    } catch (lumstylemodel::io::StyleDocumentError const &error) {
        FailBadInput(error.what());
    }
    m_preferences->SetColorPaletteLookup(m_lookup.get());
    m_previousPreferences = SessionContext::Get().GetIPreferences();
    SessionContext::Get().SetIPreferences(m_preferences);
}

// Runs in reverse order to the constructor. m_preferences is reference counted, so its pointer to
// the lookup is cleared here, because that lookup is owned by this session and goes away with it.
PaletteSession::~PaletteSession() {
    SessionContext::Get().SetIPreferences(m_previousPreferences);
    m_preferences->SetColorPaletteLookup(nullptr);
}

// The function has no return after FailBadInput, so it relies on FailBadInput not returning. On a
// miss it gathers every palette id from the lookup, so the message can suggest the closest one
// through DidYouMean.
LumoraColorPalette const &PaletteSession::FindPalette(std::string const &id) const {
    if (LumoraColorPalette const *palette = m_lookup->GetPalette(ColorPaletteID(TString::FromUtf8(id)), 0))
        return *palette;
    std::vector<std::string> ids;
    for (LumoraColorPalette const *palette : m_lookup->GetLumoraPalettes())
        ids.push_back(PaletteId(*palette));
    FailBadInput("unknown palette " + Quoted(id) + DidYouMean(id, ids) + "; 'lumstyle palettes' lists them");
}

// The order here is the order of the --kind choices in the help text. Each `word` is what --kind
// accepts and what RunPalettes matches, and each `kind` picks the lookup list in GetPaletteList.
std::vector<PaletteListInfo> const &GetPaletteLists() {
    static std::vector<PaletteListInfo> const s_lists = {
        {PaletteListKind::All, "all", "All palettes"},
        {PaletteListKind::Custom, "custom", "Custom"},
        {PaletteListKind::Categorical, "categorical", "Categorical"},
        {PaletteListKind::Quantitative, "quantitative", "Quantitative"},
        {PaletteListKind::Heatmap, "heatmap", "Heatmap"},
        {PaletteListKind::Map, "map", "Map"},
    };
    return s_lists;
}

// Every PaletteListKind has a case. The empty list after the switch is reached only by a value
// outside the enumeration.
ColorPaletteLookup::PaletteList GetPaletteList(ColorPaletteLookup const &lookup, PaletteListKind kind) {
    switch (kind) {
    case PaletteListKind::All:
        return lookup.GetLumoraPalettes();
    case PaletteListKind::Custom:
        return lookup.GetCustomPalettes();
    case PaletteListKind::Categorical:
        return lookup.GetCategoricalPalettes();
    case PaletteListKind::Quantitative:
        return lookup.GetQuantitativePalettes();
    case PaletteListKind::Heatmap:
        return lookup.GetHeatmapPalettes();
    case PaletteListKind::Map:
        return lookup.GetMapPalettes();
    }
    return {};
}

// The encoding table is built once, on first call. A type with no word falls back to its number in
// decimal, so an unencodable type prints as digits instead of failing.
std::string PaletteTypeWord(ColorPaletteType type) {
    static PaletteTypeEncodings const s_words;
    try {
        return s_words.Encode(type).ToUtf8();
    } catch (XMLEnumEncodingException const &) {
        return std::to_string(static_cast<int>(type));
    }
}

std::string FlagsHex(int flags) {
    char text[16];
    // At least three upper-case hex digits: 0x5 gives "0x005" and 0x1A00 gives "0x1A00". Sixteen
    // bytes hold "0x", eight digits and the terminator.
    std::snprintf(text, sizeof text, "0x%03X", static_cast<unsigned>(flags));
    return text;
}

// Names come out in table order, not bit order. Bits the table does not name follow, each as its
// own hex value, lowest first. The second loop stops as soon as no unnamed bit is left, so flags
// with no leftover bits skip it entirely.
std::vector<std::string> FlagNames(int flags) {
    struct Bit {
        int bit;
        char const *name;
    };
    static Bit const s_bits[] = {
        {LumoraColorPalette::sm_flagCustom, "custom"},
        {LumoraColorPalette::sm_flagNotQuantitative, "not-quantitative"},
        {LumoraColorPalette::sm_flagNotCategorical, "not-categorical"},
        {LumoraColorPalette::sm_flagListPairA, "list-pair-a"},
        {LumoraColorPalette::sm_flagListPairB, "list-pair-b"},
        {LumoraColorPalette::sm_flagMapPairA, "map-pair-a"},
        {LumoraColorPalette::sm_flagMapPairB, "map-pair-b"},
        {LumoraColorPalette::sm_flagNotCategoricalOrQuantitative, "not-categorical-or-quantitative"},
        {LumoraColorPalette::sm_flagHeatmap, "heatmap"},
    };
    std::vector<std::string> names;
    int unnamed = flags;
    for (Bit const &bit : s_bits) {
        if ((flags & bit.bit) != 0)
            names.emplace_back(bit.name);
        // The bit is cleared whether or not it was set. Afterwards `unnamed` holds only the bits
        // outside the table.
        unnamed &= ~bit.bit;
    }
    for (int bit = 1; unnamed != 0; bit <<= 1) {
        if ((unnamed & bit) != 0) {
            names.push_back(FlagsHex(bit));
            unnamed &= ~bit;
        }
    }
    return names;
}

std::string FlagsText(int flags) {
    std::string text;
    for (std::string const &name : FlagNames(flags))
        text += (text.empty() ? "" : ", ") + name;
    // Zero flags, or any value that yields no names, read as "none" rather than an empty cell.
    return text.empty() ? "none" : text;
}

std::string PaletteName(LumoraColorPalette const &palette) { return palette.GetPaletteName().ToUtf8(); }

std::string PaletteId(LumoraColorPalette const &palette) { return palette.GetPaletteId().AsString().ToUtf8(); }

nlohmann::json ColorsJson(std::vector<ColorObject> const &colors) {
    nlohmann::json list = nlohmann::json::array();
    for (ColorObject const &color : colors)
        list.push_back(ColorText(color));
    return list;
}

// The flags appear three ways: as the integer, as FlagsHex text and as the FlagNames list.
// Consumers can match on whichever suits them.
nlohmann::json PaletteJson(LumoraColorPalette const &palette) {
    return {
        {"id", PaletteId(palette)},
        {"name", PaletteName(palette)},
        {"type", PaletteTypeWord(palette.GetType())},
        {"flags", palette.GetFlags()},
        {"flags_hex", FlagsHex(palette.GetFlags())},
        {"flag_names", FlagNames(palette.GetFlags())},
        {"colors", ColorsJson(palette.GetColors())},
    };
}

namespace {

struct RoleWord {
    DefaultPaletteType role;
    char const *word;
};

// The order of this table is the order of the role rows in both the JSON and the text output of
// 'defaults'.
constexpr RoleWord s_roleWords[] = {
    {SmallNominal, "small-nominal"},
    {LargeNominal, "large-nominal"},
    {Ordinal, "ordinal"},
    {InterpolatedPositive, "interpolated-positive"},
    {InterpolatedNegative, "interpolated-negative"},
    {InterpolatedDiverging, "interpolated-diverging"},
    {InterpolatedPositiveLight, "interpolated-positive-light"},
    {InterpolatedNegativeLight, "interpolated-negative-light"},
    {InterpolatedDivergingLight, "interpolated-diverging-light"},
    {InterpolatedPositiveArea, "interpolated-positive-area"},
    {InterpolatedNegativeArea, "interpolated-negative-area"},
    {InterpolatedDivergingArea, "interpolated-diverging-area"},
};

// Each role maps to one lookup getter. nullptr is returned only for a role missing from the
// switch.
LumoraColorPalette const *DefaultPaletteOfRole(ColorPaletteLookup const &lookup, DefaultPaletteType role,
                                               StyleTheme theme) {
    switch (role) {
    case SmallNominal:
        // A count of 0 never exceeds the small palette's size, so the small palette answers.
        return lookup.GetDefaultNominalPalette(0, theme);
    case LargeNominal:
        return lookup.GetDefaultLargeNominalPalette(theme);
    case Ordinal:
        return lookup.GetDefaultOrdinalPalette(theme);
    case InterpolatedPositive:
        return lookup.GetDefaultInterpolatedPositivePalette(theme);
    case InterpolatedNegative:
        return lookup.GetDefaultInterpolatedNegativePalette(theme);
    case InterpolatedDiverging:
        return lookup.GetDefaultInterpolatedDivergingPalette(theme);
    case InterpolatedPositiveLight:
        return lookup.GetDefaultInterpolatedPositiveLightPalette(theme);
    case InterpolatedNegativeLight:
        return lookup.GetDefaultInterpolatedNegativeLightPalette(theme);
    case InterpolatedDivergingLight:
        return lookup.GetDefaultInterpolatedDivergingLightPalette(theme);
    case InterpolatedPositiveArea:
        return lookup.GetDefaultInterpolatedPositiveAreaPalette(theme);
    case InterpolatedNegativeArea:
        return lookup.GetDefaultInterpolatedNegativeAreaPalette(theme);
    case InterpolatedDivergingArea:
        return lookup.GetDefaultInterpolatedDivergingAreaPalette(theme);
    }
    return nullptr;
}

} // namespace

// A role counts as chosen by preferences only when its assignment is non-empty and names a palette
// the lookup has. An identifier naming no palette thus reports "theme", matching what the lookup
// falls back to. `keys.at` throws for a role with no preference key. The multi-ordinal list counts
// as from preferences when any one of its ids is a known palette.
ThemeDefaults GetThemeDefaults(PaletteSession const &session, StyleTheme theme) {
    ColorPaletteLookup const &lookup = session.GetLookup();
    auto const &keys = SimpleColorPalettePreferenceProvider::GetDefaultPaletteKeys();
    ThemeDefaults defaults;
    defaults.theme = theme;
    for (RoleWord const &role : s_roleWords) {
        ColorPaletteID const chosen = lookup.GetColorPaletteAssignment(role.role);
        defaults.roles.push_back(RoleDefault{
            .role = role.role,
            .word = role.word,
            .preferenceKey = keys.at(role.role).ToUtf8(),
            .palette = DefaultPaletteOfRole(lookup, role.role, theme),
            .fromPreferences = !chosen.IsEmpty() && lookup.HasPalette(chosen),
        });
    }
    defaults.multiOrdinal = lookup.GetDefaultMultiOrdinalPalettes(theme);
    for (ColorPaletteID const &id : SimpleColorPalettePreferenceProvider().GetMultiOrdinalIDs()) {
        if (lookup.HasPalette(id))
            defaults.multiOrdinalFromPreferences = true;
    }
    defaults.divergingNegative = lookup.GetDefaultDivergingNegativeColor(theme);
    defaults.divergingMiddle = lookup.GetDefaultDivergingMiddleColor(theme);
    defaults.divergingPositive = lookup.GetDefaultDivergingPositiveColor(theme);
    defaults.sequentialBase = lookup.GetDefaultSequentialBaseColor(theme);
    return defaults;
}

} // namespace lumstyle
