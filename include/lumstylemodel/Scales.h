// Encodings applied to whole columns of data: colour by ramp position,
// quantitative colour and size, and categorical colour, shape and size, for
// millions of marks at a time.
//
//   using namespace lumstylemodel::scales;
//
//   // Colour by position: exactly ramp.GetColorNormalized(p) for every p.
//   std::vector<float> positions = ...;
//   std::vector<ColorObject> colors(positions.size());
//   ColorsAtPositions(ramp, positions, colors);
//
//   // Quantitative colour: settings of an InterpolatedColorEncoding, domain
//   // from its fixed bounds or the data.
//   QuantitativeColorScale const scale(encoding, FiniteExtent(values));
//   scale.Apply(ramp, values, colors);                 // NaN values: transparent black
//
//   // Categorical colour over a dictionary-encoded column: each distinct key
//   // is looked up once, then every mark is a gather by its code.
//   std::vector<ColorObject> keyColors(keys.size());
//   ResolveKeyColors(*paletteEncoding, keys, keyColors);
//   GatherByCode<ColorObject>(keyColors, codes, colors);
//
// Every column operation writes into storage the caller owns, allocates
// nothing, is const (or a free function) and may run on many threads at once
// over the same scale, palette or table, as long as nobody changes them
// meanwhile. The Resolve* steps are the exception: they run the encoding's
// collation check, which may re-key its map, so they take the encoding by
// mutable reference and must not overlap any other use of it.
//
// Spans of different lengths raise LogicException and write nothing. The work
// runs on the widest vector instructions the processor has (AVX-512, AVX2,
// SSE4, SSSE3 or none, chosen at run time); every choice gives the same
// results, bit for bit, whatever flags the caller was compiled with.
#pragma once

#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/SizeEncodings.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/foundation/TString.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>

namespace lumstylemodel::scales {

namespace detail {
// How a quantitative scale turns a value v into a ramp position:
//   t = v == origin ? atOrigin : clamp(base + (v - origin) * (v < origin ? scaleBelow : scaleAbove))
// then, with steps > 0, the bin i = min(floor(t * steps), steps - 1) and
// t = steps == 1 ? 0.5 : i / (steps - 1); then t = 1 - t when reversed.
// NaN values have no position (NaN).
struct PositionMapping {
    double origin = 0.0;
    double base = 0.0;
    double atOrigin = 0.0;
    double scaleBelow = 1.0;
    double scaleAbove = 1.0;
    int steps = 0;
    bool reversed = false;
};
} // namespace detail

// ---------------------------------------------------------------------------
// Colour by ramp position

// colors[i] = palette.GetColorNormalized(positions[i]) for every i, NaN and
// out-of-range positions included (NaN reads as 0, the rest is clamped to
// [0, 1]). A palette of one colour gives that colour everywhere; an empty
// palette gives its GetColor(0) (the preference colour
// "color.black.background"), read once per call.
LUMSTYLEMODEL_API void ColorsAtPositions(LumoraColorPalette const &palette, std::span<float const> positions,
                                         std::span<ColorObject> colors);
LUMSTYLEMODEL_API void ColorsAtPositions(LumoraColorPalette const &palette, std::span<double const> positions,
                                         std::span<ColorObject> colors);
// The same colours as ColorObject::PackedRGBA words (red in the top byte).
LUMSTYLEMODEL_API void PackedColorsAtPositions(LumoraColorPalette const &palette, std::span<float const> positions,
                                               std::span<std::uint32_t> packedRGBA);
LUMSTYLEMODEL_API void PackedColorsAtPositions(LumoraColorPalette const &palette, std::span<double const> positions,
                                               std::span<std::uint32_t> packedRGBA);

// ---------------------------------------------------------------------------
// Domains

// The smallest and largest finite values of a column. Empty when the column
// has none (no values, or only NaN and infinities).
struct Extent {
    double min = std::numeric_limits<double>::quiet_NaN();
    double max = std::numeric_limits<double>::quiet_NaN();

    bool IsEmpty() const { return !(min <= max); }
};

LUMSTYLEMODEL_API Extent FiniteExtent(std::span<double const> values);
LUMSTYLEMODEL_API Extent FiniteExtent(std::span<float const> values);

// ---------------------------------------------------------------------------
// Quantitative colour
//
// A QuantitativeColorScale resolves the settings of an
// InterpolatedColorEncoding (or a CustomInterpolatedColorEncoding) against the
// extent of the data once; Apply then colours any number of values. The
// position t in [0, 1] of a value v on the ramp is, in double precision:
//
// Domain. lo is the fixed minimum where the encoding has one, else the data's
// minimum; hi likewise. A bound that is neither fixed nor in the data (an
// empty extent) takes the other bound; with neither, both are 0. When the
// data lies wholly beyond a fixed bound (lo > hi with only one bound fixed),
// the bound from the data moves onto the fixed one. Fixed bounds (and the
// fixed centre) must be integers or reals and finite; a fixed minimum above a
// fixed maximum is a contradiction (reversal is a setting of its own). Either
// raises LogicException.
//
// Sequential (no fixed centre), as d3's scaleSequential and matplotlib's
// Normalize: t = clamp((v - lo) * k) with k = 1 / (hi - lo), clamp(x) =
// x > 0 ? min(x, 1) : 0.
//
// Diverging (a fixed centre c), as d3's scaleDiverging: the domain first
// grows to include c (lo = min(lo, c), hi = max(hi, c), as matplotlib's
// TwoSlopeNorm does when it scales to the data); then c sits at 0.5 and
// t = clamp(0.5 + (v - c) * k) with k = 0.5 / (c - lo) below the centre and
// 0.5 / (hi - c) above it (asymmetric: each side fills its half of the ramp,
// like TwoSlopeNorm), or k = 0.5 / max(c - lo, hi - c) on both sides when the
// encoding is centre-symmetric (the default; like matplotlib's CenteredNorm,
// so equal distances from the centre get equally strong colours).
//
// Degenerate domains: where a k is infinite (a side or the whole domain of
// width 0), the formula gives 0 below and 1 above; a value equal to lo (or c)
// gets 0.5 on a domain of width 0, and 0.5 at the centre of a diverging scale.
// (A domain wider than the largest double has k = 0 and puts every value at 0.)
// d3 maps everything to 0.5 on a width-0 domain and matplotlib to 0; here a
// column that lies wholly beyond a fixed bound keeps the side it lies on.
//
// Steps (GetNumSteps() = N > 0), as d3's scaleQuantize over d3.quantize(ramp,
// N) or matplotlib's resampled colormaps: the bin i = min(floor(t * N), N - 1)
// and t becomes i / (N - 1), so the first and last bins take the ramp's end
// colours. One step takes the middle of the ramp (t = 0.5), where d3 reads
// the ramp at 0 / 0.
//
// Reversal: t becomes 1 - t last.
//
// Then the colour is ramp.GetColorNormalized(t), exactly. NaN values get the
// missing colour (transparent black unless given; matplotlib's "bad" colour is
// transparent too); +infinity and -infinity are ordinary values beyond the
// domain and get the end colours. The totals inclusion plays no part here.
class LUMSTYLEMODEL_API QuantitativeColorScale {
public:
    QuantitativeColorScale(InterpolatedColorEncoding const &encoding, Extent const &data);

    double GetLow() const { return m_low; }
    double GetHigh() const { return m_high; }
    bool IsDiverging() const { return m_diverging; }
    // The ramp position of one value as above; NaN for NaN.
    double PositionOf(double value) const;

    // colors[i] = ramp.GetColorNormalized(PositionOf(values[i])), or missing
    // where values[i] is NaN. For a CustomInterpolatedColorEncoding pass its
    // own palette (GetPalette()); for a plain one, the palette its id names
    // (ColorPaletteLookup::GetPalette). An empty or one-colour ramp behaves
    // as in ColorsAtPositions.
    void Apply(LumoraColorPalette const &ramp, std::span<double const> values, std::span<ColorObject> colors,
               ColorObject missing = ColorObject()) const;
    void Apply(LumoraColorPalette const &ramp, std::span<float const> values, std::span<ColorObject> colors,
               ColorObject missing = ColorObject()) const;
    // The same as ColorObject::PackedRGBA words.
    void ApplyPacked(LumoraColorPalette const &ramp, std::span<double const> values,
                     std::span<std::uint32_t> packedRGBA, ColorObject missing = ColorObject()) const;

private:
    double m_low = 0.0;
    double m_high = 0.0;
    bool m_diverging = false;
    detail::PositionMapping m_mapping;
};

// ---------------------------------------------------------------------------
// Quantitative size
//
// Sizes are areas: a mark's area, not its width, grows linearly with the
// value, because readers judge a symbol's size by its area (a bubble of twice
// the value must not look four times as big). Results are relative areas in
// [0, 1]: multiply by the area of the largest mark (or take the square root
// and multiply by its radius or width).
//
// A QuantitativeSizeScale resolves a QuantitativeSizeEncoding (or a range or
// centre size encoding) against the data: lo and hi as for quantitative colour
// (the same fixed-bound rules and errors); from-zero grows the domain to
// include 0 (lo = min(lo, 0), hi = max(hi, 0)), like Vega-Lite's size scales
// with zero: true, so sizes can be compared against nothing. Then t is the
// sequential position (width-0 domains included), 1 - t when reversed, and the
// relative area is float(r + (1 - r) * t) with r the min-to-max ratio of the
// smallest to the largest area (limited to [0, 1]; NaN reads as 0). NaN values
// get the missing size (0 unless given).
class LUMSTYLEMODEL_API QuantitativeSizeScale {
public:
    QuantitativeSizeScale(QuantitativeSizeEncoding const &encoding, Extent const &data);

    double GetLow() const { return m_low; }
    double GetHigh() const { return m_high; }
    double GetMinToMaxRatio() const { return m_ratio; }
    // The relative area of one value; NaN for NaN.
    float AreaOf(double value) const;

    void Apply(std::span<double const> values, std::span<float> areas, float missing = 0.f) const;
    void Apply(std::span<float const> values, std::span<float> areas, float missing = 0.f) const;

private:
    double m_low = 0.0;
    double m_high = 0.0;
    double m_ratio = 0.0;
    detail::PositionMapping m_mapping;
};

// ---------------------------------------------------------------------------
// Categorical columns
//
// A dictionary-encoded column: the distinct keys once, as MultiBuckets, and a
// small integer code per mark (an index into the keys; negative codes, as
// pandas gives missing values, and codes past the keys are out of range).

// keyColors[k] = encoding.GetMapEntry(keys[k]) for every k, in order: each
// key goes through the collation check and re-keying exactly as GetMapEntry
// does, and a key without an entry gets GetMapEntry's default colour
// (transparent black). A re-keying that raises (keys of another shape) leaves
// keyColors partly written.
LUMSTYLEMODEL_API void ResolveKeyColors(PaletteColorEncoding &encoding, std::span<MultiBucket const> keys,
                                        std::span<ColorObject> keyColors);
// keyShapes[k] = encoding.GetMapEntry(keys[k]) (the empty name without an
// entry), with the same collation check. Copies the names, so it may allocate.
LUMSTYLEMODEL_API void ResolveKeyShapes(ShapeEncoding &encoding, std::span<MultiBucket const> keys,
                                        std::span<TString> keyShapes);
// keyShapeIndices[k] = the index in shapeNames of keys[k]'s shape name, or -1
// where the key has no entry or its name is not listed. The same collation
// check; copies nothing.
LUMSTYLEMODEL_API void ResolveKeyShapeIndices(ShapeEncoding &encoding, std::span<MultiBucket const> keys,
                                              std::span<TString const> shapeNames,
                                              std::span<std::int32_t> keyShapeIndices);

// keyAreas[k] = the relative area of category k of keyAreas.size() ordered
// categories: float(r + (1 - r) * t) with t = k / (count - 1) (0.5 for a single
// category, as for a width-0 quantitative domain), t = 1 - t when the encoding
// is reversed, and r its min-to-max ratio limited to [0, 1]. Areas, as for
// QuantitativeSizeScale.
LUMSTYLEMODEL_API void CategoricalAreas(CategoricalSizeEncoding const &encoding, std::span<float> keyAreas);

// out[i] = table[codes[i]], or fallback where codes[i] is out of range.
LUMSTYLEMODEL_API void GatherWordsByCode(std::span<std::uint32_t const> table, std::span<std::int32_t const> codes,
                                         std::span<std::uint32_t> out, std::uint32_t fallback);

// The gather for any four-byte value: colours, packed colours, float areas,
// int32 shape indices.
template <class T>
requires(sizeof(T) == 4 && std::is_trivially_copyable_v<T>) void GatherByCode(std::span<T const> table,
                                                                              std::span<std::int32_t const> codes,
                                                                              std::span<T> out,
                                                                              T const &fallback = T()) {
    GatherWordsByCode(
        std::span<std::uint32_t const>(reinterpret_cast<std::uint32_t const *>(table.data()), table.size()), codes,
        std::span<std::uint32_t>(reinterpret_cast<std::uint32_t *>(out.data()), out.size()),
        std::bit_cast<std::uint32_t>(fallback));
}

// The instruction set the column operations run on here: "AVX3" (AVX-512),
// "AVX2", "SSE4", "SSSE3", or "SCALAR" / "EMU128" (plain code, as the
// compiler's Highway build names it).
LUMSTYLEMODEL_API char const *ColumnInstructionSet();

} // namespace lumstylemodel::scales
