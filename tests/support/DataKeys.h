// Short builders for the data values and keys tests use.
#pragma once

#include <lumstylemodel/foundation/DataValue.h>

#include <utility>
#include <vector>

namespace testkeys {

inline DataValue Str(char16_t const *text, char16_t const *collation = u"en_US") {
    return DataValue(Collation(TString(collation)), TString(text));
}

inline DataValue Tup(std::vector<DataValue> values) { return DataValue(MakeRefCnt<Tuple>(std::move(values))); }

} // namespace testkeys
