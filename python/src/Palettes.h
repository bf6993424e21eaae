// The palette lookup of the Python process, shared by the parts of the module.
#pragma once

#include "python/src/Bindings.h"

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/ColorPaletteLookup.h>

#include <memory>
#include <string>
#include <vector>

namespace lumstylemodel::python {

// One lookup for the process: the built-in catalog and the custom palettes
// loaded from Python. Every call that reads or changes it holds the GIL,
// which gives the lookup the single user at a time it needs.
ColorPaletteLookup &Lookup();

// A lookup for one call: the process's custom palettes and a sheet
// document's own palettes (ValueError naming the document when one of those
// is defined already), as `lumstyle` sets up its session for a sheet.
std::unique_ptr<ColorPaletteLookup> CopyOfLookup(std::vector<LumoraColorPalette> const &palettes,
                                                 std::string const &documentName);

} // namespace lumstylemodel::python
