// The palette registry: the built-in catalog plus custom palettes, found by
// identifier and flags, listed by purpose, and resolved as per-theme defaults.
//
//   ColorPaletteLookup lookup(std::make_unique<SimpleColorPalettePreferenceProvider>());
//   LumoraColorPalette const* ramp = lookup.GetPalette(ColorPaletteID(u"blue_10_0"), 0);
//   LumoraColorPalette const* nominal = lookup.GetDefaultNominalPalette(12, StyleTheme4);
//   ColorObject middle = lookup.GetDefaultDivergingMiddleColor(StyleTheme1);
//
// Pointers to built-in palettes stay valid until the process ends; pointers to
// custom palettes until that palette is removed or the lookup is destroyed.
// The built-in catalog and default tables are shared by every lookup, built
// once on first use from any thread; a lookup itself has no lock, so a change
// to it must not overlap any other use of it.
#pragma once

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/PaletteDeclarations.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The role of a default palette.
enum DefaultPaletteType : std::int32_t {
    SmallNominal = 0,
    LargeNominal = 1,
    Ordinal = 2,
    InterpolatedPositive = 3,
    InterpolatedNegative = 4,
    InterpolatedDiverging = 5,
    InterpolatedPositiveLight = 6,
    InterpolatedNegativeLight = 7,
    InterpolatedDivergingLight = 8,
    InterpolatedPositiveArea = 9,
    InterpolatedNegativeArea = 10,
    InterpolatedDivergingArea = 11,
};

// Where the user's palette choices come from. An identifier that names no
// palette (the empty one included) leaves the theme's default in force.
class LUMSTYLEMODEL_API IColorPalettePreferenceProvider {
public:
    virtual ~IColorPalettePreferenceProvider();
    virtual ColorPaletteID GetId(DefaultPaletteType role) const = 0;
    virtual std::vector<ColorPaletteID> GetMultiOrdinalIDs() const = 0;
};

class LUMSTYLEMODEL_API ColorPaletteLookup {
public:
    using PaletteList = std::vector<LumoraColorPalette const *>;

    // The provider may be empty: then only the themes' defaults apply.
    explicit ColorPaletteLookup(std::unique_ptr<IColorPalettePreferenceProvider const> &&provider);
    ~ColorPaletteLookup();
    ColorPaletteLookup(ColorPaletteLookup const &) = delete;
    ColorPaletteLookup &operator=(ColorPaletteLookup const &) = delete;

    // Takes the palette and marks it custom (flag 0x001), unless a palette
    // with its identifier exists or its identifier is empty (an empty choice
    // must leave the theme's default in force): then `palette` is left with
    // the caller. A null palette is ignored.
    void AddCustomColorPalette(std::unique_ptr<LumoraColorPalette> &&palette);
    // Destroys the custom palettes with this identifier; built-in ones stay.
    void RemoveCustomPalette(ColorPaletteID const &id);
    // The theme that stands for StyleThemeCustom.
    void SetCustomThemeBaseTheme(StyleTheme theme) { m_customThemeBaseTheme = theme; }

    // The palette with this identifier whose flags include every bit of
    // requiredFlags; null when there is none.
    [[nodiscard]] LumoraColorPalette const *GetPalette(ColorPaletteID const &id, int requiredFlags) const;
    bool HasPalette(ColorPaletteID const &id) const { return GetPalette(id, 0) != nullptr; }

    // Every list gives built-in palettes in catalog order, then custom ones
    // in the order they were added.
    PaletteList GetLumoraPalettes() const;
    PaletteList GetCustomPalettes() const;
    PaletteList GetCategoricalPalettes() const;
    PaletteList GetQuantitativePalettes() const;
    // Palettes flagged 0x100 first, then the other non-categorical ones.
    PaletteList GetHeatmapPalettes() const;
    PaletteList GetMapPalettes() const;
    // Palettes of another type than `type` with none of the bits of `mask`.
    PaletteList GetPalettesFilteredOutBy(ColorPaletteType type, int mask) const;
    PaletteList GetPalettesFilteredOutByTypes(std::vector<ColorPaletteType> const &types, int mask) const;

    // Defaults are never null: the user's choice when it names a palette,
    // else the theme's. A theme without defaults (a custom theme whose base
    // is itself custom) raises LogicException "palette".
    LumoraColorPalette const *GetDefaultNominalPalette(int count, StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultLargeNominalPalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultOrdinalPalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultInterpolatedPositivePalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultInterpolatedNegativePalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultInterpolatedDivergingPalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultInterpolatedPositiveLightPalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultInterpolatedNegativeLightPalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultInterpolatedDivergingLightPalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultInterpolatedPositiveAreaPalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultInterpolatedNegativeAreaPalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultInterpolatedDivergingAreaPalette(StyleTheme theme) const;
    // The user's multi-ordinal palettes that exist, else the theme's list
    // (empty for a theme without one).
    PaletteList GetDefaultMultiOrdinalPalettes(StyleTheme theme) const;

    ColorObject GetDefaultDivergingPositiveColor(StyleTheme theme) const;
    ColorObject GetDefaultDivergingNegativeColor(StyleTheme theme) const;
    // The middle colour; the upper of the two middle ones for an even count.
    ColorObject GetDefaultDivergingMiddleColor(StyleTheme theme) const;
    ColorObject GetDefaultSequentialBaseColor(StyleTheme theme) const;

    // The provider's choice for the role; empty without a provider.
    ColorPaletteID GetColorPaletteAssignment(DefaultPaletteType role) const;

private:
    LumoraColorPalette const *GetDefaultSmallNominalPalette(StyleTheme theme) const;
    LumoraColorPalette const *GetDefaultPalette(StyleTheme theme, DefaultPaletteType role) const;
    ColorPaletteID GetDefaultPaletteID(StyleTheme theme, DefaultPaletteType role) const;
    void ValidateStyleTheme(StyleTheme &theme) const;
    template <class Visit>
    void ForEachPalette(Visit &&visit) const;
    static void CreateLumoraPalettes();

    std::unique_ptr<IColorPalettePreferenceProvider const> m_preferenceProvider;
    // In the order they were added; m_customById indexes the same palettes
    // by identifier, so adding N palettes checks each name in constant time.
    std::vector<std::unique_ptr<LumoraColorPalette>> m_customPalettes;
    std::unordered_map<TString, LumoraColorPalette const *> m_customById;
    StyleTheme m_customThemeBaseTheme = StyleThemeNone;
};
