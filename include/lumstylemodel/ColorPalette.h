// A named, ordered list of colours with a kind, a display name and flag bits.
//
//   LumoraColorPalette ramp(ColorPaletteID(u"my_ramp"), ColorPaletteTypeOrderedSequential,
//                           CoreData::StringIdNone);
//   ramp.AddColor(ColorObject(0, 0, 0));
//   GenerateIntermediatePaletteColors(&ramp, ColorObject(0, 0, 0), ColorObject(255, 0, 0), 3);
//   ramp.AddColor(ColorObject(255, 0, 0));
//   ColorObject mid = ramp.GetColorNormalized(0.5);   // linear in RGB between neighbours
//
// Reads past the end, and any read of an empty palette, give the preference
// colour "color.black.background" of iprefs(); no read raises.
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/PaletteDeclarations.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/CoreData.h>
#include <lumstylemodel/foundation/TString.h>

#include <vector>

class LUMSTYLEMODEL_API LumoraColorPalette {
public:
    // Flag bits. The lookup sets sm_flagCustom itself; the palette lists of
    // ColorPaletteLookup test the others.
    static constexpr int sm_flagCustom = 0x001;
    static constexpr int sm_flagNotQuantitative = 0x002;
    static constexpr int sm_flagNotCategorical = 0x004;
    // Carried by built-in palettes for the application's own lists, as a pair
    // like the map pair; the library tests neither (callers may mask by them).
    static constexpr int sm_flagListPairA = 0x008;
    static constexpr int sm_flagListPairB = 0x010;
    // Both together exclude a palette from the map palettes; either alone
    // excludes nothing.
    static constexpr int sm_flagMapPairA = 0x020;
    static constexpr int sm_flagMapPairB = 0x040;
    static constexpr int sm_flagNotCategoricalOrQuantitative = 0x080;
    static constexpr int sm_flagHeatmap = 0x100;

    // Empty id, no name, no colours, type 0, flags 0.
    LumoraColorPalette();
    LumoraColorPalette(ColorPaletteID const &id, ColorPaletteType type, CoreData::StringId nameId, int flags = 0);

    ColorPaletteID GetPaletteId() const { return m_id; }
    // The key of the localized display name; CoreData::StringIdNone when there is none.
    CoreData::StringId GetNameId() const { return m_nameId; }
    ColorPaletteType GetType() const { return m_type; }
    int GetFlags() const { return m_flags; }
    int GetNumColors() const { return static_cast<int>(m_colors.size()); }
    std::vector<ColorObject> const &GetColors() const { return m_colors; }

    // A negative index reads colour 0; an index past the end gives the
    // preference colour "color.black.background".
    ColorObject GetColor(int index) const;
    // t is clamped to [0, 1] (NaN reads as 0); the result interpolates red,
    // green and blue linearly between the two neighbouring colours. Alpha is
    // not interpolated: the result of two colours or more is opaque. A palette
    // of one colour gives that colour at every t, its own alpha included (the
    // column forms in Scales.h rely on this), and an empty palette the
    // preference colour "color.black.background". Allocates nothing unless the
    // palette is empty. Out of line, so that the colour never depends on how
    // the caller was compiled (a caller's fused multiply-adds would round
    // differently); lumstylemodel::scales::ColorsAtPositions gives the same
    // colours for whole columns.
    ColorObject GetColorNormalized(double t) const;
    // The localized name, or the id's text when there is none.
    TString GetPaletteName() const;

    void SetFlags(int flags) { m_flags = flags; }
    void AddColor(ColorObject const &color) { m_colors.push_back(color); }
    // Both forms ignore the palette's own vector; the moving form leaves the
    // argument empty.
    void SetColors(std::vector<ColorObject> const &colors);
    void SetColors(std::vector<ColorObject> &&colors);
    // Back to the default state; the colour storage is kept for reuse.
    void Reset();

private:
    ColorObject MissingColor() const;

    ColorPaletteID m_id;
    CoreData::StringId m_nameId = CoreData::StringIdNone;
    std::vector<ColorObject> m_colors;
    ColorPaletteType m_type = ColorPaletteTypeRegular;
    int m_flags = 0;
};

// Equal when type, flags, id, display name and every colour agree.
LUMSTYLEMODEL_API bool operator==(LumoraColorPalette const &a, LumoraColorPalette const &b);
LUMSTYLEMODEL_API bool operator!=(LumoraColorPalette const &a, LumoraColorPalette const &b);

// True when red, green and blue are equal; alpha is not looked at.
LUMSTYLEMODEL_API bool IsGrayColor(ColorObject const &color);

// Appends the `steps` colours strictly between `from` and `to`, interpolated
// in HSV (the hue moves linearly from one end's hue to the other's, never the
// short way round). A grey end takes the other end's hue. Neither end is
// appended. A null palette or steps <= 0 appends nothing. More than
// MaxIntermediatePaletteSteps steps raise LogicException 0x4A93C6E5 before
// anything is appended, whatever the palette.
inline constexpr int MaxIntermediatePaletteSteps = 65536;
LUMSTYLEMODEL_API void GenerateIntermediatePaletteColors(LumoraColorPalette *palette, ColorObject const &from,
                                                         ColorObject const &to, int steps);
