// The built-in string table behind CoreData::LookupTStrExported: palette
// display names. Kept sorted by id; a test checks that.
#pragma once

#include <lumstylemodel/foundation/CoreData.h>

#include <array>

namespace lumstylemodel::detail {

struct CoreDataString {
    CoreData::StringId id;
    char16_t const *text;
};

inline constexpr std::array<CoreDataString, 0> s_coreDataStrings{};

} // namespace lumstylemodel::detail
