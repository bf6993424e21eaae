// Built with -O2 -march=x86-64-v3 -ffp-contract=fast, as an application may
// build its own code: the column operations must still give exactly the
// single-value colours, and the single-value colours exactly those of a
// step-by-step reference that no contraction reaches.
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/detail/PaletteInterpolation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace lumstylemodel::scales;

// Walks the palette step by step: t is clamped to 0..1, scaled by n - 1, and split into a segment
// index capped at n - 2 and a fraction, and then the two neighbouring colours are blended. The
// volatile stores make the product and the difference each round to a double on their own, so
// -ffp-contract=fast cannot fuse them. For n = 10 and t = 0.5, x is 4.5, giving segment 4 and
// fraction 0.5. For t = 1, x is 9, and the cap gives segment 8 with fraction 1.
ColorObject Reference(LumoraColorPalette const &palette, double t) {
    int const n = palette.GetNumColors();
    // With fewer than two colours there is no segment, so colour 0 is returned for every t.
    if (n < 2)
        return palette.GetColor(0);
    // NaN fails t > 0.0, so NaN and every negative position become 0, while infinity and anything
    // above 1 become 1.
    double const clamped = std::min(t > 0.0 ? t : 0.0, 1.0);
    volatile double const x = static_cast<double>(n - 1) * clamped;
    int const segment = std::min(static_cast<int>(x), n - 2);
    volatile double const fraction = x - segment;
    return lumstylemodel::detail::InterpolateChannels(palette.GetColor(segment), palette.GetColor(segment + 1),
                                                      static_cast<float>(fraction));
}

std::vector<LumoraColorPalette> Palettes() {
    static ColorPaletteLookup const lookup(nullptr);
    // The named palette comes first because the quantitative test takes front(). The random
    // palettes use a fixed seed, so every run checks the same colours.
    std::vector<LumoraColorPalette> palettes{*lookup.GetPalette(ColorPaletteID(u"orange_blue_diverging_10_0"), 0)};
    std::mt19937 random(17);
    std::uniform_int_distribution<int> channel(0, 255);
    // One colour reaches Reference's early return, 2 and 3 colours give one and two segments, and
    // 256 colours give segment indices up to 254.
    for (int count : {1, 2, 3, 256}) {
        LumoraColorPalette palette;
        for (int i = 0; i < count; ++i)
            palette.AddColor(ColorObject(channel(random), channel(random), channel(random)));
        palettes.push_back(palette);
    }
    return palettes;
}

TEST(ScalesCallerFlagsTest, ColumnColoursEqualTheReferenceOnADenseGrid) {
    constexpr int gridSteps = 1 << 18;
    std::vector<float> positions;
    for (int i = 0; i <= gridSteps; ++i)
        positions.push_back(static_cast<float>(i) / gridSteps);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    for (int i = 0; i < gridSteps; ++i)
        positions.push_back(unit(random));
    // NaN, a negative value, a value above 1 and infinity reach each clamping branch of Reference.
    for (float special : {std::numeric_limits<float>::quiet_NaN(), -1.f, 2.f, std::numeric_limits<float>::infinity()})
        positions.push_back(special);
    // Widening float to double is exact, so the double overload sees the same positions as the
    // float one.
    std::vector<double> const widened(positions.begin(), positions.end());
    for (LumoraColorPalette const &palette : Palettes()) {
        SCOPED_TRACE(palette.GetNumColors());
        std::vector<ColorObject> fromFloats(positions.size());
        std::vector<ColorObject> fromDoubles(positions.size());
        ColorsAtPositions(palette, positions, fromFloats);
        ColorsAtPositions(palette, widened, fromDoubles);
        int mismatches = 0;
        // The count is kept per palette and ends the scan after five failures, so a broken palette
        // cannot flood the log.
        for (std::size_t i = 0; i < positions.size() && mismatches < 5; ++i) {
            ColorObject const expected = Reference(palette, positions[i]);
            for (ColorObject const &actual : {fromFloats[i], fromDoubles[i], palette.GetColorNormalized(positions[i])})
                if (!(actual == expected) && ++mismatches <= 5)
                    ADD_FAILURE() << "position " << positions[i] << ": " << actual.String().ToUtf8() << " instead of "
                                  << expected.String().ToUtf8();
        }
    }
}

// The values are sine samples in -33..47 around the fixed centre 3.0, with every 101st value NaN,
// starting at index 0. Each colour from Apply must equal Reference at the scale's PositionOf, and
// each NaN must give a default ColorObject.
TEST(ScalesCallerFlagsTest, QuantitativeColoursAndGathersEqualTheirSingleValueForms) {
    LumoraColorPalette const ramp = Palettes().front();
    auto encoding = MakeRefCnt<InterpolatedColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    encoding->SetFixedCenter(DataValue::MakeReal(3.0));
    encoding->SetCenterSymmetric(false);
    std::vector<double> values;
    for (int i = 0; i < 100000; ++i)
        values.push_back(i % 101 == 0 ? std::nan("") : std::sin(i) * 40.0 + 7.0);
    QuantitativeColorScale const scale(*encoding, FiniteExtent(values));
    std::vector<ColorObject> colors(values.size());
    scale.Apply(ramp, values, colors);
    std::vector<std::int32_t> codes;
    for (std::size_t i = 0; i < values.size(); ++i) {
        ColorObject const expected =
            std::isnan(values[i]) ? ColorObject() : Reference(ramp, scale.PositionOf(values[i]));
        ASSERT_EQ(colors[i], expected) << values[i];
        // The codes cycle through -10..289, so some are negative, most fall inside the 250-entry
        // table and some lie past its end.
        codes.push_back(static_cast<std::int32_t>(i % 300) - 10);
    }
    std::vector<ColorObject> gathered(codes.size());
    // Only the first 250 colours form the table, and any code outside 0..249 must give the
    // fallback colour (1, 2, 3).
    GatherByCode<ColorObject>(std::span(colors).first(250), codes, gathered, ColorObject(1, 2, 3));
    for (std::size_t i = 0; i < codes.size(); ++i)
        ASSERT_EQ(gathered[i],
                  codes[i] >= 0 && codes[i] < 250 ? colors[static_cast<std::size_t>(codes[i])] : ColorObject(1, 2, 3));
}

} // namespace
