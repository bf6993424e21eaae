// The chart's property vocabulary: every style property the chart renderer
// asks the cascade for, its name, the kind of rule that sets it, and the
// property number the chart's sheets give it.
//
//   ChartPropertyFromWord("font-size");                    // ChartProperty::FontSize
//   GetChartPropertyInfo(ChartProperty::FontSize).number;   // StyleAttribute(122)
//   PropertyBinding binding;                                // the numbers of the table
//   binding.Bind(ChartProperty::FontSize, StyleAttribute(300));
//
// Properties are numbers to the cascade; a sheet's vocabulary names them. The
// numbers here are those the example sheets declare; PropertyBinding lets a
// sheet that numbers a property differently say so. The box properties keep
// the numbers the library gives them (background 7, border-width 13,
// margin 18, padding 23: they do not inherit from ancestor elements), and
// "line-size" is the line-mark size property (146) whose size encodings give
// half the ratio of other sizes.
//
// Kinds of values (what the winning rule must be, and how it is read):
//   color        a Format holding "#RRGGBB" or "#RRGGBBAA" (Format::GetColor)
//   number       a Format holding a decimal number (Format::GetFloat)
//   word         a Format holding a word of the library's word tables
//                (border-style: BorderStyle words; stroke-pattern: line
//                pattern words; font-weight: FontWeight words)
//   text         a Format holding any text (Format::GetString)
//   orientation  a Format holding "horizontal" or "vertical"
//   color-encoding  a Format (one colour for every mark), a
//                PaletteColorEncoding (categories) or an
//                InterpolatedColorEncoding (numbers)
//   size-encoding   a Format (one size) or a size encoding
//   width-encoding  a Format (one width) or a ColumnWidthEncoding
//   axis-encoding   an AxisTickMarkSpaceEncoding_OrSomething
//   choice       a Format holding a text that is one of the property's own
//                words (ChoiceWords); the sheet loader refuses any other
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <lumstylemodel/SelectorEnums.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lumstylemodel::chart {

enum class ChartProperty : std::uint8_t {
    // Boxes: view, pane, legend, title.
    Background,
    BorderWidth,
    BorderColor,
    BorderStyle,
    CornerRadius,
    Padding,
    Margin,
    // Lines: axis lines, tick marks, grid lines, zero lines.
    StrokeColor,
    StrokeWidth,
    StrokePattern,
    TickLength,
    // Text: tick labels, axis titles, the title, legend entries.
    TextColor,
    FontFamily,
    FontSize,
    FontWeight,
    TextOrientation,
    Text,
    // Marks and axes.
    MarkColor,
    MarkSize,
    LineSize,
    ColumnWidth,
    // The look of point and bar marks (opacity also of lines), when a rule
    // sets it; without one the chart adapts it to the number of marks
    // (MarkDensity.h).
    MarkOpacity,
    MarkStrokeColor,
    MarkStrokeWidth,
    AxisTicks,
    DomainPadding,
    // What lines do at rows without an x or y.
    MissingValues,
    // The order of a text field's categories.
    CategoryOrder,
};
inline constexpr std::size_t s_chartPropertyCount = static_cast<std::size_t>(ChartProperty::CategoryOrder) + 1;

enum class PropertyKind : std::uint8_t {
    Color,
    Number,
    Word,
    Text,
    Orientation,
    ColorEncoding,
    SizeEncoding,
    WidthEncoding,
    AxisEncoding,
    Choice,
};

struct LUMSTYLEMODEL_CHART_API ChartPropertyInfo {
    ChartProperty property;
    std::string_view word;
    StyleAttribute number;
    PropertyKind kind;
    std::string_view meaning;
};

// Every property, in enumeration order.
LUMSTYLEMODEL_CHART_API std::span<ChartPropertyInfo const> GetChartPropertyTable();
LUMSTYLEMODEL_CHART_API ChartPropertyInfo const &GetChartPropertyInfo(ChartProperty property);
LUMSTYLEMODEL_CHART_API std::optional<ChartProperty> ChartPropertyFromWord(std::string_view word);
// Whether rules of this kind may be encodings (the marks' and axes' kinds).
constexpr bool IsEncodingKind(PropertyKind kind) {
    return kind == PropertyKind::ColorEncoding || kind == PropertyKind::SizeEncoding ||
           kind == PropertyKind::WidthEncoding || kind == PropertyKind::AxisEncoding;
}
// The missing-values words.
inline constexpr std::string_view s_missingBreak = "break";
inline constexpr std::string_view s_missingSkip = "skip";
// The words a choice property takes, the first its default; empty for
// other properties.
LUMSTYLEMODEL_CHART_API std::span<std::string_view const> ChoiceWords(ChartProperty property);
// "color", "number", ..., as in the header comment.
LUMSTYLEMODEL_CHART_API std::string_view PropertyKindWord(PropertyKind kind);

// The number each chart property has in one sheet. Starts with the numbers
// of the table; an unbound property has no number and is never asked for.
class LUMSTYLEMODEL_CHART_API PropertyBinding {
public:
    static constexpr StyleAttribute sm_unbound = StyleAttribute(-1);

    PropertyBinding();
    StyleAttribute Get(ChartProperty property) const { return m_numbers[static_cast<std::size_t>(property)]; }
    bool IsBound(ChartProperty property) const { return Get(property) != sm_unbound; }
    void Bind(ChartProperty property, StyleAttribute number) { m_numbers[static_cast<std::size_t>(property)] = number; }
    void Unbind(ChartProperty property) { Bind(property, sm_unbound); }
    // The chart property bound to this number, if any.
    std::optional<ChartProperty> Find(StyleAttribute number) const;

private:
    std::array<StyleAttribute, s_chartPropertyCount> m_numbers;
};

} // namespace lumstylemodel::chart
