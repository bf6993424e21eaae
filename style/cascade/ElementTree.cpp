#include "style/cascade/ElementTree.h"

#include <lumstylemodel/StyleElements.h>

namespace lumstylemodel::detail {

ElementTree::ElementTree() {
    for (auto &row : m_distance)
        for (auto &cell : row)
            cell = -1;
    // Edges come from the element table; the root is its own parent.
    bool isNode[sm_tableSize] = {};
    for (StyleElementInfo const &row : GetStyleElementTable()) {
        if (!row.IsInTree())
            continue;
        isNode[row.element] = true;
        if (row.element != row.parent)
            m_distance[row.element][row.parent] = 1;
    }

    std::int8_t noAncestors[sm_tableSize];
    for (auto &distance : noAncestors)
        distance = -1;
    Walk(sm_root, noAncestors);

    for (int element = 0; element < sm_tableSize; ++element)
        if (isNode[element])
            m_distance[element][element] = 0;
}

// `ancestors` holds the distance from `node` up to each of its ancestors; each
// level of the walk works on its own copy.
void ElementTree::Walk(int node, std::int8_t const (&ancestors)[sm_tableSize]) {
    std::int8_t below[sm_tableSize];
    for (int ancestor = 0; ancestor < sm_tableSize; ++ancestor) {
        if (ancestors[ancestor] < 0) {
            below[ancestor] = -1;
            continue;
        }
        m_distance[node][ancestor] = ancestors[ancestor];
        below[ancestor] = static_cast<std::int8_t>(ancestors[ancestor] + 1);
    }
    below[node] = 1;
    for (int child = 0; child < sm_tableSize; ++child)
        if (child != node && m_distance[child][node] == 1)
            Walk(child, below);
}

} // namespace lumstylemodel::detail
