/*
 * Resolves a chart's style by asking a style sheet, through a resolver, for one property of one
 * chart part at a time, and laying each winning rule over the plain style. ChartStyler::Ask is the
 * single path to the resolver: it skips properties the PropertyBinding leaves unbound, resolves or
 * explains the query, and appends a StyleQueryRecord. SetLastValue then writes the value the chart
 * will use into the record of the most recent Ask only, so it must follow the Ask it describes
 * before any other Ask. ResolveStyle covers boxes, text, axes and the marks' look;
 * ResolveMarkRules hands back the raw rules for mark colour, size and width, which may be
 * encodings.
 */
#include <lumstylemodel/chart/ChartStyler.h>

#include <lumstylemodel/chart/ChartSheet.h>

#include "chart/SvgWriter.h"

#include <lumstylemodel/AxisSpaceEncoding.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/StyleElements.h>
#include <lumstylemodel/StylesEnumEncoding.h>

#include <algorithm>

namespace lumstylemodel::chart {

namespace {

using P = ChartProperty;

std::string NumberText(double value) { return SvgWriter::FormatNumber(value); }
std::string ColorText(ColorObject color) { return color.String().ToUtf8(); }

// Without a field the query names only the element; with one it also names the bracketed field
// name and its nominal or quantitative type.
StyleContext FieldQuery(StyleElement element, Column const *field) {
    if (!field)
        return StyleContext(element);
    return StyleContext(element, ChartFieldName(field->name), ChartFieldType(*field));
}

StyleContext AxisQuery(StyleElement element, Column const &field, PaneAxis axis) {
    // The pane axis tells a field's x use from its y use, so a rule can target one side of the
    // chart.
    StyleContext query = FieldQuery(element, &field);
    query.SetFieldAxis(axis);
    return query;
}

// The marks by a field also carry the class of the field's kind, so that a
// rule for any field of that kind (the default sheet's encodings) serves them.
StyleContext MarkFieldQuery(Column const *field) {
    StyleContext query = FieldQuery(StyleElementMark, field);
    // The field must not be null, as it is dereferenced; text columns take the nominal class and
    // every other column type the quantitative class, matching ChartFieldType.
    std::string_view const cls = field->type == ColumnType::Text ? s_nominalFieldClass : s_quantitativeFieldClass;
    query.SetClass(TString::FromUtf8(std::string(cls)));
    return query;
}

StyleContext LegendQuery(StyleElement element, Column const *field, LegendType::Enum type = LegendType::Color) {
    StyleContext query = FieldQuery(element, field);
    // The legend type is set as the query's ID, so a colour legend and a size legend for the same
    // field can answer to different rules; colour is the default.
    query.SetIDAsLegendType(type);
    return query;
}

} // namespace

// A column named sales becomes the field name [sales], the form the queries carry.
FieldName ChartFieldName(std::string const &column) { return FieldName(TString::FromUtf8("[" + column + "]")); }

FieldType ChartFieldType(Column const &column) {
    return column.type == ColumnType::Text ? s_fieldTypeNominal : s_fieldTypeQuantitative;
}

// The binding decides which properties may be asked and under which number; explain makes Ask
// record the candidate count and positions as well as the winner.
ChartStyler::ChartStyler(StyleSheet const &sheet, PropertyBinding const &binding, bool explain)
    : m_binding(binding), m_resolver(sheet), m_explain(explain) {}

RefCntPtr<Attribute const> ChartStyler::Ask(std::string const &part, StyleContext const &query, ChartProperty property) {
    // Cleared first so that, when the property is unbound, the following SetLastValue is dropped
    // instead of overwriting the previous query's record.
    m_lastRecorded = false;
    if (!m_binding.IsBound(property))
        return {};
    StyleQueryRecord record{part, query, property, m_binding.Get(property), {}, {}, 0, {}, {}};
    if (m_explain) {
        // With explain on, the record also keeps how many rules matched, the first candidate's
        // position and, when a second candidate exists, where it lost.
        StyleExplanation const why = m_resolver.Explain(query, record.number);
        record.rule = why.winner.rule;
        record.candidates = why.candidates.size();
        if (!why.candidates.empty())
            record.position = why.candidates.front().position;
        if (why.candidates.size() > 1)
            record.runnerUpLostAt = why.candidates[1].lostAt;
    } else {
        record.rule = m_resolver.Resolve(query, record.number).rule;
    }
    m_records.push_back(std::move(record));
    m_lastRecorded = true;
    return m_records.back().rule;
}

// A winning rule that is an encoding rather than a value yields null, so callers keep their
// default exactly as when nothing matched.
Format const *ChartStyler::AskFormat(std::string const &part, StyleContext const &query, ChartProperty property) {
    RefCntPtr<Attribute const> const rule = Ask(part, query, property);
    // The sheet keeps the rule alive while the styler lives.
    return rule && rule->IsFormat() ? rule->AsFormat() : nullptr;
}

void ChartStyler::SetLastValue(std::string value) {
    // Does nothing when the last Ask made no record, i.e. its property was unbound.
    if (!m_lastRecorded)
        return;
    StyleQueryRecord &record = m_records.back();
    // A note marks values that are the chart's own: no rule matched, or the winner is an encoding
    // for a property whose kind takes a value.
    if (!record.rule)
        value += " (chart default)";
    else if (record.rule->IsEncoding() && !IsEncodingKind(GetChartPropertyInfo(record.property).kind))
        value += " (chart default; the winning rule is an encoding, not a value)";
    record.value = std::move(value);
}

void ChartStyler::ReadBox(std::string const &part, StyleContext const &query, StyledBox &box) {
    using S = StyledBox;
    // Each property is asked and then recorded with the box's resulting value, whether or not a
    // rule changed it.
    if (Format const *rule = AskFormat(part, query, P::Background))
        box.SetFillColor(rule->GetColor());
    SetLastValue(box.GetHasFill() ? ColorText(box.GetFillColor()) : "none");
    if (Format const *rule = AskFormat(part, query, P::BorderWidth))
        box.SetBorderWidth(static_cast<unsigned>(std::max(0.0f, rule->GetFloat())), S::SideAll);
    SetLastValue(NumberText(box.GetBorderWidth(S::SideAll)));
    if (Format const *rule = AskFormat(part, query, P::BorderColor))
        box.SetBorderColor(rule->GetColor(), S::SideAll);
    SetLastValue(ColorText(box.GetBorderColor(S::SideAll)));
    if (Format const *rule = AskFormat(part, query, P::BorderStyle))
        box.SetBorderStyle(StylesEnumEncoding::BorderStyleEncodings::sSingleton.Decode(rule->GetString(), false),
                           S::SideAll);
    SetLastValue(StylesEnumEncoding::BorderStyleEncodings::sSingleton.Encode(box.GetBorderStyle(S::SideAll)).ToUtf8());
    if (Format const *rule = AskFormat(part, query, P::CornerRadius))
        box.SetCornerRadius(static_cast<unsigned>(std::max(0.0f, rule->GetFloat())), S::CornerAll);
    SetLastValue(NumberText(box.GetCornerRadius(S::CornerAll)));
    if (Format const *rule = AskFormat(part, query, P::Padding))
        box.SetPadding(static_cast<int>(rule->GetFloat()), S::SideAll);
    SetLastValue(NumberText(box.GetPadding(S::SideAll)));
    if (Format const *rule = AskFormat(part, query, P::Margin))
        box.SetMargin(static_cast<int>(rule->GetFloat()), S::SideAll);
    SetLastValue(NumberText(box.GetMargin(S::SideAll)));
}

void ChartStyler::ReadLine(std::string const &part, StyleContext const &query, LineStyle &line) {
    if (Format const *rule = AskFormat(part, query, P::StrokeColor))
        line.SetColor(rule->GetColor());
    SetLastValue(ColorText(line.GetColor()));
    if (Format const *rule = AskFormat(part, query, P::StrokeWidth))
        line.SetStrokeWidth(std::max(0.0f, rule->GetFloat()));
    SetLastValue(NumberText(line.GetStrokeWidth()));
    auto const &patterns = StylesEnumEncoding::RenderLinePatternEncodings::sSingleton;
    if (Format const *rule = AskFormat(part, query, P::StrokePattern))
        line.SetLinePattern(patterns.Decode(rule->GetString(), false));
    SetLastValue(patterns.Encode(line.GetLinePattern()).ToUtf8());
}

void ChartStyler::ReadText(std::string const &part, StyleContext const &query, TextStyle &text) {
    if (Format const *rule = AskFormat(part, query, P::TextColor))
        text.color = rule->GetColor();
    SetLastValue(ColorText(text.color));
    if (Format const *rule = AskFormat(part, query, P::FontFamily))
        text.fontFamily = rule->GetString().ToUtf8();
    SetLastValue(text.fontFamily);
    // Font sizes below 0 become 0.
    if (Format const *rule = AskFormat(part, query, P::FontSize))
        text.fontSize = std::max(0.0f, rule->GetFloat());
    SetLastValue(NumberText(text.fontSize));
    auto const &weights = StylesEnumEncoding::FontWeightEncodings::sSingleton;
    if (Format const *rule = AskFormat(part, query, P::FontWeight))
        text.weight = weights.Decode(rule->GetString(), false);
    SetLastValue(weights.Encode(text.weight).ToUtf8());
    if (Format const *rule = AskFormat(part, query, P::TextOrientation))
        text.orientation = rule->GetOrientation();
    // Any orientation other than OrientationVertical is recorded as horizontal.
    SetLastValue(text.orientation == OrientationVertical ? "vertical" : "horizontal");
}

std::optional<std::string> ChartStyler::ReadTextContent(std::string const &part, StyleContext const &query) {
    std::optional<std::string> content;
    if (Format const *rule = AskFormat(part, query, P::Text))
        content = rule->GetString().ToUtf8();
    // No value rule leaves the content empty, which the record shows as automatic.
    SetLastValue(content ? "\"" + *content + "\"" : "automatic");
    return content;
}

void ChartStyler::ReadAxis(std::string const &name, Column const &column, PaneAxis paneAxis, AxisStyle &axis) {
    // Axis questions carry the column and its pane axis, and each sub-part (line, tick marks,
    // labels, title, grid) uses its own element with that same field and axis, so sheet rules can
    // single out one field on one side.
    RefCntPtr<Attribute const> const settings =
        Ask(name + " axis", AxisQuery(StyleElementAxis, column, paneAxis), P::AxisTicks);
    // Tick settings come only from an encoding that casts to the axis tick encoding type; a value
    // rule or an encoding of another type leaves ticks automatic, and the record says which case
    // applied.
    auto const *encoding = settings && settings->IsEncoding()
                               ? dynamic_cast<AxisTickMarkSpaceEncoding_OrSomething const *>(settings.get())
                               : nullptr;
    axis.ticks = ReadAxisTicks(encoding);
    SetLastValue(encoding ? "axis encoding" : settings ? "automatic (the winning rule is no axis encoding)"
                                                      : "automatic");
    if (Format const *rule = AskFormat(name + " axis", AxisQuery(StyleElementAxis, column, paneAxis), P::DomainPadding))
        axis.domainPadding = std::max(0.0f, rule->GetFloat());
    SetLastValue(NumberText(axis.domainPadding));
    ReadLine(name + " axis line", AxisQuery(StyleElementAxisLine, column, paneAxis), axis.line);
    StyleContext const tickMarks = AxisQuery(StyleElementTickMark, column, paneAxis);
    ReadLine(name + " tick marks", tickMarks, axis.tickMark);
    if (Format const *rule = AskFormat(name + " tick marks", tickMarks, P::TickLength))
        axis.tickLength = std::max(0.0f, rule->GetFloat());
    SetLastValue(NumberText(axis.tickLength));
    ReadText(name + " tick labels", AxisQuery(StyleElementTickLabel, column, paneAxis), axis.tickLabel);
    StyleContext const title = AxisQuery(StyleElementAxisTitle, column, paneAxis);
    ReadText(name + " axis title", title, axis.title);
    axis.titleText = ReadTextContent(name + " axis title", title);
    ReadLine(name + " grid lines", AxisQuery(StyleElementGridline, column, paneAxis), axis.gridline);
    // The axis's category order comes from the same marks query used for colours and sizes, so one
    // order rule per field serves them all.
    axis.categoryOrder = ReadCategoryOrder(&column);
}

// One query per field wherever it is used (bands, colours, sizes): the
// marks by the field, so that one rule orders the field everywhere.
CategoryOrder ChartStyler::ReadCategoryOrder(Column const *field) {
    if (!field || field->type != ColumnType::Text)
        return {};
    std::optional<std::string> text;
    if (Format const *rule = AskFormat("order of " + field->name, MarkFieldQuery(field), P::CategoryOrder))
        text = rule->GetString().ToUtf8();
    SetLastValue(text ? "\"" + *text + "\"" : std::string(s_orderNatural));
    return text ? ParseCategoryOrder(*text) : CategoryOrder{};
}

void ChartStyler::ReadMarkLook(MarkKind mark, MarkStyle &look) {
    // The mark look is asked with the bare marks element and no field.
    StyleContext const marks(StyleElementMark);
    if (Format const *rule = AskFormat("marks", marks, P::MarkOpacity))
        look.opacity = std::clamp(static_cast<double>(rule->GetFloat()), 0.0, 1.0);
    SetLastValue(look.opacity               ? NumberText(*look.opacity)
                 : mark == MarkKind::Point ? "by the number of points"
                                           : "1");
    if (Format const *rule = AskFormat("marks", marks, P::MarkStrokeColor))
        look.strokeColor = rule->GetColor();
    // A stroke colour with alpha 0 is recorded as none.
    SetLastValue(look.strokeColor.Alpha() == 0 ? "none" : ColorText(look.strokeColor));
    if (Format const *rule = AskFormat("marks", marks, P::MarkStrokeWidth))
        look.strokeWidth = std::max(0.0f, rule->GetFloat());
    SetLastValue(NumberText(look.strokeWidth));
    if (Format const *rule = AskFormat("marks", marks, P::MissingValues)) {
        // Sheets read from documents were checked when loaded; a sheet
        // built in a program is checked here.
        std::string const word = rule->GetString().ToUtf8();
        // Only two words are accepted: the skip word sets Skip, the break word leaves look.missing
        // as it was, and any other word throws ChartInputError.
        if (word == s_missingSkip)
            look.missing = MarkStyle::Missing::Skip;
        else if (word != s_missingBreak)
            throw ChartInputError("missing-values: \"" + word + "\" is no word of the property; expected " +
                                  std::string(s_missingBreak) + " or " + std::string(s_missingSkip));
    }
    SetLastValue(std::string(look.missing == MarkStyle::Missing::Skip ? s_missingSkip : s_missingBreak));
}

ChartStyle ChartStyler::ResolveStyle(ChartFields const &fields) {
    // Starts from the plain style and lays rules over it part by part, in the order the records
    // list them. fields.x and fields.y are dereferenced and must be set; legend parts are read
    // only when a colour field exists, and the size legend only for point marks with a size field.
    ChartStyle style = MakePlainChartStyle();
    ReadBox("view", StyleContext(StyleElementView), style.view);
    StyleContext const title(StyleElementTitleText);
    ReadText("title", title, style.title);
    style.titleText = ReadTextContent("title", title);
    ReadBox("pane", StyleContext(StyleElementPane), style.pane);
    ReadAxis("x", *fields.x, PaneAxis1, style.x);
    ReadAxis("y", *fields.y, PaneAxis2, style.y);
    if (fields.color) {
        StyleContext const legend = LegendQuery(StyleElementLegend, fields.color);
        ReadBox("legend", legend, style.legend);
        ReadText("legend title", legend, style.legendTitle);
        ReadText("legend entries", LegendQuery(StyleElementLegendBody, fields.color), style.legendEntry);
    }
    ReadMarkLook(fields.mark, style.marks);
    if (fields.size && fields.mark == MarkKind::Point) {
        StyleContext const legend = LegendQuery(StyleElementLegend, fields.size, LegendType::Size);
        ReadBox("size legend", legend, style.sizeLegend);
        ReadText("size legend title", legend, style.sizeLegendTitle);
        ReadText("size legend entries", LegendQuery(StyleElementLegendBody, fields.size, LegendType::Size),
                 style.sizeLegendEntry);
    }
    return style;
}

// Unlike AskFormat this keeps encodings, since mark colour, size and width may be given by one;
// the record shows the fallback text when nothing matched, the value's text, or the encoding's
// kind.
RefCntPtr<Attribute const> ChartStyler::AskMarks(std::string const &part, StyleContext const &query,
                                                 ChartProperty property, char const *otherwise) {
    RefCntPtr<Attribute const> rule = Ask(part, query, property);
    if (!rule)
        SetLastValue(otherwise);
    else if (rule->IsFormat())
        SetLastValue(rule->AsFormat()->GetString().ToUtf8());
    else
        SetLastValue(EncodingKindWord(rule->AsEncoding()->GetType()));
    return rule;
}

// The rule for the marks of a field counts only when it names fields or the
// class of the field's kind: the marks' own colour or size (a rule on the
// marks naming neither) also answers a query with a field, but it is not a
// choice for that field.
void ChartStyler::ForFieldOnly(RefCntPtr<Attribute const> &rule, char const *otherwise) {
    if (!rule || rule->GetStyleContext().IsFieldSpecific() || rule->GetStyleContext().IsClassSpecific())
        return;
    // The reset makes the caller treat the field as unstyled; SetLastValue then replaces the value
    // AskMarks recorded, since that Ask did make a record.
    rule.reset();
    SetLastValue(std::string(otherwise) + " (the winning rule names no field)");
}

MarkRules ChartStyler::ResolveMarkRules(ChartFields const &fields) {
    MarkRules rules;
    StyleContext const marks(StyleElementMark);
    // The base colour is asked with no field; the colour by field is a second query, kept only
    // when its winner names a field or a class.
    rules.baseColor = AskMarks("marks", marks, P::MarkColor, "the theme's first nominal colour");
    if (fields.color) {
        rules.color = AskMarks("marks by " + fields.color->name, MarkFieldQuery(fields.color),
                               P::MarkColor, "the theme's default palette");
        ForFieldOnly(rules.color, "the theme's default palette");
    }
    // Line marks use the line-size property and other marks the mark-size property, both for the
    // base size and for the size by field.
    ChartProperty const size = fields.mark == MarkKind::Line ? P::LineSize : P::MarkSize;
    rules.baseSize = AskMarks("marks", marks, size,
                              fields.mark == MarkKind::Point ? "by the number of points" : "the chart's default size");
    if (fields.size) {
        rules.size =
            AskMarks("marks by " + fields.size->name, MarkFieldQuery(fields.size), size, "one size");
        ForFieldOnly(rules.size, "the base size for every mark");
    }
    rules.colorOrder = ReadCategoryOrder(fields.color);
    // A size order is read only for point marks, the same condition under which ResolveStyle reads
    // the size legend.
    if (fields.mark == MarkKind::Point)
        rules.sizeOrder = ReadCategoryOrder(fields.size);
    if (fields.mark == MarkKind::Bar) {
        // Bar width is asked on the marks with the x field, so a column-width rule can be tied to
        // the field the bars stand along.
        rules.width = AskMarks("bars along " + fields.x->name, FieldQuery(StyleElementMark, fields.x), P::ColumnWidth,
                               "automatic widths");
    }
    return rules;
}

char const *EncodingKindWord(StyleEncodingType type) {
    // Any encoding type not listed gets a general phrase.
    switch (type) {
    case StyleEncodingTypePaletteColor:
        return "palette-color encoding";
    case StyleEncodingTypeInterpolatedColor:
        return "interpolated-color encoding";
    case StyleEncodingTypeCustomInterpolatedColor:
        return "custom-interpolated-color encoding";
    case StyleEncodingTypeSpace:
        return "axis encoding";
    case StyleEncodingTypeCategoricalSize:
        return "categorical-size encoding";
    case StyleEncodingTypeQuantitativeSize:
        return "quantitative-size encoding";
    case StyleEncodingTypeRangeSize:
        return "range-size encoding";
    case StyleEncodingTypeCenterSize:
        return "center-size encoding";
    case StyleEncodingTypeColumnWidth:
        return "column-width encoding";
    default:
        return "encoding of another kind";
    }
}

// The element's word, then each field name, the scope and the type as their numbers when not Any,
// and the ID and class only when the query sets them.
std::string DescribeQuery(StyleContext const &query) {
    std::string text(StyleElementToWord(query.GetElement()));
    for (FieldName const &field : query.GetFieldNames())
        text += " " + field.GetFullValue().ToUtf8();
    if (query.GetFieldScope() != StyleFieldScopeAny)
        text += " scope " + std::to_string(query.GetFieldScope());
    if (query.GetFieldType() != FieldTypeAny)
        text += " type " + std::to_string(query.GetFieldType());
    if (query.IsIDSpecific())
        text += " id " + query.GetID().ToUtf8();
    if (query.IsClassSpecific())
        text += " class " + query.GetClass().ToUtf8();
    return text;
}

} // namespace lumstylemodel::chart
