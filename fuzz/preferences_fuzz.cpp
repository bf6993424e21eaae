// Feeds arbitrary bytes to the preference loader: an error is a
// StyleDocumentError that leaves the store as it was; what loads saves, loads
// into another store equal, and saves the same bytes again.
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    using namespace lumstylemodel::io;
    std::string_view const text(reinterpret_cast<char const *>(data), size);
    RefCntPtr<InMemoryPreferences> const preferences = MakeRefCnt<InMemoryPreferences>();
    preferences->SetIntPreference(u"kept", 7);
    InMemoryPreferences::Values const before = preferences->GetValues();
    try {
        LoadPreferenceDocument(*preferences, text, "fuzz.json");
    } catch (StyleDocumentError const &) {
        if (preferences->GetValues() != before)
            std::abort();
        return 0;
    }
    std::string const saved = SavePreferences(*preferences);
    RefCntPtr<InMemoryPreferences> const again = MakeRefCnt<InMemoryPreferences>();
    LoadPreferenceDocument(*again, saved, "saved.json");
    if (again->GetValues() != preferences->GetValues() || SavePreferences(*again) != saved)
        std::abort();
    return 0;
}
