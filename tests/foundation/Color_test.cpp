/*
 * Tests ColorObject construction, its hex text form and parser, and its HSV conversion. Integer
 * channels are pinned to 0–255 and the default color is fully transparent black. The parser
 * accepts only "#" followed by six or eight hex digits and returns the default color for any other
 * text. HSV is checked on primaries and greys, round-tripped over a grid of the RGB cube, and
 * checked for wrapping and pinning of out-of-range input.
 */
#include <lumstylemodel/foundation/Color.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ColorObjectTest, ConstructionPinsChannels) {
    ColorObject const transparent;
    EXPECT_EQ(transparent.Alpha(), 0);
    EXPECT_EQ(transparent, ColorObject::FromRGBA(0, 0, 0, 0));

    // The three-channel constructor pins each channel and makes the color opaque, with alpha 255.
    ColorObject const pinned(-5, 300, 128);
    EXPECT_EQ(pinned.Red(), 0);
    EXPECT_EQ(pinned.Green(), 255);
    EXPECT_EQ(pinned.Blue(), 128);
    EXPECT_EQ(pinned.Alpha(), 255);

    // Unit floats are scaled by 255 and rounded, so 0.5 gives 127.5 and becomes 128, while 2 and
    // -1 are pinned to 255 and 0.
    ColorObject const fromUnits(0.5f, 2.f, -1.f, ColorObject::RGB);
    EXPECT_EQ(fromUnits, ColorObject(128, 255, 0));
}

TEST(ColorObjectTest, TextFormAndParserAgree) {
    struct Case {
        ColorObject color;
        char16_t const *text;
    };
    // Opaque colors print six uppercase hex digits; any other alpha adds two more, so the default
    // color prints as eight zeros.
    Case const cases[] = {
        {ColorObject(255, 0, 0), u"#FF0000"},
        {ColorObject(0x12, 0xAB, 0xCD), u"#12ABCD"},
        {ColorObject::FromRGBA(1, 2, 3, 4), u"#01020304"},
        {ColorObject(), u"#00000000"},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(TString(c.text).ToUtf8());
        EXPECT_EQ(c.color.String(), c.text);
        EXPECT_EQ(ColorObjectParser::Parse(c.text), c.color);
    }
    // The parser also accepts lowercase hex digits.
    EXPECT_EQ(ColorObjectParser::Parse(u"#12abcd"), ColorObject(0x12, 0xAB, 0xCD));
}

TEST(ColorObjectTest, ParserGivesDefaultForAnyOtherText) {
    for (char16_t const *text :
         {u"", u"#", u"red", u"#FFF", u"#GG0000", u"FF0000", u"#FF00000", u" #FF0000", u"#FF000000FF"}) {
        SCOPED_TRACE(TString(text).ToUtf8());
        EXPECT_EQ(ColorObjectParser::Parse(text), ColorObject());
    }
}

// Hue is in degrees and saturation and value in 0–1; greys report hue 0 and saturation 0. The hue
// tolerance is looser because it is measured in degrees.
TEST(ColorObjectTest, HsvOfPrimariesAndGreys) {
    struct Case {
        ColorObject rgb;
        float h, s, v;
    };
    Case const cases[] = {
        {ColorObject(255, 0, 0), 0, 1, 1},
        {ColorObject(255, 255, 0), 60, 1, 1},
        {ColorObject(0, 255, 0), 120, 1, 1},
        {ColorObject(0, 255, 255), 180, 1, 1},
        {ColorObject(0, 0, 255), 240, 1, 1},
        {ColorObject(255, 0, 255), 300, 1, 1},
        {ColorObject(128, 128, 128), 0, 0, 128 / 255.f},
        {ColorObject(0, 0, 0), 0, 0, 0},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.rgb.String().ToUtf8());
        float h = -1, s = -1, v = -1;
        c.rgb.GetHSV(h, s, v);
        EXPECT_NEAR(h, c.h, 1e-3);
        EXPECT_NEAR(s, c.s, 1e-6);
        EXPECT_NEAR(v, c.v, 1e-6);
    }
}

TEST(ColorObjectTest, HsvRoundTripOverTheCube) {
    // The steps 15, 17 and 51 each divide 255, so every axis includes both 0 and 255, giving 18 ×
    // 16 × 6 = 1728 colors; each hue must lie in [0, 360) and convert back exactly.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                ColorObject const color(r, g, b);
                float h, s, v;
                color.GetHSV(h, s, v);
                ASSERT_GE(h, 0.f);
                ASSERT_LT(h, 360.f);
                ASSERT_EQ(ColorObject(h, s, v, ColorObject::HSV), color) << color.String().ToUtf8();
            }
}

TEST(ColorObjectTest, HsvInputOutOfRangeIsWrappedOrPinned) {
    // A hue of 360 wraps to red and -120 wraps to 240, blue; saturation and value above 1 are
    // pinned to 1; a NaN hue gives the same red as hue 0.
    EXPECT_EQ(ColorObject(360.f, 1.f, 1.f, ColorObject::HSV), ColorObject(255, 0, 0));
    EXPECT_EQ(ColorObject(-120.f, 1.f, 1.f, ColorObject::HSV), ColorObject(0, 0, 255));
    EXPECT_EQ(ColorObject(0.f, 5.f, 2.f, ColorObject::HSV), ColorObject(255, 0, 0));
    EXPECT_EQ(ColorObject(std::nanf(""), 1.f, 1.f, ColorObject::HSV), ColorObject(255, 0, 0));
}

} // namespace
