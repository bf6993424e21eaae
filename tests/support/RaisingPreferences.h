// A preference store that raises on its nth read, for the tests of what a
// failing store leaves behind.
//
//   auto prefs = MakeRefCnt<testprefs::RaisingPreferences>();
//   prefs->SetIntPreference(u"a.b.border.width", 3);
//   prefs->RaiseOnRead(2);   // the second read from now raises StoreFailure
#pragma once

#include <lumstylemodel/foundation/Preferences.h>

#include <stdexcept>

namespace testprefs {

struct StoreFailure : std::runtime_error {
    StoreFailure() : std::runtime_error("preference store failed") {}
};

class RaisingPreferences : public InMemoryPreferences {
public:
    // 0 never raises; n raises on the nth read (Has or Get) from now on.
    void RaiseOnRead(int nth) const {
        m_countdown = nth;
        m_raised = false;
    }
    bool HasRaised() const { return m_raised; }

    ColorObject GetColorPreference(TString const &key) const override {
        Read();
        return InMemoryPreferences::GetColorPreference(key);
    }
    bool HasPreference(TString const &key) const override {
        Read();
        return InMemoryPreferences::HasPreference(key);
    }
    int GetIntPreference(TString const &key) const override {
        Read();
        return InMemoryPreferences::GetIntPreference(key);
    }
    TString GetStringPreference(TString const &key) const override {
        Read();
        return InMemoryPreferences::GetStringPreference(key);
    }

protected:
    ~RaisingPreferences() override = default;

private:
    void Read() const {
        if (m_countdown == 0 || --m_countdown != 0)
            return;
        m_raised = true;
        throw StoreFailure();
    }

    mutable int m_countdown = 0;
    mutable bool m_raised = false;
};

} // namespace testprefs
