/*
 * Tests how quantitative scales turn a value into a colour position or a size area, given the
 * fixed minimum, maximum and centre, symmetry, steps and reversal, together with the finite extent
 * of the data. Positions are checked against hand-worked points and, exactly, against
 * ReferencePosition, an independent restatement of the rules. The column operations Apply and
 * ApplyPacked are checked on each instruction set through EachTarget, against PositionOf or AreaOf
 * taken one value at a time and mapped through the ramp. Further tests cover bad fixed bounds,
 * FiniteExtent skipping non-finite values, length mismatches, allocation counts and use from
 * several threads.
 */
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Memory.h>

#include "scales/EachTarget.h"
#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace lumstylemodel::scales;

constexpr double s_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double s_inf = std::numeric_limits<double>::infinity();

// Both the lookup and the palette pointer are statics, so the catalog is built once. The returned
// reference points into the static lookup, which outlives every caller.
LumoraColorPalette const &Ramp() {
    static ColorPaletteLookup const lookup(nullptr);
    static LumoraColorPalette const *const ramp = lookup.GetPalette(ColorPaletteID(u"orange_blue_diverging_10_0"), 0);
    return *ramp;
}

// The settings of an interpolated colour encoding, spelled out.
struct Settings {
    // Where min or max is unset, that bound is taken from the data.
    std::optional<double> min = std::nullopt;
    std::optional<double> max = std::nullopt;
    // A centre makes the scale diverging. The symmetric flag only matters when a centre is set.
    std::optional<double> center = std::nullopt;
    bool symmetric = true;
    // A steps value of 0 keeps the scale continuous; a positive value quantizes it into that many
    // bins.
    int steps = 0;
    bool reversed = false;
};

// A setter is called only for a bound that is set, so an unset bound keeps the encoding's default.
RefCntPtr<InterpolatedColorEncoding> MakeEncoding(Settings const &s) {
    auto encoding = MakeRefCnt<InterpolatedColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    if (s.min)
        encoding->SetFixedMin(DataValue::MakeReal(*s.min));
    if (s.max)
        encoding->SetFixedMax(DataValue::MakeReal(*s.max));
    if (s.center)
        encoding->SetFixedCenter(DataValue::MakeReal(*s.center));
    encoding->SetCenterSymmetric(s.symmetric);
    encoding->SetNumSteps(s.steps);
    encoding->SetReversed(s.reversed);
    return encoding;
}

// An independent statement of the scales' rules, written the way d3 writes
// its sequential, diverging and quantize scales.
double ReferencePosition(Settings const &s, Extent const &data, double v) {
    if (std::isnan(v))
        return s_nan;
    // The lower bound is the fixed minimum if set. Otherwise it is the data minimum, or, when
    // there is no data, the fixed maximum or else 0. For "no data, fixed minimum" with min = 3,
    // both lo and hi become 3.
    double lo = s.min.value_or(data.IsEmpty() ? s.max.value_or(0.0) : data.min);
    double hi = s.max.value_or(data.IsEmpty() ? s.min.value_or(0.0) : data.max);
    // When the bounds cross, the fixed side wins and the other side collapses onto it. For
    // example, a fixed minimum of 100 over data from 0 to 50 gives lo = hi = 100, so 50 maps to 0,
    // 100 to 0.5 and 150 to 1.
    if (lo > hi) {
        if (s.min)
            hi = lo;
        else
            lo = hi;
    }
    // NaN fails the x > 0 test and becomes 0, although NaN inputs have already returned. +inf
    // clamps to 1 and -inf to 0.
    auto const clamp = [](double x) { return x > 0 ? std::min(x, 1.0) : 0.0; };
    double t;
    if (!s.center) {
        if (lo == hi)
            t = v < lo ? 0.0 : v > lo ? 1.0 : 0.5;
        else
            t = clamp((v - lo) * (1.0 / (hi - lo)));
    } else {
        double const c = *s.center;
        // The domain grows to take in the centre; data from 5 to 10 with centre 0 gives lo = 0.
        lo = std::min(lo, c);
        hi = std::max(hi, c);
        // Each half gets its own slope, and an empty half gets an infinite slope. For data from 0
        // to 10 with centre 0 (asymmetric), -1 gives 0.5 - inf, which clamps to 0.
        double k10 = c > lo ? 0.5 / (c - lo) : s_inf;
        double k21 = hi > c ? 0.5 / (hi - c) : s_inf;
        if (s.symmetric) {
            // The symmetric case uses the longer half for both sides. For data from -5 to 10 with
            // centre 0, half = 10 and the slope is 0.05, so -5 maps to 0.25 and -10 clamps to 0.
            double const half = std::max(c - lo, hi - c);
            k10 = k21 = half > 0 ? 0.5 / half : s_inf;
        }
        // The centre is pinned to 0.5 because 0 × inf would give NaN when that half is empty.
        t = v == c ? 0.5 : clamp(0.5 + (v - c) * (v < c ? k10 : k21));
    }
    if (s.steps > 0) {
        // The min caps t = 1 into the last bin, then the bins spread evenly over [0, 1]. With 5
        // steps, 0.19 gives floor(0.95) = 0, so 0; 0.2 gives bin 1, so 0.25; and 1 gives 5, capped
        // to 4, so 1.
        double const bin = std::min(std::floor(t * s.steps), s.steps - 1.0);
        t = s.steps == 1 ? 0.5 : bin / (s.steps - 1.0);
    }
    // Reversal comes after stepping, so stepped positions mirror exactly.
    return s.reversed ? 1.0 - t : t;
}

struct Case {
    char const *name;
    Settings settings;
    std::vector<double> data;
    // value -> expected position, worked out by hand
    std::vector<std::pair<double, double>> points;
};

// For "four diverging steps", -0.01 gives t = 0.495, then floor(1.98) = 1, so 1/3. The value 0
// gives t = 0.5, then bin 2, so 2/3.
std::vector<Case> const &Cases() {
    static std::vector<Case> const cases{
        {"sequential over the data", {}, {0, 10, 4}, {{0, 0}, {2.5, 0.25}, {10, 1}, {-3, 0}, {12, 1}}},
        {"fixed maximum", {.max = 20}, {0, 10}, {{5, 0.25}, {20, 1}, {30, 1}}},
        {"fixed minimum above the data", {.min = 100}, {0, 50}, {{50, 0}, {100, 0.5}, {150, 1}}},
        {"fixed maximum below the data", {.max = -1}, {0, 50}, {{-2, 0}, {-1, 0.5}, {0, 1}}},
        {"one value", {}, {7, 7}, {{7, 0.5}, {6, 0}, {8, 1}}},
        {"no data", {}, {}, {{0, 0.5}, {1, 1}}},
        {"no data, fixed minimum", {.min = 3}, {}, {{3, 0.5}, {2, 0}}},
        {"diverging, symmetric", {.center = 0}, {-5, 10}, {{0, 0.5}, {-5, 0.25}, {10, 1}, {5, 0.75}, {-10, 0}}},
        {"diverging, asymmetric", {.center = 0, .symmetric = false}, {-5, 10}, {{-5, 0}, {-2.5, 0.25}, {5, 0.75}}},
        {"diverging, centre beyond the data",
         {.center = 0, .symmetric = false},
         {5, 10},
         {{0, 0.5}, {5, 0.75}, {10, 1}}},
        {"diverging, all on one side", {.center = 0, .symmetric = false}, {0, 10}, {{0, 0.5}, {-1, 0}, {10, 1}}},
        {"five steps", {.steps = 5}, {0, 1}, {{0, 0}, {0.19, 0}, {0.2, 0.25}, {0.5, 0.5}, {0.99, 1}, {1, 1}}},
        {"one step", {.steps = 1}, {0, 1}, {{0, 0.5}, {1, 0.5}}},
        {"four diverging steps", {.center = 0, .steps = 4}, {-1, 1}, {{-0.01, 1.0 / 3}, {0, 2.0 / 3}, {1, 1}}},
        {"reversed", {.reversed = true}, {0, 10}, {{0, 1}, {2.5, 0.75}, {10, 0}}},
        {"reversed steps", {.steps = 3, .reversed = true}, {0, 3}, {{0, 1}, {1.5, 0.5}, {3, 0}}},
    };
    return cases;
}

// Braced lists in the tests convert to a vector here, so the extent always comes from
// FiniteExtent.
Extent ExtentOf(std::vector<double> const &data) { return FiniteExtent(data); }

TEST(QuantitativeColorScaleTest, PositionsFollowTheStatedRules) {
    for (Case const &c : Cases()) {
        SCOPED_TRACE(c.name);
        QuantitativeColorScale const scale(*MakeEncoding(c.settings), ExtentOf(c.data));
        for (auto [value, expected] : c.points) {
            SCOPED_TRACE(value);
            // The first check allows a few units of rounding against the hand value. The second
            // demands bit equality with the reference.
            EXPECT_DOUBLE_EQ(scale.PositionOf(value), expected);
            EXPECT_EQ(scale.PositionOf(value), ReferencePosition(c.settings, ExtentOf(c.data), value));
        }
        EXPECT_TRUE(std::isnan(scale.PositionOf(s_nan)));
        // Infinities are values beyond either end.
        EXPECT_EQ(scale.PositionOf(s_inf), scale.PositionOf(1e300));
        EXPECT_EQ(scale.PositionOf(-s_inf), scale.PositionOf(-1e300));
    }
}

TEST(QuantitativeColorScaleTest, DomainGrowsToTheCentre) {
    QuantitativeColorScale const scale(*MakeEncoding({.center = 0}), ExtentOf({5, 10}));
    EXPECT_TRUE(scale.IsDiverging());
    // The low end grows from the data minimum of 5 down to the centre.
    EXPECT_EQ(scale.GetLow(), 0.0);
    EXPECT_EQ(scale.GetHigh(), 10.0);
}

TEST(QuantitativeColorScaleTest, BadFixedBoundsRaise) {
    char const unit[] = "main/scales/QuantitativeScales";
    // Builds an encoding with the same style arguments as MakeEncoding and lets each case set only
    // the bounds it tests.
    auto const make = [](auto &&configure) {
        auto encoding = MakeRefCnt<InterpolatedColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
        configure(*encoding);
        return encoding;
    };
    auto const inverted =
        make([](auto &e) { e.SetFixedMin(DataValue::MakeReal(5)), e.SetFixedMax(DataValue::MakeReal(1)); });
    EXPECT_LOGIC_EXCEPTION(QuantitativeColorScale(*inverted, Extent{0, 1}), unit, 47, 0x265BEDA9,
                           {.message = u"the fixed minimum of a scale lies above its fixed maximum"});
    auto const text = make([](auto &e) { e.SetFixedMin(DataValue(Collation(), u"5")); });
    EXPECT_LOGIC_EXCEPTION(QuantitativeColorScale(*text, Extent{0, 1}), unit, 41, 0x4243ED52,
                           {.message = u"a fixed bound of a scale is not a finite number"});
    // A date bound and a NaN bound are rejected with the same location and code.
    auto const date = make([](auto &e) { e.SetFixedMax(DataValue::MakeDate(2024, 1, 1)); });
    EXPECT_LOGIC_EXCEPTION(QuantitativeColorScale(*date, Extent{0, 1}), unit, 44, 0xCF0C26EF);
    auto const nan = make([](auto &e) { e.SetFixedMax(DataValue::MakeReal(s_nan)); });
    EXPECT_LOGIC_EXCEPTION(QuantitativeColorScale(*nan, Extent{0, 1}), unit, 44, 0xCF0C26EF);
    // An infinite centre is rejected by a check separate from the one for the minimum and maximum.
    auto const infiniteCentre = make([](auto &e) { e.SetFixedCenter(DataValue::MakeReal(s_inf)); });
    EXPECT_LOGIC_EXCEPTION(QuantitativeColorScale(*infiniteCentre, Extent{0, 1}), unit, 119, 0x5D96CF7F);
    // Sizes follow the same rules.
    auto sizes = MakeRefCnt<QuantitativeSizeEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    sizes->SetFixedMin(DataValue::MakeReal(2));
    sizes->SetFixedMax(DataValue::MakeReal(1));
    // An inverted size encoding raises the same error as an inverted colour encoding.
    EXPECT_LOGIC_EXCEPTION(QuantitativeSizeScale(*sizes, Extent{0, 1}), unit, 47, 0x265BEDA9);
    // Integers are numbers too.
    auto const integer = make([](auto &e) { e.SetFixedMax(DataValue::MakeInt(4)); });
    // An integer bound is accepted and read back as the real 4.0.
    EXPECT_EQ(QuantitativeColorScale(*integer, Extent{0, 1}).GetHigh(), 4.0);
}

TEST(FiniteExtentTest, SkipsNaNAndInfinities) {
    EXPECT_TRUE(FiniteExtent(std::vector<double>{}).IsEmpty());
    // Data made only of NaN and infinities gives an empty extent, the same as no data.
    EXPECT_TRUE(FiniteExtent(std::vector<double>{s_nan, s_inf, -s_inf}).IsEmpty());
    std::vector<double> values(37, s_nan);
    values[3] = -2;
    values[36] = 9;
    values[20] = s_inf;
    Extent const extent = FiniteExtent(values);
    EXPECT_EQ(extent.min, -2.0);
    EXPECT_EQ(extent.max, 9.0);
    std::vector<float> const floats{1.5f, std::numeric_limits<float>::quiet_NaN(), -0.25f};
    // The float overload returns the extent in double.
    EXPECT_EQ(FiniteExtent(floats).min, -0.25);
    EXPECT_EQ(FiniteExtent(floats).max, 1.5);
}

// Data with NaN, infinities, repeats, and values past any fixed bound.
std::vector<double> MixedData(unsigned seed) {
    // 20,011 values. Every 97th is NaN, otherwise every 101st is +inf and every 103rd is -inf, so
    // i = 0 is NaN. The rest are spread over [-50, 80), wider than any fixed bound in the cases.
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> spread(-50, 80);
    std::vector<double> data;
    for (int i = 0; i < 20011; ++i)
        data.push_back(i % 97 == 0 ? s_nan : i % 101 == 0 ? s_inf : i % 103 == 0 ? -s_inf : spread(random));
    // Both signs of zero are added so that the column and single-value paths must agree on them.
    data.push_back(0.0);
    data.push_back(-0.0);
    return data;
}

TEST_F(EachTarget, ColumnColoursEqualTheRampAtEachPosition) {
    // Alpha is set on the missing colour, so the check fails if NaN values lose it.
    ColorObject const missing = ColorObject::FromRGBA(1, 2, 3, 4);
    std::vector<double> const data = MixedData(5);
    // Narrowing to float changes the values, so the float column gets its own expected list.
    std::vector<float> const floats(data.begin(), data.end());
    for (Case const &c : Cases()) {
        SCOPED_TRACE(c.name);
        // The scale is built over the mixed data's extent, so only each case's settings matter
        // here, not its hand-worked points.
        QuantitativeColorScale const scale(*MakeEncoding(c.settings), FiniteExtent(data));
        std::vector<ColorObject> expected;
        for (double v : data)
            expected.push_back(std::isnan(v) ? missing : Ramp().GetColorNormalized(scale.PositionOf(v)));
        std::vector<ColorObject> expectedFromFloats;
        for (float v : floats)
            expectedFromFloats.push_back(std::isnan(v) ? missing : Ramp().GetColorNormalized(scale.PositionOf(v)));
        ForEachTarget([&] {
            std::vector<ColorObject> colors(data.size());
            scale.Apply(Ramp(), data, colors, missing);
            EXPECT_TRUE(colors == expected);
            scale.Apply(Ramp(), floats, colors, missing);
            EXPECT_TRUE(colors == expectedFromFloats);
            std::vector<std::uint32_t> packed(data.size());
            scale.ApplyPacked(Ramp(), data, packed, missing);
            for (std::size_t i = 0; i < data.size(); ++i)
                ASSERT_EQ(packed[i], expected[i].PackedRGBA()) << i;
        });
    }
}

TEST_F(EachTarget, PositionsOfTheColumnEqualTheSingleValueRuleOnRandomSettings) {
    std::mt19937_64 random(77);
    std::uniform_real_distribution<double> spread(-10, 10);
    std::vector<double> const data = MixedData(6);
    Extent const extent = FiniteExtent(data);
    for (int round = 0; round < 40; ++round) {
        Settings s;
        // Every 3rd round fixes a minimum, every 4th a maximum, and every 2nd a centre. When both
        // bounds are fixed, the maximum is the minimum plus a non-negative amount, so they never
        // cross.
        if (round % 3 == 0)
            s.min = spread(random);
        if (round % 4 == 0)
            s.max = s.min ? *s.min + std::abs(spread(random)) : spread(random);
        if (round % 2 == 0)
            s.center = spread(random);
        s.symmetric = round % 5 != 0;
        // The rounds that are multiples of 6 use 1 + round % 9 steps: 1, 7, 4, 1, 7, 4, 1. Every
        // 5th round is asymmetric and every 7th is reversed.
        s.steps = round % 6 == 0 ? 1 + round % 9 : 0;
        s.reversed = round % 7 == 0;
        SCOPED_TRACE(round);
        QuantitativeColorScale const scale(*MakeEncoding(s), extent);
        std::vector<ColorObject> expected;
        for (double v : data) {
            // The position is NaN exactly when the value is NaN.
            ASSERT_EQ(std::isnan(scale.PositionOf(v)), std::isnan(v));
            if (!std::isnan(v)) {
                ASSERT_EQ(scale.PositionOf(v), ReferencePosition(s, extent, v)) << v;
            }
            // Without a missing colour, NaN is expected to give the default-constructed colour.
            expected.push_back(std::isnan(v) ? ColorObject() : Ramp().GetColorNormalized(scale.PositionOf(v)));
        }
        ForEachTarget([&] {
            std::vector<ColorObject> colors(data.size());
            scale.Apply(Ramp(), data, colors);
            EXPECT_TRUE(colors == expected);
        });
    }
}

// A one-colour ramp gives that colour for every number, and NaN gives the missing colour. An empty
// ramp gives the background preference, with the default colour for NaN.
TEST_F(EachTarget, ShortRampsGiveTheirColourAndNaNTheMissingOne) {
    ColorObject const background(12, 34, 56);
    m_prefs->SetColorPreference(u"color.black.background", background);
    LumoraColorPalette single;
    single.AddColor(ColorObject(200, 100, 0));
    QuantitativeColorScale const scale(*MakeEncoding({}), Extent{0, 1});
    std::vector<double> const data{0.5, s_nan, 3};
    std::vector<ColorObject> colors(data.size());
    scale.Apply(single, data, colors, ColorObject(9, 9, 9));
    EXPECT_EQ(colors,
              (std::vector<ColorObject>{ColorObject(200, 100, 0), ColorObject(9, 9, 9), ColorObject(200, 100, 0)}));
    scale.Apply(LumoraColorPalette(), data, colors);
    EXPECT_EQ(colors, (std::vector<ColorObject>{background, ColorObject(), background}));
}

TEST(QuantitativeColorScaleTest, CustomEncodingsUseTheirOwnRamp) {
    auto custom = MakeRefCnt<CustomInterpolatedColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    LumoraColorPalette ramp;
    ramp.AddColor(ColorObject(0, 0, 0));
    ramp.AddColor(ColorObject(200, 100, 50));
    custom->SetPalette(ramp);
    custom->SetReversed(true);
    // Over an extent from 0 to 4, reversed, the value 1 has t = 0.25, which becomes 0.75, so the
    // channels are 150, 75 and 37.5, rounded half up to 38. The value 0 gives the ramp's end
    // colour, (200, 100, 50).
    QuantitativeColorScale const scale(*custom, Extent{0, 4});
    std::vector<double> const data{0, 1, 4};
    std::vector<ColorObject> colors(data.size());
    scale.Apply(custom->GetPalette(), data, colors);
    EXPECT_EQ(colors,
              (std::vector<ColorObject>{ColorObject(200, 100, 50), ColorObject(150, 75, 38), ColorObject(0, 0, 0)}));
}

// Sizes ----------------------------------------------------------------------

struct SizeSettings {
    std::optional<double> min = std::nullopt;
    std::optional<double> max = std::nullopt;
    // The default area at the low end of the scale.
    double ratio = 0.01;
    bool fromZero = false;
    bool reversed = false;
};

// As with MakeEncoding, only the bounds that are set are passed to the encoding.
RefCntPtr<QuantitativeSizeEncoding> MakeSizeEncoding(SizeSettings const &s) {
    auto encoding = MakeRefCnt<QuantitativeSizeEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    if (s.min)
        encoding->SetFixedMin(DataValue::MakeReal(*s.min));
    if (s.max)
        encoding->SetFixedMax(DataValue::MakeReal(*s.max));
    encoding->SetMinToMaxRatio(s.ratio);
    encoding->SetFromZero(s.fromZero);
    encoding->SetReversed(s.reversed);
    return encoding;
}

TEST(QuantitativeSizeScaleTest, AreasGrowLinearlyFromTheRatioToOne) {
    struct SizeCase {
        char const *name;
        SizeSettings settings;
        std::vector<double> data;
        std::vector<std::pair<double, double>> points;
    } const cases[] = {
        {"by range", {.ratio = 0.2}, {10, 20}, {{10, 0.2}, {15, 0.6}, {20, 1}, {30, 1}, {0, 0.2}}},
        {"from zero", {.ratio = 0.2, .fromZero = true}, {10, 20}, {{0, 0.2}, {10, 0.6}, {20, 1}}},
        {"from zero, negative data", {.ratio = 0, .fromZero = true}, {-20, -10}, {{-20, 0}, {0, 1}, {-10, 0.5}}},
        {"reversed", {.ratio = 0.5, .reversed = true}, {0, 1}, {{0, 1}, {1, 0.5}}},
        {"fixed bounds", {.min = 0, .max = 100, .ratio = 0}, {40, 50}, {{50, 0.5}, {150, 1}}},
        {"ratio above one", {.ratio = 3}, {0, 1}, {{0, 1}, {1, 1}}},
        {"ratio NaN", {.ratio = s_nan}, {0, 1}, {{0, 0}, {0.5, 0.5}}},
        {"one value", {.ratio = 0.5}, {4, 4}, {{4, 0.75}, {3, 0.5}, {5, 1}}},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        QuantitativeSizeScale const scale(*MakeSizeEncoding(c.settings), FiniteExtent(c.data));
        for (auto [value, expected] : c.points)
            EXPECT_FLOAT_EQ(scale.AreaOf(value), static_cast<float>(expected)) << value;
        EXPECT_TRUE(std::isnan(scale.AreaOf(s_nan)));
    }
}

TEST_F(EachTarget, ColumnSizesEqualTheSingleValueRule) {
    std::vector<double> const data = MixedData(8);
    std::vector<float> const floats(data.begin(), data.end());
    for (SizeSettings const &s : {SizeSettings{}, SizeSettings{.ratio = 0.3, .fromZero = true, .reversed = true},
                                  SizeSettings{.min = -10, .max = 30, .ratio = 0.05}}) {
        QuantitativeSizeScale const scale(*MakeSizeEncoding(s), FiniteExtent(data));
        std::vector<float> expected, expectedFromFloats;
        for (double v : data)
            expected.push_back(std::isnan(v) ? -1.f : scale.AreaOf(v));
        for (float v : floats)
            expectedFromFloats.push_back(std::isnan(v) ? -1.f : scale.AreaOf(v));
        ForEachTarget([&] {
            std::vector<float> areas(data.size());
            scale.Apply(data, areas, -1.f);
            EXPECT_TRUE(areas == expected);
            scale.Apply(floats, areas, -1.f);
            EXPECT_TRUE(areas == expectedFromFloats);
        });
    }
}

TEST(QuantitativeScalesTest, LengthMismatchRaisesAndWritesNothing) {
    QuantitativeColorScale const colors(*MakeEncoding({}), Extent{0, 1});
    QuantitativeSizeScale const sizes(*MakeSizeEncoding({}), Extent{0, 1});
    std::vector<double> const values(8, 0.5);
    // The colour column is one short, the packed column one long and the area column one short.
    std::vector<ColorObject> shortColors(7, ColorObject(1, 2, 3));
    std::vector<std::uint32_t> longPacked(9, 5u);
    std::vector<float> shortAreas(7, 2.f);
    char const unit[] = "main/scales/QuantitativeScales";
    EXPECT_LOGIC_EXCEPTION(colors.Apply(Ramp(), values, shortColors), unit, 146, 0xB7DECC0C,
                           {.message = u"values and results differ in length"});
    EXPECT_LOGIC_EXCEPTION(colors.ApplyPacked(Ramp(), values, longPacked), unit, 162, 0xDD70E34D);
    EXPECT_LOGIC_EXCEPTION(sizes.Apply(values, shortAreas), unit, 188, 0x5E6A0A2E);
    // Each output keeps its prefilled values, so every length check runs before anything is
    // written.
    EXPECT_EQ(shortColors, std::vector<ColorObject>(7, ColorObject(1, 2, 3)));
    EXPECT_EQ(longPacked, std::vector<std::uint32_t>(9, 5u));
    EXPECT_EQ(shortAreas, std::vector<float>(7, 2.f));
}

TEST(QuantitativeScalesTest, ColumnOperationsAllocateNothingAndShareAcrossThreads) {
    std::vector<double> const data = MixedData(9);
    QuantitativeColorScale const colors(*MakeEncoding({.center = 10, .steps = 9}), FiniteExtent(data));
    QuantitativeSizeScale const sizes(*MakeSizeEncoding({.fromZero = true}), FiniteExtent(data));
    // The ramp is fetched before the count is taken, so building the catalog is not counted.
    LumoraColorPalette const &ramp = Ramp(); // the catalog is built on first use
    std::vector<ColorObject> expectedColors(data.size());
    std::vector<float> expectedAreas(data.size());
    auto const before = TGetAllocationCount();
    (void)FiniteExtent(data);
    colors.Apply(ramp, data, expectedColors);
    sizes.Apply(data, expectedAreas);
    EXPECT_EQ(TGetAllocationCount(), before);

    std::vector<std::vector<ColorObject>> colorResults(3, std::vector<ColorObject>(data.size()));
    std::vector<std::vector<float>> areaResults(3, std::vector<float>(data.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < colorResults.size(); ++t)
        threads.emplace_back([&, t] {
            colors.Apply(Ramp(), data, colorResults[t]);
            sizes.Apply(data, areaResults[t]);
        });
    for (auto &thread : threads)
        thread.join();
    for (std::size_t t = 0; t < colorResults.size(); ++t) {
        // Each thread's output must equal the results produced on one thread before they started.
        EXPECT_TRUE(colorResults[t] == expectedColors);
        EXPECT_TRUE(areaResults[t] == expectedAreas);
    }
}

} // namespace
