/*
 * Tests how preference keys map to the roles of default colour palettes, and how a palette type
 * resolves to one current palette id. Each fixture test writes string preferences into a session
 * with Set. It reads them back through a standalone SimpleColorPalettePreferenceProvider and
 * through a ColorPaletteLookup, which the fixture installs in the store for the test's lifetime.
 * Roles come from a table of twelve keys. ColorPaletteTypeUtils groups roles by palette type and
 * gives an empty id when the roles of a type disagree, when the id they share is unknown, or when
 * no lookup is installed.
 */
#include <lumstylemodel/ColorPalettePreferences.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Preferences.h>

#include "support/LogicExceptionMatchers.h"
#include "support/SessionPreferences.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// Gives the palette id as UTF-8 so failures print readably, and gives "(null)" for a missing
// palette instead of dereferencing it.
std::string Id(LumoraColorPalette const *palette) {
    return palette ? palette->GetPaletteId().AsString().ToUtf8() : "(null)";
}

// A session whose preferences the test fills, with a lookup that reads them.
class ColorPalettePreferencesTest : public SessionPreferencesTest {
protected:
    // Calls that go through the store's lookup, such as GetCurrentColorPaletteIdForType, see
    // m_lookup from here until the destructor clears it.
    ColorPalettePreferencesTest() { m_prefs->SetColorPaletteLookup(&m_lookup); }
    // The store outlives the lookup it points to.
    ~ColorPalettePreferencesTest() override { m_prefs->SetColorPaletteLookup(nullptr); }

    // The provider and the lookup read the same session store, so the next call sees the value
    // written here.
    void Set(char16_t const *key, char16_t const *value) { m_prefs->SetStringPreference(key, value); }

    // This provider is separate from the one m_lookup owns, but both read the shared session
    // preferences, so a value written by Set shows up in either.
    SimpleColorPalettePreferenceProvider const m_provider{};
    ColorPaletteLookup m_lookup{std::make_unique<SimpleColorPalettePreferenceProvider>()};
};

TEST_F(ColorPalettePreferencesTest, GetIdReadsTheRolesKey) {
    // With nothing written for the role, its id is empty rather than a default name.
    EXPECT_TRUE(m_provider.GetId(SmallNominal).IsEmpty());
    Set(u"color.palette.small", u"kv_default");
    EXPECT_EQ(m_provider.GetId(SmallNominal).AsString(), u"kv_default");
    Set(u"color.interpolated.diverging.area", u"area-red-green");
    EXPECT_EQ(m_provider.GetId(InterpolatedDivergingArea).AsString(), u"area-red-green");
    // The lookup reads the small nominal role through the same key, so the id written above comes
    // back as the default nominal palette for the arguments 6 and StyleTheme1.
    EXPECT_EQ(Id(m_lookup.GetDefaultNominalPalette(6, StyleTheme1)), "kv_default");
}

TEST_F(ColorPalettePreferencesTest, EveryRoleHasItsOwnKey) {
    auto const &keys = SimpleColorPalettePreferenceProvider::GetDefaultPaletteKeys();
    // The table holds exactly twelve roles, so adding a role means adding its key and changing
    // this count.
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_EQ(keys.at(SmallNominal), u"color.palette.small");
    EXPECT_EQ(keys.at(InterpolatedNegativeLight), u"color.interpolated.negative.light");
    EXPECT_EQ(keys.at(InterpolatedDivergingArea), u"color.interpolated.diverging.area");
    std::set<TString> distinct;
    // insert returns false for a key already seen, so two roles sharing one key fail here, and the
    // failure names the second role.
    for (auto const &[role, key] : keys)
        EXPECT_TRUE(distinct.insert(key).second) << role;
}

TEST_F(ColorPalettePreferencesTest, GetIdOfAnUnknownRoleRaises) {
    // Role 12 lies past the table, so GetId raises a logic exception from its failed key lookup
    // instead of returning an empty id. The matcher checks the source path, number, code and
    // message given.
    EXPECT_LOGIC_EXCEPTION(m_provider.GetId(DefaultPaletteType(12)), "main/core/ColorPalettePreferenceProvider", 13,
                           0x3C5A0E25, {.message = u"GetDefaultPaletteKeys().cend() != keyIter"});
}

TEST_F(ColorPalettePreferencesTest, MultiOrdinalIDsSplitAtSemicolons) {
    EXPECT_TRUE(m_provider.GetMultiOrdinalIDs().empty());
    Set(u"color.palette.multiordinals", u"multiordinal_red;multiordinal_blue");
    auto ids = m_provider.GetMultiOrdinalIDs();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0].AsString(), u"multiordinal_red");
    EXPECT_EQ(ids[1].AsString(), u"multiordinal_blue");
    // Leading, doubled and trailing semicolons produce empty pieces, which are dropped, so only
    // one id remains.
    Set(u"color.palette.multiordinals", u";multiordinal_gold;;");
    ids = m_provider.GetMultiOrdinalIDs();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].AsString(), u"multiordinal_gold");
}

TEST(ColorPaletteTypeUtilsTest, RolesOfEachPaletteType) {
    using ColorPaletteTypeUtils::GetDefaultPaletteTypesForPaletteType;
    // Each palette type maps to a fixed set of roles. The sets compare regardless of order.
    EXPECT_EQ(GetDefaultPaletteTypesForPaletteType(ColorPaletteTypeRegular),
              (std::set<DefaultPaletteType>{SmallNominal, LargeNominal}));
    EXPECT_EQ(
        GetDefaultPaletteTypesForPaletteType(ColorPaletteTypeOrderedDiverging),
        (std::set<DefaultPaletteType>{InterpolatedDiverging, InterpolatedDivergingLight, InterpolatedDivergingArea}));
    EXPECT_EQ(
        GetDefaultPaletteTypesForPaletteType(ColorPaletteTypeOrderedSequential),
        (std::set<DefaultPaletteType>{Ordinal, InterpolatedPositive, InterpolatedNegative, InterpolatedPositiveLight,
                                      InterpolatedNegativeLight, InterpolatedPositiveArea, InterpolatedNegativeArea}));
    // Types 3 and -1 are not keys of the map, so the lookup throws std::out_of_range carrying the
    // standard library's message for a missing unordered_map key.
    for (int bad : {3, -1}) {
        try {
            GetDefaultPaletteTypesForPaletteType(ColorPaletteType(bad));
            FAIL() << "expected std::out_of_range for " << bad;
        } catch (std::out_of_range const &e) {
            EXPECT_STREQ(e.what(), "invalid unordered_map<K, T> key");
        }
    }
}

TEST_F(ColorPalettePreferencesTest, CurrentPaletteOfATypeNeedsEveryRoleToAgree) {
    using ColorPaletteTypeUtils::GetCurrentColorPaletteIdForType;
    EXPECT_TRUE(GetCurrentColorPaletteIdForType(ColorPaletteTypeOrderedDiverging).IsEmpty());
    for (char16_t const *key :
         {u"color.interpolated.diverging", u"color.interpolated.diverging.light", u"color.interpolated.diverging.area"})
        Set(key, u"red_blue_diverging_10_0");
    EXPECT_EQ(GetCurrentColorPaletteIdForType(ColorPaletteTypeOrderedDiverging).AsString(), u"red_blue_diverging_10_0");
    // One role now differs from the other two, so the diverging type no longer has a current
    // palette.
    Set(u"color.interpolated.diverging.light", u"lumora-red-green-light");
    EXPECT_TRUE(GetCurrentColorPaletteIdForType(ColorPaletteTypeOrderedDiverging).IsEmpty());

    // Both regular roles agree, but on an id the lookup does not know, so the result is still
    // empty.
    Set(u"color.palette.small", u"not_a_palette");
    Set(u"color.palette.large", u"not_a_palette");
    EXPECT_TRUE(GetCurrentColorPaletteIdForType(ColorPaletteTypeRegular).IsEmpty());
    EXPECT_THROW(GetCurrentColorPaletteIdForType(ColorPaletteType(3)), std::out_of_range);
}

TEST_F(ColorPalettePreferencesTest, CurrentPaletteWithoutALookupIsEmpty) {
    Set(u"color.palette.small", u"kv_default");
    Set(u"color.palette.large", u"kv_default");
    EXPECT_EQ(ColorPaletteTypeUtils::GetCurrentColorPaletteIdForType(ColorPaletteTypeRegular).AsString(),
              u"kv_default");
    // The preferences still agree on a known palette, yet with no lookup the answer is empty, so
    // the result depends on the lookup and not only on the preference text.
    m_prefs->SetColorPaletteLookup(nullptr);
    EXPECT_TRUE(ColorPaletteTypeUtils::GetCurrentColorPaletteIdForType(ColorPaletteTypeRegular).IsEmpty());
    // An unknown type is still refused.
    EXPECT_THROW(ColorPaletteTypeUtils::GetCurrentColorPaletteIdForType(ColorPaletteType(3)), std::out_of_range);
}

} // namespace
