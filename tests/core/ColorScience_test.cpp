/*
 * Tests the colour-science helpers. These cover sRGB to CIELAB conversion, the CIEDE2000
 * difference with its hue helpers, colour-vision-deficiency simulation through fixed 3×3 matrices
 * applied in linear RGB, the sRGB transfer curve, and the search for the closest pair of colours
 * in a list. Most expectations are fixed tables checked within stated tolerances. Simulation is
 * also checked through properties: greys and alpha survive, and red and green draw together under
 * the red-green deficiencies. The closest-pair search is compared exactly against a plain loop
 * over every pair, on random inputs from a fixed seed.
 */
#include <lumstylemodel/ColorScience.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using lumstylemodel::Lab;

// White maps to L = 100 and black to 0. Grey 128 has a = b = 0, because equal channels carry no
// chroma; only its lightness, about 53.585, is nonzero.
TEST(ColorScienceTest, SrgbToLabMatchesReferenceValues) {
    struct Case {
        ColorObject color;
        Lab expected;
    } const cases[] = {
        {ColorObject(255, 255, 255), {100.0, 0.0, 0.0}},       {ColorObject(0, 0, 0), {0.0, 0.0, 0.0}},
        {ColorObject(255, 0, 0), {53.2408, 80.0925, 67.2032}}, {ColorObject(0, 0, 255), {32.2970, 79.1875, -107.8602}},
        {ColorObject(128, 128, 128), {53.5850, 0.0, 0.0}},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.color.String().ToUtf8());
        Lab const lab = lumstylemodel::ToLab(c.color);
        // Each Lab component may be off by at most 0.01.
        EXPECT_NEAR(lab.L, c.expected.L, 0.01);
        EXPECT_NEAR(lab.a, c.expected.a, 0.01);
        EXPECT_NEAR(lab.b, c.expected.b, 0.01);
    }
}

TEST(ColorScienceTest, DeltaE2000MatchesPublishedTestPairs) {
    // Pairs from Sharma, Wu and Dalal's CIEDE2000 test data.
    struct Case {
        Lab x, y;
        double expected;
    } const cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
        {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
        {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
        {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
        {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
        // Hue angles on both sides of 0 and 180 degrees: the mean hue and the
        // hue difference take their wrap-around branches.
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0009}, 7.1792},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0010}, 7.1792},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0011}, 7.2195},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0012}, 7.2195},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0009, -2.4900}, 4.8045},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0010, -2.4900}, 4.8045},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0011, -2.4900}, 4.7461},
        {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
        {{50.0, 2.5, 0.0}, {50.0, 3.1736, 0.5854}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 3.2972, 0.0}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 1.8634, 0.5757}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 3.2592, 0.3350}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
        {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    // Each pair is checked in both orders, so the difference must be symmetric to within 1e-4.
    for (auto const &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_NEAR(lumstylemodel::DeltaE2000(c.x, c.y), c.expected, 1e-4);
        EXPECT_NEAR(lumstylemodel::DeltaE2000(c.y, c.x), c.expected, 1e-4);
    }
}

TEST(ColorScienceTest, HueAngleAndDifferenceWrapAroundTheCircle) {
    // With a = b = 0 there is no direction, and the hue angle is 0. The case a = 0, b = -10 points
    // straight down, at 270 degrees.
    EXPECT_DOUBLE_EQ(lumstylemodel::HueAngle({50.0, 0.0, 0.0}), 0.0);
    EXPECT_NEAR(lumstylemodel::HueAngle({50.0, 0.0, -10.0}), 270.0, 1e-9);
    // The difference is the signed shorter arc from the first hue to the second: 350 to 10 is +20,
    // and 10 to 350 is -20.
    EXPECT_NEAR(lumstylemodel::HueDifference(350.0, 10.0), 20.0, 1e-9);
    EXPECT_NEAR(lumstylemodel::HueDifference(10.0, 350.0), -20.0, 1e-9);
    // At exactly half a circle apart, the result is +180, not -180.
    EXPECT_NEAR(lumstylemodel::HueDifference(0.0, 180.0), 180.0, 1e-9);
}

using lumstylemodel::ColorVisionDeficiency;

TEST(ColorScienceTest, MachadoMatricesAreThePublishedFullSeverityTables) {
    // Machado, Oliveira and Fernandes (2009), severity 1.0, as the authors
    // publish them.
    struct Case {
        ColorVisionDeficiency deficiency;
        lumstylemodel::LinearRgbMatrix expected;
    } const cases[] = {
        {ColorVisionDeficiency::Protanopia,
         {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
        {ColorVisionDeficiency::Deuteranopia,
         {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
        {ColorVisionDeficiency::Tritanopia,
         {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.deficiency));
        // The matrix is a reference to a fixed table, compared entry by entry for exact double
        // equality.
        auto const &m = lumstylemodel::GetMachadoMatrix(c.deficiency);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_DOUBLE_EQ(m[row][column], c.expected[row][column]) << row << "," << column;
            // Every row sums to 1: the simulation keeps white white.
            EXPECT_NEAR(m[row][0] + m[row][1] + m[row][2], 1.0, 2e-6) << "row " << row;
        }
    }
    // Value 3 is past the three deficiencies, so the matrix lookup throws std::out_of_range
    // instead of returning a table.
    EXPECT_THROW(lumstylemodel::GetMachadoMatrix(static_cast<ColorVisionDeficiency>(3)), std::out_of_range);
}

TEST(ColorScienceTest, SimulatedColorsMatchTheMatricesAppliedInLinearRgb) {
    // Reference values: the published matrices applied to the linear-light
    // channels, clamped and encoded with the sRGB curve.
    struct Case {
        ColorObject color;
        ColorObject protanopia, deuteranopia, tritanopia;
    } const cases[] = {
        {ColorObject(0xFF, 0x00, 0x00), ColorObject(0x6D, 0x5F, 0x00), ColorObject(0xA3, 0x90, 0x00),
         ColorObject(0xFF, 0x00, 0x0F)},
        {ColorObject(0x00, 0xFF, 0x00), ColorObject(0xFF, 0xE5, 0x00), ColorObject(0xEF, 0xD6, 0x3A),
         ColorObject(0x00, 0xF7, 0xD9)},
        {ColorObject(0x00, 0x00, 0xFF), ColorObject(0x00, 0x59, 0xFF), ColorObject(0x00, 0x3D, 0xFB),
         ColorObject(0x00, 0x6B, 0x96)},
        {ColorObject(0x4E, 0x79, 0xA7), ColorObject(0x66, 0x7B, 0xA9), ColorObject(0x5B, 0x72, 0xA6),
         ColorObject(0x1C, 0x84, 0x89)},
        {ColorObject(0xE1, 0x57, 0x59), ColorObject(0x7A, 0x73, 0x58), ColorObject(0x9D, 0x90, 0x56),
         ColorObject(0xF6, 0x3B, 0x59)},
        {ColorObject(0x59, 0xA1, 0x4F), ColorObject(0xA5, 0x95, 0x48), ColorObject(0x9B, 0x8E, 0x55),
         ColorObject(0x52, 0x9D, 0x8E)},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.color.String().ToUtf8());
        // Colours are compared as strings, so every channel must match exactly and a failure
        // prints both colours readably.
        EXPECT_EQ(lumstylemodel::SimulateColorVision(c.color, ColorVisionDeficiency::Protanopia).String().ToUtf8(),
                  c.protanopia.String().ToUtf8());
        EXPECT_EQ(lumstylemodel::SimulateColorVision(c.color, ColorVisionDeficiency::Deuteranopia).String().ToUtf8(),
                  c.deuteranopia.String().ToUtf8());
        EXPECT_EQ(lumstylemodel::SimulateColorVision(c.color, ColorVisionDeficiency::Tritanopia).String().ToUtf8(),
                  c.tritanopia.String().ToUtf8());
    }
}

TEST(ColorScienceTest, SimulationKeepsGreysAndAlpha) {
    for (ColorVisionDeficiency deficiency : lumstylemodel::AllColorVisionDeficiencies) {
        SCOPED_TRACE(static_cast<int>(deficiency));
        // Greys from 0 to 255 in steps of 15 must come back within one unit per channel. Since
        // each matrix row sums to 1, equal channels stay equal, apart from rounding through the
        // sRGB curve.
        for (int level = 0; level <= 255; level += 15) {
            ColorObject const seen = lumstylemodel::SimulateColorVision(ColorObject(level, level, level), deficiency);
            EXPECT_NEAR(seen.Red(), level, 1) << level;
            EXPECT_NEAR(seen.Green(), level, 1) << level;
            EXPECT_NEAR(seen.Blue(), level, 1) << level;
        }
        // Alpha passes through the simulation untouched, here 77.
        EXPECT_EQ(lumstylemodel::SimulateColorVision(ColorObject::FromRGBA(200, 30, 60, 77), deficiency).Alpha(), 77);
    }
    // Red and green, the classic confusion of the red-green dichromacies, come
    // much closer together than they are.
    auto const red = ColorObject(0xE1, 0x57, 0x59);
    auto const green = ColorObject(0x59, 0xA1, 0x4F);
    // The CIEDE2000 difference between the red and the green as a viewer without a deficiency sees
    // them, the baseline for the comparison below.
    double const normal = lumstylemodel::DeltaE2000(lumstylemodel::ToLab(red), lumstylemodel::ToLab(green));
    for (ColorVisionDeficiency deficiency : {ColorVisionDeficiency::Protanopia, ColorVisionDeficiency::Deuteranopia}) {
        double const seen =
            lumstylemodel::DeltaE2000(lumstylemodel::ToLab(lumstylemodel::SimulateColorVision(red, deficiency)),
                                      lumstylemodel::ToLab(lumstylemodel::SimulateColorVision(green, deficiency)));
        // After simulation, the pair must be under a third of the normal difference apart.
        EXPECT_LT(seen, normal / 3.0) << static_cast<int>(deficiency);
    }
}

TEST(ColorScienceTest, SrgbCurveRoundTripsEveryChannelValue) {
    // Every 8-bit value must survive conversion to linear light and back unchanged.
    for (int channel = 0; channel <= 255; ++channel)
        EXPECT_EQ(lumstylemodel::LinearToSrgb(lumstylemodel::SrgbToLinear(static_cast<unsigned char>(channel))),
                  channel);
    // Linear values below 0 clamp to 0, above 1 to 255, and NaN gives 0.
    EXPECT_EQ(lumstylemodel::LinearToSrgb(-0.5), 0);
    EXPECT_EQ(lumstylemodel::LinearToSrgb(1.5), 255);
    EXPECT_EQ(lumstylemodel::LinearToSrgb(std::nan("")), 0);
    // Channel 128 decodes to about 0.2159 in linear light, well under half, because the sRGB curve
    // is not linear.
    EXPECT_NEAR(lumstylemodel::SrgbToLinear(128), 0.215861, 1e-6);
}

TEST(ColorScienceTest, ClosestPairFindsTheSmallestDifference) {
    std::vector<ColorObject> const colors = {ColorObject(255, 0, 0), ColorObject(0, 0, 255), ColorObject(250, 5, 0),
                                             ColorObject(0, 255, 0)};
    // (255,0,0) and (250,5,0) are the nearest pair. The lower index comes first, and deltaE must
    // equal a direct DeltaE2000 call on the same two colours.
    auto const pair = lumstylemodel::FindClosestPair(colors);
    EXPECT_EQ(pair.first, 0);
    EXPECT_EQ(pair.second, 2);
    EXPECT_NEAR(pair.deltaE,
                lumstylemodel::DeltaE2000(lumstylemodel::ToLab(colors[0]), lumstylemodel::ToLab(colors[2])), 1e-12);

    // With fewer than two colours there is no pair: both indexes are -1 and deltaE is infinite.
    for (std::vector<ColorObject> const &few : {std::vector<ColorObject>{}, std::vector<ColorObject>{colors[0]}}) {
        auto const none = lumstylemodel::FindClosestPair(few);
        EXPECT_EQ(none.first, -1);
        EXPECT_EQ(none.second, -1);
        EXPECT_TRUE(std::isinf(none.deltaE));
    }
}

// The plain loop over every pair, which the search must agree with.
lumstylemodel::ClosestPair EveryPair(std::vector<ColorObject> const &colors) {
    lumstylemodel::ClosestPair closest;
    for (std::size_t i = 0; i < colors.size(); ++i)
        for (std::size_t j = i + 1; j < colors.size(); ++j) {
            double const deltaE =
                lumstylemodel::DeltaE2000(lumstylemodel::ToLab(colors[i]), lumstylemodel::ToLab(colors[j]));
            // The strict comparison keeps the earliest pair in (i, j) order when differences tie,
            // and the search must pick that same pair.
            if (deltaE < closest.deltaE)
                closest = {static_cast<int>(i), static_cast<int>(j), deltaE};
        }
    return closest;
}

TEST(ColorScienceTest, ClosestPairAgreesWithTheLoopOverEveryPair) {
    // A fixed seed of 19 makes the 60 rounds produce the same inputs on every run.
    std::mt19937 random(19);
    std::uniform_int_distribution<int> channel(0, 255);
    // Sizes run from 2 to 300, so every list has at least one pair.
    std::uniform_int_distribution<int> size(2, 300);
    for (int round = 0; round < 60; ++round) {
        std::vector<ColorObject> colors;
        int const count = size(random);
        for (int i = 0; i < count; ++i) {
            // round % 4 cycles through four kinds of input, so each kind gets 15 rounds.
            switch (round % 4) {
            case 0: // anywhere
                colors.emplace_back(channel(random), channel(random), channel(random));
                break;
            case 1: // greys only: every difference is one of lightness
                colors.emplace_back(channel(random), 0, 0);
                // Draws one channel value and copies it into all three channels to make a grey.
                colors.back() = ColorObject(colors.back().Red(), colors.back().Red(), colors.back().Red());
                break;
            case 2: { // one lightness, hues apart: no lightness bound helps
                int const step = channel(random);
                colors.emplace_back(step, 255 - step, 128);
                break;
            }
            default: // few values: duplicates and ties
                // The values 0, 100 or 200 for red and 0 or 200 for green allow only six distinct
                // colours, so longer lists contain duplicates with deltaE 0 and many ties.
                colors.emplace_back(channel(random) % 3 * 100, channel(random) % 2 * 200, 50);
            }
        }
        SCOPED_TRACE(round);
        lumstylemodel::ClosestPair const expected = EveryPair(colors);
        lumstylemodel::ClosestPair const found = lumstylemodel::FindClosestPair(colors);
        EXPECT_EQ(found.first, expected.first);
        EXPECT_EQ(found.second, expected.second);
        // deltaE is compared exactly rather than with a tolerance, so the search's difference must
        // be bit-identical to the loop's.
        EXPECT_EQ(found.deltaE, expected.deltaE);
    }
}

} // namespace
