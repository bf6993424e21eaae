// The selector enumerations: 32-bit values that name where a style applies.
// They have no stored words; out-of-range values are stored and compared as
// they are.
#pragma once

#include <cstdint>

// A visual element of a view. 0 to 55, 58 and 59 form the element tree of the
// cascade, rooted at 58; 56 and 57 are outside it.
enum StyleElement : std::int32_t {
    StyleElementRoot = 58,
    StyleElementLegend = 29,     // takes a legend ID
    StyleElementLegendBody = 30, // takes a legend ID
};

// A style property. 7, 13, 18 and 23 do not inherit from ancestor elements.
enum StyleAttribute : std::int32_t {
};

// 0 is none; any other value must match exactly.
enum StylePseudoClass : std::int32_t {
    StylePseudoClassNone = 0
};

// 0 is any. A rule with 2 near-matches a query with 1.
enum StyleDataClass : std::int32_t {
    StyleDataClassAny = 0,
    StyleDataClassFirst = 1,
    StyleDataClassSecond = 2
};

// 0 is any; 1 and 2 are the scopes of pane axes 2 and 1.
enum StyleFieldScope : std::int32_t {
    StyleFieldScopeAny = 0,
    StyleFieldScopeAxis2 = 1,
    StyleFieldScopeAxis1 = 2
};

// 3 is any field type.
enum FieldType : std::int32_t {
    FieldTypeAny = 3
};

enum PaneAxis : std::int32_t {
    PaneAxisNone = 0,
    PaneAxis1 = 1,
    PaneAxis2 = 2
};

struct LegendType {
    enum Enum : std::int32_t {
        Color = 0,
        Shape = 1,
        Size = 2,
        Highlight = 3,
        Map = 4,
        None = 5
    };
};
