#include <lumstylemodel/ColorScience.h>

#include <gtest/gtest.h>

namespace {

using lumstylemodel::Lab;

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
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_NEAR(lumstylemodel::DeltaE2000(c.x, c.y), c.expected, 1e-4);
        EXPECT_NEAR(lumstylemodel::DeltaE2000(c.y, c.x), c.expected, 1e-4);
    }
}

TEST(ColorScienceTest, HueAngleAndDifferenceWrapAroundTheCircle) {
    EXPECT_DOUBLE_EQ(lumstylemodel::HueAngle({50.0, 0.0, 0.0}), 0.0);
    EXPECT_NEAR(lumstylemodel::HueAngle({50.0, 0.0, -10.0}), 270.0, 1e-9);
    EXPECT_NEAR(lumstylemodel::HueDifference(350.0, 10.0), 20.0, 1e-9);
    EXPECT_NEAR(lumstylemodel::HueDifference(10.0, 350.0), -20.0, 1e-9);
    EXPECT_NEAR(lumstylemodel::HueDifference(0.0, 180.0), 180.0, 1e-9);
}

} // namespace
