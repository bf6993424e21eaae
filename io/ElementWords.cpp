#include "io/ElementWords.h"

namespace lumstylemodel::io::detail {

// Until the library names its elements, every element is written by number.
std::string_view ElementWord(StyleElement) { return {}; }

std::optional<StyleElement> ElementFromWord(std::string_view) { return std::nullopt; }

} // namespace lumstylemodel::io::detail
