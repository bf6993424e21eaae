// Palette declarations shared by the style rules, the word tables and the
// palette catalog, so neither side needs the other's implementation.
#pragma once

#include <cstdint>

// The kind of a colour palette; the stored words are "regular",
// "ordered-diverging" and "ordered-sequential".
enum ColorPaletteType : std::int32_t {
    ColorPaletteTypeRegular = 0,
    ColorPaletteTypeOrderedDiverging = 1,
    ColorPaletteTypeOrderedSequential = 2,
};

// The theme palettes are resolved under. 0 means none chosen (read as 4);
// 1, 2 and 3 share one set of defaults, 4 has the other; 5 is the custom
// theme, read as the palette lookup's base theme.
enum StyleTheme : std::int32_t {
    StyleThemeNone = 0,
    StyleTheme1 = 1,
    StyleTheme2 = 2,
    StyleTheme3 = 3,
    StyleTheme4 = 4,
    StyleThemeCustom = 5,
};

class LumoraColorPalette;
class ColorPaletteLookup;
