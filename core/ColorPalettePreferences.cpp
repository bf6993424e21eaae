/*
 * Maps palette roles and palette types to palette identifiers held in the preference store.
 * SimpleColorPalettePreferenceProvider looks a DefaultPaletteType up in a fixed table of
 * preference keys and returns the string stored under that key. It also splits one semicolon list
 * into multi-ordinal identifiers. ColorPaletteTypeUtils groups the roles under each
 * ColorPaletteType. It reports a palette for a type only when every role of that type shares one
 * assignment and the lookup resolves that assignment to a palette.
 */
#include <lumstylemodel/ColorPalettePreferences.h>

#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Preferences.h>

#include <stdexcept>
#include <unordered_map>

// A role missing from the key table raises a logic exception before any preference is read. A new
// DefaultPaletteType value therefore also needs an entry in GetDefaultPaletteKeys.
ColorPaletteID SimpleColorPalettePreferenceProvider::GetId(DefaultPaletteType role) const {
    auto const keyIter = GetDefaultPaletteKeys().find(role);
    if (GetDefaultPaletteKeys().cend() == keyIter)
        ThrowLogicException(
            "main/core/ColorPalettePreferenceProvider", 13, "GetDefaultPaletteKeys().cend() != keyIter",
            LumoraError::MakeError(0x3C5A0E25u, u"LogicException_UnknownDefaultPaletteType_0x3C5A0E25"));
    return ColorPaletteID(iprefs().GetStringPreference(keyIter->second));
}

std::vector<ColorPaletteID> SimpleColorPalettePreferenceProvider::GetMultiOrdinalIDs() const {
    // Empty pieces are dropped, so "a;;b;" yields two identifiers. A string with no non-empty
    // piece yields an empty vector. Duplicates are kept, in order.
    TString const text = iprefs().GetStringPreference(u"color.palette.multiordinals");
    std::vector<ColorPaletteID> ids;
    for (TString &piece : text.split(u';', TString::SkipEmptyParts))
        ids.emplace_back(std::move(piece));
    return ids;
}

std::map<DefaultPaletteType, TString> const &SimpleColorPalettePreferenceProvider::GetDefaultPaletteKeys() {
    // Built on the first call and shared afterwards. It holds twelve roles, and any other role
    // makes GetId throw.
    static std::map<DefaultPaletteType, TString> const keys{
        {SmallNominal, u"color.palette.small"},
        {LargeNominal, u"color.palette.large"},
        {Ordinal, u"color.palette.ordinal"},
        {InterpolatedPositive, u"color.interpolated.positive"},
        {InterpolatedNegative, u"color.interpolated.negative"},
        {InterpolatedDiverging, u"color.interpolated.diverging"},
        {InterpolatedPositiveLight, u"color.interpolated.positive.light"},
        {InterpolatedNegativeLight, u"color.interpolated.negative.light"},
        {InterpolatedDivergingLight, u"color.interpolated.diverging.light"},
        {InterpolatedPositiveArea, u"color.interpolated.positive.area"},
        {InterpolatedNegativeArea, u"color.interpolated.negative.area"},
        {InterpolatedDivergingArea, u"color.interpolated.diverging.area"},
    };
    return keys;
}

std::set<DefaultPaletteType> const &ColorPaletteTypeUtils::GetDefaultPaletteTypesForPaletteType(ColorPaletteType type) {
    // Every set here is non-empty, which GetCurrentColorPaletteIdForType relies on when it
    // dereferences begin(). A type that is not listed throws std::out_of_range.
    static std::unordered_map<ColorPaletteType, std::set<DefaultPaletteType>> const table{
        {ColorPaletteTypeRegular, {SmallNominal, LargeNominal}},
        {ColorPaletteTypeOrderedDiverging,
         {InterpolatedDiverging, InterpolatedDivergingLight, InterpolatedDivergingArea}},
        {ColorPaletteTypeOrderedSequential,
         {Ordinal, InterpolatedPositive, InterpolatedNegative, InterpolatedPositiveLight, InterpolatedNegativeLight,
          InterpolatedPositiveArea, InterpolatedNegativeArea}},
    };
    auto const entry = table.find(type);
    if (entry == table.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return entry->second;
}

ColorPaletteID ColorPaletteTypeUtils::GetCurrentColorPaletteIdForType(ColorPaletteType type) {
    static ColorPaletteID const s_empty;
    ColorPaletteLookup const *lookup = iprefs().GetColorPaletteLookup();
    // The type is checked first, so an unknown one raises with or without a lookup.
    std::set<DefaultPaletteType> const roles = GetDefaultPaletteTypesForPaletteType(type);
    // A preference store without a lookup assigns nothing.
    if (lookup == nullptr)
        return s_empty;
    // The first role's assignment becomes the candidate, and any role that disagrees gives up. For
    // ColorPaletteTypeRegular, SmallNominal and LargeNominal must both map to the same palette.
    ColorPaletteID const candidate = lookup->GetColorPaletteAssignment(*roles.begin());
    for (DefaultPaletteType role : roles)
        if (!(lookup->GetColorPaletteAssignment(role) == candidate))
            return s_empty;
    // The identifier returned is the resolved palette's own, not the candidate's.
    if (LumoraColorPalette const *palette = lookup->GetPalette(candidate, 0))
        return palette->GetPaletteId();
    return s_empty;
}
