// The built-in palette catalog, in catalog order.
#pragma once

#include <lumstylemodel/ColorPalette.h>

#include <memory>
#include <vector>

namespace lumstylemodel::detail {

// Builds a fresh copy of the 169 built-in palettes. ColorPaletteLookup builds
// it once per process and shares it.
std::vector<std::unique_ptr<LumoraColorPalette>> BuildPaletteCatalog();

} // namespace lumstylemodel::detail
