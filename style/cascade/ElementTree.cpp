#include "style/cascade/ElementTree.h"

#include <initializer_list>

namespace lumstylemodel::detail {

namespace {

struct Family {
    int parent;
    std::initializer_list<int> children;
};

// Parent to children, shallowest parents first. Every element 0..55, 58 and
// 59 appears exactly once as the root or a child.
constexpr Family s_families[] = {
    {58, {3, 52, 59}},
    {52, {13, 51, 53}},
    {13, {12, 14, 15, 28, 34, 50}},
    {12, {11, 16, 17, 29, 31, 43, 45, 47, 54}},
    {14, {36, 37, 38}},
    {15, {48, 49}},
    {28, {35}},
    {11, {8, 10, 18, 19, 20, 24, 26, 27, 33, 39, 40, 41, 42}},
    {29, {30}},
    {43, {44}},
    {45, {46}},
    {54, {55}},
    {8, {4}},
    {10, {1, 21, 22, 23}},
    {24, {25}},
    {1, {2, 9}},
    {4, {0, 5}},
    {0, {32}},
    {5, {6, 7}},
};

} // namespace

ElementTree::ElementTree() {
    for (auto &row : m_distance)
        for (auto &cell : row)
            cell = -1;
    bool isNode[sm_tableSize] = {};
    for (Family const &family : s_families) {
        isNode[family.parent] = true;
        for (int child : family.children) {
            m_distance[child][family.parent] = 1;
            isNode[child] = true;
        }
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
