/*
 * Keeps preferences in a map from key to a variant of colour, integer or text. SessionContext
 * holds the session's current preference store behind a mutex. iprefs returns that store, or a
 * shared empty in-memory store when none is set.
 */
#include <lumstylemodel/foundation/Preferences.h>

IPreferences::~IPreferences() = default;

InMemoryPreferences::~InMemoryPreferences() = default;

namespace {
// A missing key and a key stored under another type both give a default-constructed T. After
// SetIntPreference(k, 5), GetStringPreference(k) returns empty text.
template <class T, class Map>
T Read(Map const &values, TString const &key) {
    auto const found = values.find(key);
    if (found == values.end())
        return T();
    T const *value = std::get_if<T>(&found->second);
    return value ? *value : T();
}
} // namespace

ColorObject InMemoryPreferences::GetColorPreference(TString const &key) const {
    return Read<ColorObject>(m_values, key);
}

bool InMemoryPreferences::HasPreference(TString const &key) const { return m_values.contains(key); }

int InMemoryPreferences::GetIntPreference(TString const &key) const { return Read<int>(m_values, key); }

TString InMemoryPreferences::GetStringPreference(TString const &key) const { return Read<TString>(m_values, key); }

// Setting a key replaces any earlier value under that key, whatever its type.
void InMemoryPreferences::SetColorPreference(TString const &key, ColorObject value) { m_values[key] = value; }

void InMemoryPreferences::SetIntPreference(TString const &key, int value) { m_values[key] = value; }

void InMemoryPreferences::SetStringPreference(TString const &key, TString value) { m_values[key] = std::move(value); }

void InMemoryPreferences::RemovePreference(TString const &key) { m_values.erase(key); }

SessionContext &SessionContext::Get() {
    static SessionContext session;
    return session;
}

RefCntPtr<IPreferences> SessionContext::GetIPreferences() const {
    std::lock_guard lock(m_mutex);
    return m_preferences;
}

void SessionContext::SetIPreferences(RefCntPtr<IPreferences> preferences) {
    RefCntPtr<IPreferences> previous;
    {
        std::lock_guard lock(m_mutex);
        // The old store is moved out under the lock and released when this function returns, after
        // the lock is dropped, so its destructor runs without the mutex held.
        previous = std::exchange(m_preferences, std::move(preferences));
    }
}

IPreferences &iprefs() {
    RefCntPtr<IPreferences> const current = SessionContext::Get().GetIPreferences();
    if (current)
        return *current;
    // Never destroyed, so a reference handed out stays valid to the end.
    static IPreferences *const empty = RefCntPtr<InMemoryPreferences>(new InMemoryPreferences).release();
    return *empty;
}
