/*
 * Turns category keys into per-key results written into spans the caller supplies: colors and
 * shapes from an encoding's map, shape positions within a list of names, areas spread between a
 * minimum ratio and 1, and words gathered from a table by code. Each function that takes paired
 * spans checks that their lengths match and raises a logic exception naming this unit when they do
 * not.
 */
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/foundation/Errors.h>

#include "scales/ScaleKernels.h"

#include <algorithm>
#include <cmath>

namespace lumstylemodel::scales {
namespace {

// The unit name that every length-mismatch error reports.
char const s_categoricalUnit[] = "main/scales/CategoricalScales";

// Never returns, so each caller's loop runs only after the span lengths have been checked.
[[noreturn]] void ThrowKeyLengthMismatch(int line, LumoraError const &error) {
    ThrowLogicException(s_categoricalUnit, line, "keys (or codes) and results differ in length", error);
}

} // namespace

// Each key's color is taken from the encoding's map and written at the same position in keyColors.
void ResolveKeyColors(PaletteColorEncoding &encoding, std::span<MultiBucket const> keys,
                      std::span<ColorObject> keyColors) {
    if (keys.size() != keyColors.size())
        ThrowKeyLengthMismatch(23, LumoraError::MakeError(0x7C3E0B91, u"LogicException_InvalidArgument_0x7C3E0B91"));
    for (std::size_t k = 0; k < keys.size(); ++k)
        keyColors[k] = encoding.GetMapEntry(keys[k]);
}

void ResolveKeyShapes(ShapeEncoding &encoding, std::span<MultiBucket const> keys, std::span<TString> keyShapes) {
    if (keys.size() != keyShapes.size())
        ThrowKeyLengthMismatch(30, LumoraError::MakeError(0x1E8D44A6, u"LogicException_InvalidArgument_0x1E8D44A6"));
    for (std::size_t k = 0; k < keys.size(); ++k)
        keyShapes[k] = encoding.GetMapEntry(keys[k]);
}

// Only keys and keyShapeIndices must match in length; shapeNames can be any length. An index of -1
// marks a key with no map entry or a shape that is missing from shapeNames. When a name appears
// more than once, the first match is used.
void ResolveKeyShapeIndices(ShapeEncoding &encoding, std::span<MultiBucket const> keys,
                            std::span<TString const> shapeNames, std::span<std::int32_t> keyShapeIndices) {
    if (keys.size() != keyShapeIndices.size())
        ThrowKeyLengthMismatch(38, LumoraError::MakeError(0x8F2B6D13, u"LogicException_InvalidArgument_0x8F2B6D13"));
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // HasMapEntry runs GetMapEntry's collation check; the lookup after it
        // finds what GetMapEntry would, without copying the name.
        std::int32_t index = -1;
        if (encoding.HasMapEntry(keys[k])) {
            TString const &shape = encoding.GetMapping().find(keys[k])->second;
            auto const found = std::find(shapeNames.begin(), shapeNames.end(), shape);
            if (found != shapeNames.end())
                index = static_cast<std::int32_t>(found - shapeNames.begin());
        }
        keyShapeIndices[k] = index;
    }
}

// With a ratio of 0.25 and four keys, t takes the values 0, 1/3, 2/3 and 1, giving areas 0.25,
// 0.5, 0.75 and 1.0, or the reverse order when the encoding is reversed. A NaN ratio counts as 0,
// and empty spans write nothing.
void CategoricalAreas(CategoricalSizeEncoding const &encoding, std::span<float> keyAreas) {
    double const given = encoding.GetMinToMaxRatio();
    double const ratio = std::isnan(given) ? 0.0 : std::clamp(given, 0.0, 1.0);
    std::size_t const count = keyAreas.size();
    for (std::size_t k = 0; k < count; ++k) {
        // A single key has no spread, so it takes the midpoint t = 0.5. With a ratio of 0.25 this
        // gives an area of 0.625. The special case also avoids dividing by zero.
        double t = count == 1 ? 0.5 : static_cast<double>(k) / static_cast<double>(count - 1);
        if (encoding.IsReversed())
            t = 1.0 - t;
        keyAreas[k] = static_cast<float>(ratio + (1.0 - ratio) * t);
    }
}

// Only codes and out must match in length; the table can be any size. The table, codes, output and
// fallback are handed to detail::GatherWords as raw pointers and sizes.
void GatherWordsByCode(std::span<std::uint32_t const> table, std::span<std::int32_t const> codes,
                       std::span<std::uint32_t> out, std::uint32_t fallback) {
    if (codes.size() != out.size())
        ThrowKeyLengthMismatch(68, LumoraError::MakeError(0x46D0F5B8, u"LogicException_InvalidArgument_0x46D0F5B8"));
    detail::GatherWords(table.data(), table.size(), codes.data(), codes.size(), out.data(), fallback);
}

} // namespace lumstylemodel::scales
