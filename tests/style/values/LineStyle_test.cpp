/*
 * Tests LineStyle, a value type that holds stroke width, colour, pattern, cap, join and alignment.
 * The constructors that take no colour read the border colour preference from the session store at
 * construction, so the fixture's preference must be set before the object is built. Styles built
 * with every field given need no store, and the equality test shows that == compares each field.
 */
#include <lumstylemodel/LineStyle.h>

#include "support/SessionPreferences.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The fixture supplies m_prefs and RemoveSessionPreferences for the preference-reading
// constructors.
class LineStyleTest : public SessionPreferencesTest {};

TEST_F(LineStyleTest, ConstructorsWithoutAColourTakeThePreferredBorderColourAtThatMoment) {
    ColorObject const grey(80, 80, 80);
    m_prefs->SetColorPreference(u"color.black.border", grey);
    // Both constructors copy the preferred colour now, and they default the width to 1 and the
    // unspecified cap, join and alignment to zero.
    LineStyle const plain;
    LineStyle const dotted(LinePatternDotted, LineCapRound, LineJoinBevel);

    EXPECT_EQ(plain.GetStrokeWidth(), 1.0f);
    EXPECT_EQ(plain.GetColor(), grey);
    EXPECT_EQ(plain.GetLinePattern(), LinePatternSolid);
    EXPECT_EQ(plain.GetLineCap(), LineCap(0));
    EXPECT_EQ(plain.GetLineJoin(), LineJoin(0));
    EXPECT_EQ(plain.GetLineAlignment(), LineAlignment(0));

    EXPECT_EQ(dotted.GetStrokeWidth(), 1.0f);
    EXPECT_EQ(dotted.GetColor(), grey);
    EXPECT_EQ(dotted.GetLinePattern(), LinePatternDotted);
    EXPECT_EQ(dotted.GetLineCap(), LineCapRound);
    EXPECT_EQ(dotted.GetLineJoin(), LineJoinBevel);
    EXPECT_EQ(dotted.GetLineAlignment(), LineAlignment(0));

    // Changing the preference later leaves the existing style alone; only styles built afterwards
    // see the new colour.
    m_prefs->SetColorPreference(u"color.black.border", ColorObject(200, 0, 0));
    EXPECT_EQ(plain.GetColor(), grey);
    EXPECT_EQ(LineStyle().GetColor(), ColorObject(200, 0, 0));
}

TEST_F(LineStyleTest, WithoutASessionStoreTheColourIsTheEmptyStoresDefault) {
    // With no session store, the colour falls back to a default ColorObject rather than raising.
    RemoveSessionPreferences();
    EXPECT_EQ(LineStyle().GetColor(), ColorObject());
}

TEST(LineStyleValueTest, PatternRepeatRate) {
    struct {
        LinePattern pattern;
        int rate;
    } const cases[] = {
        {LinePatternDashed, 4}, {LinePatternDotted, 2}, {LinePatternSolid, 0},
        {LinePatternNone, 0},   {LinePattern(9), 0},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.pattern);
        LineStyle const line(2.0f, ColorObject(), c.pattern, LineCapButt, LineJoinMiter, LineAlignmentCenter);
        EXPECT_EQ(line.GetPatternRepeatRate(), c.rate);
    }
}

TEST(LineStyleValueTest, EqualityComparesEveryField) {
    LineStyle const base(1.5f, ColorObject(1, 2, 3), LinePatternDashed, LineCapButt, LineJoinMiter,
                         LineAlignmentCenter);
    LineStyle copy = base;
    EXPECT_TRUE(copy == base);
    EXPECT_FALSE(copy != base);

    struct {
        char const *field;
        void (*change)(LineStyle &);
    } const changes[] = {
        {"width", [](LineStyle &l) { l.SetStrokeWidth(1.25f); }},
        {"colour", [](LineStyle &l) { l.SetColor(ColorObject::FromRGBA(1, 2, 3, 4)); }},
        {"pattern", [](LineStyle &l) { l.SetLinePattern(LinePatternDotted); }},
        {"cap", [](LineStyle &l) { l.SetLineCapStyle(LineCapSquare); }},
        {"join", [](LineStyle &l) { l.SetLineJoin(LineJoinRound); }},
        {"alignment", [](LineStyle &l) { l.SetLineAlignment(LineAlignmentInside); }},
    };
    // Each case changes one field of a copy, so inequality must come from that field alone.
    for (auto const &c : changes) {
        SCOPED_TRACE(c.field);
        LineStyle changed = base;
        c.change(changed);
        EXPECT_FALSE(changed == base);
        EXPECT_TRUE(changed != base);
    }

    // The width is compared with float ==, so a NaN width makes a style unequal even to its own
    // copy.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    LineStyle const a(nan, ColorObject(), LinePatternSolid, LineCapButt, LineJoinMiter, LineAlignmentCenter);
    LineStyle const b = a;
    EXPECT_FALSE(a == b);
}

} // namespace
