// The column kernels behind the scales: plain arrays in, plain arrays out,
// dispatched at run time to the best instruction set the processor has
// (Google Highway). Every target computes the same values bit for bit; the
// callers in this folder check lengths and arguments first.
#pragma once

#include <lumstylemodel/Scales.h>

#include <cstddef>
#include <cstdint>

namespace lumstylemodel::scales::detail {

// Where the channels go in a 32-bit output word.
enum class WordLayout {
    // ColorObject's bytes in memory (red first) read as a little-endian word.
    ColorObjectBytes,
    // ColorObject::PackedRGBA: red in the top byte, alpha in the lowest.
    PackedRGBA,
};

// A ramp of at least two colours prepared for the kernels. Built on the
// caller's stack for one call; points into the palette's colour storage.
struct RampTables {
    // Ramps of up to this many colours keep per-segment tables that vector
    // permutes read (one entry per segment, and one for the last colour);
    // targets without such permutes, and longer ramps, gather.
    static constexpr int sm_tableEntries = 32;
    // Float positions take single-precision segment arithmetic up to this
    // many segments, double precision beyond.
    static constexpr int sm_maxFloatSegments = 4096;

    // Ramps of up to this many colours, over columns at least as long, read
    // one segment entry per position (see segmentBases) on targets with fast
    // gathers; longer ramps gather colour pairs.
    static constexpr int sm_segmentWordEntries = 1024;

    std::uint32_t const *colors = nullptr; // ColorObject bytes as words
    int count = 0;                         // colours, at least 2
    bool floatSegments = false;
    bool hasTables = false;
    bool hasSegmentWords = false;
    // Per segment i (colour i to colour i + 1) and channel c (red, green,
    // blue): float(a) and float(b - a), as the single-colour arithmetic has
    // them; entry count - 1 is the last colour with delta 0.
    alignas(64) float base[3][sm_tableEntries];
    alignas(64) float delta[3][sm_tableEntries];
    // Per segment i: the first colour's red, green and blue in bits 0-23
    // (segmentBases) and the differences to the next colour (b - a, 9-bit
    // two's complement) in bits 0-8, 9-17 and 23-31 (segmentDeltas), so
    // that two 32-bit gathers give a segment's six values with no second
    // colour to pick apart; entry count - 1 is the last colour with
    // differences 0. Vector targets with fast gathers read them; the
    // arithmetic on the values is that of the other paths.
    alignas(64) std::uint32_t segmentBases[sm_segmentWordEntries];
    alignas(64) std::int32_t segmentDeltas[sm_segmentWordEntries];
};

// `colors` holds `count` >= 2 ColorObjects (read as 32-bit words); the
// tables will colour `positions` values (long columns pay for more tables).
void BuildRampTables(std::uint32_t const *colors, int count, RampTables &tables, std::size_t positions);

// out[i] = the colour of LumoraColorPalette::GetColorNormalized(positions[i]) as a word.
void RampColors(RampTables const &tables, float const *positions, std::size_t count, std::uint32_t *out,
                WordLayout layout);
void RampColors(RampTables const &tables, double const *positions, std::size_t count, std::uint32_t *out,
                WordLayout layout);

// The same arithmetic one value at a time; the column kernels agree with it exactly.
double PositionOf(PositionMapping const &mapping, double value);

// out[i] = the ramp colour at PositionOf(values[i]), or `missing` where the value is NaN.
void MappedColors(PositionMapping const &mapping, RampTables const &tables, double const *values, std::size_t count,
                  std::uint32_t *out, WordLayout layout, std::uint32_t missing);
void MappedColors(PositionMapping const &mapping, RampTables const &tables, float const *values, std::size_t count,
                  std::uint32_t *out, WordLayout layout, std::uint32_t missing);

// out[i] = float(low + (1 - low) * PositionOf(values[i])), or `missing` where the value is NaN.
void MappedSizes(PositionMapping const &mapping, double low, double const *values, std::size_t count, float *out,
                 float missing);
void MappedSizes(PositionMapping const &mapping, double low, float const *values, std::size_t count, float *out,
                 float missing);

// The smallest and largest finite value; false when there is none.
bool FiniteExtent(double const *values, std::size_t count, double &low, double &high);
bool FiniteExtent(float const *values, std::size_t count, double &low, double &high);

// out[i] = table[codes[i]] where 0 <= codes[i] < tableSize, else fallback.
void GatherWords(std::uint32_t const *table, std::size_t tableSize, std::int32_t const *codes, std::size_t count,
                 std::uint32_t *out, std::uint32_t fallback);

// The name of the instruction set the kernels run on (for example "AVX3").
char const *KernelTargetName();

} // namespace lumstylemodel::scales::detail
