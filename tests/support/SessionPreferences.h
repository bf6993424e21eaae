// A fixture that gives each test its own preference store in the session and
// puts the previous store back afterwards, so other tests see no change.
#pragma once

#include <lumstylemodel/foundation/Preferences.h>

#include <gtest/gtest.h>

class SessionPreferencesTest : public testing::Test {
protected:
    SessionPreferencesTest() : m_previous(SessionContext::Get().GetIPreferences()) {
        SessionContext::Get().SetIPreferences(m_prefs);
    }
    ~SessionPreferencesTest() override { SessionContext::Get().SetIPreferences(m_previous); }

    // For the tests of what happens when the session has no store.
    static void RemoveSessionPreferences() { SessionContext::Get().SetIPreferences(RefCntPtr<IPreferences>()); }

    RefCntPtr<InMemoryPreferences> const m_prefs = MakeRefCnt<InMemoryPreferences>();

private:
    RefCntPtr<IPreferences> const m_previous;
};
