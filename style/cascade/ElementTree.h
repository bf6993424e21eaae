// The element tree of the cascade: which elements are ancestors of which, and
// how many parent steps apart.
//
//   auto const &tree = lumstylemodel::detail::ElementTree::Get();
//   tree.Distance(StyleElementMarkLabelLine, StyleElementView);   // 5
//   tree.Distance(StyleElementView, StyleElementMarkLabelLine);   // -1: not an ancestor
//
// Built once, on the first call of Get (safe under concurrent first calls),
// and only read afterwards.
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/SelectorEnums.h>

#include <cstdint>

namespace lumstylemodel::detail {

class ElementTree {
public:
    // Element values 0 .. sm_tableSize - 1 may be nodes; all others are not.
    static constexpr int sm_tableSize = 60;
    static constexpr StyleElement sm_root = StyleElementRoot;
    // Rows and columns of the distance table: a power of two, so one compare
    // of the two values OR-ed together tells whether both are in range.
    static constexpr std::uint32_t sm_stride = 64;
    static_assert(sm_tableSize <= sm_stride && (sm_stride & (sm_stride - 1)) == 0);

    // The process's tree, built on the first call.
    static ElementTree const &Get();

    // Parent steps from the ancestor down to the descendant: 0 for a node and
    // itself, -1 when the ancestor is not the descendant or one of its
    // ancestors, or either value is not a node. One table read.
    int Distance(StyleElement descendant, StyleElement ancestor) const {
        auto const d = static_cast<std::uint32_t>(descendant), a = static_cast<std::uint32_t>(ancestor);
        if ((d | a) >= sm_stride)
            return -1;
        return m_distance[d][a];
    }

    bool IsNode(StyleElement element) const { return Distance(element, element) == 0; }

    // False for the properties that do not inherit from ancestor elements.
    static bool Inherits(StyleAttribute attribute) {
        return attribute != StyleAttributeBackground && attribute != StyleAttributeBorder &&
               attribute != StyleAttributeMargin && attribute != StyleAttributePadding;
    }

private:
    friend ElementTree const &SharedElementTree();
    ElementTree();
    void Walk(int node, std::int8_t const (&ancestors)[sm_tableSize]);

    // [descendant][ancestor]; -1 where there is no path, and in the rows and
    // columns from sm_tableSize on.
    std::int8_t m_distance[sm_stride][sm_stride];
};

// ElementTree::Get for the library's own use, defined beside the scoring so
// that the hot path reads the tree without a call through the exported symbol.
ElementTree const &SharedElementTree();

} // namespace lumstylemodel::detail
