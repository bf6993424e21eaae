// A fixture that gives each test its own preference store in the session and
// puts the previous store back afterwards, so other tests see no change.
//
//   class LineStyleTest : public SessionPreferencesTest {};
//   TEST_F(LineStyleTest, ...) {
//       m_prefs->SetIntPreference(u"default.border.width", 4);   // read through iprefs()
//       RemoveSessionPreferences();                                // or: no store at all
//   }
//
// The previous store comes back in the destructor, so it does even when a
// test fails or throws.
#pragma once

#include <lumstylemodel/foundation/Preferences.h>

#include <gtest/gtest.h>

#include <utility>

class SessionPreferencesTest : public testing::Test {
protected:
    SessionPreferencesTest() : m_previous(SessionContext::Get().GetIPreferences()) {
        SessionContext::Get().SetIPreferences(m_prefs);
    }
    ~SessionPreferencesTest() override { SessionContext::Get().SetIPreferences(m_previous); }

    // For the tests of what happens when the session has no store.
    static void RemoveSessionPreferences() { SessionContext::Get().SetIPreferences(RefCntPtr<IPreferences>()); }

    // For a test that needs a store of another type than m_prefs.
    static void UseSessionPreferences(RefCntPtr<IPreferences> store) {
        SessionContext::Get().SetIPreferences(std::move(store));
    }

    RefCntPtr<InMemoryPreferences> const m_prefs = MakeRefCnt<InMemoryPreferences>();

private:
    RefCntPtr<IPreferences> const m_previous;
};
