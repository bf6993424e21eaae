/*
 * Resolves a theme's values by asking a style sheet, through a property binding, for each chart
 * part's properties, and writes the answers over a plain chart style. ResolveThemeStyle builds a
 * Reader over the source. Each bound query the Reader asks is appended to ThemeStyle::origins in
 * asking order, so Find and HasRule can later say which rule, if any, set a value. The Read
 * methods turn each winning Format into a chart style field and clamp sizes so they are never
 * negative. ValueOf and the BoxOf, LineOf and TextOf lookups map a (part, property) pair back to
 * its resolved value, and FindFieldRules lists field-specific rules that a theme cannot carry.
 */
#include "themes/ThemeStyle.h"

#include <lumstylemodel/AxisSpaceEncoding.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/StyleElements.h>
#include <lumstylemodel/StylesEnumEncoding.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace lumstylemodel::themes {

namespace {

using P = chart::ChartProperty;

// A Part paired with its words, used as the origin's part name and, with spaces turned to hyphens,
// as its slug.
struct PartInfo {
    Part part;
    std::string_view name;
};

// PartName indexes this array by the Part's numeric value, so entries must stay in enum order, one
// per enumerator; a reordered entry would give a part another part's name.
constexpr std::array<PartInfo, s_partCount> s_parts{{
    {Part::View, "view"},
    {Part::Title, "title"},
    {Part::Pane, "pane"},
    {Part::XAxis, "x axis"},
    {Part::XAxisLine, "x axis line"},
    {Part::XTickMarks, "x tick marks"},
    {Part::XTickLabels, "x tick labels"},
    {Part::XAxisTitle, "x axis title"},
    {Part::XGridLines, "x grid lines"},
    {Part::YAxis, "y axis"},
    {Part::YAxisLine, "y axis line"},
    {Part::YTickMarks, "y tick marks"},
    {Part::YTickLabels, "y tick labels"},
    {Part::YAxisTitle, "y axis title"},
    {Part::YGridLines, "y grid lines"},
    {Part::Legend, "legend"},
    {Part::LegendEntries, "legend entries"},
    {Part::Marks, "marks"},
}};

// The y parts follow the x parts in the same order.
constexpr std::size_t s_axisPartCount = static_cast<std::size_t>(Part::YAxis) - static_cast<std::size_t>(Part::XAxis);

// Maps an x part to its y part by a fixed offset: s_axisPartCount is YAxis - XAxis = 9 - 3 = 6, so
// XTickLabels (6) becomes 12, YTickLabels. It gives the matching y part only for the six parts
// from XAxis to XGridLines.
Part AxisPart(Part xPart, bool y) {
    return y ? static_cast<Part>(static_cast<std::size_t>(xPart) + s_axisPartCount) : xPart;
}

// Asks the sheet for one part's property at a time and writes the converted answers into the
// ThemeStyle it holds by reference, so that style must outlive the reader; every bound query also
// appends an origin.
class Reader {
public:
    // Dereferences source.sheet, so the caller must check it first, as ResolveThemeStyle does.
    Reader(ThemeSource const &source, ThemeStyle &style)
        : m_binding(source.binding), m_resolver(*source.sheet), m_style(style) {}

    // Returns the winning rule for the property in this query, or null when the binding has no
    // attribute for the property. A bound query is recorded even when no rule wins, so Find can
    // tell a part that was asked but got no rule from one that was never asked.
    RefCntPtr<Attribute const> Ask(Part part, StyleContext const &query, P property) {
        if (!m_binding.IsBound(property))
            return {};
        ValueOrigin origin;
        origin.part = std::string(PartName(part));
        origin.query = query;
        origin.property = property;
        StyleExplanation const why = m_resolver.Explain(query, m_binding.Get(property));
        origin.rule = why.winner.rule;
        // The position kept is the first candidate's; with no candidates it stays at ValueOrigin's
        // default.
        if (!why.candidates.empty())
            origin.position = why.candidates.front().position;
        m_style.origins.emplace_back(part, std::move(origin));
        // Returns the stored rule rather than the local one; AskFormat relies on origins.back()
        // still being this entry.
        return m_style.origins.back().second.rule;
    }

    // A value property takes a Format; an encoding is passed over, as the
    // chart passes it over.
    Format const *AskFormat(Part part, StyleContext const &query, P property) {
        RefCntPtr<Attribute const> const rule = Ask(part, query, property);
        if (!rule)
            return nullptr;
        // A rule that is not a Format is dropped silently for an encoding-kind property; for any
        // other kind the origin is marked ruleIgnored, so HasRule reports no rule while Find still
        // shows the rule that was there.
        if (!rule->IsFormat()) {
            if (!chart::IsEncodingKind(chart::GetChartPropertyInfo(property).kind))
                m_style.origins.back().second.ruleIgnored = true;
            return nullptr;
        }
        return rule->AsFormat();
    }

    // Sets only the box properties a Format rule answers and leaves the plain chart defaults
    // elsewhere. Each value applies to all sides or all corners at once, so a theme carries one
    // value per box property.
    void ReadBox(Part part, StyleContext const &query, StyledBox &box) {
        using S = StyledBox;
        if (Format const *rule = AskFormat(part, query, P::Background))
            box.SetFillColor(rule->GetColor());
        // Width and corner radius are clamped to 0 before the unsigned cast, so -2.5 becomes 0
        // instead of a wrapped value, and 2.7 truncates to 2; padding and margin are cast without
        // a clamp, so negative values survive.
        if (Format const *rule = AskFormat(part, query, P::BorderWidth))
            box.SetBorderWidth(static_cast<unsigned>(std::max(0.0f, rule->GetFloat())), S::SideAll);
        if (Format const *rule = AskFormat(part, query, P::BorderColor))
            box.SetBorderColor(rule->GetColor(), S::SideAll);
        if (Format const *rule = AskFormat(part, query, P::BorderStyle))
            box.SetBorderStyle(StylesEnumEncoding::BorderStyleEncodings::sSingleton.Decode(rule->GetString(), false),
                               S::SideAll);
        if (Format const *rule = AskFormat(part, query, P::CornerRadius))
            box.SetCornerRadius(static_cast<unsigned>(std::max(0.0f, rule->GetFloat())), S::CornerAll);
        if (Format const *rule = AskFormat(part, query, P::Padding))
            box.SetPadding(static_cast<int>(rule->GetFloat()), S::SideAll);
        if (Format const *rule = AskFormat(part, query, P::Margin))
            box.SetMargin(static_cast<int>(rule->GetFloat()), S::SideAll);
    }

    // Each line setting is taken only when a Format rule answers it. The width is clamped to at
    // least 0 but, unlike box widths, keeps its fraction: 1.5 stays 1.5.
    void ReadLine(Part part, StyleContext const &query, LineStyle &line) {
        if (Format const *rule = AskFormat(part, query, P::StrokeColor))
            line.SetColor(rule->GetColor());
        if (Format const *rule = AskFormat(part, query, P::StrokeWidth))
            line.SetStrokeWidth(std::max(0.0f, rule->GetFloat()));
        if (Format const *rule = AskFormat(part, query, P::StrokePattern))
            line.SetLinePattern(
                StylesEnumEncoding::RenderLinePatternEncodings::sSingleton.Decode(rule->GetString(), false));
    }

    // Text settings are taken rule by rule, as for lines. A font size below 0 becomes 0, and font
    // weights decode through the same encoding that FontWeightWord later encodes with.
    void ReadText(Part part, StyleContext const &query, chart::TextStyle &text) {
        if (Format const *rule = AskFormat(part, query, P::TextColor))
            text.color = rule->GetColor();
        if (Format const *rule = AskFormat(part, query, P::FontFamily))
            text.fontFamily = rule->GetString().ToUtf8();
        if (Format const *rule = AskFormat(part, query, P::FontSize))
            text.fontSize = std::max(0.0f, rule->GetFloat());
        if (Format const *rule = AskFormat(part, query, P::FontWeight))
            text.weight = StylesEnumEncoding::FontWeightEncodings::sSingleton.Decode(rule->GetString(), false);
        if (Format const *rule = AskFormat(part, query, P::TextOrientation))
            text.orientation = rule->GetOrientation();
    }

    // Text content is kept apart from ReadText because it has no chart default: it is nullopt
    // without a rule, and ValueOf then reports no value.
    std::optional<std::string> ReadTextContent(Part part, StyleContext const &query) {
        if (Format const *rule = AskFormat(part, query, P::Text))
            return rule->GetString().ToUtf8();
        return std::nullopt;
    }

    // Reads one axis. A true y selects PaneAxis2 and the y parts, false selects PaneAxis1 and the
    // x parts. Each query names an element and this field axis but no field.
    void ReadAxis(bool y, chart::AxisStyle &axis, std::optional<chart::AxisTicks> &ticks) {
        PaneAxis const paneAxis = y ? PaneAxis2 : PaneAxis1;
        auto const query = [paneAxis](StyleElement element) {
            StyleContext context(element);
            context.SetFieldAxis(paneAxis);
            return context;
        };
        // Axis ticks use Ask, not AskFormat, because the answer is an encoding. The ticks are set
        // only when that encoding casts to AxisTickMarkSpaceEncoding_OrSomething; otherwise they
        // keep whatever they held before.
        RefCntPtr<Attribute const> const settings = Ask(AxisPart(Part::XAxis, y), query(StyleElementAxis), P::AxisTicks);
        if (auto const *encoding = settings && settings->IsEncoding()
                                       ? dynamic_cast<AxisTickMarkSpaceEncoding_OrSomething const *>(settings.get())
                                       : nullptr)
            ticks = chart::ReadAxisTicks(encoding);
        if (Format const *rule = AskFormat(AxisPart(Part::XAxis, y), query(StyleElementAxis), P::DomainPadding))
            axis.domainPadding = std::max(0.0f, rule->GetFloat());
        ReadLine(AxisPart(Part::XAxisLine, y), query(StyleElementAxisLine), axis.line);
        // One tick-mark context serves both the tick line and the tick length, so both origins
        // record the same query.
        StyleContext const tickMarks = query(StyleElementTickMark);
        ReadLine(AxisPart(Part::XTickMarks, y), tickMarks, axis.tickMark);
        if (Format const *rule = AskFormat(AxisPart(Part::XTickMarks, y), tickMarks, P::TickLength))
            axis.tickLength = std::max(0.0f, rule->GetFloat());
        ReadText(AxisPart(Part::XTickLabels, y), query(StyleElementTickLabel), axis.tickLabel);
        StyleContext const title = query(StyleElementAxisTitle);
        ReadText(AxisPart(Part::XAxisTitle, y), title, axis.title);
        // The title's text is asked under the same part and query as its style, so origins hold
        // both under XAxisTitle or YAxisTitle.
        axis.titleText = ReadTextContent(AxisPart(Part::XAxisTitle, y), title);
        ReadLine(AxisPart(Part::XGridLines, y), query(StyleElementGridline), axis.gridline);
    }

    // Marks are asked in a bare Mark context with no axis or field. markColor, columnWidth,
    // missingValues, categoryOrder and markOpacity stay empty without a rule, while pointArea,
    // lineWidth and the stroke keep their defaults.
    void ReadMarks() {
        StyleContext const marks(StyleElementMark);
        if (Format const *rule = AskFormat(Part::Marks, marks, P::MarkColor))
            m_style.markColor = rule->GetColor();
        if (Format const *rule = AskFormat(Part::Marks, marks, P::MarkSize))
            m_style.pointArea = std::max(0.0f, rule->GetFloat());
        if (Format const *rule = AskFormat(Part::Marks, marks, P::LineSize))
            m_style.lineWidth = std::max(0.0f, rule->GetFloat());
        if (Format const *rule = AskFormat(Part::Marks, marks, P::ColumnWidth))
            m_style.columnWidth = std::max(0.0f, rule->GetFloat());
        if (Format const *rule = AskFormat(Part::Marks, marks, P::MissingValues))
            m_style.missingValues = rule->GetString().ToUtf8();
        if (Format const *rule = AskFormat(Part::Marks, marks, P::CategoryOrder))
            m_style.categoryOrder = rule->GetString().ToUtf8();
        // Opacity is clamped to [0, 1]: 1.4 becomes 1 and -0.2 becomes 0.
        if (Format const *rule = AskFormat(Part::Marks, marks, P::MarkOpacity))
            m_style.markOpacity = std::clamp(static_cast<double>(rule->GetFloat()), 0.0, 1.0);
        if (Format const *rule = AskFormat(Part::Marks, marks, P::MarkStrokeColor))
            m_style.markStrokeColor = rule->GetColor();
        if (Format const *rule = AskFormat(Part::Marks, marks, P::MarkStrokeWidth))
            m_style.markStrokeWidth = std::max(0.0f, rule->GetFloat());
    }

private:
    chart::PropertyBinding const &m_binding;
    // A single resolver over the sheet, built with the reader and used for every query it asks.
    StyleResolver m_resolver;
    ThemeStyle &m_style;
};

} // namespace

// Looks the name up by the enum's value: Part::XTickLabels is s_parts[6], which gives "x tick
// labels".
std::string_view PartName(Part part) { return s_parts[static_cast<std::size_t>(part)].name; }

// Only spaces change: "x tick labels" becomes "x-tick-labels".
std::string PartSlug(Part part) {
    std::string slug(PartName(part));
    std::replace(slug.begin(), slug.end(), ' ', '-');
    return slug;
}

// Searches from the front and returns the first origin asked for this part and property, or null
// when none was asked.
ValueOrigin const *ThemeStyle::Find(Part part, chart::ChartProperty property) const {
    for (auto const &[asked, origin] : origins) {
        if (asked == part && origin.property == property)
            return &origin;
    }
    return nullptr;
}

// A true y gives the y axis style; false gives the x axis style.
chart::AxisStyle const &AxisOf(ThemeStyle const &style, bool y) { return y ? style.chart.y : style.chart.x; }

// Throws ThemeExportError when there is no sheet, before the Reader dereferences it. Starting from
// the plain chart style means every value no rule sets keeps the chart's default. The parts are
// read in Part order, so origins list them in that order too.
ThemeStyle ResolveThemeStyle(ThemeSource const &source) {
    if (!source.sheet)
        throw ThemeExportError("a theme needs a style sheet");
    ThemeStyle style;
    style.chart = chart::MakePlainChartStyle();
    Reader reader(source, style);
    reader.ReadBox(Part::View, StyleContext(StyleElementView), style.chart.view);
    StyleContext const title(StyleElementTitleText);
    reader.ReadText(Part::Title, title, style.chart.title);
    style.chart.titleText = reader.ReadTextContent(Part::Title, title);
    reader.ReadBox(Part::Pane, StyleContext(StyleElementPane), style.chart.pane);
    reader.ReadAxis(false, style.chart.x, style.xTicks);
    reader.ReadAxis(true, style.chart.y, style.yTicks);
    // The legend box and the legend title share one context, and the entries get their own. Both
    // contexts carry LegendType::Color as their ID.
    StyleContext legend(StyleElementLegend);
    legend.SetIDAsLegendType(LegendType::Color);
    reader.ReadBox(Part::Legend, legend, style.chart.legend);
    reader.ReadText(Part::Legend, legend, style.chart.legendTitle);
    StyleContext entries(StyleElementLegendBody);
    entries.SetIDAsLegendType(LegendType::Color);
    reader.ReadText(Part::LegendEntries, entries, style.chart.legendEntry);
    reader.ReadMarks();
    return style;
}

// Walks every rule of the first listedLayers layers, capped at the sheet's layer count. It keeps
// the rules whose attribute the binding maps to a chart property and whose context is
// field-specific, each as a NotExported entry. The entry names the element, fields and property,
// and its origin points at the rule's layer and index.
std::vector<NotExported> FindFieldRules(ThemeSource const &source, std::string_view target) {
    std::vector<NotExported> rules;
    StyleSheet const &sheet = *source.sheet;
    for (std::size_t layer = 0; layer < std::min(sheet.GetLayerCount(), source.listedLayers); ++layer) {
        auto const layerRules = sheet.GetRules(layer);
        for (std::size_t index = 0; index < layerRules.size(); ++index) {
            Attribute const &rule = *layerRules[index];
            std::optional<chart::ChartProperty> const property = source.binding.Find(rule.GetAttr());
            if (!property || !rule.GetStyleContext().IsFieldSpecific())
                continue;
            std::string fields;
            for (FieldName const &field : rule.GetStyleContext().GetFieldNames())
                fields += (fields.empty() ? "" : " ") + field.GetFullValue().ToUtf8();
            NotExported rest;
            rest.what = std::string(StyleElementToWord(rule.GetStyleContext().GetElement())) + " " + fields + " " +
                        std::string(chart::GetChartPropertyInfo(*property).word);
            rest.reason = "the rule names fields; a " + std::string(target) + " theme applies to every field";
            // The origin's part is the word "rule", not a Part name, because no part's query
            // reached these rules.
            rest.origin.part = "rule";
            rest.origin.query = rule.GetStyleContext();
            rest.origin.property = *property;
            rest.origin.rule = layerRules[index];
            rest.origin.position = StyleRulePosition{layer, index};
            rules.push_back(std::move(rest));
        }
    }
    return rules;
}

// An opaque colour gives six hex digits and any other colour gives eight, alpha last: red 255,
// green 128, blue 0 and alpha 128 give "#ff800080". The 10-byte buffer holds those 9 characters
// plus the terminator.
std::string HexColor(ColorObject color) {
    char text[10];
    if (color.Alpha() == 255)
        std::snprintf(text, sizeof text, "#%02x%02x%02x", color.Red(), color.Green(), color.Blue());
    else
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", color.Red(), color.Green(), color.Blue(), color.Alpha());
    return text;
}

std::string NumberText(double value) {
    char text[32];
    auto const [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : "0";
}

// A line counts as visible only when it has a positive width, a pattern other than none and a
// non-zero alpha; failing any one of these hides it.
bool IsVisible(LineStyle const &line) {
    return line.GetStrokeWidth() > 0 && line.GetLinePattern() != LinePatternNone && line.GetColor().Alpha() != 0;
}

} // namespace lumstylemodel::themes

namespace lumstylemodel::themes {

// Only View, Pane and Legend have a box. Any other part gives null, and ValueOf then skips the box
// properties.
StyledBox const *BoxOf(ThemeStyle const &style, Part part) {
    switch (part) {
    case Part::View:
        return &style.chart.view;
    case Part::Pane:
        return &style.chart.pane;
    case Part::Legend:
        return &style.chart.legend;
    default:
        return nullptr;
    }
}

// Only the axis lines, tick marks and grid lines of each axis are line styles.
LineStyle const *LineOf(ThemeStyle const &style, Part part) {
    switch (part) {
    case Part::XAxisLine:
        return &style.chart.x.line;
    case Part::XTickMarks:
        return &style.chart.x.tickMark;
    case Part::XGridLines:
        return &style.chart.x.gridline;
    case Part::YAxisLine:
        return &style.chart.y.line;
    case Part::YTickMarks:
        return &style.chart.y.tickMark;
    case Part::YGridLines:
        return &style.chart.y.gridline;
    default:
        return nullptr;
    }
}

// Legend maps to the legend title here, so that part is both a box and a text.
chart::TextStyle const *TextOf(ThemeStyle const &style, Part part) {
    switch (part) {
    case Part::Title:
        return &style.chart.title;
    case Part::XTickLabels:
        return &style.chart.x.tickLabel;
    case Part::XAxisTitle:
        return &style.chart.x.title;
    case Part::YTickLabels:
        return &style.chart.y.tickLabel;
    case Part::YAxisTitle:
        return &style.chart.y.title;
    case Part::Legend:
        return &style.chart.legendTitle;
    case Part::LegendEntries:
        return &style.chart.legendEntry;
    default:
        return nullptr;
    }
}

// Each word comes from the same encoding singleton the Reader decodes through.
std::string FontWeightWord(FontWeight weight) {
    return StylesEnumEncoding::FontWeightEncodings::sSingleton.Encode(weight).ToUtf8();
}
std::string LinePatternWord(LinePattern pattern) {
    return StylesEnumEncoding::RenderLinePatternEncodings::sSingleton.Encode(pattern).ToUtf8();
}
std::string BorderStyleWord(BorderStyle style) {
    return StylesEnumEncoding::BorderStyleEncodings::sSingleton.Encode(style).ToUtf8();
}

// Tries the part's box properties first, then its line and text properties, then axis padding and
// marks. A property the part's group lacks falls through to the next group and finally to nullopt.
// Legend answers box properties from its box and text properties from its title.
std::optional<ThemeValue> ValueOf(ThemeStyle const &style, Part part, chart::ChartProperty property) {
    using S = StyledBox;
    if (StyledBox const *box = BoxOf(style, part)) {
        switch (property) {
        case P::Background:
            // A box with no fill reports transparent black, alpha 0, rather than its stored fill
            // colour.
            return box->GetHasFill() ? box->GetFillColor() : ColorObject::FromRGBA(0, 0, 0, 0);
        case P::BorderWidth:
            return static_cast<double>(box->GetBorderWidth(S::SideAll));
        case P::BorderColor:
            return box->GetBorderColor(S::SideAll);
        case P::BorderStyle:
            return BorderStyleWord(box->GetBorderStyle(S::SideAll));
        case P::CornerRadius:
            return static_cast<double>(box->GetCornerRadius(S::CornerAll));
        case P::Padding:
            return static_cast<double>(box->GetPadding(S::SideAll));
        case P::Margin:
            return static_cast<double>(box->GetMargin(S::SideAll));
        default:
            break;
        }
    }
    if (LineStyle const *line = LineOf(style, part)) {
        switch (property) {
        case P::StrokeColor:
            return line->GetColor();
        case P::StrokeWidth:
            return static_cast<double>(line->GetStrokeWidth());
        case P::StrokePattern:
            return LinePatternWord(line->GetLinePattern());
        // Only tick marks have a length, and it lives on the axis style, not on the line; an axis
        // or grid line falls through to no value.
        case P::TickLength:
            if (part == Part::XTickMarks || part == Part::YTickMarks)
                return AxisOf(style, part == Part::YTickMarks).tickLength;
            break;
        default:
            break;
        }
    }
    if (chart::TextStyle const *text = TextOf(style, part)) {
        switch (property) {
        case P::TextColor:
            return text->color;
        case P::FontFamily:
            return text->fontFamily;
        case P::FontSize:
            return text->fontSize;
        case P::FontWeight:
            return FontWeightWord(text->weight);
        case P::TextOrientation:
            // Only two words are possible: any orientation other than vertical counts as
            // horizontal.
            return std::string(text->orientation == OrientationVertical ? "vertical" : "horizontal");
        case P::Text: {
            // Only the chart title and the two axis titles hold text. Any other text part gets an
            // empty optional, and so does a title no rule gave text.
            std::optional<std::string> const &content = part == Part::Title         ? style.chart.titleText
                                                         : part == Part::XAxisTitle ? style.chart.x.titleText
                                                         : part == Part::YAxisTitle ? style.chart.y.titleText
                                                                                    : std::optional<std::string>();
            if (content)
                return *content;
            break;
        }
        default:
            break;
        }
    }
    // Domain padding belongs to the axis parts, which have no box, line or text.
    if ((part == Part::XAxis || part == Part::YAxis) && property == P::DomainPadding)
        return AxisOf(style, part == Part::YAxis).domainPadding;
    // The optional marks fields answer only when a rule set them. Point area, line width and the
    // stroke always answer, falling back to their defaults.
    if (part == Part::Marks) {
        switch (property) {
        case P::MarkColor:
            if (style.markColor)
                return *style.markColor;
            break;
        case P::MarkSize:
            return style.pointArea;
        case P::LineSize:
            return style.lineWidth;
        case P::ColumnWidth:
            if (style.columnWidth)
                return *style.columnWidth;
            break;
        case P::MissingValues:
            if (style.missingValues)
                return *style.missingValues;
            break;
        case P::CategoryOrder:
            if (style.categoryOrder)
                return *style.categoryOrder;
            break;
        case P::MarkOpacity:
            if (style.markOpacity)
                return *style.markOpacity;
            break;
        case P::MarkStrokeColor:
            return style.markStrokeColor;
        case P::MarkStrokeWidth:
            return style.markStrokeWidth;
        default:
            break;
        }
    }
    return std::nullopt;
}

} // namespace lumstylemodel::themes
