/*
 * Checks ColorPaletteLookup: its built-in palette lists, filtering by type and flags, lookup by
 * identifier with required flags, and the adding and removal of custom palettes. It also checks
 * the defaults chosen by theme and role. A lookup takes an IColorPalettePreferenceProvider, or
 * nullptr. A choice from the provider that names a known palette wins over the theme's default,
 * and an empty or unknown choice falls back to it. An accepted custom palette moves into the
 * lookup, while a refused one stays in the caller's unique_ptr. The last test checks that a failed
 * allocation during an add leaves everything unchanged.
 */
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/foundation/Errors.h>

#include "support/AllocationFailure.h"
#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Hands out fixed choices: an identifier per role and a multi-ordinal list.
class FixedProvider : public IColorPalettePreferenceProvider {
public:
    // Stores the role-to-identifier map and converts each multi-ordinal string to a ColorPaletteID
    // once.
    FixedProvider(std::map<DefaultPaletteType, std::u16string> ids = {}, std::vector<std::u16string> const &multi = {})
        : m_ids(std::move(ids)) {
        for (auto const &id : multi)
            m_multi.push_back(ColorPaletteID(TString(id)));
    }

    // A role with no entry gives an empty ColorPaletteID, which the lookup treats as no choice.
    ColorPaletteID GetId(DefaultPaletteType role) const override {
        auto const found = m_ids.find(role);
        return found == m_ids.end() ? ColorPaletteID() : ColorPaletteID(TString(found->second));
    }
    std::vector<ColorPaletteID> GetMultiOrdinalIDs() const override { return m_multi; }

private:
    std::map<DefaultPaletteType, std::u16string> m_ids;
    std::vector<ColorPaletteID> m_multi;
};

// Wraps a FixedProvider in the unique_ptr to a const interface that the lookup's constructor
// takes.
std::unique_ptr<IColorPalettePreferenceProvider const> Provider(std::map<DefaultPaletteType, std::u16string> ids = {},
                                                                std::vector<std::u16string> multi = {}) {
    return std::make_unique<FixedProvider>(std::move(ids), multi);
}

// Returns the palette's identifier as UTF-8, or "(null)" for nullptr, so a failed lookup reads
// plainly in a failure message.
std::string Id(LumoraColorPalette const *palette) {
    return palette ? palette->GetPaletteId().AsString().ToUtf8() : "(null)";
}

std::vector<std::string> Ids(ColorPaletteLookup::PaletteList const &palettes) {
    std::vector<std::string> ids;
    for (auto const *palette : palettes)
        ids.push_back(Id(palette));
    return ids;
}

// Builds a regular-type palette of two colours with the given flags. Two colours tell it apart
// from the built-in palettes it may collide with.
std::unique_ptr<LumoraColorPalette> Custom(char16_t const *id, int flags = 0) {
    auto palette = std::make_unique<LumoraColorPalette>(ColorPaletteID(id), ColorPaletteTypeRegular,
                                                        CoreData::StringIdNone, flags);
    palette->SetColors({ColorObject(1, 2, 3), ColorObject(4, 5, 6)});
    return palette;
}

// With no choices and no custom palettes: 169 built-in palettes, 38 categorical and 30
// quantitative. The heatmap list starts with the ten density palettes in this order. Every map
// palette's identifier ends in -light or -dark.
TEST(ColorPaletteLookupTest, ListsOfAFreshLookup) {
    ColorPaletteLookup const lookup(Provider());
    EXPECT_EQ(lookup.GetLumoraPalettes().size(), 169u);
    EXPECT_TRUE(lookup.GetCustomPalettes().empty());
    EXPECT_EQ(lookup.GetCategoricalPalettes().size(), 38u);
    EXPECT_EQ(lookup.GetQuantitativePalettes().size(), 30u);

    auto const heatmap = Ids(lookup.GetHeatmapPalettes());
    ASSERT_EQ(heatmap.size(), 40u);
    std::vector<std::string> const density{
        "density_light_orange",     "density_light_grayred",  "density_light_blueteal", "density_light_grayteal",
        "density_light_multicolor", "density_dark_blue",      "density_dark_red",       "density_dark_green",
        "density_dark_gold",        "density_dark_multicolor"};
    EXPECT_EQ(std::vector<std::string>(heatmap.begin(), heatmap.begin() + 10), density);

    auto const map = Ids(lookup.GetMapPalettes());
    ASSERT_EQ(map.size(), 20u);
    for (auto const &id : map)
        EXPECT_TRUE(id.ends_with("-light") || id.ends_with("-dark")) << id;
    EXPECT_EQ(map.front(), "area-red-light");
    EXPECT_EQ(map.back(), "lumora-map-temperatur-dark");
}

// GetPalettesFilteredOutBy drops palettes of the given type and any palette with a bit of the mask
// set. Type 7 with mask 0 drops nothing, so all 169 remain, as they do for an empty type list.
TEST(ColorPaletteLookupTest, FilteredListsTestTypeAndMask) {
    ColorPaletteLookup const lookup(nullptr);
    for (auto const *palette : lookup.GetPalettesFilteredOutBy(ColorPaletteTypeRegular, 0x100)) {
        EXPECT_NE(palette->GetType(), ColorPaletteTypeRegular) << Id(palette);
        EXPECT_EQ(palette->GetFlags() & 0x100, 0) << Id(palette);
    }
    EXPECT_EQ(lookup.GetPalettesFilteredOutBy(ColorPaletteType(7), 0).size(), 169u);
    auto const types =
        lookup.GetPalettesFilteredOutByTypes({ColorPaletteTypeRegular, ColorPaletteTypeOrderedSequential}, 0);
    for (auto const *palette : types)
        EXPECT_EQ(palette->GetType(), ColorPaletteTypeOrderedDiverging) << Id(palette);
    EXPECT_EQ(lookup.GetPalettesFilteredOutByTypes({}, 0).size(), 169u);
    // Only the 24 categorical palettes with flags 0 and the 18 three-colour
    // tints (flags 118) carry neither 0x100 nor 0x008.
    EXPECT_EQ(lookup.GetPalettesFilteredOutByTypes({}, 0x108).size(), 42u);
}

// An identifier must match exactly (case counts, so "Blue_10_0" is unknown), and the palette must
// have every required flag bit. lumora10_10_0 lacks 0x008, so that call gives nullptr. An empty
// identifier matches nothing.
TEST(ColorPaletteLookupTest, GetPaletteMatchesIdentifierAndRequiredFlags) {
    ColorPaletteLookup const lookup(nullptr);
    EXPECT_EQ(Id(lookup.GetPalette(ColorPaletteID(u"blue_10_0"), 0x008)), "blue_10_0");
    EXPECT_EQ(lookup.GetPalette(ColorPaletteID(u"lumora10_10_0"), 0x008), nullptr);
    EXPECT_EQ(Id(lookup.GetPalette(ColorPaletteID(u"lumora10_10_0"), 0)), "lumora10_10_0");
    EXPECT_EQ(lookup.GetPalette(ColorPaletteID(u"no_such_palette"), 0), nullptr);
    EXPECT_EQ(lookup.GetPalette(ColorPaletteID(), 0), nullptr);
    EXPECT_FALSE(lookup.HasPalette(ColorPaletteID(u"Blue_10_0")));
    EXPECT_TRUE(lookup.HasPalette(ColorPaletteID(u"density_dark_multicolor")));
}

// A custom palette that reuses a built-in identifier is refused, and its flags stay 0. The
// built-in palette still answers, with 10 colours instead of Custom's 2.
TEST(ColorPaletteLookupTest, CustomPalettesAreAddedLastAndRemoved) {
    ColorPaletteLookup lookup(nullptr);
    auto taken = Custom(u"lumora-10");
    lookup.AddCustomColorPalette(std::move(taken));
    ASSERT_NE(taken, nullptr) << "a refused palette stays with the caller";
    EXPECT_EQ(taken->GetFlags(), 0);
    EXPECT_EQ(lookup.GetPalette(ColorPaletteID(u"lumora-10"), 0)->GetNumColors(), 10);

    // A null palette is ignored without a throw.
    lookup.AddCustomColorPalette(nullptr);
    auto mine = Custom(u"mine", 0x10);
    LumoraColorPalette const *added = mine.get();
    lookup.AddCustomColorPalette(std::move(mine));
    EXPECT_EQ(mine, nullptr);
    // Acceptance sets bit 0x001, so flags 0x10 become 0x11. Required flags 0x001 then find the
    // palette, but 0x002 do not. It is appended to the full, custom and categorical lists.
    EXPECT_EQ(added->GetFlags(), 0x11);
    EXPECT_EQ(lookup.GetPalette(ColorPaletteID(u"mine"), 0x001), added);
    EXPECT_EQ(lookup.GetPalette(ColorPaletteID(u"mine"), 0x002), nullptr);
    EXPECT_EQ(lookup.GetLumoraPalettes().back(), added);
    EXPECT_EQ(lookup.GetCustomPalettes(), ColorPaletteLookup::PaletteList{added});
    EXPECT_EQ(lookup.GetCategoricalPalettes().back(), added);

    // An identifier already taken by a custom palette is refused in the same way.
    auto again = Custom(u"mine");
    lookup.AddCustomColorPalette(std::move(again));
    EXPECT_NE(again, nullptr);
    // An empty user choice must find nothing, so an empty identifier is refused.
    auto unnamed = Custom(u"");
    lookup.AddCustomColorPalette(std::move(unnamed));
    EXPECT_NE(unnamed, nullptr);
    EXPECT_EQ(lookup.GetPalette(ColorPaletteID(u""), 0), nullptr);
    lookup.AddCustomColorPalette(Custom(u"second"));
    EXPECT_EQ(Ids(lookup.GetCustomPalettes()), (std::vector<std::string>{"mine", "second"}));

    // Removing a built-in identifier does nothing, so 169 built-in palettes plus "second" make
    // 170.
    lookup.RemoveCustomPalette(ColorPaletteID(u"mine"));
    lookup.RemoveCustomPalette(ColorPaletteID(u"lumora-10"));
    EXPECT_FALSE(lookup.HasPalette(ColorPaletteID(u"mine")));
    EXPECT_TRUE(lookup.HasPalette(ColorPaletteID(u"lumora-10")));
    EXPECT_EQ(Ids(lookup.GetCustomPalettes()), (std::vector<std::string>{"second"}));
    EXPECT_EQ(lookup.GetLumoraPalettes().size(), 170u);
}

// Many custom palettes: each found by its identifier, listed in the order
// added, a taken identifier refused, and one removed from the middle gone
// from both the lists and the lookups (its identifier free again, added last).
TEST(ColorPaletteLookupTest, ManyCustomPalettesAreFoundAndKeepTheirOrder) {
    // 20000 custom palettes check that lookups stay correct at that size and that the order of
    // adding is kept.
    constexpr int count = 20000;
    ColorPaletteLookup lookup(nullptr);
    std::vector<std::string> expected;
    std::vector<LumoraColorPalette const *> added;
    for (int i = 0; i < count; ++i) {
        std::string const id = "custom-" + std::to_string(i);
        auto palette = Custom(TString::FromUtf8(id).data());
        added.push_back(palette.get());
        lookup.AddCustomColorPalette(std::move(palette));
        expected.push_back(id);
    }
    EXPECT_EQ(Ids(lookup.GetCustomPalettes()), expected);
    // Every 997th identifier is looked up, and each must return the very object that was added.
    for (int i = 0; i < count; i += 997)
        EXPECT_EQ(lookup.GetPalette(ColorPaletteID(TString::FromUtf8(expected[i])), 0), added[i]) << expected[i];
    auto taken = Custom(u"custom-123");
    lookup.AddCustomColorPalette(std::move(taken));
    EXPECT_NE(taken, nullptr);

    lookup.RemoveCustomPalette(ColorPaletteID(u"custom-500"));
    // expected mirrors the removal: the remaining palettes keep their order, and a re-added
    // "custom-500" goes last.
    expected.erase(expected.begin() + 500);
    EXPECT_FALSE(lookup.HasPalette(ColorPaletteID(u"custom-500")));
    EXPECT_EQ(lookup.GetPalette(ColorPaletteID(u"custom-501"), 0), added[501]);
    lookup.AddCustomColorPalette(Custom(u"custom-500"));
    expected.push_back("custom-500");
    EXPECT_EQ(Ids(lookup.GetCustomPalettes()), expected);
    EXPECT_EQ(lookup.GetPalette(ColorPaletteID(u"custom-500"), 0), lookup.GetCustomPalettes().back());
}

// The defaults of both theme sets, role by role.
TEST(ColorPaletteLookupTest, DefaultPalettesOfEveryThemeAndRole) {
    // Each row pairs a role's accessor with its expected identifier under theme 4 and under the
    // classic themes. StyleThemeNone, and StyleThemeCustom with no base theme set, give the
    // theme-4 answer. Themes 1 to 3 give the classic one.
    ColorPaletteLookup const lookup(Provider());
    using Accessor = LumoraColorPalette const *(ColorPaletteLookup::*)(StyleTheme) const;
    struct Case {
        char const *role;
        Accessor accessor;
        char const *theme4;
        char const *classic;
    } const cases[] = {
        {"LargeNominal", &ColorPaletteLookup::GetDefaultLargeNominalPalette, "lumora20_10_0", "lumora-20"},
        {"Ordinal", &ColorPaletteLookup::GetDefaultOrdinalPalette, "blue_10_0", "lumora-blue"},
        {"InterpolatedPositive", &ColorPaletteLookup::GetDefaultInterpolatedPositivePalette, "blue_10_0",
         "lumora-green"},
        {"InterpolatedNegative", &ColorPaletteLookup::GetDefaultInterpolatedNegativePalette, "orange_10_0",
         "lumora-red"},
        {"InterpolatedDiverging", &ColorPaletteLookup::GetDefaultInterpolatedDivergingPalette,
         "orange_blue_diverging_10_0", "lumora-red-green"},
        {"InterpolatedPositiveLight", &ColorPaletteLookup::GetDefaultInterpolatedPositiveLightPalette,
         "lumora-blue-light", "lumora-green-light"},
        {"InterpolatedNegativeLight", &ColorPaletteLookup::GetDefaultInterpolatedNegativeLightPalette,
         "lumora-orange-light", "lumora-red-light"},
        {"InterpolatedDivergingLight", &ColorPaletteLookup::GetDefaultInterpolatedDivergingLightPalette,
         "lumora-orange-blue-light", "lumora-red-green-light"},
        {"InterpolatedPositiveArea", &ColorPaletteLookup::GetDefaultInterpolatedPositiveAreaPalette, "blue_teal_10_0",
         "area-green"},
        {"InterpolatedNegativeArea", &ColorPaletteLookup::GetDefaultInterpolatedNegativeAreaPalette, "orange_gold_10_0",
         "area-red"},
        {"InterpolatedDivergingArea", &ColorPaletteLookup::GetDefaultInterpolatedDivergingAreaPalette,
         "orange_blue_diverging_10_0", "area-red-green"},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.role);
        for (StyleTheme theme : {StyleThemeNone, StyleTheme4, StyleThemeCustom})
            EXPECT_EQ(Id((lookup.*c.accessor)(theme)), c.theme4) << "theme " << theme;
        for (StyleTheme theme : {StyleTheme1, StyleTheme2, StyleTheme3})
            EXPECT_EQ(Id((lookup.*c.accessor)(theme)), c.classic) << "theme " << theme;
    }
}

// A count of up to 10, and also 0, gives the 10-colour palette. Any count above 10 gives the
// 20-colour palette, under either theme set.
TEST(ColorPaletteLookupTest, NominalDefaultDependsOnCount) {
    ColorPaletteLookup const lookup(Provider());
    EXPECT_EQ(Id(lookup.GetDefaultNominalPalette(10, StyleTheme4)), "lumora10_10_0");
    EXPECT_EQ(Id(lookup.GetDefaultNominalPalette(0, StyleTheme4)), "lumora10_10_0");
    EXPECT_EQ(Id(lookup.GetDefaultNominalPalette(11, StyleTheme4)), "lumora20_10_0");
    EXPECT_EQ(Id(lookup.GetDefaultNominalPalette(25, StyleTheme4)), "lumora20_10_0");
    EXPECT_EQ(Id(lookup.GetDefaultNominalPalette(10, StyleTheme2)), "lumora-10");
    EXPECT_EQ(Id(lookup.GetDefaultNominalPalette(11, StyleTheme2)), "lumora-20");
}

// StyleThemeCustom resolves through its base theme, which behaves as theme 4 until
// SetCustomThemeBaseTheme changes it. With the base set to StyleThemeCustom itself, the ordinal
// and middle-colour defaults throw LogicException, the multi-ordinal list is empty, and an unknown
// theme (42) also throws.
TEST(ColorPaletteLookupTest, CustomThemeFollowsItsBaseTheme) {
    ColorPaletteLookup lookup(Provider());
    EXPECT_EQ(Id(lookup.GetDefaultOrdinalPalette(StyleThemeCustom)), "blue_10_0");
    lookup.SetCustomThemeBaseTheme(StyleTheme1);
    EXPECT_EQ(Id(lookup.GetDefaultOrdinalPalette(StyleThemeCustom)), "lumora-blue");
    EXPECT_EQ(Ids(lookup.GetDefaultMultiOrdinalPalettes(StyleThemeCustom)).front(), "multiordinal_blue");

    lookup.SetCustomThemeBaseTheme(StyleThemeCustom);
    // Checks the exception's origin fields and its message text, not only its type.
    EXPECT_LOGIC_EXCEPTION(lookup.GetDefaultOrdinalPalette(StyleThemeCustom), "main/core/ColorPaletteLookup", 282,
                           0x3C5A0E24, {.message = u"palette"});
    EXPECT_THROW(lookup.GetDefaultDivergingMiddleColor(StyleThemeCustom), LogicException);
    EXPECT_TRUE(lookup.GetDefaultMultiOrdinalPalettes(StyleThemeCustom).empty());
    EXPECT_THROW(lookup.GetDefaultNominalPalette(3, StyleTheme(42)), LogicException);

    // A user choice that names a palette still applies under such a theme.
    ColorPaletteLookup chosen(Provider({{Ordinal, u"green_10_0"}}, {u"multiordinal_red"}));
    chosen.SetCustomThemeBaseTheme(StyleThemeCustom);
    EXPECT_EQ(Id(chosen.GetDefaultOrdinalPalette(StyleThemeCustom)), "green_10_0");
    EXPECT_EQ(Ids(chosen.GetDefaultMultiOrdinalPalettes(StyleThemeCustom)),
              std::vector<std::string>{"multiordinal_red"});
}

// Each theme's diverging and sequential base colours.
TEST(ColorPaletteLookupTest, DefaultColours) {
    ColorPaletteLookup const lookup(Provider());
    struct Case {
        StyleTheme theme;
        ColorObject positive, negative, middle, sequentialBase;
    } const cases[] = {
        {StyleTheme4, ColorObject(0x2B, 0x5C, 0x8A), ColorObject(0x9E, 0x3D, 0x22), ColorObject(0xD9, 0xD5, 0xC9),
         ColorObject(0xB9, 0xDD, 0xF1)},
        {StyleTheme1, ColorObject(0x09, 0x62, 0x2A), ColorObject(0x9C, 0x08, 0x24), ColorObject(0xCA, 0xCA, 0xCA),
         ColorObject(0xBC, 0xCF, 0xB4)},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.theme);
        EXPECT_EQ(lookup.GetDefaultDivergingPositiveColor(c.theme), c.positive);
        EXPECT_EQ(lookup.GetDefaultDivergingNegativeColor(c.theme), c.negative);
        EXPECT_EQ(lookup.GetDefaultDivergingMiddleColor(c.theme), c.middle);
        EXPECT_EQ(lookup.GetDefaultSequentialBaseColor(c.theme), c.sequentialBase);
    }
}

// The provider names "even" before it is added, so the choice is resolved when the default is
// asked for. With four colours the middle index is 4 / 2 = 2, which is the third colour (3, 3, 3).
TEST(ColorPaletteLookupTest, DivergingMiddleOfAnEvenCountIsTheUpperOne) {
    auto even = std::make_unique<LumoraColorPalette>(ColorPaletteID(u"even"), ColorPaletteTypeOrderedDiverging,
                                                     CoreData::StringIdNone);
    even->SetColors({ColorObject(1, 1, 1), ColorObject(2, 2, 2), ColorObject(3, 3, 3), ColorObject(4, 4, 4)});
    ColorPaletteLookup lookup(Provider({{InterpolatedDiverging, u"even"}}));
    lookup.AddCustomColorPalette(std::move(even));
    EXPECT_EQ(lookup.GetDefaultDivergingMiddleColor(StyleTheme4), ColorObject(3, 3, 3));
}

// The SmallNominal choice applies to a count of 6, but 7 falls to the large nominal default. An
// empty LargeNominal choice and an unknown Ordinal choice fall back to the theme.
// GetColorPaletteAssignment returns the stored identifier, or an empty one for an unset role.
TEST(ColorPaletteLookupTest, UserChoiceWinsUnderEveryTheme) {
    ColorPaletteLookup const lookup(
        Provider({{SmallNominal, u"kv_default"}, {LargeNominal, u""}, {Ordinal, u"no_such_palette"}}));
    for (StyleTheme theme : {StyleThemeNone, StyleTheme1, StyleTheme2, StyleTheme3, StyleTheme4, StyleThemeCustom}) {
        SCOPED_TRACE(theme);
        EXPECT_EQ(Id(lookup.GetDefaultNominalPalette(6, theme)), "kv_default");
        EXPECT_EQ(lookup.GetDefaultNominalPalette(7, theme), lookup.GetDefaultLargeNominalPalette(theme));
        EXPECT_NE(Id(lookup.GetDefaultNominalPalette(7, theme)), "kv_default");
        EXPECT_NE(Id(lookup.GetDefaultOrdinalPalette(theme)), "no_such_palette");
    }
    EXPECT_EQ(Id(lookup.GetDefaultOrdinalPalette(StyleTheme1)), "lumora-blue");
    EXPECT_EQ(lookup.GetColorPaletteAssignment(SmallNominal).AsString(), u"kv_default");
    EXPECT_TRUE(lookup.GetColorPaletteAssignment(InterpolatedDiverging).IsEmpty());
}

// The multi-ordinal order differs between theme 4 (also StyleThemeNone) and the classic themes.
// The provider's list keeps only known palettes, in its own order. A list with none known falls
// back to the theme's.
TEST(ColorPaletteLookupTest, MultiOrdinalPalettes) {
    std::vector<std::string> const theme4{
        "multiordinal_blue_10_0",   "multiordinal_orange_10_0", "multiordinal_green_10_0", "multiordinal_gold_10_0",
        "multiordinal_teal_10_0",   "multiordinal_red_10_0",    "multiordinal_gray_10_0",  "multiordinal_pink_10_0",
        "multiordinal_purple_10_0", "multiordinal_brown_10_0"};
    std::vector<std::string> const classic{
        "multiordinal_blue",  "multiordinal_orange", "multiordinal_green", "multiordinal_red",  "multiordinal_purple",
        "multiordinal_brown", "multiordinal_pink",   "multiordinal_gray",  "multiordinal_gold", "multiordinal_teal"};
    EXPECT_EQ(Ids(ColorPaletteLookup(Provider()).GetDefaultMultiOrdinalPalettes(StyleTheme4)), theme4);
    EXPECT_EQ(Ids(ColorPaletteLookup(Provider()).GetDefaultMultiOrdinalPalettes(StyleThemeNone)), theme4);
    EXPECT_EQ(Ids(ColorPaletteLookup(Provider()).GetDefaultMultiOrdinalPalettes(StyleTheme3)), classic);
    EXPECT_EQ(Ids(ColorPaletteLookup(Provider({}, {u"multiordinal_red", u"missing", u"multiordinal_blue"}))
                      .GetDefaultMultiOrdinalPalettes(StyleTheme4)),
              (std::vector<std::string>{"multiordinal_red", "multiordinal_blue"}));
    EXPECT_EQ(Ids(ColorPaletteLookup(Provider({}, {u"missing", u"also missing"}))
                      .GetDefaultMultiOrdinalPalettes(StyleTheme2)),
              classic);
}

// Without a provider there is no user choice: defaults come from the theme
// and the assignment of every role is empty.
TEST(ColorPaletteLookupTest, LookupWithoutProvider) {
    // With nullptr, every role's assignment is empty and all defaults come from the theme.
    ColorPaletteLookup const lookup(nullptr);
    EXPECT_TRUE(lookup.GetColorPaletteAssignment(SmallNominal).IsEmpty());
    EXPECT_EQ(Ids(lookup.GetDefaultMultiOrdinalPalettes(StyleTheme1)).size(), 10u);
    EXPECT_EQ(Id(lookup.GetDefaultNominalPalette(5, StyleTheme4)), "lumora10_10_0");
}

// Run on its own (ctest runs each test in a fresh process), this is the
// first use of the shared tables; under ThreadSanitizer it checks that the
// concurrent first builds are race-free.
TEST(ColorPaletteLookupTest, SharedTablesAreBuiltOnceUnderConcurrentFirstUse) {
    // Eight threads build lookups at once. Each must get the same palette pointers, which shows
    // that the tables are shared and built once.
    constexpr int threads = 8;
    std::vector<LumoraColorPalette const *> firstPalette(threads), ordinal(threads), multi(threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            ColorPaletteLookup const lookup(nullptr);
            firstPalette[i] = lookup.GetLumoraPalettes().front();
            ordinal[i] = lookup.GetDefaultOrdinalPalette(StyleTheme4);
            multi[i] = lookup.GetDefaultMultiOrdinalPalettes(StyleTheme1).front();
        });
    for (auto &worker : workers)
        worker.join();
    for (int i = 1; i < threads; ++i) {
        EXPECT_EQ(firstPalette[i], firstPalette[0]);
        EXPECT_EQ(ordinal[i], ordinal[0]);
        EXPECT_EQ(multi[i], multi[0]);
    }
    EXPECT_EQ(Id(ordinal[0]), "blue_10_0");
    EXPECT_EQ(Id(multi[0]), "multiordinal_blue");
}

} // namespace

namespace {

// Out of memory while storing a custom palette leaves both the lookup and the
// caller's palette (flags included) as they were.
TEST(ColorPaletteLookupTest, AddingACustomPaletteIsAllOrNothing) {
    // The second lambda holds the checks for a failed add: the caller still owns the palette with
    // flags 0x10, and only "first" is listed.
    ColorPaletteLookup lookup(nullptr);
    lookup.AddCustomColorPalette(Custom(u"first"));
    auto palette = Custom(u"second", 0x10);
    LumoraColorPalette const *const added = palette.get();
    int const failures = testalloc::ForEachAllocationFailure(
        [&] { lookup.AddCustomColorPalette(std::move(palette)); },
        [&] {
            ASSERT_NE(palette, nullptr);
            EXPECT_EQ(palette->GetFlags(), 0x10);
            EXPECT_EQ(Ids(lookup.GetCustomPalettes()), std::vector<std::string>{"first"});
            EXPECT_FALSE(lookup.HasPalette(ColorPaletteID(u"second")));
        });
    // At least one failure must have been injected. The final add must succeed: ownership moves,
    // bit 0x001 is set and "second" is listed last.
    EXPECT_GT(failures, 0);
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(added->GetFlags(), 0x11);
    EXPECT_EQ(Ids(lookup.GetCustomPalettes()), (std::vector<std::string>{"first", "second"}));
}

} // namespace
