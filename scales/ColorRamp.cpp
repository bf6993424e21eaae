/*
 * Turns positions on a colour palette into colour words, stored either as ColorObject bytes or as
 * packed RGBA values. Each public entry first checks that the input and output spans are the same
 * length. It then calls ColorWords. With fewer than two colours, ColorWords writes one fixed
 * colour to every slot. Otherwise it builds ramp tables over the palette's own colour words and
 * passes them to the vector kernels. The static asserts make sure a ColorObject can be treated as
 * one little-endian 32-bit word.
 */
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/foundation/Errors.h>

#include "scales/ScaleKernels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lumstylemodel::scales {
namespace {

// Source unit name passed with every logic exception raised here.
char const s_sourceUnit[] = "main/scales/ColorRamp";

// The kernels read ColorObject's bytes (red first) as little-endian words.
static_assert(std::endian::native == std::endian::little);
// The reinterpret_casts and memcpy calls below depend on a ColorObject being exactly one plain
// 4-byte word.
static_assert(sizeof(ColorObject) == 4 && std::is_trivially_copyable_v<ColorObject>);

[[noreturn]] void ThrowLengthMismatch(int line, LumoraError const &error) {
    ThrowLogicException(s_sourceUnit, line, "positions and colours differ in length", error);
}

template <class T>
void ColorWords(LumoraColorPalette const &palette, std::span<T const> positions, std::uint32_t *out,
                detail::WordLayout layout) {
    int const count = palette.GetNumColors();
    // With zero or one colour there is no segment to interpolate, so every position gets colour 0
    // whatever its value, NaN included.
    if (count < 2) {
        ColorObject const color = palette.GetColor(0);
        std::uint32_t const word =
            layout == detail::WordLayout::PackedRGBA ? color.PackedRGBA() : std::bit_cast<std::uint32_t>(color);
        for (std::size_t i = 0; i < positions.size(); ++i)
            std::memcpy(out + i, &word, sizeof word); // out may hold ColorObjects
        return;
    }
    detail::RampTables tables;
    // The column length is passed so the table builder can decide whether per-segment tables are
    // worth building for this many positions.
    detail::BuildRampTables(reinterpret_cast<std::uint32_t const *>(palette.GetColors().data()), count, tables,
                             positions.size());
    detail::RampColors(tables, positions.data(), positions.size(), out, layout);
}

} // namespace

void ColorsAtPositions(LumoraColorPalette const &palette, std::span<float const> positions,
                       std::span<ColorObject> colors) {
    // A length mismatch throws before any output is written.
    if (positions.size() != colors.size())
        ThrowLengthMismatch(43, LumoraError::MakeError(0x9B9B1325, u"LogicException_InvalidArgument_0x9B9B1325"));
    ColorWords(palette, positions, reinterpret_cast<std::uint32_t *>(colors.data()),
               detail::WordLayout::ColorObjectBytes);
}

void ColorsAtPositions(LumoraColorPalette const &palette, std::span<double const> positions,
                       std::span<ColorObject> colors) {
    if (positions.size() != colors.size())
        ThrowLengthMismatch(51, LumoraError::MakeError(0xD1A6E55E, u"LogicException_InvalidArgument_0xD1A6E55E"));
    ColorWords(palette, positions, reinterpret_cast<std::uint32_t *>(colors.data()),
               detail::WordLayout::ColorObjectBytes);
}

void PackedColorsAtPositions(LumoraColorPalette const &palette, std::span<float const> positions,
                             std::span<std::uint32_t> packedRGBA) {
    if (positions.size() != packedRGBA.size())
        ThrowLengthMismatch(59, LumoraError::MakeError(0xC55A45F8, u"LogicException_InvalidArgument_0xC55A45F8"));
    ColorWords(palette, positions, packedRGBA.data(), detail::WordLayout::PackedRGBA);
}

void PackedColorsAtPositions(LumoraColorPalette const &palette, std::span<double const> positions,
                             std::span<std::uint32_t> packedRGBA) {
    if (positions.size() != packedRGBA.size())
        ThrowLengthMismatch(66, LumoraError::MakeError(0x566BF9D7, u"LogicException_InvalidArgument_0x566BF9D7"));
    ColorWords(palette, positions, packedRGBA.data(), detail::WordLayout::PackedRGBA);
}

// Names the instruction set that the dynamically dispatched kernels chose at run time.
char const *ColumnInstructionSet() { return detail::KernelTargetName(); }

} // namespace lumstylemodel::scales
