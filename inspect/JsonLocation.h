// Where a JSON pointer's value sits in a document's text, so the page can
// show a rule where its author wrote it.
//
//   auto where = LocateJsonPointer(text, "/layers/1/rules/3");
//   text.substr(where->begin, where->end - where->begin);   // the rule's object as written
//   where->line;                                             // 1-based
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace lumstylemodel::inspect::detail {

struct JsonSpan {
    std::size_t begin = 0; // byte offset of the value's first character
    std::size_t end = 0;   // one past its last
    std::size_t line = 0;  // 1-based, of `begin`
    std::size_t column = 0; // 1-based, in characters (UTF-8 sequences count once)
};

// None when the text is not JSON up to the value or the pointer names no
// value in it. Pointer tokens are unescaped (~1 is "/", ~0 is "~"); object
// keys compare as written in the text, escapes included, which is exact for
// the keys style documents use.
std::optional<JsonSpan> LocateJsonPointer(std::string_view text, std::string_view pointer);

// The span of each element of the array at `pointer`, in order; empty when
// the pointer names no array. One pass over the text, however many elements.
std::vector<JsonSpan> LocateArrayElements(std::string_view text, std::string_view pointer);

// The 1-based line and column of a byte offset.
JsonSpan PositionOf(std::string_view text, std::size_t offset);

} // namespace lumstylemodel::inspect::detail
