// Deep comparison of rules: equal in every setting a style document keeps,
// which is more than the rules' own operator== looks at.
//
//   RefCntPtr<Attribute> copy(rule->Clone());
//   lumstylemodel::io::AreRulesIdentical(*rule, *copy);        // true
//   copy->AsEncoding()->SetNoCollationUpdate(true);
//   lumstylemodel::io::DescribeRuleDifference(*rule, *copy);   // "encoding collation noUpdate: false / true"
//
// Compared: the rule kind and encoding kind; the whole selector, the
// property and the important flag; a format's text and rich text (run by
// run); every setting of each of the twelve encoding kinds (map entries with
// their keys, category maps, owned palettes with their name ids, both
// customized flags of the range and centre size kinds); and the collation
// record of encodings (tree, rendering, history and both flags). Data values
// compare by kind, type, special kind and payload, reals bit for bit except
// that every NaN equals every NaN; texts compare code unit by code unit.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/io/Export.h>

#include <string>

namespace lumstylemodel::io {

LUMSTYLEMODEL_IO_API bool AreRulesIdentical(Attribute const &a, Attribute const &b);
// Empty when identical; else the first difference found, with both values.
LUMSTYLEMODEL_IO_API std::string DescribeRuleDifference(Attribute const &a, Attribute const &b);
// Identifier, name id, type, flags and colours (the palettes' operator== compares display names).
LUMSTYLEMODEL_IO_API std::string DescribePaletteDifference(LumoraColorPalette const &a, LumoraColorPalette const &b);
LUMSTYLEMODEL_IO_API bool AreDataValuesIdentical(DataValue const &a, DataValue const &b);

} // namespace lumstylemodel::io
