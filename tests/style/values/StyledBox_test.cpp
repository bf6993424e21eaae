/*
 * Tests StyledBox, whose border width, style and colour, corner radius, margin and padding each
 * form a family keyed by location. Location 0 holds the shared value, and any other location may
 * hold an individual entry that overrides it on read. Getters fall back from an individual entry
 * to the shared one, and Has reports only an entry stored at the asked location. Update stores as
 * little as it can, Reset removes entries, and the totals sum effective values. The default
 * constructor and LoadFromPrefs read the session store, and the last tests swap in raising or
 * failing stores to show that LoadFromPrefs changes nothing unless it completes.
 */
#include <lumstylemodel/StyledBox.h>

#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Memory.h>

#include "support/LogicExceptionMatchers.h"
#include "support/SessionPreferences.h"
#include "support/AllocationFailure.h"
#include "support/RaisingPreferences.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Side = StyledBox::SideLocation;
using Corner = StyledBox::CornerLocation;

// When this marker is passed for padding, margin and radius, the constructor stores no entry for
// those families.
constexpr int s_unset = StyledBox::InvalidIntValue;

// Stores only shared border entries, has no fill and holds no padding, margin or radius entries;
// tests compare against it to see which entries remain.
StyledBox EmptyBox() { return StyledBox(ColorObject(), BorderStyleNone, 0, ColorObject(), s_unset, s_unset, s_unset); }

// The locations (0 to 4) that have an entry of their own in one family.
template <class Has>
std::vector<int> StoredLocations(Has has) {
    std::vector<int> stored;
    // Only 0 to 4 are probed, so entries at locations beyond 4 never appear in the result.
    for (int location = 0; location <= 4; ++location) {
        if (has(location))
            stored.push_back(location);
    }
    return stored;
}

std::vector<int> StoredMargins(StyledBox const &box) {
    return StoredLocations([&box](int l) { return box.HasMargin(Side(l)); });
}

TEST(StyledBoxTest, ConstantsAndLocationLists) {
    EXPECT_EQ(StyledBox::InvalidIntValue, 16711422);
    EXPECT_EQ(StyledBox::DefaultBorderWidth, 0);
    EXPECT_EQ(StyledBox::DefaultBorderStyle, BorderStyleNone);
    // The individual lists hold 1 to 4 and leave out the shared location 0.
    EXPECT_EQ(StyledBox::IndividualSides, (std::vector<Side>{Side(1), Side(2), Side(3), Side(4)}));
    EXPECT_EQ(StyledBox::IndividualCorners, (std::vector<Corner>{Corner(1), Corner(2), Corner(3), Corner(4)}));
}

TEST(StyledBoxTest, SevenArgumentConstructorStoresOnlyWhatWasGiven) {
    ColorObject const fill(10, 20, 30);
    ColorObject const border(1, 2, 3);
    // With the unset marker, padding, margin and radius have no entry anywhere and read as zero;
    // border width, style and colour are stored only at location 0 and reach every side by
    // fallback.
    StyledBox const unset(fill, BorderStyleDashed, 3, border, s_unset, s_unset, s_unset);
    EXPECT_EQ(unset.GetFillColor(), fill);
    EXPECT_TRUE(unset.GetHasFill());
    EXPECT_FALSE(unset.HasAutoFill());
    EXPECT_FALSE(unset.GetInner());
    EXPECT_TRUE(unset.HasBorderWidth(StyledBox::SideAll));
    EXPECT_EQ(unset.GetBorderWidth(StyledBox::SideLeft), 3u);
    EXPECT_EQ(unset.GetBorderStyle(StyledBox::SideTop), BorderStyleDashed);
    EXPECT_EQ(unset.GetBorderColor(StyledBox::SideRight), border);
    for (int location = 0; location <= 4; ++location) {
        SCOPED_TRACE(location);
        EXPECT_FALSE(unset.HasPadding(Side(location)));
        EXPECT_FALSE(unset.HasMargin(Side(location)));
        EXPECT_FALSE(unset.HasCornerRadius(Corner(location)));
        EXPECT_EQ(unset.GetPadding(Side(location)), 0);
        EXPECT_EQ(unset.GetMargin(Side(location)), 0);
        EXPECT_EQ(unset.GetCornerRadius(Corner(location)), 0u);
        // Only the shared location reports a border style of its own.
        EXPECT_EQ(unset.HasBorderStyle(Side(location)), location == 0);
    }

    // A zero-alpha fill turns has-fill off, and given values, including a negative margin, are
    // stored at the shared location.
    StyledBox const given(ColorObject::FromRGBA(10, 20, 30, 0), BorderStyleNone, 0, border, 4, -5, 6);
    EXPECT_FALSE(given.GetHasFill());
    EXPECT_EQ(given.GetPadding(StyledBox::SideAll), 4);
    EXPECT_EQ(given.GetMargin(StyledBox::SideAll), -5);
    EXPECT_EQ(given.GetCornerRadius(StyledBox::CornerAll), 6u);
    EXPECT_TRUE(given.HasBorderStyle(StyledBox::SideAll));
}

// One per-location family, seen through set, get and has on plain ints.
struct FamilyCase {
    std::string name;
    // The value travels as int64 so that one loop can drive all six families; the colour family
    // puts the value in the red channel and reads red back.
    void (*set)(StyledBox &, std::int64_t, int);
    std::int64_t (*get)(StyledBox const &, int);
    bool (*has)(StyledBox const &, int);
};

std::vector<FamilyCase> AllFamilies() {
    return {
        {"border width", [](StyledBox &b, std::int64_t v, int l) { b.SetBorderWidth(unsigned(v), Side(l)); },
         [](StyledBox const &b, int l) { return std::int64_t(b.GetBorderWidth(Side(l))); },
         [](StyledBox const &b, int l) { return b.HasBorderWidth(Side(l)); }},
        {"border style", [](StyledBox &b, std::int64_t v, int l) { b.SetBorderStyle(BorderStyle(v), Side(l)); },
         [](StyledBox const &b, int l) { return std::int64_t(b.GetBorderStyle(Side(l))); },
         [](StyledBox const &b, int l) { return b.HasBorderStyle(Side(l)); }},
        {"border colour",
         [](StyledBox &b, std::int64_t v, int l) { b.SetBorderColor(ColorObject::FromRGBA(int(v), 0, 0, 9), Side(l)); },
         [](StyledBox const &b, int l) { return std::int64_t(b.GetBorderColor(Side(l)).Red()); },
         [](StyledBox const &b, int l) { return b.HasBorderColor(Side(l)); }},
        {"corner radius", [](StyledBox &b, std::int64_t v, int l) { b.SetCornerRadius(unsigned(v), Corner(l)); },
         [](StyledBox const &b, int l) { return std::int64_t(b.GetCornerRadius(Corner(l))); },
         [](StyledBox const &b, int l) { return b.HasCornerRadius(Corner(l)); }},
        {"margin", [](StyledBox &b, std::int64_t v, int l) { b.SetMargin(int(v), Side(l)); },
         [](StyledBox const &b, int l) { return std::int64_t(b.GetMargin(Side(l))); },
         [](StyledBox const &b, int l) { return b.HasMargin(Side(l)); }},
        {"padding", [](StyledBox &b, std::int64_t v, int l) { b.SetPadding(int(v), Side(l)); },
         [](StyledBox const &b, int l) { return std::int64_t(b.GetPadding(Side(l))); },
         [](StyledBox const &b, int l) { return b.HasPadding(Side(l)); }},
    };
}

// Trace: 5 is set at 0, so location 2 reads 5 by fallback but has no entry; then 3 is set at 2, so
// 2 reads 3 while 4 still reads 5.
TEST(StyledBoxTest, EveryFamilyFallsBackToTheSharedValue) {
    for (FamilyCase const &family : AllFamilies()) {
        SCOPED_TRACE(family.name);
        StyledBox box = EmptyBox();
        family.set(box, 5, 0);
        EXPECT_EQ(family.get(box, 2), 5);
        EXPECT_FALSE(family.has(box, 2));
        family.set(box, 3, 2);
        EXPECT_EQ(family.get(box, 2), 3);
        EXPECT_EQ(family.get(box, 4), 5);
        EXPECT_TRUE(family.has(box, 2));

        // Setting the shared value leaves the individual ones alone.
        family.set(box, 8, 0);
        EXPECT_EQ(family.get(box, 2), 3);
        EXPECT_EQ(family.get(box, 1), 8);

        // Locations beyond 4 are stored like any other and fall back the same way.
        EXPECT_EQ(family.get(box, 7), 8);
        // -1 has no entry either, so it reads the shared 8.
        EXPECT_EQ(family.get(box, -1), 8);
        // Storing at 7 overrides only 7, and 3 keeps the shared value.
        family.set(box, 6, 7);
        EXPECT_TRUE(family.has(box, 7));
        EXPECT_EQ(family.get(box, 7), 6);
        EXPECT_EQ(family.get(box, 3), 8);
    }
}

TEST(StyledBoxTest, ResetOneRemovesOnlyItsOwnEntry) {
    StyledBox box = EmptyBox();
    // Reset returns false when the location has no entry of its own.
    EXPECT_FALSE(box.ResetMargin(StyledBox::SideBottom));
    EXPECT_FALSE(box.ResetPadding(StyledBox::SideAll));
    EXPECT_FALSE(box.ResetCornerRadius(StyledBox::CornerTopLeft));

    box.SetMargin(2, StyledBox::SideAll);
    box.SetMargin(3, StyledBox::SideBottom);
    box.SetPadding(4, StyledBox::SideTop);
    box.SetCornerRadius(5, StyledBox::CornerTopLeft);
    // Once the bottom entry is removed, reads fall back to the shared 2, and a second reset finds
    // nothing and returns false.
    EXPECT_TRUE(box.ResetMargin(StyledBox::SideBottom));
    EXPECT_EQ(box.GetMargin(StyledBox::SideBottom), 2);
    EXPECT_FALSE(box.ResetMargin(StyledBox::SideBottom));
    EXPECT_TRUE(box.ResetPadding(StyledBox::SideTop));
    EXPECT_FALSE(box.HasPadding(StyledBox::SideTop));
    EXPECT_TRUE(box.ResetCornerRadius(StyledBox::CornerTopLeft));
    // The radius has no shared entry to fall back to, so it reads zero.
    EXPECT_EQ(box.GetCornerRadius(StyledBox::CornerTopLeft), 0u);
}

TEST(StyledBoxTest, ResetAllRemovesTheSharedAndIndividualEntries) {
    StyledBox box = EmptyBox();
    for (int location = 0; location <= 4; ++location) {
        box.SetMargin(location + 1, Side(location));
        box.SetPadding(location + 1, Side(location));
        box.SetCornerRadius(unsigned(location + 1), Corner(location));
    }
    // The plural resets remove the shared and all individual entries, which leaves only the border
    // entries that EmptyBox also has.
    box.ResetMargins();
    box.ResetPaddings();
    box.ResetCornerRadii();
    EXPECT_TRUE(box == EmptyBox());
}

TEST(StyledBoxTest, ResetBordersStoresZeroWidthEverywhereAndKeepsStylesAndColours) {
    ColorObject const colour(9, 8, 7);
    StyledBox box(ColorObject(), BorderStyleGroove, 6, colour, s_unset, s_unset, s_unset);
    box.SetBorderWidth(4, StyledBox::SideLeft);
    box.SetBorderColor(ColorObject(1, 1, 1), StyledBox::SideTop);
    // ResetBorders writes width 0 at every location from 0 to 4 rather than erasing; style and
    // colour entries stay, the individual top colour included.
    box.ResetBorders();
    for (int location = 0; location <= 4; ++location) {
        SCOPED_TRACE(location);
        EXPECT_TRUE(box.HasBorderWidth(Side(location)));
        EXPECT_EQ(box.GetBorderWidth(Side(location)), 0u);
        EXPECT_EQ(box.GetBorderStyle(Side(location)), BorderStyleGroove);
    }
    EXPECT_EQ(box.GetBorderColor(StyledBox::SideAll), colour);
    EXPECT_EQ(box.GetBorderColor(StyledBox::SideTop), ColorObject(1, 1, 1));
    EXPECT_FALSE(box.HasBorderStyle(StyledBox::SideLeft));
}

TEST(StyledBoxTest, UpdateStoresAsLittleAsItCan) {
    struct Entry {
        int location;
        int value;
    };
    // Each case seeds one set of entries into three boxes, applies one Update, and lists the
    // entries expected afterwards: an individual value equal to the effective one is not stored,
    // zero over nothing stores nothing, and an update at location 0 drops individual entries 1 to
    // 4 and keeps only the shared value, returning true only when some entry changed.
    struct {
        char const *name;
        std::vector<Entry> before;
        int location;
        int value;
        bool changed;
        std::vector<Entry> after;
    } const cases[] = {
        {"same as the shared value", {{0, 5}}, 2, 5, false, {{0, 5}}},
        {"differs from the shared value", {{0, 5}}, 2, 6, true, {{0, 5}, {2, 6}}},
        {"same as its own value", {{2, 6}}, 2, 6, false, {{2, 6}}},
        {"zero over nothing stored", {}, 3, 0, false, {}},
        {"shared zero over nothing stored", {}, 0, 0, false, {}},
        {"shared value unchanged, no individual entries", {{0, 4}}, 0, 4, false, {{0, 4}}},
        {"shared zero clears an individual entry", {{1, 7}}, 0, 0, true, {{0, 0}}},
        {"shared value unchanged clears individual entries", {{0, 4}, {2, 1}, {4, 4}}, 0, 4, true, {{0, 4}}},
        {"new shared value becomes the only value", {{0, 4}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 0, 9, true, {{0, 9}}},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        StyledBox margins = EmptyBox();
        StyledBox paddings = EmptyBox();
        StyledBox radii = EmptyBox();
        for (Entry const &e : c.before) {
            margins.SetMargin(e.value, Side(e.location));
            paddings.SetPadding(e.value, Side(e.location));
            radii.SetCornerRadius(unsigned(e.value), Corner(e.location));
        }
        // All three families must give the same result for the same case, as in "shared zero
        // clears an individual entry", where {1:7} becomes {0:0} and the call returns true.
        EXPECT_EQ(margins.UpdateMargin(Side(c.location), c.value), c.changed);
        EXPECT_EQ(paddings.UpdatePadding(Side(c.location), c.value), c.changed);
        EXPECT_EQ(radii.UpdateCornerRadius(Corner(c.location), unsigned(c.value)), c.changed);

        // The expected entries are built only for margins; padding and radius are then compared
        // against margins location by location.
        StyledBox expected = EmptyBox();
        std::vector<int> expectedLocations;
        for (Entry const &e : c.after) {
            expected.SetMargin(e.value, Side(e.location));
            expectedLocations.push_back(e.location);
        }
        EXPECT_EQ(StoredMargins(margins), expectedLocations);
        EXPECT_TRUE(margins == expected);
        for (int location = 0; location <= 4; ++location) {
            EXPECT_EQ(paddings.HasPadding(Side(location)), margins.HasMargin(Side(location)));
            EXPECT_EQ(paddings.GetPadding(Side(location)), margins.GetMargin(Side(location)));
            EXPECT_EQ(radii.HasCornerRadius(Corner(location)), margins.HasMargin(Side(location)));
            // The radius is unsigned, so it is cast to int before it is compared with the margin.
            EXPECT_EQ(int(radii.GetCornerRadius(Corner(location))), margins.GetMargin(Side(location)));
        }
    }
}

TEST(StyledBoxTest, SharedUpdateLeavesLocationsBeyondTheFourSidesAlone) {
    StyledBox box = EmptyBox();
    box.SetMargin(3, Side(7));
    box.SetMargin(1, StyledBox::SideTop);
    // A shared update drops the top entry but keeps location 7, and ResetMargins afterwards also
    // leaves 7 in place.
    EXPECT_TRUE(box.UpdateMargin(StyledBox::SideAll, 2));
    EXPECT_TRUE(box.HasMargin(Side(7)));
    EXPECT_FALSE(box.HasMargin(StyledBox::SideTop));
    box.ResetMargins();
    EXPECT_EQ(box.GetMargin(Side(7)), 3);
}

TEST(StyledBoxTest, UpdateAllocatesNothing) {
    StyledBox box = EmptyBox();
    box.SetMargin(1, StyledBox::SideLeft);
    // The count is taken after setup; the three updates, which drop one entry and add two, must
    // leave it unchanged.
    auto const before = TGetAllocationCount();
    box.UpdateMargin(StyledBox::SideAll, 3);
    box.UpdatePadding(StyledBox::SideTop, 2);
    box.UpdateCornerRadius(StyledBox::CornerBottomLeft, 1);
    EXPECT_EQ(TGetAllocationCount(), before);
}

TEST(StyledBoxTest, FillColourSetsHasFillFromAlpha) {
    StyledBox box = EmptyBox();
    EXPECT_FALSE(box.GetHasFill());
    // SetFillColor sets has-fill from whether alpha is nonzero, and SetHasFill overrides that flag
    // without touching the colour.
    box.SetFillColor(ColorObject::FromRGBA(5, 6, 7, 1));
    EXPECT_TRUE(box.GetHasFill());
    ColorObject const clear = ColorObject::FromRGBA(5, 6, 7, 0);
    box.SetFillColor(clear);
    EXPECT_FALSE(box.GetHasFill());
    box.SetHasFill(true);
    EXPECT_TRUE(box.GetHasFill());
    EXPECT_EQ(box.GetFillColor(), clear);
}

TEST(StyledBoxTest, Totals) {
    StyledBox box = EmptyBox();
    box.SetMargin(1, StyledBox::SideAll);
    box.SetBorderWidth(2, StyledBox::SideAll);
    box.SetPadding(3, StyledBox::SideAll);
    // With shared values 1, 2 and 3, each side's inset is 1+2+3=6, and each axis adds two sides to
    // give 12.
    EXPECT_EQ(box.GetContentInset(StyledBox::SideRight), 6);
    EXPECT_EQ(box.GetHorizontalContentInset(), 12);
    EXPECT_EQ(box.GetVerticalContentInset(), 12);

    // Top 10, right 20, bottom 30, left 40, each in its own family.
    for (int side = 1; side <= 4; ++side) {
        box.SetMargin(side * 10, Side(side));
        box.SetBorderWidth(unsigned(side * 100), Side(side));
        box.SetPadding(side * 1000, Side(side));
    }
    // Vertical totals add top and bottom, so margins give 10+30=40 and horizontal gives 20+40=60;
    // the inset on the left is 40+400+4000=4440.
    EXPECT_EQ(box.GetVerticalMargins(), 40);
    EXPECT_EQ(box.GetHorizontalMargins(), 60);
    EXPECT_EQ(box.GetVerticalBorderWidth(), 400u);
    EXPECT_EQ(box.GetHorizontalBorderWidth(), 600u);
    EXPECT_EQ(box.GetVerticalPaddings(), 4000);
    EXPECT_EQ(box.GetHorizontalPaddings(), 6000);
    EXPECT_EQ(box.GetContentInset(StyledBox::SideLeft), 4440);
    EXPECT_EQ(box.GetVerticalContentInset(), 4440);
    EXPECT_EQ(box.GetHorizontalContentInset(), 6660);

    // Sums wrap modulo 2 to the power 32.
    box.SetMargin(INT_MAX, StyledBox::SideLeft);
    box.SetMargin(1, StyledBox::SideRight);
    box.SetBorderWidth(UINT_MAX, StyledBox::SideTop);
    box.SetBorderWidth(2, StyledBox::SideBottom);
    box.SetPadding(INT_MIN, StyledBox::SideTop);
    box.SetPadding(-1, StyledBox::SideBottom);
    // INT_MAX+1 wraps to INT_MIN, UINT_MAX+2 wraps to 1, and INT_MIN plus -1 wraps to INT_MAX.
    EXPECT_EQ(box.GetHorizontalMargins(), INT_MIN);
    EXPECT_EQ(box.GetVerticalBorderWidth(), 1u);
    EXPECT_EQ(box.GetVerticalPaddings(), INT_MAX);
}

TEST(StyledBoxTest, BorderStylesAndLinePatternsConvert) {
    // The table is indexed by style value: only styles 2, 3 and 4 map to dotted, dashed and solid,
    // and every other style maps to none.
    LinePattern const patternOfStyle[] = {
        LinePatternNone, LinePatternNone, LinePatternDotted, LinePatternDashed, LinePatternSolid,
        LinePatternNone, LinePatternNone, LinePatternNone,   LinePatternNone,   LinePatternNone,
    };
    StyledBox box = EmptyBox();
    for (int style = 0; style <= 9; ++style) {
        SCOPED_TRACE(style);
        box.SetBorderStyle(BorderStyle(style), StyledBox::SideAll);
        EXPECT_EQ(box.GetLinePattern(StyledBox::SideLeft), patternOfStyle[style]);
    }

    struct {
        LinePattern pattern;
        BorderStyle style;
    } const stored[] = {
        {LinePatternNone, BorderStyleNone},     {LinePatternSolid, BorderStyleSolid},
        {LinePatternDashed, BorderStyleDashed}, {LinePatternDotted, BorderStyleDotted},
        {LinePattern(4), BorderStyleNone},      {LinePattern(-2), BorderStyleNone},
    };
    for (auto const &c : stored) {
        SCOPED_TRACE(c.pattern);
        // Double is stored first so that each case shows SetLinePattern overwriting it; pattern 4
        // and negative patterns map to none.
        box.SetBorderStyle(BorderStyleDouble, StyledBox::SideTop);
        box.SetLinePattern(c.pattern, StyledBox::SideTop);
        EXPECT_EQ(box.GetBorderStyle(StyledBox::SideTop), c.style);
    }
}

class StyledBoxPrefsTest : public SessionPreferencesTest {};

TEST_F(StyledBoxPrefsTest, LineStyleBridgeUsesOnlyTheSharedBorder) {
    // The preference is set to grey so the check shows that the line colour comes from the box,
    // not the store; the individual top width and style are ignored.
    m_prefs->SetColorPreference(u"color.black.border", ColorObject(50, 50, 50));
    ColorObject const colour(200, 100, 0);
    StyledBox box(ColorObject(), BorderStyleDashed, 3, colour, s_unset, s_unset, s_unset);
    box.SetBorderWidth(9, StyledBox::SideTop);
    box.SetBorderStyle(BorderStyleSolid, StyledBox::SideTop);

    LineStyle const line = box.GetLineStyle();
    EXPECT_EQ(line.GetColor(), colour);
    EXPECT_EQ(line.GetStrokeWidth(), 3.0f);
    EXPECT_EQ(line.GetLinePattern(), LinePatternDashed);
    EXPECT_EQ(line.GetLineCap(), LineCap(0));

    // SetLineStyle writes only shared entries, truncating 2.9 to 2, and the individual top entries
    // survive.
    box.SetLineStyle(
        LineStyle(2.9f, ColorObject(1, 2, 3), LinePatternDotted, LineCapButt, LineJoinMiter, LineAlignmentCenter));
    EXPECT_EQ(box.GetBorderWidth(StyledBox::SideAll), 2u);
    EXPECT_EQ(box.GetBorderColor(StyledBox::SideAll), ColorObject(1, 2, 3));
    EXPECT_EQ(box.GetBorderStyle(StyledBox::SideAll), BorderStyleDotted);
    EXPECT_EQ(box.GetBorderWidth(StyledBox::SideTop), 9u);
    EXPECT_EQ(box.GetBorderStyle(StyledBox::SideTop), BorderStyleSolid);
}

TEST_F(StyledBoxPrefsTest, LineStyleWidthsOutsideTheUnsignedRangeAreClamped) {
    struct {
        float width;
        unsigned int stored;
    } const cases[] = {
        {0.99f, 0u},
        {-0.5f, 0u},
        {-7.0f, 0u},
        {std::numeric_limits<float>::quiet_NaN(), 0u},
        {-std::numeric_limits<float>::infinity(), 0u},
        {4294967040.0f, 4294967040u},
        {5e9f, UINT_MAX},
        {std::numeric_limits<float>::infinity(), UINT_MAX},
    };
    StyledBox box = EmptyBox();
    for (auto const &c : cases) {
        SCOPED_TRACE(c.width);
        box.SetLineStyle(
            LineStyle(c.width, ColorObject(), LinePatternSolid, LineCapButt, LineJoinMiter, LineAlignmentCenter));
        EXPECT_EQ(box.GetBorderWidth(StyledBox::SideAll), c.stored);
    }
}

// A shared 4 and four individual 4s read the same on every side, yet the boxes compare unequal
// because their stored entries differ.
TEST(StyledBoxTest, EqualityComparesStoredEntriesNotEffectiveValues) {
    StyledBox shared = EmptyBox();
    shared.SetMargin(4, StyledBox::SideAll);
    StyledBox perSide = EmptyBox();
    for (Side side : StyledBox::IndividualSides)
        perSide.SetMargin(4, side);
    for (int location = 1; location <= 4; ++location)
        EXPECT_EQ(shared.GetMargin(Side(location)), perSide.GetMargin(Side(location)));
    EXPECT_FALSE(shared.IsEqual(perSide));
    EXPECT_TRUE(shared != perSide);

    StyledBox const copy = shared;
    EXPECT_TRUE(copy == shared);

    struct {
        char const *field;
        void (*change)(StyledBox &);
    } const changes[] = {
        {"inner", [](StyledBox &b) { b.SetInner(true); }},
        {"auto fill", [](StyledBox &b) { b.SetHasAutoFill(true); }},
        {"has fill", [](StyledBox &b) { b.SetHasFill(true); }},
        {"fill colour", [](StyledBox &b) { b.SetFillColor(ColorObject::FromRGBA(0, 0, 1, 0)); }},
        {"border width", [](StyledBox &b) { b.SetBorderWidth(0, StyledBox::SideTop); }},
        {"border style", [](StyledBox &b) { b.SetBorderStyle(BorderStyleNone, StyledBox::SideTop); }},
        {"border colour", [](StyledBox &b) { b.SetBorderColor(ColorObject(), StyledBox::SideTop); }},
        {"corner radius", [](StyledBox &b) { b.SetCornerRadius(0, StyledBox::CornerTopLeft); }},
        {"padding", [](StyledBox &b) { b.SetPadding(0, StyledBox::SideTop); }},
        {"margin", [](StyledBox &b) { b.SetMargin(4, StyledBox::SideTop); }},
        {"location beyond the sides", [](StyledBox &b) { b.SetMargin(4, Side(9)); }},
    };
    // Each change is made on a copy of the shared box; even an entry that matches the effective
    // value, such as margin 4 at the top or any entry at location 9, makes the boxes unequal.
    for (auto const &c : changes) {
        SCOPED_TRACE(c.field);
        StyledBox changed = shared;
        c.change(changed);
        EXPECT_FALSE(changed == shared);
    }
}

// These are the unprefixed keys that the default constructor reads, and the border style is given
// as a word.
void SetBoxDefaults(InMemoryPreferences &prefs) {
    prefs.SetColorPreference(u"default.background.color", ColorObject(240, 240, 240));
    prefs.SetIntPreference(u"default.border.width", 2);
    prefs.SetColorPreference(u"default.border.color", ColorObject(10, 10, 10));
    prefs.SetStringPreference(u"default.border-style", u"dashed");
}

TEST_F(StyledBoxPrefsTest, DefaultConstructorReadsTheBoxDefaults) {
    SetBoxDefaults(*m_prefs);
    StyledBox const box;
    // The opaque background turns has-fill on, and padding, margin and radius stay unset, matching
    // the seven-argument form with the unset marker.
    EXPECT_EQ(box.GetFillColor(), ColorObject(240, 240, 240));
    EXPECT_TRUE(box.GetHasFill());
    EXPECT_FALSE(box.HasAutoFill());
    EXPECT_FALSE(box.GetInner());
    EXPECT_EQ(box.GetBorderWidth(StyledBox::SideAll), 2u);
    EXPECT_EQ(box.GetBorderColor(StyledBox::SideAll), ColorObject(10, 10, 10));
    EXPECT_EQ(box.GetBorderStyle(StyledBox::SideAll), BorderStyleDashed);

    StyledBox expected(ColorObject(240, 240, 240), BorderStyleDashed, 2, ColorObject(10, 10, 10), s_unset, s_unset,
                       s_unset);
    EXPECT_TRUE(box == expected);
}

TEST_F(StyledBoxPrefsTest, DefaultConstructorWithUnknownOrMissingPreferences) {
    // With no preferences stored, the result equals EmptyBox.
    StyledBox const missing;
    EXPECT_TRUE(missing == EmptyBox());

    // The capitalised word is unknown, so the style is stored as None; a zero-alpha background
    // turns fill off.
    m_prefs->SetStringPreference(u"default.border-style", u"Dashed");
    m_prefs->SetColorPreference(u"default.background.color", ColorObject::FromRGBA(1, 2, 3, 0));
    StyledBox const unknown;
    EXPECT_TRUE(unknown.HasBorderStyle(StyledBox::SideAll));
    EXPECT_EQ(unknown.GetBorderStyle(StyledBox::SideAll), BorderStyleNone);
    EXPECT_FALSE(unknown.GetHasFill());
}

TEST_F(StyledBoxPrefsTest, WithoutASessionStoreThePreferenceReadersRaise) {
    // With no store, construction raises; LoadFromPrefs raises too and leaves the box equal to its
    // copy from before the call.
    RemoveSessionPreferences();
    // Each reader dereferences the empty store pointer.
    EXPECT_LOGIC_EXCEPTION(StyledBox const box, "main/lumsys/RefCntPtr", 342, 0x00BF554A,
                           {.message = u"Null pointer dereferenced", .name = u"LogicException_LogicAssert_0x00BF554A"});

    StyledBox box = EmptyBox();
    box.SetMargin(3, StyledBox::SideAll);
    StyledBox const before = box;
    EXPECT_LOGIC_EXCEPTION(box.LoadFromPrefs(u"cell", u"header"), "main/lumsys/RefCntPtr", 342, 0x00BF554A,
                           {.message = u"Null pointer dereferenced", .name = u"LogicException_LogicAssert_0x00BF554A"});
    EXPECT_TRUE(box == before);
}

TEST_F(StyledBoxPrefsTest, LoadFromPrefsAppliesOnlyThePreferencesThatExist) {
    StyledBox box(ColorObject(1, 1, 1), BorderStyleSolid, 5, ColorObject(2, 2, 2), 6, 7, 8);
    box.SetBorderWidth(3, StyledBox::SideTop);
    StyledBox const original = box;

    // Other prefixes and the unprefixed defaults are not read.
    SetBoxDefaults(*m_prefs);
    m_prefs->SetIntPreference(u"cell.footer.border.width", 11);
    m_prefs->SetIntPreference(u"cellheader.border.width", 12);
    box.LoadFromPrefs(u"cell", u"header");
    EXPECT_TRUE(box == original);

    m_prefs->SetColorPreference(u"cell.header.background.color", ColorObject::FromRGBA(9, 9, 9, 0));
    m_prefs->SetColorPreference(u"cell.header.border.color", ColorObject(4, 4, 4));
    m_prefs->SetIntPreference(u"cell.header.border.width", 13);
    m_prefs->SetStringPreference(u"cell.header.border-style", u"ridge");
    // The loaded values replace only shared entries; the individual top width stays at 3, and
    // padding, margin and radius keep their constructed values.
    box.LoadFromPrefs(u"cell", u"header");
    EXPECT_EQ(box.GetFillColor(), ColorObject::FromRGBA(9, 9, 9, 0));
    EXPECT_FALSE(box.GetHasFill());
    EXPECT_EQ(box.GetBorderColor(StyledBox::SideAll), ColorObject(4, 4, 4));
    EXPECT_EQ(box.GetBorderWidth(StyledBox::SideAll), 13u);
    EXPECT_EQ(box.GetBorderWidth(StyledBox::SideTop), 3u);
    EXPECT_EQ(box.GetBorderStyle(StyledBox::SideAll), BorderStyleRidge);
    EXPECT_EQ(box.GetPadding(StyledBox::SideAll), 6);
    EXPECT_EQ(box.GetMargin(StyledBox::SideAll), 7);
    EXPECT_EQ(box.GetCornerRadius(StyledBox::CornerAll), 8u);
}

TEST_F(StyledBoxPrefsTest, LoadFromPrefsWithOnlyAnUnknownBorderStyle) {
    StyledBox box(ColorObject(1, 1, 1), BorderStyleSolid, 5, ColorObject(2, 2, 2), s_unset, s_unset, s_unset);
    // The trailing space makes the word unknown, so only the shared style changes, to None.
    m_prefs->SetStringPreference(u"legend.title.border-style", u"solid ");
    box.LoadFromPrefs(u"legend", u"title");
    StyledBox expected(ColorObject(1, 1, 1), BorderStyleNone, 5, ColorObject(2, 2, 2), s_unset, s_unset, s_unset);
    EXPECT_TRUE(box == expected);
}

} // namespace

namespace {

// A store that raises part-way through LoadFromPrefs leaves the box as it was,
// whichever read raises.
TEST(StyledBoxLoadFromPrefsTest, StoreThatRaisesPartWayChangesNothing) {
    auto const prefs = MakeRefCnt<testprefs::RaisingPreferences>();
    prefs->SetColorPreference(u"cell.header.background.color", ColorObject(9, 9, 9));
    prefs->SetColorPreference(u"cell.header.border.color", ColorObject(4, 4, 4));
    prefs->SetIntPreference(u"cell.header.border.width", 13);
    prefs->SetStringPreference(u"cell.header.border-style", u"ridge");
    // The session store is swapped for the raising one and restored at the end, so later tests see
    // the previous store.
    RefCntPtr<IPreferences> const previous = SessionContext::Get().GetIPreferences();
    SessionContext::Get().SetIPreferences(prefs);

    StyledBox const original(ColorObject(1, 1, 1), BorderStyleSolid, 5, ColorObject(2, 2, 2), 6, 7, 8);
    int raised = 0;
    // Each pass raises on a later read; once nth passes the last read, the load completes with
    // HasRaised false and the loop ends.
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE(nth);
        StyledBox box = original;
        prefs->RaiseOnRead(nth);
        try {
            box.LoadFromPrefs(u"cell", u"header");
        } catch (testprefs::StoreFailure const &) {
            ++raised;
            EXPECT_TRUE(box == original);
            continue;
        }
        EXPECT_FALSE(prefs->HasRaised());
        EXPECT_EQ(box.GetBorderWidth(StyledBox::SideAll), 13u);
        EXPECT_EQ(box.GetBorderStyle(StyledBox::SideAll), BorderStyleRidge);
        break;
    }
    EXPECT_EQ(raised, 8); // a Has and a Get for each of the four preferences
    // Zero turns raising off before the store is released.
    prefs->RaiseOnRead(0);
    SessionContext::Get().SetIPreferences(previous);
}

TEST(StyledBoxLoadFromPrefsTest, OutOfMemoryPartWayChangesNothing) {
    auto const prefs = MakeRefCnt<InMemoryPreferences>();
    prefs->SetColorPreference(u"cell.header.background.color", ColorObject(9, 9, 9));
    prefs->SetIntPreference(u"cell.header.border.width", 13);
    // The long style word makes the load allocate on the heap, which gives the allocation-failure
    // helper something to fail.
    prefs->SetStringPreference(u"cell.header.border-style", u"a border style word long enough for the heap");
    RefCntPtr<IPreferences> const previous = SessionContext::Get().GetIPreferences();
    SessionContext::Get().SetIPreferences(prefs);

    StyledBox const original(ColorObject(1, 1, 1), BorderStyleSolid, 5, ColorObject(2, 2, 2), 6, 7, 8);
    StyledBox box = original;
    // The helper makes each allocation in the load fail in turn and checks that the box is
    // unchanged after each failure; the final check expects the loaded width once the helper
    // returns.
    int const failures = testalloc::ForEachAllocationFailure([&] { box.LoadFromPrefs(u"cell", u"header"); },
                                                             [&] { EXPECT_TRUE(box == original); });
    EXPECT_GT(failures, 0);
    EXPECT_EQ(box.GetBorderWidth(StyledBox::SideAll), 13u);
    SessionContext::Get().SetIPreferences(previous);
}

} // namespace
