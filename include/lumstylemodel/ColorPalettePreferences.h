// The user's palette choices from the preference store, and how palette
// types relate to the default-palette roles.
//
//   ColorPaletteLookup lookup(std::make_unique<SimpleColorPalettePreferenceProvider>());
//   // with "color.palette.small" set to "kv_default" in iprefs():
//   lookup.GetDefaultNominalPalette(6, StyleTheme4);          // "kv_default"
//   ColorPaletteTypeUtils::GetDefaultPaletteTypesForPaletteType(ColorPaletteTypeRegular);   // {0, 1}
#pragma once

#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/PaletteDeclarations.h>
#include <lumstylemodel/foundation/TString.h>

#include <map>
#include <set>
#include <vector>

// Reads iprefs() on every call, so later preference changes are seen.
class LUMSTYLEMODEL_API SimpleColorPalettePreferenceProvider : public IColorPalettePreferenceProvider {
public:
    SimpleColorPalettePreferenceProvider() = default;

    // The identifier stored under the role's key ("color.palette.small" for
    // SmallNominal, ...); empty when nothing is stored. A value outside the
    // twelve roles raises LogicException.
    ColorPaletteID GetId(DefaultPaletteType role) const override;
    // The ';'-separated identifiers of "color.palette.multiordinals", empty
    // pieces skipped.
    std::vector<ColorPaletteID> GetMultiOrdinalIDs() const override;

    // The preference key of each of the twelve roles.
    static std::map<DefaultPaletteType, TString> const &GetDefaultPaletteKeys();
};

namespace ColorPaletteTypeUtils {

// The default-palette roles that a palette of this type serves. A type other
// than 0, 1 or 2 raises std::out_of_range.
LUMSTYLEMODEL_API std::set<DefaultPaletteType> const &GetDefaultPaletteTypesForPaletteType(ColorPaletteType type);

// The palette that the preferences assign to every role of the type, when
// they all agree and it exists; else the empty identifier. Asks the lookup of
// iprefs(); without one the result is empty. A type other than 0, 1 or 2
// raises std::out_of_range, with or without a lookup.
LUMSTYLEMODEL_API ColorPaletteID GetCurrentColorPaletteIdForType(ColorPaletteType type);

} // namespace ColorPaletteTypeUtils
