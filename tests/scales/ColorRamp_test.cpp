/*
 * Checks that the column kernels ColorsAtPositions and PackedColorsAtPositions give exactly the
 * colours that the palette's one-position lookup GetColorNormalized gives. The checks run over
 * palettes of several sizes and over dense, random and edge-case positions, as floats and as
 * doubles, and most tests repeat this on each instruction set through EachTarget. The helpers
 * build seeded palettes and position lists, so every run sees the same inputs. ExpectSameColors
 * reports at most a few mismatches, each with its raw bits. Further tests cover one-colour and
 * empty palettes, length mismatches that leave the output untouched, allocation counts and sharing
 * one palette across threads.
 */
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/detail/PaletteInterpolation.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Memory.h>

#include "scales/EachTarget.h"
#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <thread>
#include <vector>

namespace {

using namespace lumstylemodel::scales;

// Builds a palette of count colours from a generator seeded with seed, so the same seed always
// gives the same palette. All four channels, alpha included, are drawn from 0 to 255, so
// translucent colours are covered as well.
LumoraColorPalette RandomPalette(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> channel(0, 255);
    LumoraColorPalette palette;
    for (int i = 0; i < count; ++i)
        palette.AddColor(ColorObject::FromRGBA(channel(random), channel(random), channel(random), channel(random)));
    return palette;
}

LumoraColorPalette CatalogRamp() {
    // The lookup is a function-local static, built on the first call and reused afterwards; the
    // palette is copied out of it on return, so each caller gets its own.
    static ColorPaletteLookup const lookup(nullptr);
    return *lookup.GetPalette(ColorPaletteID(u"orange_blue_diverging_10_0"), 0);
}

// The palettes every exactness test runs over: 1, 2, 3, 23 (a catalog ramp),
// 256 and 1,024 colours, and 40 colours, past the register tables of the
// widest instruction set.
std::vector<LumoraColorPalette> const &Palettes() {
    // Built once on first use and shared by every test that calls this. Each random palette has
    // its own seed, so no two of them repeat.
    static std::vector<LumoraColorPalette> const palettes{RandomPalette(1, 1),  RandomPalette(2, 2),
                                                          RandomPalette(3, 3),  CatalogRamp(),
                                                          RandomPalette(40, 5), RandomPalette(256, 4),
                                                          RandomPalette(1024, 6)};
    return palettes;
}

// Positions: a dense grid over [0, 1], random floats, the floats on both
// sides of every segment boundary, and the values outside the ordinary range.
std::vector<float> Positions(int colorCount) {
    // Because 2^18 is a power of two, i / gridSteps is exact in float. The grid holds 262,145
    // positions, with 0 and 1 themselves at i = 0 and i = gridSteps.
    constexpr int gridSteps = 1 << 18;
    std::vector<float> positions;
    for (int i = 0; i <= gridSteps; ++i)
        positions.push_back(static_cast<float>(i) / gridSteps);
    // Seeding with the colour count gives each palette a different random sample, and the same
    // sample on every run.
    std::mt19937 random(static_cast<unsigned>(colorCount));
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    for (int i = 0; i < (1 << 18); ++i)
        positions.push_back(unit(random));
    for (int k = 0; k < colorCount; ++k) {
        // The boundary k / (n - 1) is computed in double and then rounded to float. The max with 1
        // keeps a one-colour palette from dividing by zero: n = 1 gives 0 / 1 = 0. For n = 3 the
        // boundaries are 0, 0.5 and 1.
        float const boundary = static_cast<float>(static_cast<double>(k) / std::max(colorCount - 1, 1));
        float below = boundary, above = boundary;
        // Sixteen floats are taken on each side of every boundary. Stepping toward -1 and toward 2
        // keeps moving outward even at 0 and 1, so the steps reach negative denormals below 0 and
        // values just past 1.
        for (int step = 0; step < 16; ++step) {
            positions.push_back(below = std::nextafter(below, -1.f));
            positions.push_back(above = std::nextafter(above, 2.f));
        }
    }
    float const inf = std::numeric_limits<float>::infinity();
    // Both signs of NaN, both infinities, negative zero, a tiny negative, values far outside the
    // range, the smallest denormal and smallest normal float, and the floats just below and just
    // above 1.
    for (float special : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(), inf, -inf,
                          -0.f, -1e-30f, -3.f, 1.5f, 1e30f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(), std::nextafter(1.f, 0.f), std::nextafter(1.f, 2.f)})
        positions.push_back(special);
    return positions;
}

// These are the reference colours, taken one position at a time. Reserving the space up front
// keeps the vector from growing during the loop.
std::vector<ColorObject> SingleValueColors(LumoraColorPalette const &palette, std::vector<float> const &positions) {
    std::vector<ColorObject> colors;
    colors.reserve(positions.size());
    for (float p : positions)
        colors.push_back(palette.GetColorNormalized(p));
    return colors;
}

// Stops after five mismatches so that a broken kernel does not flood the log. The position's bits
// are printed in hex because neighbouring floats print the same in decimal.
void ExpectSameColors(std::vector<ColorObject> const &expected, std::vector<ColorObject> const &actual,
                      std::vector<float> const &positions) {
    ASSERT_EQ(expected.size(), actual.size());
    int shown = 0;
    for (std::size_t i = 0; i < expected.size() && shown < 5; ++i)
        if (!(expected[i] == actual[i])) {
            ++shown;
            ADD_FAILURE() << "position " << positions[i] << " (bits " << std::hex
                          << std::bit_cast<std::uint32_t>(positions[i]) << std::dec
                          << "): " << actual[i].String().ToUtf8() << " instead of " << expected[i].String().ToUtf8();
        }
}

// The background preference is set to a known colour before any expected value is computed, so the
// reference path and the kernels read the same preference.
TEST_F(EachTarget, BulkColoursEqualTheSingleColourPathForEveryPosition) {
    m_prefs->SetColorPreference(u"color.black.background", ColorObject(12, 34, 56));
    for (LumoraColorPalette const &palette : Palettes()) {
        SCOPED_TRACE(palette.GetNumColors());
        std::vector<float> const positions = Positions(palette.GetNumColors());
        // The doubles hold exactly the float values, so the double overloads must reproduce the
        // float results bit for bit.
        std::vector<double> const widened(positions.begin(), positions.end());
        // The expected colours are computed once, outside ForEachTarget, and every target's output
        // is compared against that one list.
        std::vector<ColorObject> const expected = SingleValueColors(palette, positions);
        std::vector<std::uint32_t> expectedPacked;
        for (ColorObject const &c : expected)
            expectedPacked.push_back(c.PackedRGBA());
        ForEachTarget([&] {
            std::vector<ColorObject> fromFloats(positions.size());
            ColorsAtPositions(palette, positions, fromFloats);
            ExpectSameColors(expected, fromFloats, positions);
            std::vector<ColorObject> fromDoubles(positions.size());
            ColorsAtPositions(palette, widened, fromDoubles);
            ExpectSameColors(expected, fromDoubles, positions);
            std::vector<std::uint32_t> packed(positions.size());
            PackedColorsAtPositions(palette, positions, packed);
            EXPECT_EQ(packed, expectedPacked);
            PackedColorsAtPositions(palette, widened, packed);
            EXPECT_EQ(packed, expectedPacked);
            // A column shorter than the ramp takes the path without
            // per-segment words (not worth building for it).
            std::size_t const shortLength = std::min<std::size_t>(positions.size(), palette.GetNumColors() - 1);
            // With one colour, shortLength is 0, so this also runs an empty column; with 23
            // colours it is 22.
            std::vector<ColorObject> shortColumn(shortLength);
            ColorsAtPositions(palette, std::span<float const>(positions).first(shortLength), shortColumn);
            ExpectSameColors(std::vector<ColorObject>(expected.begin(), expected.begin() + shortLength),
                             shortColumn, positions);
        });
    }
}

// Double positions that are not floats: the segment arithmetic rounds.
TEST_F(EachTarget, DoublePositionsRoundAsTheSingleColourPathDoes) {
    // The doubles are drawn from [-0.01, 1.01), so some fall just outside the ordinary range on
    // each side.
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> unit(-0.01, 1.01);
    std::vector<double> positions;
    for (int i = 0; i < 100000; ++i)
        positions.push_back(unit(random));
    for (LumoraColorPalette const &palette : Palettes()) {
        SCOPED_TRACE(palette.GetNumColors());
        std::vector<ColorObject> expected;
        // Each double goes straight to the one-position lookup; it is not narrowed to float first.
        for (double p : positions)
            expected.push_back(palette.GetColorNormalized(p));
        ForEachTarget([&] {
            std::vector<ColorObject> actual(positions.size());
            ColorsAtPositions(palette, positions, actual);
            // The whole vectors are compared at once, so a failure here does not say which
            // position differed.
            EXPECT_TRUE(actual == expected);
        });
    }
}

// The kernels round channel values half up their own way. They could only
// disagree with the float constructor at or next to a tie, so every float
// within 64 steps of each k + 0.5 is tried, through a two-colour ramp from k
// to k + 1, where a position p gives the channel value k + p.
TEST_F(EachTarget, ChannelRoundingMatchesTheFloatConstructorNextToEveryTie) {
    // 0.5 itself plus 64 floats on each side of it: 129 positions in all.
    std::vector<float> positions;
    float low = 0.5f, high = 0.5f;
    positions.push_back(0.5f);
    for (int step = 0; step < 64; ++step) {
        positions.push_back(low = std::nextafter(low, 0.f));
        positions.push_back(high = std::nextafter(high, 1.f));
    }
    ForEachTarget([&] {
        std::vector<ColorObject> colors(positions.size());
        // k runs from 0 to 254, so k + 1 never exceeds 255. The second channel falls from 255 - k
        // to 254 - k, which tests ties while a channel decreases. For example, with k = 10 at p =
        // 0.5, the first channel is 10.5 and the second is 244.5.
        for (int k = 0; k < 255; ++k) {
            LumoraColorPalette ramp;
            ramp.AddColor(ColorObject(k, 255 - k, k));
            ramp.AddColor(ColorObject(k + 1, 254 - k, k + 1));
            ColorsAtPositions(ramp, positions, colors);
            for (std::size_t i = 0; i < positions.size(); ++i)
                ASSERT_EQ(colors[i],
                          lumstylemodel::detail::InterpolateChannels(ramp.GetColor(0), ramp.GetColor(1), positions[i]))
                    << "k " << k << " position " << positions[i];
        }
    });
}

// Every length and start of a column, of floats and of doubles: the blocks
// of the widest vectors, the pipelined loop over whole blocks (from three
// blocks on), its last blocks and the partial block after them, over a ramp
// in registers (23 colours) and one read from segment tables (40 colours,
// columns of 40 or more).
TEST_F(EachTarget, EveryLengthAndOffsetOfTheColumnGivesTheSameColours) {
    // 120 evenly spaced positions, i / 119, which run from 0 to 1.
    std::vector<float> positions;
    for (int i = 0; i < 120; ++i)
        positions.push_back(static_cast<float>(i) / 119.f);
    std::vector<double> const widened(positions.begin(), positions.end());
    for (LumoraColorPalette const &ramp : {CatalogRamp(), RandomPalette(40, 7)}) {
        SCOPED_TRACE(ramp.GetNumColors());
        std::vector<ColorObject> const expected = SingleValueColors(ramp, positions);
        ForEachTarget([&] {
            // Starts from 0 to 19 and every length that fits, from empty to the end of the column,
            // each tried as floats and as doubles.
            for (std::size_t start = 0; start < 20; ++start)
                for (std::size_t length = 0; start + length <= positions.size(); ++length)
                    for (bool const doubles : {false, true}) {
                        // One guard colour after the column shows that nothing past it is written.
                        std::vector<ColorObject> colors(length + 1, ColorObject(1, 2, 3));
                        // The output span is cut to length, so the guard element lies outside what
                        // the kernel is given.
                        if (doubles)
                            ColorsAtPositions(ramp, std::span(widened).subspan(start, length),
                                              std::span(colors).first(length));
                        else
                            ColorsAtPositions(ramp, std::span(positions).subspan(start, length),
                                              std::span(colors).first(length));
                        for (std::size_t i = 0; i < length; ++i)
                            ASSERT_EQ(colors[i], expected[start + i]) << start << " " << length << " " << doubles;
                        ASSERT_EQ(colors[length], ColorObject(1, 2, 3));
                    }
        });
    }
}

// A one-colour palette gives its colour at every position, NaN and 7 included. An empty palette
// gives the background preference set here.
TEST_F(EachTarget, ShortPalettesFillWithTheirOneColour) {
    ColorObject const background(12, 34, 56);
    m_prefs->SetColorPreference(u"color.black.background", background);
    ColorObject const translucent = ColorObject::FromRGBA(9, 8, 7, 6);
    LumoraColorPalette single;
    single.AddColor(translucent);
    std::vector<float> const positions{0.f, 0.5f, std::numeric_limits<float>::quiet_NaN(), 7.f};
    std::vector<ColorObject> colors(positions.size());
    ColorsAtPositions(single, positions, colors);
    EXPECT_EQ(colors, std::vector<ColorObject>(positions.size(), translucent)); // its alpha too
    ColorsAtPositions(LumoraColorPalette(), positions, colors);
    EXPECT_EQ(colors, std::vector<ColorObject>(positions.size(), background));
}

// As a plain test with no fixture, this runs only on the instruction set the processor would pick
// by default.
TEST(ColorRampTest, LengthMismatchRaisesAndWritesNothing) {
    LumoraColorPalette const ramp = CatalogRamp();
    std::vector<float> const positions(10, 0.5f);
    std::vector<double> const doubles(10, 0.5);
    // The colour column is one shorter than the positions and the packed column one longer, so
    // both directions of mismatch are tried.
    std::vector<ColorObject> colors(9, ColorObject(1, 2, 3));
    std::vector<std::uint32_t> packed(11, 7u);
    char const unit[] = "main/scales/ColorRamp";
    testerrors::LogicExceptionDetails const details{.message = u"positions and colours differ in length",
                                                    .name = std::nullopt,
                                                    .source = std::nullopt,
                                                    .status = std::nullopt};
    // The float and double overloads each raise with their own location and code.
    EXPECT_LOGIC_EXCEPTION(ColorsAtPositions(ramp, positions, colors), unit, 43, 0x9B9B1325, details);
    EXPECT_LOGIC_EXCEPTION(ColorsAtPositions(ramp, doubles, colors), unit, 51, 0xD1A6E55E, details);
    EXPECT_LOGIC_EXCEPTION(PackedColorsAtPositions(ramp, positions, packed), unit, 59, 0xC55A45F8,
                           {.name = u"LogicException_InvalidArgument_0xC55A45F8"});
    EXPECT_LOGIC_EXCEPTION(PackedColorsAtPositions(ramp, doubles, packed), unit, 66, 0x566BF9D7);
    // The prefilled values are unchanged, so the length check runs before anything is written.
    EXPECT_EQ(colors, std::vector<ColorObject>(9, ColorObject(1, 2, 3)));
    EXPECT_EQ(packed, std::vector<std::uint32_t>(11, 7u));
}

// The 23-colour ramp and the 256-colour palette go through different kernel paths. The count of
// allocations is read before and after every call.
TEST(ColorRampTest, AllocatesNothing) {
    LumoraColorPalette const small = CatalogRamp();
    LumoraColorPalette const large = RandomPalette(256, 8);
    std::vector<float> const positions(5000, 0.25f);
    std::vector<double> const doubles(5000, 0.75);
    std::vector<ColorObject> colors(positions.size());
    std::vector<std::uint32_t> packed(positions.size());
    auto const before = TGetAllocationCount();
    for (auto const *palette : {&small, &large}) {
        ColorsAtPositions(*palette, positions, colors);
        ColorsAtPositions(*palette, doubles, colors);
        PackedColorsAtPositions(*palette, positions, packed);
    }
    EXPECT_EQ(TGetAllocationCount(), before);
}

// Four threads each run five rounds over the same palette and positions, and each writes only to
// its own result vector. The positions cycle through i / 1000 for i from 0 to 1000.
TEST(ColorRampTest, ManyThreadsShareOnePalette) {
    LumoraColorPalette const ramp = CatalogRamp();
    std::vector<float> positions;
    for (int i = 0; i < 20000; ++i)
        positions.push_back(static_cast<float>(i % 1001) / 1000.f);
    std::vector<ColorObject> const expected = SingleValueColors(ramp, positions);
    std::vector<std::vector<ColorObject>> results(4, std::vector<ColorObject>(positions.size()));
    std::vector<std::thread> threads;
    for (auto &result : results)
        threads.emplace_back([&] {
            for (int round = 0; round < 5; ++round)
                ColorsAtPositions(ramp, positions, result);
        });
    for (auto &thread : threads)
        thread.join();
    for (auto const &result : results)
        EXPECT_TRUE(result == expected);
}

// Not run by default: every float in [0, 1] (about 1.07e9 of them) on the
// processor's own instruction set, for the 23-colour ramp. Run it with
// --gtest_also_run_disabled_tests in an optimised build.
TEST(ColorRampTest, DISABLED_EveryFloatInTheUnitInterval) {
    // Non-negative floats sort in the same order as their bit patterns, so walking the patterns
    // from 0 up to that of 1.0 visits every float in [0, 1] exactly once. The loop does this for
    // each palette in Palettes.
    std::uint32_t const last = std::bit_cast<std::uint32_t>(1.f);
    constexpr std::size_t block = 1 << 20;
    for (LumoraColorPalette const &palette : Palettes()) {
        SCOPED_TRACE(palette.GetNumColors());
        std::vector<float> positions(block);
        std::vector<ColorObject> colors(block);
        for (std::uint32_t start = 0; start <= last; start += block) {
            // The last block holds only what remains up to the pattern of 1.0, so n can be smaller
            // than block there.
            std::size_t const n = std::min<std::size_t>(block, last - start + 1);
            for (std::size_t i = 0; i < n; ++i)
                positions[i] = std::bit_cast<float>(static_cast<std::uint32_t>(start + i));
            ColorsAtPositions(palette, std::span(positions).first(n), std::span(colors).first(n));
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(colors[i], palette.GetColorNormalized(positions[i])) << positions[i];
        }
    }
}

} // namespace
