/*
 * Tests LumoraColorPalette: reading colours by index and by a normalized position, setting
 * colours, reset, equality, and the helper that appends intermediate colours between two ends. The
 * fixture stores a distinctive background colour in the session preferences, because reads past
 * the end of a palette return that preference. Palettes are built with Make, which fixes the id
 * and the type so that each test varies only the colours, the flags or the name id. Other tests
 * check that colour reads allocate nothing, that grey detection needs equal channels, and how
 * GenerateIntermediatePaletteColors moves through hue and refuses step counts past its limit.
 */
#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Memory.h>
#include <lumstylemodel/foundation/Preferences.h>

#include "support/LogicExceptionMatchers.h"
#include "support/SessionPreferences.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Channel values chosen to match none of the palette colours used below, so a fallback read is
// unmistakable.
ColorObject const kBackground(12, 34, 56);

// Installs preferences whose "color.black.background" is kBackground, so a
// read past the end is told apart from any palette colour.
class ColorPaletteTest : public SessionPreferencesTest {
protected:
    ColorPaletteTest() { m_prefs->SetColorPreference(u"color.black.background", kBackground); }

    // Every palette from here has id "test" and the ordered sequential type, so palettes built by
    // Make compare equal unless colours, flags or name id differ. The colours are moved in.
    static LumoraColorPalette Make(std::vector<ColorObject> colors, int flags = 0,
                                   CoreData::StringId nameId = CoreData::StringIdNone) {
        LumoraColorPalette palette(ColorPaletteID(u"test"), ColorPaletteTypeOrderedSequential, nameId, flags);
        palette.SetColors(std::move(colors));
        return palette;
    }
};

ColorObject const kRed(255, 0, 0);
ColorObject const kGreen(0, 255, 0);
ColorObject const kBlue(0, 0, 255);

TEST_F(ColorPaletteTest, GetColorRaisesNegativeIndexAndFallsBackPastTheEnd) {
    LumoraColorPalette const palette = Make({kRed, kGreen, kBlue});
    // A negative index gives the first colour, not the background.
    EXPECT_EQ(palette.GetColor(-5), kRed);
    EXPECT_EQ(palette.GetColor(2), kBlue);
    // Index 3 equals the size, one past the last colour, so the background preference comes back.
    // An empty palette does the same for index 0.
    EXPECT_EQ(palette.GetColor(3), kBackground);
    EXPECT_EQ(LumoraColorPalette().GetColor(0), kBackground);
}

TEST_F(ColorPaletteTest, GetColorNormalizedInterpolatesBetweenNeighbours) {
    LumoraColorPalette const ramp =
        Make({ColorObject(0, 0, 0), ColorObject(40, 80, 120), ColorObject(60, 100, 140), ColorObject(250, 10, 0)});
    // The expected values follow x = t * (n - 1), split into segment floor(x) and fraction x -
    // floor(x). With four colours, t = 5/6 gives x = 2.5, halfway between (60,100,140) and
    // (250,10,0), which is (155,55,70). Values below 0 and NaN give the first colour; values of 1
    // and above, including infinity, give the last.
    struct Case {
        double t;
        ColorObject expected;
    } const cases[] = {
        {0.0, ColorObject(0, 0, 0)},
        {-0.5, ColorObject(0, 0, 0)},
        {std::numeric_limits<double>::quiet_NaN(), ColorObject(0, 0, 0)},
        {0.5, ColorObject(50, 90, 130)}, // x = 1.5: the mean of colours 1 and 2
        {1.0, ColorObject(250, 10, 0)},  // segment n - 2 with fraction 1
        {7.0, ColorObject(250, 10, 0)},
        {std::numeric_limits<double>::infinity(), ColorObject(250, 10, 0)},
        {2.0 / 3.0 + 1.0 / 6.0, ColorObject(155, 55, 70)}, // halfway down the last, falling segment
    };
    for (auto const &c : cases) {
        // Prints t with any failure, so the failing case is identified.
        SCOPED_TRACE(c.t);
        EXPECT_EQ(ramp.GetColorNormalized(c.t), c.expected);
    }
}

TEST_F(ColorPaletteTest, GetColorNormalizedEdgeSizesAndRounding) {
    // 127.5 / 255 reaches the float constructor, which rounds half up.
    EXPECT_EQ(Make({ColorObject(0, 0, 0), ColorObject(255, 255, 255)}).GetColorNormalized(0.5),
              ColorObject(128, 128, 128));
    // One colour has no segment to interpolate, so every t returns it. An empty palette returns
    // the background for every t.
    LumoraColorPalette const single = Make({kGreen});
    LumoraColorPalette const empty;
    for (double t : {-1.0, 0.0, 0.3, 1.0}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(single.GetColorNormalized(t), kGreen);
        EXPECT_EQ(empty.GetColorNormalized(t), kBackground);
    }
}

TEST_F(ColorPaletteTest, GetColorNormalizedIgnoresAlpha) {
    LumoraColorPalette const palette =
        Make({ColorObject::FromRGBA(0, 0, 0, 0), ColorObject::FromRGBA(100, 100, 100, 10)});
    // The channels interpolate from 0 to 100, giving 50, while the result's alpha is 255 whatever
    // the alphas of the ends.
    EXPECT_EQ(palette.GetColorNormalized(0.5), ColorObject(50, 50, 50));
    EXPECT_EQ(palette.GetColorNormalized(0.5).Alpha(), 255);
}

TEST_F(ColorPaletteTest, ColourReadsAllocateNothing) {
    std::vector<ColorObject> colors;
    for (int i = 0; i < 23; ++i)
        colors.emplace_back(i * 10, 255 - i * 10, i * 5);
    LumoraColorPalette const ramp = Make(colors);
    // The heap allocation count taken before 1001 reads of each kind must be unchanged afterwards,
    // so no read path may allocate.
    auto const before = TGetAllocationCount();
    int sum = 0;
    for (int i = 0; i <= 1000; ++i) {
        sum += ramp.GetColorNormalized(i / 1000.0).Red();
        sum += ramp.GetColor(i % 23).Green();
    }
    EXPECT_EQ(TGetAllocationCount(), before);
    // Checking the sum keeps the results of the reads in use.
    EXPECT_GT(sum, 0);
}

TEST_F(ColorPaletteTest, SetColorsCopiesMovesAndIgnoresItsOwnVector) {
    LumoraColorPalette palette = Make({kRed});
    std::vector<ColorObject> source{kGreen, kBlue};
    palette.SetColors(source);
    EXPECT_EQ(palette.GetColors(), source);
    // The palette's own vector is passed by const reference, so copying it into itself must keep
    // both colours.
    palette.SetColors(palette.GetColors());
    EXPECT_EQ(palette.GetNumColors(), 2);

    // The rvalue overload takes the vector's contents, which this test expects to leave source
    // empty.
    palette.SetColors(std::move(source));
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(palette.GetNumColors(), 2);
    // const_cast gives a writable reference to the palette's own storage so that moving a vector
    // into itself can be tried. The count must stay at 2.
    auto &own = const_cast<std::vector<ColorObject> &>(palette.GetColors());
    palette.SetColors(std::move(own));
    EXPECT_EQ(palette.GetNumColors(), 2);
}

TEST_F(ColorPaletteTest, ResetClearsEveryField) {
    // A name id of 7 and flags of 0x7E are non-default values, so Reset visibly clears them.
    LumoraColorPalette palette(ColorPaletteID(u"x"), ColorPaletteTypeOrderedDiverging, CoreData::StringId(7), 0x7E);
    palette.AddColor(kRed);
    EXPECT_EQ(palette.GetNameId(), CoreData::StringId(7));
    palette.Reset();
    EXPECT_TRUE(palette.GetPaletteId().IsEmpty());
    EXPECT_EQ(palette.GetNameId(), CoreData::StringIdNone);
    EXPECT_EQ(palette.GetType(), ColorPaletteTypeRegular);
    EXPECT_EQ(palette.GetFlags(), 0);
    EXPECT_EQ(palette.GetNumColors(), 0);
    EXPECT_EQ(palette.GetPaletteName(), TString());
    // After Reset, the palette must be indistinguishable from a default-constructed one.
    EXPECT_EQ(palette, LumoraColorPalette());
}

TEST_F(ColorPaletteTest, EqualityComparesTypeFlagsIdNameAndColours) {
    LumoraColorPalette const base = Make({kRed, kGreen});
    EXPECT_EQ(base, Make({kRed, kGreen}));
    // Flags alone differ (0x8 against 0), and that is enough for inequality.
    EXPECT_NE(base, Make({kRed, kGreen}, 0x8));
    EXPECT_NE(base, Make({kRed}));
    EXPECT_NE(base, Make({kRed, kBlue}));
    // Same type, flags and colours, but id "other", so only the id differs.
    LumoraColorPalette renamed(ColorPaletteID(u"other"), base.GetType(), CoreData::StringIdNone);
    renamed.SetColors(base.GetColors());
    EXPECT_NE(base, renamed);
    // An id without text falls back to the palette id, as name id 0 does.
    EXPECT_EQ(base, Make({kRed, kGreen}, 0, CoreData::StringId(0x7FFFFFF0)));
}

TEST(IsGrayColorTest, RequiresEqualChannelsAndIgnoresAlpha) {
    EXPECT_TRUE(IsGrayColor(ColorObject(7, 7, 7)));
    // Equal channels count as grey whatever the alpha. The three cases below change a single
    // channel by 1, and each change fails the check.
    EXPECT_TRUE(IsGrayColor(ColorObject::FromRGBA(200, 200, 200, 3)));
    EXPECT_FALSE(IsGrayColor(ColorObject(7, 7, 8)));
    EXPECT_FALSE(IsGrayColor(ColorObject(7, 8, 7)));
    EXPECT_FALSE(IsGrayColor(ColorObject(8, 7, 7)));
}

// Keeps only the hue from GetHSV and discards saturation and value.
float HueOf(ColorObject const &c) {
    float h = 0.f, s = 0.f, v = 0.f;
    c.GetHSV(h, s, v);
    return h;
}

TEST(GenerateIntermediatePaletteColorsTest, InterpolatesHueTheLongWayAndSkipsTheEnds) {
    LumoraColorPalette palette;
    GenerateIntermediatePaletteColors(&palette, ColorObject(0.f, 1.f, 1.f, ColorObject::HSV),
                                      ColorObject(300.f, 1.f, 1.f, ColorObject::HSV), 3);
    // Three steps divide 0 to 300 degrees into four parts of 75 degrees, and only the inner points
    // are kept. The hue rises through 75, 150 and 225 instead of taking the 60-degree way down
    // through 330.
    std::vector<ColorObject> const expected{ColorObject(75.f, 1.f, 1.f, ColorObject::HSV),
                                            ColorObject(150.f, 1.f, 1.f, ColorObject::HSV),
                                            ColorObject(225.f, 1.f, 1.f, ColorObject::HSV)};
    EXPECT_EQ(palette.GetColors(), expected);
}

TEST(GenerateIntermediatePaletteColorsTest, GreyEndBorrowsTheOtherHue) {
    LumoraColorPalette toBlue;
    // A grey has no hue of its own, so all four colours stay near blue's 240 degrees, whether the
    // grey is the start or the end.
    GenerateIntermediatePaletteColors(&toBlue, ColorObject(128, 128, 128), kBlue, 4);
    LumoraColorPalette fromBlue;
    GenerateIntermediatePaletteColors(&fromBlue, kBlue, ColorObject(40, 40, 40), 4);
    for (auto const *palette : {&toBlue, &fromBlue}) {
        ASSERT_EQ(palette->GetNumColors(), 4);
        for (ColorObject const &c : palette->GetColors())
            EXPECT_NEAR(HueOf(c), 240.f, 1.f) << c.String().ToUtf8();
    }
    // Between two greys both hues are 0 and stay so: only value changes.
    LumoraColorPalette greys;
    GenerateIntermediatePaletteColors(&greys, ColorObject(0, 0, 0), ColorObject(255, 255, 255), 4);
    std::vector<ColorObject> const expected{ColorObject(51, 51, 51), ColorObject(102, 102, 102),
                                            ColorObject(153, 153, 153), ColorObject(204, 204, 204)};
    // Four steps divide 0 to 255 into five parts of 51, and only the inner four values appear.
    EXPECT_EQ(greys.GetColors(), expected);
}

TEST(GenerateIntermediatePaletteColorsTest, NothingForNullPaletteOrNonPositiveSteps) {
    // A null palette with a valid count simply does nothing.
    GenerateIntermediatePaletteColors(nullptr, kRed, kBlue, 3);
    LumoraColorPalette palette;
    for (int steps : {0, -1, -10}) {
        GenerateIntermediatePaletteColors(&palette, kRed, kBlue, steps);
        EXPECT_EQ(palette.GetNumColors(), 0) << steps;
    }
    // The smallest int is also treated as non-positive and adds nothing.
    GenerateIntermediatePaletteColors(&palette, kRed, kBlue, std::numeric_limits<int>::min());
    EXPECT_EQ(palette.GetNumColors(), 0);
}

// Counts past the limit are refused before any work, null palette or not; the
// limit itself is served.
TEST(GenerateIntermediatePaletteColorsTest, StepsPastTheLimitRaiseBeforeAnyWork) {
    LumoraColorPalette palette;
    palette.AddColor(kGreen);
    for (int steps : {MaxIntermediatePaletteSteps + 1, std::numeric_limits<int>::max() - 1,
                      std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(steps);
        EXPECT_LOGIC_EXCEPTION(GenerateIntermediatePaletteColors(&palette, kRed, kBlue, steps), "main/core/ColorPalette",
                               80, 0x4A93C6E5, {.name = u"LogicException_LogicAssert_0x4A93C6E5"});
        EXPECT_LOGIC_EXCEPTION(GenerateIntermediatePaletteColors(nullptr, kRed, kBlue, steps), "main/core/ColorPalette",
                               80, 0x4A93C6E5);
        // The single existing colour is still the only one, so the limit is checked before
        // anything is appended, and the call with a null palette raises in the same way.
        EXPECT_EQ(palette.GetNumColors(), 1);
    }
    // Exactly the limit is accepted and appends that many colours after the existing one.
    GenerateIntermediatePaletteColors(&palette, kRed, kBlue, MaxIntermediatePaletteSteps);
    EXPECT_EQ(palette.GetNumColors(), 1 + MaxIntermediatePaletteSteps);
}

} // namespace
