// The words documents use for style elements. The one place element words
// come from: documents write an element by its word when it has one, else by
// its number, and read either.
#pragma once

#include <lumstylemodel/SelectorEnums.h>

#include <optional>
#include <string_view>

namespace lumstylemodel::io::detail {

// Empty when the element has no word.
std::string_view ElementWord(StyleElement element);
std::optional<StyleElement> ElementFromWord(std::string_view word);

} // namespace lumstylemodel::io::detail
