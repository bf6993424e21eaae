// Helpers for tests of the style document readers: capture the error a call
// raises, and wrap rules into a one-layer style sheet whose rules start on
// line 2, column 1.
#pragma once

#include <lumstylemodel/io/StyleDocumentError.h>

#include <optional>
#include <string>
#include <string_view>

namespace testdocs {

using lumstylemodel::io::StyleDocumentError;

// The StyleDocumentError the call raises, or none when it raises nothing.
template <class Call>
std::optional<StyleDocumentError> CaptureDocumentError(Call &&call) {
    try {
        call();
    } catch (StyleDocumentError const &error) {
        return error;
    }
    return std::nullopt;
}

// A style sheet document with the vocabulary below and one layer holding
// `rules` (comma-separated rule objects), which begin on line 2.
inline std::string SheetWithRules(std::string_view rules) {
    return std::string("{\"format\": \"lumstylemodel/style-sheet\", \"version\": 1, \"properties\": {\"color\": 4, "
                       "\"pattern\": {\"number\": 32, \"words\": \"line-pattern\"}}, \"layers\": [{\"name\": \"a\", "
                       "\"level\": 0, \"rules\": [\n") +
           std::string(rules) + "\n]}]}";
}

} // namespace testdocs
