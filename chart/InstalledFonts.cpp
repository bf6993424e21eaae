// Which installed font the PNG draws a font list's text in (Renderers.h).
#include <lumstylemodel/chart/Renderers.h>
#include <lumstylemodel/chart/TextMeasure.h>

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>

namespace lumstylemodel::chart {

namespace {

struct PatternDeleter {
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The family of the font fontconfig picks for this name (its aliases
// applied: "Helvetica" may give "Liberation Sans"); empty when none.
std::string MatchedFamily(std::string const &name) {
    Pattern const pattern(FcNameParse(reinterpret_cast<FcChar8 const *>("")));
    if (!pattern)
        return {};
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<FcChar8 const *>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern const match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8 *family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || !family)
        return {};
    return reinterpret_cast<char const *>(family);
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

std::string ChooseFamily(std::string_view families) {
    std::string fallback;
    for (std::string const &name : SplitFamilies(WithMeasuredFamilies(families))) {
        std::string const matched = MatchedFamily(name);
        if (matched.empty())
            continue;
        // A generic name takes whatever the machine gives it; a named family
        // counts when it is installed, or stands in with the same metrics.
        if (IsGenericFamily(name) || SameName(matched, name) || (IsMeasuredFamily(name) && IsMeasuredFamily(matched)))
            return matched;
        if (fallback.empty())
            fallback = matched;
    }
    return fallback;
}

} // namespace

std::string InstalledFamily(std::string_view families) {
    // Asked once per text item: the answers are kept, for every thread.
    static std::mutex s_lock;
    static std::map<std::string, std::string, std::less<>> s_chosen;
    std::lock_guard<std::mutex> const lock(s_lock);
    if (auto const found = s_chosen.find(families); found != s_chosen.end())
        return found->second;
    return s_chosen.emplace(std::string(families), ChooseFamily(families)).first->second;
}

} // namespace lumstylemodel::chart
