/*
 * Keeps one constant table of style elements, one row per element value, giving each its name, its
 * lower-case hyphenated word and its parent in the element tree. A compile-time check holds the
 * rows in value order, so lookups by element index the table directly, while lookups by word scan
 * it. ElementTree builds its distance table from the rows GetStyleElementTable hands out, taking
 * each row's parent as an edge and the root, whose parent is itself, as the top.
 */
#include <lumstylemodel/StyleElements.h>

#include <algorithm>
#include <array>

namespace {

// Parent value for rows outside the tree; only the None and Detached rows use it.
constexpr StyleElement sm_notInTree = StyleElementInfo::sm_notInTree;

// One row per element value, in value order: the single source of the
// element tree, the element names and their words.
constexpr std::array<StyleElementInfo, 60> s_elements{{
    {StyleElementMarkLabel, "MarkLabel", "mark-label", StyleElementMark},
    {StyleElementTicks, "Ticks", "ticks", StyleElementAxis},
    {StyleElementTickLabel, "TickLabel", "tick-label", StyleElementTicks},
    {StyleElementTooltip, "Tooltip", "tooltip", StyleElementRoot},
    {StyleElementMark, "Mark", "mark", StyleElementMarkLayer},
    {StyleElementHighlightedMark, "HighlightedMark", "highlighted-mark", StyleElementMark},
    {StyleElementHoveredMark, "HoveredMark", "hovered-mark", StyleElementHighlightedMark},
    {StyleElementSelectedMark, "SelectedMark", "selected-mark", StyleElementHighlightedMark},
    {StyleElementMarkLayer, "MarkLayer", "mark-layer", StyleElementPane},
    {StyleElementTickMark, "TickMark", "tick-mark", StyleElementTicks},
    {StyleElementAxis, "Axis", "axis", StyleElementPane},
    {StyleElementPane, "Pane", "pane", StyleElementView},
    {StyleElementView, "View", "view", StyleElementWorksheet},
    {StyleElementWorksheet, "Worksheet", "worksheet", StyleElementWorkbook},
    {StyleElementTitle, "Title", "title", StyleElementWorksheet},
    {StyleElementCaption, "Caption", "caption", StyleElementWorksheet},
    {StyleElementRowHeader, "RowHeader", "row-header", StyleElementView},
    {StyleElementColumnHeader, "ColumnHeader", "column-header", StyleElementView},
    {StyleElementGridline, "Gridline", "gridline", StyleElementPane},
    {StyleElementReferenceLine, "ReferenceLine", "reference-line", StyleElementPane},
    {StyleElementReferenceBand, "ReferenceBand", "reference-band", StyleElementPane},
    {StyleElementAxisLine, "AxisLine", "axis-line", StyleElementAxis},
    {StyleElementAxisTitle, "AxisTitle", "axis-title", StyleElementAxis},
    {StyleElementZeroLine, "ZeroLine", "zero-line", StyleElementAxis},
    {StyleElementTrendLine, "TrendLine", "trend-line", StyleElementPane},
    {StyleElementTrendLineLabel, "TrendLineLabel", "trend-line-label", StyleElementTrendLine},
    {StyleElementDropLine, "DropLine", "drop-line", StyleElementPane},
    {StyleElementAnnotation, "Annotation", "annotation", StyleElementPane},
    {StyleElementFilterPanel, "FilterPanel", "filter-panel", StyleElementWorksheet},
    {StyleElementLegend, "Legend", "legend", StyleElementView},
    {StyleElementLegendBody, "LegendBody", "legend-body", StyleElementLegend},
    {StyleElementViewBorder, "ViewBorder", "view-border", StyleElementView},
    {StyleElementMarkLabelLine, "MarkLabelLine", "mark-label-line", StyleElementMarkLabel},
    {StyleElementPaneBorder, "PaneBorder", "pane-border", StyleElementPane},
    {StyleElementPageControls, "PageControls", "page-controls", StyleElementWorksheet},
    {StyleElementFilterItem, "FilterItem", "filter-item", StyleElementFilterPanel},
    {StyleElementTitleText, "TitleText", "title-text", StyleElementTitle},
    {StyleElementSubtitle, "Subtitle", "subtitle", StyleElementTitle},
    {StyleElementTitleRule, "TitleRule", "title-rule", StyleElementTitle},
    {StyleElementRowDivider, "RowDivider", "row-divider", StyleElementPane},
    {StyleElementColumnDivider, "ColumnDivider", "column-divider", StyleElementPane},
    {StyleElementRowBand, "RowBand", "row-band", StyleElementPane},
    {StyleElementColumnBand, "ColumnBand", "column-band", StyleElementPane},
    {StyleElementRowTotals, "RowTotals", "row-totals", StyleElementView},
    {StyleElementRowTotalsLabel, "RowTotalsLabel", "row-totals-label", StyleElementRowTotals},
    {StyleElementColumnTotals, "ColumnTotals", "column-totals", StyleElementView},
    {StyleElementColumnTotalsLabel, "ColumnTotalsLabel", "column-totals-label", StyleElementColumnTotals},
    {StyleElementViewDivider, "ViewDivider", "view-divider", StyleElementView},
    {StyleElementCaptionText, "CaptionText", "caption-text", StyleElementCaption},
    {StyleElementCaptionRule, "CaptionRule", "caption-rule", StyleElementCaption},
    {StyleElementParameterPanel, "ParameterPanel", "parameter-panel", StyleElementWorksheet},
    {StyleElementDashboard, "Dashboard", "dashboard", StyleElementWorkbook},
    {StyleElementWorkbook, "Workbook", "workbook", StyleElementRoot},
    {StyleElementStory, "Story", "story", StyleElementWorkbook},
    {StyleElementOverlay, "Overlay", "overlay", StyleElementView},
    {StyleElementOverlayText, "OverlayText", "overlay-text", StyleElementOverlay},
    {StyleElementNone, "None", "none", sm_notInTree},
    {StyleElementDetached, "Detached", "detached", sm_notInTree},
    {StyleElementRoot, "Root", "root", StyleElementRoot},
    {StyleElementContextMenu, "ContextMenu", "context-menu", StyleElementRoot},
}};

// Checks that row i holds element value i for every row, the rule that lets FindStyleElementInfo
// use the element as an index; a row added or moved out of value order fails the build through the
// static_assert below.
constexpr bool RowsAreInValueOrder() {
    for (std::size_t i = 0; i < s_elements.size(); ++i)
        if (s_elements[i].element != static_cast<StyleElement>(i))
            return false;
    return true;
}
static_assert(RowsAreInValueOrder());

} // namespace

// The whole table in value order, including the rows outside the tree and the root, which is its
// own parent.
std::span<StyleElementInfo const> GetStyleElementTable() { return s_elements; }

StyleElementInfo const *FindStyleElementInfo(StyleElement element) {
    // Casting to unsigned turns any negative element into a large value, so the single bound check
    // rejects both ends.
    auto const index = static_cast<std::uint32_t>(element);
    // For example StyleElementTickLabel, value 2, returns the third row; any value from 60 on
    // gives null.
    return index < s_elements.size() ? &s_elements[index] : nullptr;
}

std::string_view StyleElementToWord(StyleElement element) {
    // Elements with no row give an empty word rather than failing.
    StyleElementInfo const *info = FindStyleElementInfo(element);
    return info ? info->word : std::string_view();
}

// Linear scan over all rows comparing whole words exactly, case and hyphens included; the first
// matching row wins, so "tick-label" gives StyleElementTickLabel, and a word on no row gives
// nullopt.
std::optional<StyleElement> StyleElementFromWord(std::string_view word) {
    auto const found =
        std::find_if(s_elements.begin(), s_elements.end(), [word](StyleElementInfo const &row) { return row.word == word; });
    if (found == s_elements.end())
        return std::nullopt;
    return found->element;
}
