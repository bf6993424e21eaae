// Built with -march=x86-64-v3 -ffp-contract=fast, the way an application may
// build its own code: whatever the public headers compute inline would then
// use fused multiply-adds. The colours must still be the library's own, which
// are computed here step by step through volatile stores (no contraction can
// reach across them) and the library's out-of-line channel interpolation.
#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/detail/PaletteInterpolation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

ColorObject Reference(LumoraColorPalette const &palette, double t) {
    int const n = palette.GetNumColors();
    if (n < 2)
        return palette.GetColor(0);
    double const clamped = std::min(t > 0.0 ? t : 0.0, 1.0);
    volatile double const x = static_cast<double>(n - 1) * clamped;
    int const segment = std::min(static_cast<int>(x), n - 2);
    volatile double const fraction = x - segment;
    return lumstylemodel::detail::InterpolateChannels(palette.GetColor(segment), palette.GetColor(segment + 1),
                                                      static_cast<float>(fraction));
}

std::vector<LumoraColorPalette> Palettes() {
    static ColorPaletteLookup const lookup(nullptr);
    std::vector<LumoraColorPalette> palettes{*lookup.GetPalette(ColorPaletteID(u"orange_blue_diverging_10_0"), 0)};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int count : {2, 3, 256}) {
        LumoraColorPalette palette;
        for (int i = 0; i < count; ++i)
            palette.AddColor(ColorObject(channel(random), channel(random), channel(random)));
        palettes.push_back(palette);
    }
    return palettes;
}

TEST(ColorPaletteCallerFlagsTest, ColoursDoNotDependOnTheCallersFloatingPointFlags) {
    auto const palettes = Palettes();
    ASSERT_EQ(palettes.front().GetNumColors(), 23);
    // The position where a fused multiply-add once turned blue 107 into 106.
    EXPECT_EQ(palettes.front().GetColorNormalized(0.44469696), Reference(palettes.front(), 0.44469696));

    constexpr int gridSteps = 1 << 18;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (LumoraColorPalette const &palette : palettes) {
        SCOPED_TRACE(palette.GetNumColors());
        int mismatches = 0;
        for (int i = 0; i <= gridSteps && mismatches < 5; ++i) {
            double const grid = static_cast<double>(i) / gridSteps;
            double const any = unit(random);
            for (double t : {grid, any}) {
                ColorObject const expected = Reference(palette, t);
                ColorObject const actual = palette.GetColorNormalized(t);
                if (!(actual == expected)) {
                    ++mismatches;
                    ADD_FAILURE() << "t " << t << ": " << actual.String().ToUtf8() << " instead of "
                                  << expected.String().ToUtf8();
                }
            }
        }
    }
}

} // namespace
