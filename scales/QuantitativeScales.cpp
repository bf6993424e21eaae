/*
 * Builds colour and size scales that map data values to positions in [0, 1]. ResolveBounds
 * combines any fixed bounds with the data's finite extent. A PositionMapping then holds the linear
 * or two-sided diverging transform, the step count and the reversal flag. The Apply methods check
 * span lengths and run the vector kernels over whole columns. PositionOf and AreaOf do the same
 * work for a single value. NaN values become the caller's missing colour or area.
 */
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/foundation/Errors.h>

#include "scales/ScaleKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace lumstylemodel::scales {
namespace {

char const s_sourceUnit[] = "main/scales/QuantitativeScales";

// Used as the scale when a range has zero width, so that any value off the origin clamps to 0 or
// 1.
constexpr double s_infinity = std::numeric_limits<double>::infinity();

// A fixed bound as a finite number.
double FixedNumber(DataValue const &value, int line, LumoraError const &error) {
    // Integer and real bounds are both read through GetReal; any other type, NaN or infinity
    // throws.
    DataType const type = value.GetDataType();
    double const number = value.GetReal();
    if ((type != DataTypeInteger && type != DataTypeReal) || !std::isfinite(number))
        ThrowLogicException(s_sourceUnit, line, "a fixed bound of a scale is not a finite number", error);
    return number;
}

struct Bounds {
    double low;
    double high;
};

// The domain from the fixed bounds where given, else from the data.
template <class Encoding>
Bounds ResolveBounds(Encoding const &encoding, DataValue const &fixedMin, DataValue const &fixedMax,
                     Extent const &data) {
    // Example: fixed min 0 with data [5, 20] gives [0, 20]. Fixed min 30 with the same data first
    // gives [30, 20], and the data's high then yields, giving [30, 30]. With empty data, a lone
    // fixed min of 3 gives [3, 3], and no fixed bounds gives [0, 0].
    bool const lowFixed = encoding.HasFixedMin();
    bool const highFixed = encoding.HasFixedMax();
    double low = 0.0;
    double high = 0.0;
    if (lowFixed)
        low =
            FixedNumber(fixedMin, 41, LumoraError::MakeError(0x4243ED52, u"LogicException_InvalidArgument_0x4243ED52"));
    if (highFixed)
        high =
            FixedNumber(fixedMax, 44, LumoraError::MakeError(0xCF0C26EF, u"LogicException_InvalidArgument_0xCF0C26EF"));
    // Only two fixed bounds in the wrong order are an error; a data bound that conflicts with one
    // fixed bound is overridden instead.
    if (lowFixed && highFixed && low > high)
        ThrowLogicException(s_sourceUnit, 47, "the fixed minimum of a scale lies above its fixed maximum",
                            LumoraError::MakeError(0x265BEDA9, u"LogicException_InvalidArgument_0x265BEDA9"));
    if (!data.IsEmpty()) {
        if (!lowFixed)
            low = data.min;
        if (!highFixed)
            high = data.max;
    } else if (lowFixed != highFixed) {
        (lowFixed ? high : low) = lowFixed ? low : high;
    }
    // The data lies wholly beyond the one fixed bound: its own bound yields.
    if (low > high)
        (lowFixed ? high : low) = lowFixed ? low : high;
    return {low, high};
}

// Maps low to 0 and high to 1 linearly; for example, with [10, 20] the value 15 gives 0.5. A
// zero-width range maps the origin value to 0.5. It uses an infinite scale so that values below go
// to 0 and values above go to 1.
detail::PositionMapping SequentialMapping(double low, double high) {
    detail::PositionMapping mapping;
    mapping.origin = low;
    mapping.base = 0.0;
    bool const degenerate = !(high > low);
    mapping.atOrigin = degenerate ? 0.5 : 0.0;
    mapping.scaleBelow = mapping.scaleAbove = degenerate ? s_infinity : 1.0 / (high - low);
    return mapping;
}

// Position change per unit of distance when half of [0, 1] spans this width. A zero width gives
// infinity, so that side snaps straight to its end.
double HalfOver(double width) { return width > 0.0 ? 0.5 / width : s_infinity; }

[[noreturn]] void ThrowLengthMismatch(int line, LumoraError const &error) {
    ThrowLogicException(s_sourceUnit, line, "values and results differ in length", error);
}

template <class T>
void ApplyColors(detail::PositionMapping const &mapping, LumoraColorPalette const &ramp, std::span<T const> values,
                 std::uint32_t *out, detail::WordLayout layout, ColorObject missing) {
    auto const word = [layout](ColorObject color) {
        return layout == detail::WordLayout::PackedRGBA ? color.PackedRGBA() : std::bit_cast<std::uint32_t>(color);
    };
    int const count = ramp.GetNumColors();
    // With fewer than two colours no mapping is applied: NaN values get the missing word and every
    // other value gets colour 0.
    if (count < 2) {
        std::uint32_t const only = word(ramp.GetColor(0));
        std::uint32_t const none = word(missing);
        for (std::size_t i = 0; i < values.size(); ++i)
            std::memcpy(out + i, std::isnan(values[i]) ? &none : &only, sizeof only); // out may hold ColorObjects
        return;
    }
    detail::RampTables tables;
    detail::BuildRampTables(reinterpret_cast<std::uint32_t const *>(ramp.GetColors().data()), count, tables,
                             values.size());
    // Positions are computed in chunks, coloured, and then any NaN position, which only a NaN
    // value produces, is overwritten with the missing word.
    detail::MappedColors(mapping, tables, values.data(), values.size(), out, layout, word(missing));
}

} // namespace

Extent FiniteExtent(std::span<double const> values) {
    Extent extent;
    // When no value is finite, including an empty span, the kernel's infinite bounds are replaced
    // by a default-constructed Extent.
    if (!detail::FiniteExtent(values.data(), values.size(), extent.min, extent.max))
        extent = Extent();
    return extent;
}

Extent FiniteExtent(std::span<float const> values) {
    Extent extent;
    if (!detail::FiniteExtent(values.data(), values.size(), extent.min, extent.max))
        extent = Extent();
    return extent;
}

QuantitativeColorScale::QuantitativeColorScale(InterpolatedColorEncoding const &encoding, Extent const &data) {
    Bounds bounds = ResolveBounds(encoding, encoding.GetMin(), encoding.GetMax(), data);
    m_diverging = encoding.HasFixedCenter();
    // Diverging case: the center is pulled inside the bounds. For example, bounds [2, 10] with
    // center 4 in symmetric mode use scale 0.5 / 6, so 10 maps to 1 and 2 maps to about 0.333. In
    // asymmetric mode the low side uses 0.5 / 2, so 2 maps to 0.
    if (m_diverging) {
        double const center =
            FixedNumber(encoding.GetCenter(), 119,
                        LumoraError::MakeError(0x5D96CF7F, u"LogicException_InvalidArgument_0x5D96CF7F"));
        bounds.low = std::min(bounds.low, center);
        bounds.high = std::max(bounds.high, center);
        m_mapping.origin = center;
        m_mapping.base = 0.5;
        // A value equal to the center is set to 0.5 directly, because with a zero-width side 0
        // times infinity would give NaN.
        m_mapping.atOrigin = 0.5;
        if (encoding.IsCenterSymmetric()) {
            m_mapping.scaleBelow = m_mapping.scaleAbove = HalfOver(std::max(center - bounds.low, bounds.high - center));
        } else {
            m_mapping.scaleBelow = HalfOver(center - bounds.low);
            m_mapping.scaleAbove = HalfOver(bounds.high - center);
        }
    } else {
        m_mapping = SequentialMapping(bounds.low, bounds.high);
    }
    m_low = bounds.low;
    m_high = bounds.high;
    // Negative step counts mean continuous. With 4 steps, t = 0.6 falls in bin floor(2.4) = 2 and
    // becomes 2/3; a single step always gives 0.5.
    m_mapping.steps = std::max(encoding.GetNumSteps(), 0);
    // Reversal is applied after stepping, as 1 - t.
    m_mapping.reversed = encoding.IsReversed();
}

// Scalar counterpart of the kernels' position mapping; a NaN value returns NaN.
double QuantitativeColorScale::PositionOf(double value) const { return detail::PositionOf(m_mapping, value); }

void QuantitativeColorScale::Apply(LumoraColorPalette const &ramp, std::span<double const> values,
                                   std::span<ColorObject> colors, ColorObject missing) const {
    if (values.size() != colors.size())
        ThrowLengthMismatch(146, LumoraError::MakeError(0xB7DECC0C, u"LogicException_InvalidArgument_0xB7DECC0C"));
    ApplyColors(m_mapping, ramp, values, reinterpret_cast<std::uint32_t *>(colors.data()),
                detail::WordLayout::ColorObjectBytes, missing);
}

void QuantitativeColorScale::Apply(LumoraColorPalette const &ramp, std::span<float const> values,
                                   std::span<ColorObject> colors, ColorObject missing) const {
    if (values.size() != colors.size())
        ThrowLengthMismatch(154, LumoraError::MakeError(0xC1D77CFF, u"LogicException_InvalidArgument_0xC1D77CFF"));
    ApplyColors(m_mapping, ramp, values, reinterpret_cast<std::uint32_t *>(colors.data()),
                detail::WordLayout::ColorObjectBytes, missing);
}

void QuantitativeColorScale::ApplyPacked(LumoraColorPalette const &ramp, std::span<double const> values,
                                         std::span<std::uint32_t> packedRGBA, ColorObject missing) const {
    if (values.size() != packedRGBA.size())
        ThrowLengthMismatch(162, LumoraError::MakeError(0xDD70E34D, u"LogicException_InvalidArgument_0xDD70E34D"));
    ApplyColors(m_mapping, ramp, values, packedRGBA.data(), detail::WordLayout::PackedRGBA, missing);
}

QuantitativeSizeScale::QuantitativeSizeScale(QuantitativeSizeEncoding const &encoding, Extent const &data) {
    Bounds bounds = ResolveBounds(encoding, encoding.GetFixedMin(), encoding.GetFixedMax(), data);
    // From-zero widens the domain to take in 0, so data [5, 20] becomes [0, 20].
    if (encoding.IsFromZero()) {
        bounds.low = std::min(bounds.low, 0.0);
        bounds.high = std::max(bounds.high, 0.0);
    }
    m_low = bounds.low;
    m_high = bounds.high;
    double const ratio = encoding.GetMinToMaxRatio();
    // The ratio is the area at position 0, while position 1 gives area 1. A NaN ratio becomes 0,
    // and other values are clamped to [0, 1].
    m_ratio = std::isnan(ratio) ? 0.0 : std::clamp(ratio, 0.0, 1.0);
    m_mapping = SequentialMapping(bounds.low, bounds.high);
    m_mapping.reversed = encoding.IsReversed();
}

float QuantitativeSizeScale::AreaOf(double value) const {
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    // Example: ratio 0.25 at position 0.5 gives 0.25 + 0.75 * 0.5 = 0.625.
    return static_cast<float>(m_ratio + (1.0 - m_ratio) * detail::PositionOf(m_mapping, value));
}

void QuantitativeSizeScale::Apply(std::span<double const> values, std::span<float> areas, float missing) const {
    if (values.size() != areas.size())
        ThrowLengthMismatch(188, LumoraError::MakeError(0x5E6A0A2E, u"LogicException_InvalidArgument_0x5E6A0A2E"));
    // m_ratio is passed as the kernel's low end, so each area is ratio + (1 - ratio) * position,
    // and NaN values get the missing area.
    detail::MappedSizes(m_mapping, m_ratio, values.data(), values.size(), areas.data(), missing);
}

void QuantitativeSizeScale::Apply(std::span<float const> values, std::span<float> areas, float missing) const {
    if (values.size() != areas.size())
        ThrowLengthMismatch(194, LumoraError::MakeError(0x3A1F5C27, u"LogicException_InvalidArgument_0x3A1F5C27"));
    detail::MappedSizes(m_mapping, m_ratio, values.data(), values.size(), areas.data(), missing);
}

} // namespace lumstylemodel::scales
