#include <lumstylemodel/detail/PaletteInterpolation.h>

#include "core/PaletteInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The fast interpolation rounds channels itself instead of going through
// the float constructor. They could only disagree within 3.1e-5 of a rounding
// tie, so every float there is tried: between channels k and k + 1 a fraction
// f gives the channel value k + f (in float), and stepping f through every
// float near 0.5 reaches every float near k + 0.5.
TEST(PaletteInterpolationTest, FastPathMatchesTheFloatConstructorAtEveryNearTie) {
    using lumstylemodel::detail::InterpolateChannels;
    using lumstylemodel::detail::InterpolateChannelsFast;
    int tried = 0;
    for (int k = 0; k < 255; ++k) {
        ColorObject const pair[2] = {ColorObject(k, k, 255 - k), ColorObject(k + 1, k + 1, 254 - k)};
        for (float f = 0.5f - 1e-4f; f <= 0.5f + 1e-4f; f = std::nextafter(f, 1.f), ++tried) {
            ColorObject const expected = InterpolateChannels(pair[0], pair[1], f);
            ASSERT_EQ(InterpolateChannelsFast(pair, f), expected) << "k " << k << " f " << f;
        }
    }
    EXPECT_GT(tried, 255 * 1000);
}

TEST(PaletteInterpolationTest, FastPathMatchesTheFloatConstructorOnRandomRamps) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> channel(0, 255);
    std::uniform_real_distribution<float> fraction(0.f, 1.f);
    for (int i = 0; i < 200000; ++i) {
        ColorObject const pair[2] = {ColorObject(channel(random), channel(random), channel(random)),
                                     ColorObject(channel(random), channel(random), channel(random))};
        float const f = i % 100 == 0 ? float(i % 3) / 2.f : fraction(random);
        ASSERT_EQ(lumstylemodel::detail::InterpolateChannelsFast(pair, f),
                  lumstylemodel::detail::InterpolateChannels(pair[0], pair[1], f))
            << pair[0].String().ToUtf8() << " " << pair[1].String().ToUtf8() << " f " << f;
    }
}

} // namespace
