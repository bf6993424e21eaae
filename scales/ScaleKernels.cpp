// Compiled once per instruction set by Highway's foreach_target; the part
// under HWY_ONCE picks one at run time. The library builds with
// -ffp-contract=off, so every Mul followed by Add below stays two roundings,
// as in the single-colour arithmetic.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scales/ScaleKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include "scales/ScaleKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#ifndef LUMSTYLEMODEL_SCALE_KERNELS_ONCE
#define LUMSTYLEMODEL_SCALE_KERNELS_ONCE
namespace lumstylemodel::scales::detail {
namespace {

// Channel values v lie in [0, 255]. trunc(v + 0.49999997f), the sum rounded
// to float, is v rounded half up for every such float: the constant is just
// below one half, so a sum can reach the next integer only from a tie or
// above, and below 0.5 the one float whose plain "+ 0.5" rounds up to 1
// (0.49999997) stays below it. The tests try every float near each tie.
constexpr float s_justBelowHalf = 0.49999997f;

// Positions are computed in chunks of this many values on the stack.
constexpr std::size_t s_chunk = 512;

// The pipelined colour loop asks for positions and output words this many
// values ahead (2 KiB of each); 256 to 1,024 measured the same.
constexpr std::size_t s_prefetchDistance = 512;

} // namespace
} // namespace lumstylemodel::scales::detail
#endif

HWY_BEFORE_NAMESPACE();
namespace lumstylemodel::scales::detail {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Targets whose MulSub is one fused operation, so that the exact remainder of
// a float product can be had in single precision.
#undef LUMSTYLEMODEL_NATIVE_FMA
#undef LUMSTYLEMODEL_PERMUTE_TABLES
#undef LUMSTYLEMODEL_SEGMENT_WORDS
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
#define LUMSTYLEMODEL_NATIVE_FMA 1
#else
#define LUMSTYLEMODEL_NATIVE_FMA 0
#endif
// Targets with 32-entry float permutes (two registers of sixteen).
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
#define LUMSTYLEMODEL_PERMUTE_TABLES 1
#else
#define LUMSTYLEMODEL_PERMUTE_TABLES 0
#endif

using DF = hn::ScalableTag<float>;
using DI = hn::RebindToSigned<DF>;
using DU = hn::RebindToUnsigned<DF>;
#if HWY_TARGET == HWY_SCALAR
using DD = hn::Rebind<double, DF>; // one lane, as DF
#else
using DD = hn::Repartition<double, DF>; // half as many lanes as DF
#endif
using VF = hn::Vec<DF>;
using VI = hn::Vec<DI>;
using VU = hn::Vec<DU>;
using VD = hn::Vec<DD>;

// Segment index and fraction of a position, exactly as
// LumoraColorPalette::GetColorNormalized computes them in double precision.
struct Segments {
    VI index;
    VF fraction;
};

// t > 0 fails for NaN, which therefore reads as 0.
HWY_INLINE VD ClampedPositions(VD t) {
    DD const dd;
    VD const zero = hn::Zero(dd);
    return hn::Min(hn::IfThenElse(hn::Gt(t, zero), t, zero), hn::Set(dd, 1.0));
}

#if HWY_TARGET == HWY_SCALAR
// One double position (DF has a single lane too).
HWY_INLINE Segments SegmentsOfDoubles(RampTables const &tables, VD t) {
    DF const df;
    DI const di;
    DD const dd;
    VD const x = hn::Mul(hn::Set(dd, static_cast<double>(tables.count - 1)), ClampedPositions(t));
    VD const segment = hn::Min(hn::Trunc(x), hn::Set(dd, static_cast<double>(tables.count - 2)));
    return {hn::DemoteTo(di, segment), hn::DemoteTo(df, hn::Sub(x, segment))};
}
#else
// Two vectors of double positions: the lower and the upper halves of the lanes.
HWY_INLINE Segments SegmentsOfDoubles(RampTables const &tables, VD lower, VD upper) {
    DF const df;
    DI const di;
    DD const dd;
    hn::Half<DF> const dfHalf;
    hn::Half<DI> const diHalf;
    VD const last = hn::Set(dd, static_cast<double>(tables.count - 1));
    VD const lastSegment = hn::Set(dd, static_cast<double>(tables.count - 2));
    auto const half = [&](VD t, hn::Vec<hn::Half<DF>> &fraction, hn::Vec<hn::Half<DI>> &index) {
        VD const x = hn::Mul(last, ClampedPositions(t));
        VD const segment = hn::Min(hn::Trunc(x), lastSegment);
        fraction = hn::DemoteTo(dfHalf, hn::Sub(x, segment)); // the difference is exact
        index = hn::DemoteTo(diHalf, segment);
    };
    hn::Vec<hn::Half<DF>> lowFraction, highFraction;
    hn::Vec<hn::Half<DI>> lowIndex, highIndex;
    half(lower, lowFraction, lowIndex);
    half(upper, highFraction, highIndex);
    return {hn::Combine(di, highIndex, lowIndex), hn::Combine(df, highFraction, lowFraction)};
}
#endif

// Float positions through the double arithmetic.
HWY_INLINE Segments SegmentsOfPromotedFloats(RampTables const &tables, VF t) {
    DD const dd;
#if HWY_TARGET == HWY_SCALAR
    return SegmentsOfDoubles(tables, hn::PromoteTo(dd, t));
#else
    hn::Half<DF> const dfHalf;
    return SegmentsOfDoubles(tables, hn::PromoteTo(dd, hn::LowerHalf(dfHalf, t)),
                             hn::PromoteTo(dd, hn::UpperHalf(dfHalf, t)));
#endif
}

// Targets where the x86 conversions and min/max apply directly.
#undef LUMSTYLEMODEL_X86_VECTORS
#if HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 ||           \
    HWY_TARGET == HWY_AVX3_DL
#define LUMSTYLEMODEL_X86_VECTORS 1
#else
#define LUMSTYLEMODEL_X86_VECTORS 0
#endif

// v truncated toward zero; |v| < 2^31 (Highway's ConvertTo also mends
// overflow, which never happens here).
HWY_INLINE VI TruncateToInt(VF v) {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    return VI{_mm512_cvttps_epi32(v.raw)};
#elif HWY_TARGET == HWY_AVX2
    return VI{_mm256_cvttps_epi32(v.raw)};
#elif LUMSTYLEMODEL_X86_VECTORS
    return VI{_mm_cvttps_epi32(v.raw)};
#else
    return hn::ConvertTo(DI(), v);
#endif
}

// t limited to [0, 1], NaN read as 0.
HWY_INLINE VF ClampUnit(VF t) {
    DF const df;
    VF const zero = hn::Zero(df);
#if LUMSTYLEMODEL_X86_VECTORS
    // x86 max returns its second operand when either is NaN.
    return hn::Min(hn::Max(t, zero), hn::Set(df, 1.0f));
#else
    return hn::Min(hn::IfThenElse(hn::Gt(t, zero), t, zero), hn::Set(df, 1.0f));
#endif
}

// Float positions. With kTerminal the tables hold an entry for segment
// count - 1 (the last colour, no change), which position 1 may then take.
template <bool kTerminal>
HWY_INLINE Segments SegmentsOfFloats(RampTables const &tables, VF t) {
    VF const clamped = ClampUnit(t);
#if LUMSTYLEMODEL_NATIVE_FMA
    // (count - 1) * t is exact in double; in float it is the rounded product
    // plus its exact remainder (a fused multiply-subtract).
    DF const df;
    VF const last = hn::Set(df, static_cast<float>(tables.count - 1));
    VF const product = hn::Mul(last, clamped);
    VF const remainder = hn::MulSub(last, clamped, product);
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    if constexpr (kTerminal) {
        // product - trunc(product), exactly, in one instruction; the same
        // segment and fraction as below.
        VF const above = VF{_mm512_reduce_ps(product.raw, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)};
        return {TruncateToInt(product), hn::Add(above, remainder)};
    }
#endif
    VF segment = hn::Trunc(product);
    if constexpr (!kTerminal)
        segment = hn::Min(segment, hn::Set(df, static_cast<float>(tables.count - 2)));
    // product - segment is exact, so the sum is the exact fraction rounded
    // once. Where the product rounded up onto a whole number k from just
    // below, the segment stays k with a fraction a hair below zero while
    // GetColorNormalized takes segment k - 1 with a fraction a hair below
    // one: both come within 255 * 2^-13 of colour k's channels (count - 1 is
    // at most 4096 here) and round to exactly them.
    VF const fraction = hn::Add(hn::Sub(product, segment), remainder);
    return {TruncateToInt(segment), fraction};
#else
    (void)kTerminal;
    return SegmentsOfPromotedFloats(tables, clamped);
#endif
}

template <WordLayout kLayout>
HWY_INLINE VU PackWord(VI red, VI green, VI blue) {
    DU const du;
    VU const r = hn::BitCast(du, red);
    VU const g = hn::BitCast(du, green);
    VU const b = hn::BitCast(du, blue);
    if constexpr (kLayout == WordLayout::ColorObjectBytes)
        return hn::Or(hn::Or3(r, hn::ShiftLeft<8>(g), hn::ShiftLeft<16>(b)), hn::Set(du, 0xFF000000u));
    else
        return hn::Or(hn::Or3(hn::ShiftLeft<24>(r), hn::ShiftLeft<16>(g), hn::ShiftLeft<8>(b)), hn::Set(du, 0xFFu));
}

HWY_INLINE VI RoundChannel(VF base, VF delta, VF fraction) {
    DF const df;
    VF const value = hn::Add(hn::Mul(delta, fraction), base);
    return TruncateToInt(hn::Add(value, hn::Set(df, s_justBelowHalf)));
}

// The colour words of segments gathered from the palette's colours.
template <WordLayout kLayout>
HWY_INLINE VU GatheredColors(RampTables const &tables, Segments const &segments) {
    DF const df;
    DI const di;
    DU const du;
    // The last colour's segment (index count - 1, fraction 0) has no next
    // colour: no load may reach past the palette's last word, which is
    // unwritten memory, or no memory at all.
    auto const last = hn::Set(di, tables.count - 1);
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    // One 64-bit gather reads a colour and the next together: half the loads.
    // The last colour is read as the second of the pair before it.
    hn::Repartition<std::uint64_t, DU> const du64;
    hn::Repartition<std::int64_t, DU> const di64;
    hn::Half<DI> const diHalf;
    auto const pairs = [&](hn::Vec<hn::Half<DI>> index) {
        auto const offsets = hn::ShiftLeft<2>(hn::PromoteTo(di64, index));
        return hn::BitCast(du, hn::GatherOffset(du64, reinterpret_cast<std::uint64_t const *>(tables.colors), offsets));
    };
    auto const pairIndex = hn::Min(segments.index, hn::Sub(last, hn::Set(di, 1)));
    VU const lower = pairs(hn::LowerHalf(diHalf, pairIndex));
    VU const upper = pairs(hn::UpperHalf(diHalf, pairIndex));
    VU const to = hn::ConcatOdd(du, upper, lower);
    VU const from =
        hn::IfThenElse(hn::RebindMask(du, hn::Eq(segments.index, last)), to, hn::ConcatEven(du, upper, lower));
#else
    VU const from = hn::GatherIndex(du, tables.colors, segments.index);
    VU const to = hn::GatherIndex(du, tables.colors, hn::Min(hn::Add(segments.index, hn::Set(di, 1)), last));
#endif
    VU const byte = hn::Set(du, 0xFFu);
    auto const channel = [&](VU word) { return hn::ConvertTo(df, hn::BitCast(di, hn::And(word, byte))); };
    VF const fromRed = channel(from);
    VF const fromGreen = channel(hn::ShiftRight<8>(from));
    VF const fromBlue = channel(hn::ShiftRight<16>(from));
    VF const toRed = channel(to);
    VF const toGreen = channel(hn::ShiftRight<8>(to));
    VF const toBlue = channel(hn::ShiftRight<16>(to));
    return PackWord<kLayout>(RoundChannel(fromRed, hn::Sub(toRed, fromRed), segments.fraction),
                             RoundChannel(fromGreen, hn::Sub(toGreen, fromGreen), segments.fraction),
                             RoundChannel(fromBlue, hn::Sub(toBlue, fromBlue), segments.fraction));
}

#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
#define LUMSTYLEMODEL_SEGMENT_WORDS 1
// A block's segment entries, gathered: the first colours, the differences
// to the next ones and the fractions.
struct SegmentValues {
    VU bases;
    VI deltas;
    VF fraction;
};

struct FetchSegmentWords {
    RampTables const &tables;
    HWY_INLINE SegmentValues operator()(Segments const &segments) const {
        return {hn::GatherIndex(DU(), tables.segmentBases, segments.index),
                hn::GatherIndex(DI(), tables.segmentDeltas, segments.index), segments.fraction};
    }
};

// The colour words of gathered segment entries.
template <WordLayout kLayout>
struct SegmentWordColors {
    HWY_INLINE VU operator()(SegmentValues const &values) const {
        DF const df;
        DI const di;
        DU const du;
        VU const byte = hn::Set(du, 0xFFu);
        auto const toFloat = [&](VU value) { return hn::ConvertTo(df, hn::BitCast(di, value)); };
        // Each 9-bit difference moved to the top of its lane, then shifted
        // back down with its sign.
        VF const deltaRed = hn::ConvertTo(df, hn::ShiftRight<23>(hn::ShiftLeft<23>(values.deltas)));
        VF const deltaGreen = hn::ConvertTo(df, hn::ShiftRight<23>(hn::ShiftLeft<14>(values.deltas)));
        VF const deltaBlue = hn::ConvertTo(df, hn::ShiftRight<23>(values.deltas));
        return PackWord<kLayout>(
            RoundChannel(toFloat(hn::And(values.bases, byte)), deltaRed, values.fraction),
            RoundChannel(toFloat(hn::And(hn::ShiftRight<8>(values.bases), byte)), deltaGreen, values.fraction),
            RoundChannel(toFloat(hn::ShiftRight<16>(values.bases)), deltaBlue, values.fraction));
    }
};
#else
#define LUMSTYLEMODEL_SEGMENT_WORDS 0
#endif

#if LUMSTYLEMODEL_PERMUTE_TABLES
// The per-segment tables held in registers: two of sixteen lanes each.
struct TableRegisters {
    explicit TableRegisters(RampTables const &tables) {
        for (int c = 0; c < 3; ++c) {
            base[c][0] = _mm512_load_ps(tables.base[c]);
            base[c][1] = _mm512_load_ps(tables.base[c] + 16);
            delta[c][0] = _mm512_load_ps(tables.delta[c]);
            delta[c][1] = _mm512_load_ps(tables.delta[c] + 16);
        }
    }
    __m512 base[3][2];
    __m512 delta[3][2];
};

template <WordLayout kLayout>
HWY_INLINE VU TabledColors(TableRegisters const &registers, Segments const &segments) {
    __m512i const index = segments.index.raw;
    auto const channel = [&](int c) {
        VF const base{_mm512_permutex2var_ps(registers.base[c][0], index, registers.base[c][1])};
        VF const delta{_mm512_permutex2var_ps(registers.delta[c][0], index, registers.delta[c][1])};
        return RoundChannel(base, delta, segments.fraction);
    };
    return PackWord<kLayout>(channel(0), channel(1), channel(2));
}
#endif

// Stores compute(load(offset, available)), the words of the Lanes(df)
// positions from offset on, for every block of [0, count). The last, partial
// block reads a padded copy (load pads with zeros) and writes through one,
// with the same arithmetic as every other block.
template <class Load, class Compute>
HWY_INLINE void ForEachBlock(std::size_t count, std::uint32_t *out, Load const &load, Compute const &compute) {
    DU const du;
    std::size_t const lanes = hn::Lanes(du);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        hn::StoreU(compute(load(i, lanes)), du, out + i);
    if (i < count) {
        HWY_ALIGN std::uint32_t padded[hn::MaxLanes(du)];
        hn::Store(compute(load(i, count - i)), du, padded);
        std::memcpy(out + i, padded, (count - i) * sizeof(std::uint32_t));
    }
}

// The Segments of Lanes(df) positions from positions + offset; `available`
// below Lanes(df) reads that many and pads with zeros.
HWY_INLINE Segments LoadSegments(RampTables const &tables, float const *positions, std::size_t offset,
                                 std::size_t available) {
    DF const df;
    VF t;
    if (available >= hn::Lanes(df)) {
        t = hn::LoadU(df, positions + offset);
    } else {
        HWY_ALIGN float padded[hn::MaxLanes(df)] = {};
        std::memcpy(padded, positions + offset, available * sizeof(float));
        t = hn::Load(df, padded);
    }
    if (HWY_LIKELY(tables.floatSegments))
        return tables.hasTables || tables.hasSegmentWords ? SegmentsOfFloats<true>(tables, t)
                                                          : SegmentsOfFloats<false>(tables, t);
    return SegmentsOfPromotedFloats(tables, t);
}

HWY_INLINE Segments LoadSegments(RampTables const &tables, double const *positions, std::size_t offset,
                                 std::size_t available) {
    DD const dd;
#if HWY_TARGET == HWY_SCALAR
    (void)available;
    return SegmentsOfDoubles(tables, hn::LoadU(dd, positions + offset));
#else
    std::size_t const half = hn::Lanes(dd);
    if (available >= 2 * half)
        return SegmentsOfDoubles(tables, hn::LoadU(dd, positions + offset), hn::LoadU(dd, positions + offset + half));
    HWY_ALIGN double padded[2 * hn::MaxLanes(dd)] = {};
    std::memcpy(padded, positions + offset, available * sizeof(double));
    return SegmentsOfDoubles(tables, hn::Load(dd, padded), hn::Load(dd, padded + half));
#endif
}

// Functors rather than lambdas: the compiler must inline them into the block
// loops (a call per block, passing vectors through memory, cost a quarter of
// the time).
template <class T>
struct LoadBlock {
    RampTables const &tables;
    T const *positions;
    HWY_INLINE Segments operator()(std::size_t offset, std::size_t available) const {
        return LoadSegments(tables, positions, offset, available);
    }
};

struct Unchanged {
    HWY_INLINE Segments const &operator()(Segments const &segments) const { return segments; }
};

template <WordLayout kLayout>
struct GatheredColorsOf {
    RampTables const &tables;
    HWY_INLINE VU operator()(Segments const &segments) const { return GatheredColors<kLayout>(tables, segments); }
};

template <class Fetch, class Compute>
struct FetchThenCompute {
    Fetch const &fetch;
    Compute const &compute;
    HWY_INLINE VU operator()(Segments const &segments) const { return compute(fetch(segments)); }
};

#if LUMSTYLEMODEL_PERMUTE_TABLES
template <WordLayout kLayout>
struct TabledColorsOf {
    TableRegisters const &registers;
    HWY_INLINE VU operator()(Segments const &segments) const { return TabledColors<kLayout>(registers, segments); }
};
#endif

// The Segments of a whole block of positions: float positions of ramps with
// single-precision segments and a terminal entry, or double positions.
HWY_INLINE Segments WholeBlockSegments(RampTables const &tables, float const *positions) {
    return SegmentsOfFloats<true>(tables, hn::LoadU(DF(), positions));
}

HWY_INLINE Segments WholeBlockSegments(RampTables const &tables, double const *positions) {
    return LoadSegments(tables, positions, 0, hn::Lanes(DF()));
}

// ForEachBlock in three overlapping stages: block i + 2's segments and
// block i + 1's fetch (its gathers) are issued before block i's colours are
// computed, so that their latency passes behind that arithmetic instead of
// stalling it. Each block's values are those of ForEachBlock.
template <class T, class Fetch, class Compute>
HWY_INLINE void PipelinedBlocks(RampTables const &tables, T const *positions, std::size_t count, std::uint32_t *out,
                                Fetch const &fetch, Compute const &compute) {
    DU const du;
    std::size_t const lanes = hn::Lanes(du);
    std::size_t i = 0;
    auto const segmentsAt = [&](std::size_t offset) { return WholeBlockSegments(tables, positions + offset); };
    if (count >= 3 * lanes) {
        auto current = fetch(segmentsAt(0));
        Segments ahead = segmentsAt(lanes);
        // Blocks i and i + 1 are whole and in flight at the top of the loop.
        for (; i + 3 * lanes <= count; i += lanes) {
            // The hardware prefetchers alone left the loop waiting on memory
            // over long columns: about 0.07 ns of 0.55 per colour.
            std::size_t const prefetchAt = std::min(i + s_prefetchDistance, count - 1);
            hwy::Prefetch(positions + prefetchAt);
            hwy::Prefetch(out + prefetchAt);
            Segments const after = segmentsAt(i + 2 * lanes);
            auto const next = fetch(ahead);
            hn::StoreU(compute(current), du, out + i);
            current = next;
            ahead = after;
        }
        hn::StoreU(compute(current), du, out + i);
        hn::StoreU(compute(fetch(ahead)), du, out + i + lanes);
        i += 2 * lanes;
    }
    // Less than a block is left.
    ForEachBlock(count - i, out + i, LoadBlock<T>{tables, positions + i}, FetchThenCompute<Fetch, Compute>{fetch, compute});
}

template <WordLayout kLayout, class T>
HWY_INLINE void RampColorsOf(RampTables const &tables, T const *positions, std::size_t count, std::uint32_t *out) {
    // Ramps read from register or segment tables are short enough for
    // single-precision segments, which WholeBlockSegments takes for floats.
    static_assert(RampTables::sm_tableEntries <= RampTables::sm_segmentWordEntries &&
                  RampTables::sm_segmentWordEntries - 1 <= RampTables::sm_maxFloatSegments);
#if LUMSTYLEMODEL_PERMUTE_TABLES
    if (tables.hasTables) {
        TableRegisters const registers(tables);
        PipelinedBlocks(tables, positions, count, out, Unchanged{}, TabledColorsOf<kLayout>{registers});
        return;
    }
#endif
#if LUMSTYLEMODEL_SEGMENT_WORDS
    if (tables.hasSegmentWords) {
        PipelinedBlocks(tables, positions, count, out, FetchSegmentWords{tables}, SegmentWordColors<kLayout>{});
        return;
    }
#endif
    ForEachBlock(count, out, LoadBlock<T>{tables, positions}, GatheredColorsOf<kLayout>{tables});
}

template <class T>
void RampColorsAnyLayout(RampTables const &tables, T const *positions, std::size_t count, std::uint32_t *out,
                         WordLayout layout) {
    if (layout == WordLayout::ColorObjectBytes)
        RampColorsOf<WordLayout::ColorObjectBytes>(tables, positions, count, out);
    else
        RampColorsOf<WordLayout::PackedRGBA>(tables, positions, count, out);
}

void RampColorsFloat(RampTables const &tables, float const *positions, std::size_t count, std::uint32_t *out,
                     WordLayout layout) {
    RampColorsAnyLayout(tables, positions, count, out, layout);
}

void RampColorsDouble(RampTables const &tables, double const *positions, std::size_t count, std::uint32_t *out,
                      WordLayout layout) {
    RampColorsAnyLayout(tables, positions, count, out, layout);
}

// PositionOf for Lanes(dd) values; NaN values give NaN.
HWY_INLINE VD MappedPositions(PositionMapping const &mapping, VD v) {
    DD const dd;
    VD const zero = hn::Zero(dd);
    VD const one = hn::Set(dd, 1.0);
    VD const origin = hn::Set(dd, mapping.origin);
    VD const scale =
        hn::IfThenElse(hn::Lt(v, origin), hn::Set(dd, mapping.scaleBelow), hn::Set(dd, mapping.scaleAbove));
    VD const x = hn::Add(hn::Set(dd, mapping.base), hn::Mul(hn::Sub(v, origin), scale));
    VD t = hn::IfThenElse(hn::Gt(x, zero), hn::Min(x, one), zero);
    t = hn::IfThenElse(hn::Eq(v, origin), hn::Set(dd, mapping.atOrigin), t);
    if (mapping.steps > 0) {
        double const steps = mapping.steps;
        VD const bin = hn::Min(hn::Floor(hn::Mul(t, hn::Set(dd, steps))), hn::Set(dd, steps - 1.0));
        t = mapping.steps == 1 ? hn::Set(dd, 0.5) : hn::Div(bin, hn::Set(dd, steps - 1.0));
    }
    if (mapping.reversed)
        t = hn::Sub(one, t);
    return hn::IfThenElse(hn::IsNaN(v), hn::Set(dd, std::numeric_limits<double>::quiet_NaN()), t);
}

HWY_INLINE VD LoadValues(double const *values) {
    DD const dd;
    return hn::LoadU(dd, values);
}

HWY_INLINE VD LoadValues(float const *values) {
    DD const dd;
    hn::Rebind<float, DD> const dfHalf;
    return hn::PromoteTo(dd, hn::LoadU(dfHalf, values));
}

// Positions of count <= s_chunk values into positions[0, count).
template <class T>
HWY_INLINE void ChunkPositions(PositionMapping const &mapping, T const *values, std::size_t count, double *positions) {
    DD const dd;
    std::size_t const lanes = hn::Lanes(dd);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        hn::StoreU(MappedPositions(mapping, LoadValues(values + i)), dd, positions + i);
    if (i < count) {
        HWY_ALIGN T padded[hn::MaxLanes(dd)] = {};
        std::memcpy(padded, values + i, (count - i) * sizeof(T));
        HWY_ALIGN double result[hn::MaxLanes(dd)];
        hn::Store(MappedPositions(mapping, LoadValues(padded)), dd, result);
        std::memcpy(positions + i, result, (count - i) * sizeof(double));
    }
}

template <class T>
void MappedColorsOf(PositionMapping const &mapping, RampTables const &tables, T const *values, std::size_t count,
                    std::uint32_t *out, WordLayout layout, std::uint32_t missing) {
    HWY_ALIGN double positions[s_chunk];
    for (std::size_t start = 0; start < count; start += s_chunk) {
        std::size_t const n = std::min(s_chunk, count - start);
        ChunkPositions(mapping, values + start, n, positions);
        RampColorsAnyLayout(tables, positions, n, out + start, layout);
        for (std::size_t i = 0; i < n; ++i)
            if (std::isnan(positions[i]))
                out[start + i] = missing;
    }
}

void MappedColorsDouble(PositionMapping const &mapping, RampTables const &tables, double const *values,
                        std::size_t count, std::uint32_t *out, WordLayout layout, std::uint32_t missing) {
    MappedColorsOf(mapping, tables, values, count, out, layout, missing);
}

void MappedColorsFloat(PositionMapping const &mapping, RampTables const &tables, float const *values, std::size_t count,
                       std::uint32_t *out, WordLayout layout, std::uint32_t missing) {
    MappedColorsOf(mapping, tables, values, count, out, layout, missing);
}

template <class T>
void MappedSizesOf(PositionMapping const &mapping, double low, T const *values, std::size_t count, float *out,
                   float missing) {
    DD const dd;
    hn::Rebind<float, DD> const dfHalf;
    VD const lowV = hn::Set(dd, low);
    VD const span = hn::Set(dd, 1.0 - low);
    std::size_t const lanes = hn::Lanes(dd);
    auto const sizes = [&](VD v) {
        VD const t = MappedPositions(mapping, v);
        // Only NaN values have NaN positions, and so NaN areas.
        auto const area = hn::DemoteTo(dfHalf, hn::Add(lowV, hn::Mul(span, t)));
        return hn::IfThenElse(hn::IsNaN(area), hn::Set(dfHalf, missing), area);
    };
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        hn::StoreU(sizes(LoadValues(values + i)), dfHalf, out + i);
    if (i < count) {
        HWY_ALIGN T padded[hn::MaxLanes(dd)] = {};
        std::memcpy(padded, values + i, (count - i) * sizeof(T));
        HWY_ALIGN float result[hn::MaxLanes(dd)];
        hn::Store(sizes(LoadValues(padded)), dfHalf, result);
        std::memcpy(out + i, result, (count - i) * sizeof(float));
    }
}

void MappedSizesDouble(PositionMapping const &mapping, double low, double const *values, std::size_t count, float *out,
                       float missing) {
    MappedSizesOf(mapping, low, values, count, out, missing);
}

void MappedSizesFloat(PositionMapping const &mapping, double low, float const *values, std::size_t count, float *out,
                      float missing) {
    MappedSizesOf(mapping, low, values, count, out, missing);
}

template <class T>
bool FiniteExtentOf(T const *values, std::size_t count, double &low, double &high) {
    DD const dd;
    std::size_t const lanes = hn::Lanes(dd);
    VD const infinity = hn::Set(dd, std::numeric_limits<double>::infinity());
    VD lowest = infinity;
    VD highest = hn::Neg(infinity);
    auto const take = [&](VD v) {
        auto const finite = hn::IsFinite(v);
        lowest = hn::Min(lowest, hn::IfThenElse(finite, v, infinity));
        highest = hn::Max(highest, hn::IfThenElse(finite, v, hn::Neg(infinity)));
    };
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        take(LoadValues(values + i));
    if (i < count) {
        // Pads with NaN, which is not finite and so takes no part.
        HWY_ALIGN T padded[hn::MaxLanes(dd)];
        std::fill(padded, padded + hn::MaxLanes(dd), std::numeric_limits<T>::quiet_NaN());
        std::memcpy(padded, values + i, (count - i) * sizeof(T));
        take(LoadValues(padded));
    }
    low = hn::GetLane(hn::MinOfLanes(dd, lowest));
    high = hn::GetLane(hn::MaxOfLanes(dd, highest));
    return low <= high;
}

bool FiniteExtentDouble(double const *values, std::size_t count, double &low, double &high) {
    return FiniteExtentOf(values, count, low, high);
}

bool FiniteExtentFloat(float const *values, std::size_t count, double &low, double &high) {
    return FiniteExtentOf(values, count, low, high);
}

void GatherWordsImpl(std::uint32_t const *table, std::size_t tableSize, std::int32_t const *codes, std::size_t count,
                     std::uint32_t *out, std::uint32_t fallback) {
    DI const di;
    DU const du;
    std::size_t const lanes = hn::Lanes(du);
    // Negative codes read as huge unsigned ones and so fail the one test.
    VU const size = hn::Set(du, static_cast<std::uint32_t>(std::min<std::size_t>(tableSize, 0x80000000u)));
    VU const fallbackV = hn::Set(du, fallback);
    auto const gather = [&](VI code) {
        auto const valid = hn::Lt(hn::BitCast(du, code), size);
        VI const index = hn::IfThenElseZero(hn::RebindMask(di, valid), code);
        return hn::IfThenElse(valid, hn::GatherIndex(du, table, index), fallbackV);
    };
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        hn::StoreU(gather(hn::LoadU(di, codes + i)), du, out + i);
    if (i < count) {
        HWY_ALIGN std::int32_t padded[hn::MaxLanes(di)] = {};
        std::memcpy(padded, codes + i, (count - i) * sizeof(std::int32_t));
        HWY_ALIGN std::uint32_t result[hn::MaxLanes(du)];
        hn::Store(gather(hn::Load(di, padded)), du, result);
        std::memcpy(out + i, result, (count - i) * sizeof(std::uint32_t));
    }
}

char const *TargetNameImpl() { return hwy::TargetName(HWY_TARGET); }

} // namespace HWY_NAMESPACE
} // namespace lumstylemodel::scales::detail
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace lumstylemodel::scales::detail {

HWY_EXPORT(RampColorsFloat);
HWY_EXPORT(RampColorsDouble);
HWY_EXPORT(MappedColorsDouble);
HWY_EXPORT(MappedColorsFloat);
HWY_EXPORT(MappedSizesDouble);
HWY_EXPORT(MappedSizesFloat);
HWY_EXPORT(FiniteExtentDouble);
HWY_EXPORT(FiniteExtentFloat);
HWY_EXPORT(GatherWordsImpl);
HWY_EXPORT(TargetNameImpl);

void BuildRampTables(std::uint32_t const *colors, int count, RampTables &tables, std::size_t positions) {
    tables.colors = colors;
    tables.count = count;
    tables.floatSegments = count - 1 <= RampTables::sm_maxFloatSegments;
    tables.hasTables = count <= RampTables::sm_tableEntries;
    // Worth its building only over a column at least as long as the ramp.
    // Short ramps have them too, for the vector targets without register
    // tables (AVX2); those with them read the registers.
    tables.hasSegmentWords =
        count <= RampTables::sm_segmentWordEntries && positions >= static_cast<std::size_t>(count);
    if (tables.hasSegmentWords) {
        for (int i = 0; i < count; ++i) {
            int const to = std::min(i + 1, count - 1);
            std::uint32_t fromWord, toWord;
            std::memcpy(&fromWord, colors + i, sizeof fromWord);
            std::memcpy(&toWord, colors + to, sizeof toWord);
            std::uint32_t deltas = 0;
            constexpr int s_deltaShifts[3] = {0, 9, 23};
            for (int c = 0; c < 3; ++c) {
                int const a = static_cast<int>((fromWord >> (8 * c)) & 0xFFu);
                int const b = static_cast<int>((toWord >> (8 * c)) & 0xFFu);
                deltas |= (static_cast<std::uint32_t>(b - a) & 0x1FFu) << s_deltaShifts[c];
            }
            tables.segmentBases[i] = fromWord & 0xFFFFFFu;
            tables.segmentDeltas[i] = static_cast<std::int32_t>(deltas);
        }
    }
    if (!tables.hasTables)
        return;
    for (int i = 0; i < RampTables::sm_tableEntries; ++i) {
        // Entries past the last colour are never read; they repeat it.
        int const from = std::min(i, count - 1);
        int const to = std::min(i + 1, count - 1);
        // The words may be ColorObjects: read their bytes, not through a uint32_t.
        std::uint32_t fromWord, toWord;
        std::memcpy(&fromWord, colors + from, sizeof fromWord);
        std::memcpy(&toWord, colors + to, sizeof toWord);
        for (int c = 0; c < 3; ++c) {
            int const a = static_cast<int>((fromWord >> (8 * c)) & 0xFFu);
            int const b = static_cast<int>((toWord >> (8 * c)) & 0xFFu);
            tables.base[c][i] = static_cast<float>(a);
            tables.delta[c][i] = static_cast<float>(b - a);
        }
    }
}

void RampColors(RampTables const &tables, float const *positions, std::size_t count, std::uint32_t *out,
                WordLayout layout) {
    HWY_DYNAMIC_DISPATCH(RampColorsFloat)(tables, positions, count, out, layout);
}

void RampColors(RampTables const &tables, double const *positions, std::size_t count, std::uint32_t *out,
                WordLayout layout) {
    HWY_DYNAMIC_DISPATCH(RampColorsDouble)(tables, positions, count, out, layout);
}

double PositionOf(PositionMapping const &mapping, double value) {
    if (std::isnan(value))
        return value;
    double t = mapping.atOrigin;
    if (value != mapping.origin) {
        double const scale = value < mapping.origin ? mapping.scaleBelow : mapping.scaleAbove;
        double const x = mapping.base + (value - mapping.origin) * scale;
        t = x > 0.0 ? std::min(x, 1.0) : 0.0;
    }
    if (mapping.steps > 0) {
        double const steps = mapping.steps;
        double const bin = std::min(std::floor(t * steps), steps - 1.0);
        t = mapping.steps == 1 ? 0.5 : bin / (steps - 1.0);
    }
    return mapping.reversed ? 1.0 - t : t;
}

void MappedColors(PositionMapping const &mapping, RampTables const &tables, double const *values, std::size_t count,
                  std::uint32_t *out, WordLayout layout, std::uint32_t missing) {
    HWY_DYNAMIC_DISPATCH(MappedColorsDouble)(mapping, tables, values, count, out, layout, missing);
}

void MappedColors(PositionMapping const &mapping, RampTables const &tables, float const *values, std::size_t count,
                  std::uint32_t *out, WordLayout layout, std::uint32_t missing) {
    HWY_DYNAMIC_DISPATCH(MappedColorsFloat)(mapping, tables, values, count, out, layout, missing);
}

void MappedSizes(PositionMapping const &mapping, double low, double const *values, std::size_t count, float *out,
                 float missing) {
    HWY_DYNAMIC_DISPATCH(MappedSizesDouble)(mapping, low, values, count, out, missing);
}

void MappedSizes(PositionMapping const &mapping, double low, float const *values, std::size_t count, float *out,
                 float missing) {
    HWY_DYNAMIC_DISPATCH(MappedSizesFloat)(mapping, low, values, count, out, missing);
}

bool FiniteExtent(double const *values, std::size_t count, double &low, double &high) {
    return HWY_DYNAMIC_DISPATCH(FiniteExtentDouble)(values, count, low, high);
}

bool FiniteExtent(float const *values, std::size_t count, double &low, double &high) {
    return HWY_DYNAMIC_DISPATCH(FiniteExtentFloat)(values, count, low, high);
}

void GatherWords(std::uint32_t const *table, std::size_t tableSize, std::int32_t const *codes, std::size_t count,
                 std::uint32_t *out, std::uint32_t fallback) {
    if (tableSize == 0) {
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(out + i, &fallback, sizeof fallback); // out may hold ColorObjects
        return;
    }
    HWY_DYNAMIC_DISPATCH(GatherWordsImpl)(table, tableSize, codes, count, out, fallback);
}

char const *KernelTargetName() { return HWY_DYNAMIC_DISPATCH(TargetNameImpl)(); }

} // namespace lumstylemodel::scales::detail
#endif
