// The application's preference store and session.
//
//   auto prefs = MakeRefCnt<InMemoryPreferences>();
//   prefs->SetColorPreference(u"color.black.border", ColorObject(0, 0, 0));
//   SessionContext::Get().SetIPreferences(prefs);
//   iprefs().GetColorPreference(u"color.black.border");
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/RefCnt.h>
#include <lumstylemodel/foundation/TString.h>

#include <mutex>
#include <unordered_map>
#include <variant>

class ColorPaletteLookup;

// Read by dotted keys ("color.palette.small"). A missing key gives the type's
// default value: transparent black, 0 or the empty text.
class LUMSTYLEMODEL_API IPreferences : public RefCntObject {
public:
    virtual ColorObject GetColorPreference(TString const &key) const = 0;
    virtual bool HasPreference(TString const &key) const = 0;
    virtual int GetIntPreference(TString const &key) const = 0;
    virtual TString GetStringPreference(TString const &key) const = 0;
    // The application's palette lookup; may be null. Not owned.
    virtual ColorPaletteLookup *GetColorPaletteLookup() const = 0;

protected:
    ~IPreferences() override;
};

class LUMSTYLEMODEL_API InMemoryPreferences : public IPreferences {
public:
    using Value = std::variant<ColorObject, int, TString>;
    using Values = std::unordered_map<TString, Value>;

    ColorObject GetColorPreference(TString const &key) const override;
    bool HasPreference(TString const &key) const override;
    int GetIntPreference(TString const &key) const override;
    TString GetStringPreference(TString const &key) const override;
    ColorPaletteLookup *GetColorPaletteLookup() const override { return m_lookup; }

    // Each setter replaces any value of another type stored under the key.
    void SetColorPreference(TString const &key, ColorObject value);
    void SetIntPreference(TString const &key, int value);
    void SetStringPreference(TString const &key, TString value);
    void RemovePreference(TString const &key);
    // Every stored preference, in no particular order.
    Values const &GetValues() const { return m_values; }
    // Exchanges every stored preference with `values` at once; never raises.
    void SwapValues(Values &values) noexcept { m_values.swap(values); }
    // The lookup must outlive its use through these preferences.
    void SetColorPaletteLookup(ColorPaletteLookup *lookup) { m_lookup = lookup; }

protected:
    ~InMemoryPreferences() override;

private:
    Values m_values;
    ColorPaletteLookup *m_lookup = nullptr;
};

class LUMSTYLEMODEL_API SessionContext {
public:
    // The process's current session.
    static SessionContext &Get();

    // May be empty. Thread safe.
    RefCntPtr<IPreferences> GetIPreferences() const;
    void SetIPreferences(RefCntPtr<IPreferences> preferences);

private:
    SessionContext() = default;

    mutable std::mutex m_mutex;
    RefCntPtr<IPreferences> m_preferences;
};

// The session's preference store, or a process-wide empty store when none is set.
// The reference stays valid while the session keeps that store: hold
// SessionContext::Get().GetIPreferences() instead where the store may be
// replaced meanwhile.
LUMSTYLEMODEL_API IPreferences &iprefs();
