/*
 * Holds a compile-time table of the chart properties, one row per ChartProperty with its word,
 * style attribute number, kind and description for users. The static_assert keeps row i describing
 * property i, which lets GetChartPropertyInfo index the table directly. ChartPropertyFromWord
 * searches the rows by word. PropertyBinding starts from each row's attribute number and maps
 * numbers back to properties.
 */
#include <lumstylemodel/chart/ChartProperties.h>

#include <stdexcept>

namespace lumstylemodel::chart {

namespace {

using P = ChartProperty;
using Kind = PropertyKind;

// One row per property, in enumeration order (checked by the tests).
constexpr std::array<ChartPropertyInfo, s_chartPropertyCount> s_properties{{
    {P::Background, "background", StyleAttributeBackground, Kind::Color, "fill of a box"},
    {P::BorderWidth, "border-width", StyleAttributeBorder, Kind::Number, "border width of a box, pixels"},
    {P::BorderColor, "border-color", StyleAttribute(100), Kind::Color, "border colour of a box"},
    {P::BorderStyle, "border-style", StyleAttribute(101), Kind::Word, "border line of a box: solid, dashed, dotted, none"},
    {P::CornerRadius, "corner-radius", StyleAttribute(102), Kind::Number, "corner radius of a box, pixels"},
    {P::Padding, "padding", StyleAttributePadding, Kind::Number, "space inside a box's border, pixels"},
    {P::Margin, "margin", StyleAttributeMargin, Kind::Number, "space outside a box's border, pixels"},
    {P::StrokeColor, "stroke-color", StyleAttribute(110), Kind::Color, "colour of a line"},
    {P::StrokeWidth, "stroke-width", StyleAttribute(111), Kind::Number, "width of a line, pixels; 0 hides it"},
    {P::StrokePattern, "stroke-pattern", StyleAttribute(112), Kind::Word, "pattern of a line: solid, dashed, dotted, none"},
    {P::TickLength, "tick-length", StyleAttribute(113), Kind::Number, "length of a tick mark, pixels"},
    {P::TextColor, "text-color", StyleAttribute(120), Kind::Color, "colour of text"},
    {P::FontFamily, "font-family", StyleAttribute(121), Kind::Text, "font family list of text, as CSS writes it"},
    {P::FontSize, "font-size", StyleAttribute(122), Kind::Number, "size of text, pixels"},
    {P::FontWeight, "font-weight", StyleAttribute(123), Kind::Word, "weight of text: normal, bold"},
    {P::TextOrientation, "text-orientation", StyleAttribute(124), Kind::Orientation,
     "direction of text: horizontal, vertical"},
    {P::Text, "text", StyleAttribute(125), Kind::Text, "the text of a title; empty hides it"},
    {P::MarkColor, "mark-color", StyleAttribute(130), Kind::ColorEncoding, "colour of marks, or how data picks it"},
    {P::MarkSize, "mark-size", StyleAttribute(131), Kind::SizeEncoding,
     "size of point marks (area, square pixels), or how data picks it"},
    {P::LineSize, "line-size", StyleAttributeLineSize, Kind::SizeEncoding,
     "width of line marks, pixels, or how data picks it"},
    {P::ColumnWidth, "column-width", StyleAttribute(132), Kind::WidthEncoding,
     "width of bars, pixels, per column or for all"},
    {P::MarkOpacity, "mark-opacity", StyleAttribute(133), Kind::Number,
     "opacity of marks, 0 (invisible) to 1 (opaque)"},
    {P::MarkStrokeColor, "mark-stroke-color", StyleAttribute(134), Kind::Color,
     "outline colour of point and bar marks"},
    {P::MarkStrokeWidth, "mark-stroke-width", StyleAttribute(135), Kind::Number,
     "outline width of point and bar marks, pixels; 0 draws none"},
    {P::AxisTicks, "axis-ticks", StyleAttribute(140), Kind::AxisEncoding, "range, ticks and grid of an axis"},
    {P::DomainPadding, "domain-padding", StyleAttribute(141), Kind::Number,
     "space between the pane and the outermost values of a number or date axis, pixels, beyond the marks' own reach"},
    {P::MissingValues, "missing-values", StyleAttribute(142), Kind::Choice,
     "lines at a row without an x or y: break (a gap), or skip (join the rows around it)"},
    {P::CategoryOrder, "category-order", StyleAttribute(143), Kind::Text,
     "order of a text field's categories: natural, data (first appearance), or the categories listed with commas"},
}};

// This is constexpr so the static_assert below can reject a table whose rows are out of
// enumeration order at compile time, instead of lookups silently returning the wrong row.
constexpr bool TableFollowsEnumeration() {
    for (std::size_t i = 0; i < s_properties.size(); ++i)
        if (static_cast<std::size_t>(s_properties[i].property) != i)
            return false;
    return true;
}
static_assert(TableFollowsEnumeration(), "the property table lists the properties in enumeration order");

} // namespace

// The span views a static table, so it stays valid for the life of the program.
std::span<ChartPropertyInfo const> GetChartPropertyTable() { return s_properties; }

ChartPropertyInfo const &GetChartPropertyInfo(ChartProperty property) {
    auto const index = static_cast<std::size_t>(property);
    // A value cast from an integer outside the table throws here instead of reading past the
    // array.
    if (index >= s_properties.size())
        throw std::out_of_range("no chart property " + std::to_string(index));
    return s_properties[index];
}

// A linear scan with an exact match, so case matters. An unknown word gives nullopt.
std::optional<ChartProperty> ChartPropertyFromWord(std::string_view word) {
    for (ChartPropertyInfo const &info : s_properties)
        if (info.word == word)
            return info.property;
    return std::nullopt;
}

// Only MissingValues has choice words; every other property gets an empty span. The array is
// static, so the returned span does not dangle.
std::span<std::string_view const> ChoiceWords(ChartProperty property) {
    static constexpr std::array<std::string_view, 2> s_missingValues{s_missingBreak, s_missingSkip};
    if (property == P::MissingValues)
        return s_missingValues;
    return {};
}

// The word for each kind. "unknown" is returned only for a value outside the enumeration.
std::string_view PropertyKindWord(PropertyKind kind) {
    switch (kind) {
    case Kind::Color:
        return "color";
    case Kind::Number:
        return "number";
    case Kind::Word:
        return "word";
    case Kind::Text:
        return "text";
    case Kind::Orientation:
        return "orientation";
    case Kind::ColorEncoding:
        return "color-encoding";
    case Kind::SizeEncoding:
        return "size-encoding";
    case Kind::WidthEncoding:
        return "width-encoding";
    case Kind::AxisEncoding:
        return "axis-encoding";
    case Kind::Choice:
        return "choice";
    }
    return "unknown";
}

// Each property starts bound to the attribute number from its table row.
PropertyBinding::PropertyBinding() {
    for (ChartPropertyInfo const &info : s_properties)
        m_numbers[static_cast<std::size_t>(info.property)] = info.number;
}

// Returns the lowest-numbered property bound to `number`. An `sm_unbound` number never matches, so
// properties that were unbound cannot be found through it.
std::optional<ChartProperty> PropertyBinding::Find(StyleAttribute number) const {
    for (std::size_t i = 0; i < m_numbers.size(); ++i)
        if (m_numbers[i] == number && number != sm_unbound)
            return static_cast<ChartProperty>(i);
    return std::nullopt;
}

} // namespace lumstylemodel::chart
