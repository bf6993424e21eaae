/*
 * Tests the preference stores served by iprefs(), using the SessionPreferencesTest fixture, whose
 * m_prefs is a store installed for the session. Reads of missing keys, or of a key stored under
 * another type, give that type's default. Each key holds one value of one type. iprefs() can serve
 * any IPreferences, and the session keeps one reference to the store in use.
 */
#include <lumstylemodel/foundation/Preferences.h>

#include "support/SessionPreferences.h"

#include <gtest/gtest.h>

namespace {

class PreferencesTest : public SessionPreferencesTest {};

TEST_F(PreferencesTest, MissingKeysGiveDefaults) {
    m_prefs->SetColorPreference(u"color.black.border", ColorObject(1, 2, 3));
    m_prefs->SetIntPreference(u"default.border.width", 4);
    m_prefs->SetStringPreference(u"default.border-style", u"solid");

    IPreferences &store = iprefs();
    EXPECT_EQ(&store, m_prefs.get());
    EXPECT_EQ(store.GetColorPreference(u"color.black.border"), ColorObject(1, 2, 3));
    EXPECT_EQ(store.GetIntPreference(u"default.border.width"), 4);
    EXPECT_EQ(store.GetStringPreference(u"default.border-style"), u"solid");
    EXPECT_FALSE(store.HasPreference(u"missing"));
    EXPECT_EQ(store.GetColorPreference(u"missing"), ColorObject());
    EXPECT_EQ(store.GetIntPreference(u"default.border-style"), 0); // stored as text, read as int
    m_prefs->RemovePreference(u"default.border.width");
    EXPECT_FALSE(store.HasPreference(u"default.border.width"));
    EXPECT_EQ(store.GetColorPaletteLookup(), nullptr);
}

TEST_F(PreferencesTest, WithoutAStoreIprefsIsEmptyAndNeverNull) {
    RemoveSessionPreferences();
    EXPECT_FALSE(SessionContext::Get().GetIPreferences());
    // With no store installed, iprefs() still returns a usable store with no keys, the same object
    // on each call.
    EXPECT_FALSE(iprefs().HasPreference(u"color.black.border"));
    EXPECT_EQ(&iprefs(), &iprefs());
}

TEST_F(PreferencesTest, ASetterReplacesAValueOfAnotherType) {
    m_prefs->SetIntPreference(u"key", 7);
    m_prefs->SetStringPreference(u"key", u"seven");
    // Setting the string replaced the int, so the int read falls back to 0.
    EXPECT_EQ(m_prefs->GetIntPreference(u"key"), 0);
    EXPECT_EQ(m_prefs->GetStringPreference(u"key"), u"seven");
    m_prefs->SetColorPreference(u"key", ColorObject(7, 7, 7));
    // Likewise, the colour replaced the string, which now reads empty.
    EXPECT_TRUE(m_prefs->GetStringPreference(u"key").IsEmpty());
    EXPECT_EQ(m_prefs->GetColorPreference(u"key"), ColorObject(7, 7, 7));
    m_prefs->RemovePreference(u"key");
    EXPECT_FALSE(m_prefs->HasPreference(u"key"));
    EXPECT_EQ(m_prefs->GetColorPreference(u"key"), ColorObject());
}

TEST_F(PreferencesTest, AllValuesAreListedAndSwappedAtOnce) {
    m_prefs->SetIntPreference(u"width", 2);
    m_prefs->SetColorPreference(u"fill", ColorObject(1, 2, 3));
    InMemoryPreferences::Values const expected{{TString(u"width"), 2}, {TString(u"fill"), ColorObject(1, 2, 3)}};
    EXPECT_EQ(m_prefs->GetValues(), expected);

    InMemoryPreferences::Values values{{TString(u"name"), TString(u"x")}};
    // SwapValues exchanges the whole contents: the store now holds only name, and values receives
    // the old entries.
    m_prefs->SwapValues(values);
    EXPECT_EQ(values, expected);
    EXPECT_FALSE(m_prefs->HasPreference(u"width"));
    EXPECT_EQ(m_prefs->GetStringPreference(u"name"), u"x");
}

// A store that is not an InMemoryPreferences: every key holds one colour.
class UniformPreferences : public IPreferences {
public:
    explicit UniformPreferences(ColorObject color) : m_color(color) {}
    // Each getter ignores its key and returns the same value for every key.
    ColorObject GetColorPreference(TString const &) const override { return m_color; }
    bool HasPreference(TString const &) const override { return true; }
    int GetIntPreference(TString const &) const override { return 1; }
    TString GetStringPreference(TString const &) const override { return u"uniform"; }
    ColorPaletteLookup *GetColorPaletteLookup() const override { return nullptr; }

private:
    ColorObject m_color;
};

TEST_F(PreferencesTest, IprefsServesAStoreOfAnyTypeAndTheSessionReleasesTheOldOne) {
    RefCntPtr<IPreferences> const uniform = MakeRefCnt<UniformPreferences>(ColorObject(9, 8, 7));
    // The count before installing, so the session's own reference shows as one more.
    int const heldByTheTest = uniform->GetReferenceCount();
    UseSessionPreferences(uniform);
    EXPECT_EQ(uniform->GetReferenceCount(), heldByTheTest + 1);
    EXPECT_EQ(&iprefs(), uniform.get());
    EXPECT_EQ(iprefs().GetColorPreference(u"any.key"), ColorObject(9, 8, 7));
    EXPECT_EQ(iprefs().GetStringPreference(u"any.key"), u"uniform");

    UseSessionPreferences(m_prefs);
    // Installing m_prefs released the session's reference to the uniform store.
    EXPECT_EQ(uniform->GetReferenceCount(), heldByTheTest);
    EXPECT_EQ(&iprefs(), m_prefs.get());
}

} // namespace
