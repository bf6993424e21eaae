// Localised strings of the data library.
//
//   TString name = CoreData::LookupTStrExported(CoreData::StringId(12));
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstdint>

namespace CoreData {

// Ids of the built-in string table; 0 means none.
enum StringId : std::int32_t {
    StringIdNone = 0
};

// The text of a string id; unknown ids (0 included) give the empty text.
LUMSTYLEMODEL_API TString LookupTStrExported(StringId id);

} // namespace CoreData
