// The selector enumerations: 32-bit values that name where a style applies.
// They have no stored words; out-of-range values are stored and compared as
// they are.
#pragma once

#include <cstdint>

// A visual element of a view. 0 to 55, 58 and 59 form the element tree of the
// cascade, rooted at StyleElementRoot; StyleElementNone and
// StyleElementDetached are outside it and match nothing. StyleElements.h has
// the whole table: names, the words documents use, and each element's parent.
enum StyleElement : std::int32_t {
    StyleElementMarkLabel = 0,          // under Mark
    StyleElementTicks = 1,              // under Axis
    StyleElementTickLabel = 2,          // under Ticks
    StyleElementTooltip = 3,            // under Root
    StyleElementMark = 4,               // under MarkLayer
    StyleElementHighlightedMark = 5,    // under Mark; its rules outrank field-specific ones
    StyleElementHoveredMark = 6,        // under HighlightedMark; its rules outrank field-specific ones
    StyleElementSelectedMark = 7,       // under HighlightedMark; its rules outrank field-specific ones
    StyleElementMarkLayer = 8,          // under Pane
    StyleElementTickMark = 9,           // under Ticks
    StyleElementAxis = 10,              // under Pane
    StyleElementPane = 11,              // under View
    StyleElementView = 12,              // under Worksheet
    StyleElementWorksheet = 13,         // under Workbook
    StyleElementTitle = 14,             // under Worksheet
    StyleElementCaption = 15,           // under Worksheet
    StyleElementRowHeader = 16,         // under View
    StyleElementColumnHeader = 17,      // under View
    StyleElementGridline = 18,          // under Pane
    StyleElementReferenceLine = 19,     // under Pane
    StyleElementReferenceBand = 20,     // under Pane
    StyleElementAxisLine = 21,          // under Axis
    StyleElementAxisTitle = 22,         // under Axis
    StyleElementZeroLine = 23,          // under Axis
    StyleElementTrendLine = 24,         // under Pane
    StyleElementTrendLineLabel = 25,    // under TrendLine
    StyleElementDropLine = 26,          // under Pane
    StyleElementAnnotation = 27,        // under Pane
    StyleElementFilterPanel = 28,       // under Worksheet
    StyleElementLegend = 29,            // under View; takes a legend ID
    StyleElementLegendBody = 30,        // under Legend; takes a legend ID
    StyleElementViewBorder = 31,        // under View
    StyleElementMarkLabelLine = 32,     // under MarkLabel
    StyleElementPaneBorder = 33,        // under Pane
    StyleElementPageControls = 34,      // under Worksheet
    StyleElementFilterItem = 35,        // under FilterPanel
    StyleElementTitleText = 36,         // under Title
    StyleElementSubtitle = 37,          // under Title
    StyleElementTitleRule = 38,         // under Title
    StyleElementRowDivider = 39,        // under Pane
    StyleElementColumnDivider = 40,     // under Pane
    StyleElementRowBand = 41,           // under Pane
    StyleElementColumnBand = 42,        // under Pane
    StyleElementRowTotals = 43,         // under View
    StyleElementRowTotalsLabel = 44,    // under RowTotals
    StyleElementColumnTotals = 45,      // under View
    StyleElementColumnTotalsLabel = 46, // under ColumnTotals
    StyleElementViewDivider = 47,       // under View
    StyleElementCaptionText = 48,       // under Caption
    StyleElementCaptionRule = 49,       // under Caption
    StyleElementParameterPanel = 50,    // under Worksheet
    StyleElementDashboard = 51,         // under Workbook
    StyleElementWorkbook = 52,          // under Root
    StyleElementStory = 53,             // under Workbook
    StyleElementOverlay = 54,           // under View
    StyleElementOverlayText = 55,       // under Overlay
    StyleElementNone = 56,              // outside the element tree
    StyleElementDetached = 57,          // outside the element tree
    StyleElementRoot = 58,              // the root of the element tree
    StyleElementContextMenu = 59,       // under Root
};

// A style property. The application gives most numbers their meaning; these
// are the ones the library itself relies on.
enum StyleAttribute : std::int32_t {
    // The box properties do not inherit from ancestor elements: a rule for the
    // view's border says nothing about the pane's.
    StyleAttributeBackground = 7,
    StyleAttributeBorder = 13,
    StyleAttributeMargin = 18,
    StyleAttributePadding = 23,
    // The size of line marks: size encodings give it half the min-to-max ratio
    // of every other size property.
    StyleAttributeLineSize = 146,
    // Above every property the library names (the empty cache item's property).
    StyleAttributeBeyondNamed = 179,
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

// 3 is any field type. The convention of every shipped example, the chart
// and the colour encodings: 0 is a quantitative field (interpolated colours
// and sizes apply, palette colours do not), 1 a nominal one (palette colours
// apply, interpolated colours do not); 2, another categorical type, is read
// as 1 is by the encodings and used by none of the examples.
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
