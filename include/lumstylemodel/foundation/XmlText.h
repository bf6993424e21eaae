// Text for XML, SVG and HTML output: markup escaped, and every character that
// XML 1.0 does not allow replaced, so that what a document or a data file holds
// can never make the output ill-formed.
//
//   std::string svg = "<text>";
//   AppendXmlText(svg, "R&D <draft>");   // R&amp;D &lt;draft&gt;
//   svg += "</text>";
#pragma once

#include <lumstylemodel/Export.h>

#include <string>
#include <string_view>

// Appends utf8 to out as XML character data that is also safe inside a quoted
// attribute value (either quote): & < > " ' become entity references. Replaced
// by U+FFFD: C0 control characters other than tab, line feed and carriage
// return; U+FFFE and U+FFFF; and every byte sequence that is not well-formed
// UTF-8 (surrogates and overlong forms included), one U+FFFD for each maximal
// ill-formed part, as Unicode recommends. Everything else is copied unchanged.
// out and utf8 may not overlap.
LUMSTYLEMODEL_API void AppendXmlText(std::string &out, std::string_view utf8);

// The same, as a new string.
LUMSTYLEMODEL_API std::string XmlText(std::string_view utf8);
