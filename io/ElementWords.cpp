/*
 * Forwards element-word lookups both ways to the library's StyleElementToWord and
 * StyleElementFromWord, adding nothing of its own.
 */
#include "io/ElementWords.h"

#include <lumstylemodel/StyleElements.h>

namespace lumstylemodel::io::detail {

std::string_view ElementWord(StyleElement element) { return StyleElementToWord(element); }

std::optional<StyleElement> ElementFromWord(std::string_view word) { return StyleElementFromWord(word); }

} // namespace lumstylemodel::io::detail
