/*
 * Maps a string id to its text by binary search in the sorted built-in table.
 */
#include <lumstylemodel/foundation/CoreData.h>

#include "foundation/CoreDataStrings.h"

#include <algorithm>

// Unknown ids, including any below the first or above the last entry, return an empty TString.
TString CoreData::LookupTStrExported(StringId id) {
    auto const &table = lumstylemodel::detail::s_coreDataStrings;
    auto const found = std::lower_bound(table.begin(), table.end(), id,
                                        [](auto const &entry, StringId key) { return entry.id < key; });
    if (found == table.end() || found->id != id)
        return TString();
    return TString(found->text);
}
