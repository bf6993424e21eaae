// What a page must change to bring a drawn SVG to a newer text of the same
// drawing, when only attribute values differ: an edit of a colour repaints
// 10,000 marks with one short answer instead of the whole drawing again.
//
//   auto changes = FindAttributeChanges(drawnSvg, newSvg);
//   if (changes) AppendPatchJson(out, *changes);   // else send newSvg whole
//
// Elements are numbered in document order from 0 (the outermost element), as
// `[svg, ...svg.querySelectorAll('*')]` numbers them in a browser.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::inspect::detail {

struct SvgAttributeChange {
    std::size_t element = 0;
    std::string_view attribute; // views into the newer text
    std::string_view value;     // as written, with no character references
};

// The attribute values that differ, in document order; none when the texts
// differ otherwise (other elements or text between them, an attribute added,
// removed or renamed, a value with a character reference, which would have to
// be decoded). Equal texts give no changes.
std::optional<std::vector<SvgAttributeChange>> FindAttributeChanges(std::string_view before, std::string_view after);

// The changes as a JSON array of groups, one per attribute and value, each
// with its elements as runs of consecutive numbers:
//   [{"attribute": "fill", "value": "#E15759", "elements": [first, count, first, count, ...]}, ...]
// so that one fill for every mark is one group of one run.
void AppendPatchJson(std::string &out, std::vector<SvgAttributeChange> const &changes);

} // namespace lumstylemodel::inspect::detail
