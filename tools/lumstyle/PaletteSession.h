// The palettes the commands look at: the built-in catalog plus the custom
// palettes of a palettes file, with the user's choices from a preferences
// file; and the words the tool shows for palette types, flags, lists and
// default roles.
//
//   lumstyle::PaletteSession session({});
//   LumoraColorPalette const &blue = session.FindPalette("blue_10_0");   // raises on an unknown id
//   auto defaults = lumstyle::GetThemeDefaults(session, StyleTheme4);
#pragma once

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/PaletteDeclarations.h>
#include <lumstylemodel/foundation/Preferences.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lumstyle {

struct PaletteSources {
    std::string palettesFile;    // custom palettes; empty for none
    std::string preferencesFile; // the user's palette choices; empty for none
};

// Adds --palettes FILE and --prefs FILE to a command.
void AddPaletteSourceOptions(CLI::App *command, PaletteSources &sources, bool withPreferences = true);
// Adds --theme N (0 to 5, default 4).
void AddThemeOption(CLI::App *command, int &theme);

class PaletteSession {
public:
    // Reads the files of `sources`; a missing or malformed file raises
    // ToolError (bad input) naming the file and the place.
    explicit PaletteSession(PaletteSources const &sources);
    ~PaletteSession();
    PaletteSession(PaletteSession const &) = delete;
    PaletteSession &operator=(PaletteSession const &) = delete;

    ColorPaletteLookup const &GetLookup() const { return *m_lookup; }
    // For palettes of other documents (a style sheet's own palettes).
    ColorPaletteLookup &GetMutableLookup() { return *m_lookup; }
    // The palette with this identifier; an unknown one raises ToolError (bad input).
    LumoraColorPalette const &FindPalette(std::string const &id) const;

private:
    RefCntPtr<IPreferences> m_previousPreferences;
    RefCntPtr<InMemoryPreferences> m_preferences;
    std::unique_ptr<ColorPaletteLookup> m_lookup;
};

// The lists of ColorPaletteLookup by purpose.
enum class PaletteListKind { All, Custom, Categorical, Quantitative, Heatmap, Map };
struct PaletteListInfo {
    PaletteListKind kind;
    char const *word;  // "categorical"
    char const *title; // "Categorical"
};
std::vector<PaletteListInfo> const &GetPaletteLists();
ColorPaletteLookup::PaletteList GetPaletteList(ColorPaletteLookup const &lookup, PaletteListKind kind);

// "regular", "ordered-diverging", "ordered-sequential" (the stored words), or
// the number of a type without a word.
std::string PaletteTypeWord(ColorPaletteType type);
// "0x078", for --json.
std::string FlagsHex(int flags);
// The names of the flag bits that are set ("custom", "heatmap", ...); a bit
// without a name as its hex value ("0x400").
std::vector<std::string> FlagNames(int flags);
// The names joined ("map-pair-a, map-pair-b"), or "none".
std::string FlagsText(int flags);
std::string PaletteName(LumoraColorPalette const &palette);
std::string PaletteId(LumoraColorPalette const &palette);

// The palette as JSON: id, name, type, flags, flag names and colours.
nlohmann::json PaletteJson(LumoraColorPalette const &palette);
nlohmann::json ColorsJson(std::vector<ColorObject> const &colors);

// What a theme gives each default role, and whether the user's choice or the
// theme decided.
struct RoleDefault {
    DefaultPaletteType role;
    std::string word;          // "small-nominal"
    std::string preferenceKey; // "color.palette.small"
    LumoraColorPalette const *palette = nullptr;
    bool fromPreferences = false;
};
struct ThemeDefaults {
    StyleTheme theme = StyleTheme4;
    std::vector<RoleDefault> roles; // in role order, 0 to 11
    ColorPaletteLookup::PaletteList multiOrdinal;
    bool multiOrdinalFromPreferences = false;
    ColorObject divergingNegative;
    ColorObject divergingMiddle;
    ColorObject divergingPositive;
    ColorObject sequentialBase;
};
ThemeDefaults GetThemeDefaults(PaletteSession const &session, StyleTheme theme);
// The defaults as the defaults command prints them: roles, the multi-ordinal
// list and the default colours, with colour strips when `color`.
void PrintDefaults(std::ostream &out, ThemeDefaults const &defaults, int theme, bool color);
// The preference key of the multi-ordinal list.
inline constexpr char MultiOrdinalPreferenceKey[] = "color.palette.multiordinals";

} // namespace lumstyle
