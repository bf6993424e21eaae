// Reading what the user types: numbers, colours and names, with a
// suggestion when a name is misspelt.
//
//   std::int32_t value = lumstyle::ParseInt32("-3", "NUMBER");     // -3
//   ColorObject red = lumstyle::ParseColor("ff0000", "FROM");      // '#' is optional
//   lumstyle::DidYouMean("BorderStyel", names);                   // " (did you mean BorderStyle?)"
#pragma once

#include <lumstylemodel/foundation/Color.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumstyle {

// The whole text must be a decimal integer within 32 bits; otherwise
// ToolError (bad input) names `what` and the text.
std::int32_t ParseInt32(std::string const &text, std::string const &what);

// "#RRGGBB" or "#RRGGBBAA", the '#' optional (a shell takes an unquoted
// '#' at the start of a word as a comment), hex digits in either case.
ColorObject ParseColor(std::string const &text, std::string const &what);

// A CLI11 check that refuses an empty value ("--out ''").
std::string RefuseEmpty(std::string const &value);

// A CLI11 check of a decimal number from `min` to `max`: text, NaN (which
// compares false with any bound) and infinities are refused with the range.
std::function<std::string(std::string const &)> NumberFrom(double min, double max);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// " (did you mean X?)" for the candidate closest to `name` by edit distance,
// when it is close enough to be a likely misspelling; else empty.
std::string DidYouMean(std::string const &name, std::vector<std::string> const &candidates);

// The text in double quotes, with quotes, backslashes and control characters
// escaped, for messages that quote what the user gave.
std::string Quoted(std::string_view text);
// The text with control characters escaped as Quoted does, without quotes:
// for a message that carries names from the input.
std::string Printable(std::string_view text);

// A message as it may reach a terminal: every control character that could
// drive the terminal (C0 controls other than line feed and tab, DEL, and the
// C1 controls U+0080 to U+009F) written visibly as \xHH or \u00HH. Every
// message on stderr passes through it, since messages quote documents, CSV
// headers and file names, which may hold anything.
std::string TerminalSafe(std::string_view text);

} // namespace lumstyle
