// Vega-Lite: the theme as a config ({"config": {...}}, also an Altair theme).
#include "themes/ExportWriter.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

namespace lumstylemodel::themes {

namespace {

using Json = nlohmann::ordered_json;
using P = chart::ChartProperty;

// Vega-Lite's angle of text that runs upwards.
constexpr double s_verticalAngle = 270;
// The divisor that turns a colour's alpha into an opacity: alpha 128 gives 128 / 255 ≈ 0.502.
constexpr double s_opaque = 255;

// Whole numbers as integers, so the config reads as people write it.
Json NumberJson(double value) {
    // 2^53: every whole double below it converts exactly to an int64, and larger whole values stay
    // doubles.
    constexpr double s_largestExactInteger = 9007199254740992.0;
    // 12.0 becomes 12 and 12.5 stays 12.5. NaN fails the equality and infinity fails the bound, so
    // both stay doubles.
    if (value == std::floor(value) && std::abs(value) < s_largestExactInteger)
        return static_cast<std::int64_t>(value);
    return value;
}

// Alpha 0 is written as the word transparent. Any other colour goes through HexColor, which keeps
// a partial alpha as an eighth pair of digits.
Json ColorJson(ColorObject color) { return color.Alpha() == 0 ? Json("transparent") : Json(HexColor(color)); }

// When DashOf gives no pair for this pattern and width, the array stays empty.
Json DashJson(LinePattern pattern, double width) {
    Json dash = Json::array();
    if (auto const pair = DashOf(pattern, width)) {
        dash.push_back(NumberJson(pair->first));
        dash.push_back(NumberJson(pair->second));
    }
    return dash;
}

// A vertical orientation gives 270 and anything else gives 0.
Json AngleJson(Orientation orientation) { return NumberJson(orientation == OrientationVertical ? s_verticalAngle : 0); }

} // namespace

// Built once on first call, and every caller gets the same list, so export and import compare
// against the same keys.
std::vector<std::pair<std::string, nlohmann::ordered_json>> const &HorizontalYTitle() {
    static std::vector<std::pair<std::string, nlohmann::ordered_json>> const s_keys = {
        {"titleAlign", "right"}, {"titleAnchor", "end"}, {"titleBaseline", "bottom"}, {"titleX", 0}, {"titleY", -8}};
    return s_keys;
}

namespace {

// Builds the config group by group. Every value goes through Put, which also reports to the
// ExportWriter the key and the (part, property) pairs the value came from. Each property Vega-Lite
// cannot hold is reported with Reason.
class VegaLiteWriter {
public:
    explicit VegaLiteWriter(ExportWriter &writer) : m_writer(writer), m_style(writer.Style()) {}

    // The order matters: Axis(false) fills m_scale, so the axes must be written before
    // config["scale"] takes it.
    std::string Write() {
        Json config = Json::object();
        StyledBox const &view = m_style.chart.view;
        Put(config, "", "background", ColorJson(view.GetHasFill() ? view.GetFillColor() : ColorObject()),
            {{Part::View, P::Background}});
        // The View box's padding becomes the top-level padding, an integer because the box stores
        // whole pixels.
        Put(config, "", "padding", view.GetPadding(StyledBox::SideAll), {{Part::View, P::Padding}});
        for (P const property : {P::BorderWidth, P::BorderColor, P::BorderStyle, P::CornerRadius, P::Margin})
            m_writer.Reason(Part::View, property, "Vega-Lite has no border, corner or margin around the whole chart");
        // Vega-Lite's view is the plotting area, so it takes the Pane box, with its colours under
        // the keys fill and stroke.
        config["view"] = Box("view", Part::Pane, "fill", "stroke");
        for (P const property : {P::Padding, P::Margin})
            m_writer.Reason(Part::Pane, property, "Vega-Lite's view has no padding or margin of its own");
        Json title = Json::object();
        Text(title, "title", Part::Title, "", false);
        // The chart sets its title at the start of the line.
        Put(title, "title", "anchor", "start", {});
        m_writer.Reason(Part::Title, P::TextOrientation, "Vega-Lite themes turn no chart title");
        m_writer.Reason(Part::Title, P::Text, "a title's text belongs to each chart, not to a theme");
        config["title"] = std::move(title);
        config["axisX"] = Axis(false);
        config["axisY"] = Axis(true);
        config["scale"] = std::move(m_scale);
        config["legend"] = Legend();
        Marks(config);
        Json range = Json::object();
        // Each palette becomes range.<role>, a list of hex colours. A later palette with the same
        // role replaces the earlier one in range, though both are reported.
        for (ThemePalette const &palette : m_writer.Palettes()) {
            Json colors = Json::array();
            for (ColorObject const &color : palette.colors)
                colors.push_back(HexColor(color));
            std::string const role(PaletteRoleWord(palette.role));
            m_writer.AddPaletteKey("range." + role, palette.paletteId, palette.role);
            range[role] = std::move(colors);
        }
        config["range"] = std::move(range);
        Json document = Json::object();
        document["config"] = std::move(config);
        // Indented by two spaces and ended with a newline.
        return document.dump(2) + "\n";
    }

private:
    // Floats pass through NumberJson, so whole values print as integers in both the config and the
    // reported key. The key is reported as group.key, or as key alone at the top level.
    void Put(Json &group, std::string const &groupName, std::string const &key, Json value,
             std::initializer_list<std::pair<Part, P>> from) {
        if (value.is_number_float())
            value = NumberJson(value.get<double>());
        m_writer.AddKey(groupName.empty() ? key : groupName + "." + key, value.dump(), from);
        group[key] = std::move(value);
    }

    // A box as a fill and a stroke with its width, dash and corners (the
    // view names its colours fill and stroke, the legend fillColor and
    // strokeColor).
    Json Box(std::string const &name, Part part, char const *fill, char const *stroke) {
        // Box is called only with Pane and Legend, for which BoxOf gives a box.
        StyledBox const &box = *BoxOf(m_style, part);
        Json group = Json::object();
        Put(group, name, fill, ColorJson(box.GetHasFill() ? box.GetFillColor() : ColorObject()),
            {{part, P::Background}});
        unsigned const width = box.GetBorderWidth(StyledBox::SideAll);
        LinePattern const pattern = PatternOfBorder(box.GetBorderStyle(StyledBox::SideAll));
        // The stroke is transparent unless the border has both a width and a visible pattern, so a
        // colour rule alone draws nothing: width 0 with a red colour gives transparent.
        bool const stroked = width > 0 && pattern != LinePatternNone;
        Put(group, name, stroke, stroked ? ColorJson(box.GetBorderColor(StyledBox::SideAll)) : Json("transparent"),
            {{part, P::BorderColor}, {part, P::BorderWidth}, {part, P::BorderStyle}});
        Put(group, name, "strokeWidth", width, {{part, P::BorderWidth}});
        Put(group, name, "strokeDash", DashJson(pattern, width),
            {{part, P::BorderStyle}, {part, P::BorderWidth}});
        Put(group, name, "cornerRadius", box.GetCornerRadius(StyledBox::CornerAll), {{part, P::CornerRadius}});
        return group;
    }

    // keyPrefix "label" gives labelColor, labelFont, ...; "" gives color, font, ...
    void Text(Json &group, std::string const &name, Part part, std::string const &prefix, bool angle) {
        chart::TextStyle const &text = *TextOf(m_style, part);
        // Capitalises the word's first letter after a prefix, so prefix "label" and "color" give
        // labelColor; with no prefix the word is used as it is.
        auto const key = [&prefix](std::string word) {
            if (prefix.empty())
                return word;
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            return prefix + word;
        };
        Put(group, name, key("color"), ColorJson(text.color), {{part, P::TextColor}});
        Put(group, name, key("font"), text.fontFamily, {{part, P::FontFamily}});
        Put(group, name, key("fontSize"), text.fontSize, {{part, P::FontSize}});
        Put(group, name, key("fontWeight"), FontWeightWord(text.weight), {{part, P::FontWeight}});
        // Only axis text takes an angle. The title and legend text pass false and report
        // orientation through Reason.
        if (angle)
            Put(group, name, key("angle"), AngleJson(text.orientation), {{part, P::TextOrientation}});
    }

    // show is the boolean key (domain, ticks or grid) and is written from IsVisible. The other
    // keys are prefix plus Color, Width or Dash, so "tick" gives tickColor.
    void Line(Json &group, std::string const &name, Part part, std::string const &show, std::string const &prefix) {
        LineStyle const &line = *LineOf(m_style, part);
        Put(group, name, show, IsVisible(line), {{part, P::StrokeWidth}, {part, P::StrokePattern}, {part, P::StrokeColor}});
        Put(group, name, prefix + "Color", ColorJson(line.GetColor()), {{part, P::StrokeColor}});
        Put(group, name, prefix + "Width", line.GetStrokeWidth(), {{part, P::StrokeWidth}});
        Put(group, name, prefix + "Dash", DashJson(line.GetLinePattern(), line.GetStrokeWidth()),
            {{part, P::StrokePattern}, {part, P::StrokeWidth}});
    }

    Json Axis(bool y) {
        std::string const name = y ? "axisY" : "axisX";
        // The same offset as AxisPart: XTickMarks (5) plus 6 gives YTickMarks (11).
        auto const part = [y](Part xPart) {
            return y ? static_cast<Part>(static_cast<std::size_t>(xPart) + static_cast<std::size_t>(Part::YAxis) -
                                         static_cast<std::size_t>(Part::XAxis))
                     : xPart;
        };
        Json group = Json::object();
        Line(group, name, part(Part::XAxisLine), "domain", "domain");
        Line(group, name, part(Part::XTickMarks), "ticks", "tick");
        Put(group, name, "tickSize", AxisOf(m_style, y).tickLength, {{part(Part::XTickMarks), P::TickLength}});
        Text(group, name, part(Part::XTickLabels), "label", true);
        Text(group, name, part(Part::XAxisTitle), "title", true);
        // A y title that is not vertical adds the HorizontalYTitle keys, all reported as coming
        // from the title's orientation.
        if (y && m_style.chart.y.title.orientation != OrientationVertical) {
            // The chart sets a level y title above the axis, ending at the axis line.
            for (auto const &[key, value] : HorizontalYTitle())
                Put(group, name, key, value, {{part(Part::XAxisTitle), P::TextOrientation}});
        }
        Line(group, name, part(Part::XGridLines), "grid", "grid");
        if (!y) {
            // One padding for every continuous scale: the x axis's; a y axis
            // that differs is listed as not exported.
            Json scale = Json::object();
            double const padding = m_style.chart.x.domainPadding;
            Put(scale, "scale", "continuousPadding", padding, {{Part::XAxis, P::DomainPadding}});
            // The y padding and the written x padding go to Shared as NumberText, so a y of 5
            // against an x of 0 is passed as "5" and "0".
            m_writer.Shared(Part::YAxis, P::DomainPadding, NumberText(m_style.chart.y.domainPadding),
                            NumberText(padding), "scale.continuousPadding");
            m_scale = std::move(scale);
        }
        m_writer.Reason(part(Part::XAxis), P::AxisTicks,
                        "an axis's range and tick spacing belong to each chart's scale, not to a theme");
        m_writer.Reason(part(Part::XAxisTitle), P::Text, "an axis title's text belongs to each chart");
        return group;
    }

    Json Legend() {
        // The legend box uses fillColor and strokeColor, and its margin becomes offset, the gap
        // between the legend and the plot.
        Json group = Box("legend", Part::Legend, "fillColor", "strokeColor");
        StyledBox const &box = *BoxOf(m_style, Part::Legend);
        Put(group, "legend", "padding", box.GetPadding(StyledBox::SideAll), {{Part::Legend, P::Padding}});
        Put(group, "legend", "offset", box.GetMargin(StyledBox::SideAll), {{Part::Legend, P::Margin}});
        Text(group, "legend", Part::Legend, "title", false);
        Text(group, "legend", Part::LegendEntries, "label", false);
        m_writer.Reason(Part::Legend, P::TextOrientation, "Vega-Lite legend titles run horizontally");
        m_writer.Reason(Part::LegendEntries, P::TextOrientation, "Vega-Lite legend labels run horizontally");
        return group;
    }

    // The outline of points or bars. Vega-Lite multiplies the stroke by the
    // mark's opacity, which holds the fill colour's alpha: the stroke's own
    // alpha is given relative to it.
    void Outline(Json &group, std::string const &name, ColorObject const &fill) {
        // Writes nothing unless the stroke has both a width and an alpha. The stroke colour is
        // written opaque, and its alpha moves to strokeOpacity.
        if (!m_style.HasMarkStroke())
            return;
        ColorObject const stroke = m_style.markStrokeColor;
        Put(group, name, "stroke", HexColor(ColorObject(stroke.Red(), stroke.Green(), stroke.Blue())),
            {{Part::Marks, P::MarkStrokeColor}});
        Put(group, name, "strokeWidth", m_style.markStrokeWidth, {{Part::Marks, P::MarkStrokeWidth}});
        // strokeOpacity is the stroke's alpha over the fill's, capped at 1: 64 over 128 gives 0.5.
        // Equal alphas need no key, and a fill with alpha 0 leaves the key out rather than divide
        // by zero.
        if (stroke.Alpha() != fill.Alpha() && fill.Alpha() != 0)
            Put(group, name, "strokeOpacity", std::min(1.0, static_cast<double>(stroke.Alpha()) / fill.Alpha()),
                {{Part::Marks, P::MarkStrokeColor}, {Part::Marks, P::MarkColor}});
    }

    void Marks(Json &config) {
        // The colour written for every mark is the one the writer gives, not markColor directly.
        ColorObject const color = m_writer.MarkColor();
        // Vega-Lite's opacity is the whole mark's: the colour's alpha times
        // the mark-opacity rule's, as the chart draws it.
        double const opacity = color.Alpha() / s_opaque * m_style.markOpacity.value_or(1);
        ColorObject const opaque(color.Red(), color.Green(), color.Blue());
        Json mark = Json::object();
        // The colour is written opaque because its alpha is already part of opacity.
        Put(mark, "mark", "color", HexColor(opaque), {{Part::Marks, P::MarkColor}});
        Put(mark, "mark", "opacity", opacity, {{Part::Marks, P::MarkColor}, {Part::Marks, P::MarkOpacity}});
        config["mark"] = std::move(mark);
        Json point = Json::object();
        // Our points are filled circles whose size is their area, as in Vega-Lite.
        Put(point, "point", "filled", true, {});
        Put(point, "point", "size", m_style.pointArea, {{Part::Marks, P::MarkSize}});
        Put(point, "point", "opacity", opacity, {{Part::Marks, P::MarkColor}, {Part::Marks, P::MarkOpacity}});
        Outline(point, "point", color);
        config["point"] = std::move(point);
        Json line = Json::object();
        Put(line, "line", "strokeWidth", m_style.lineWidth, {{Part::Marks, P::LineSize}});
        Put(line, "line", "strokeCap", "round", {});
        Put(line, "line", "strokeJoin", "round", {});
        config["line"] = std::move(line);
        Json bar = Json::object();
        // The bar group is added only when it holds a key, either a column width or an outline.
        if (m_style.columnWidth)
            Put(bar, "bar", "size", *m_style.columnWidth, {{Part::Marks, P::ColumnWidth}});
        Outline(bar, "bar", color);
        if (!bar.empty())
            config["bar"] = std::move(bar);
        m_writer.Reason(Part::Marks, P::ColumnWidth, "bar widths per category belong to each chart");
        m_writer.Reason(Part::Marks, P::MissingValues,
                        "what a line does at a missing value is the data's filter in Vega-Lite, not a config key");
        m_writer.Reason(Part::Marks, P::CategoryOrder, "a field's sort order belongs to each chart's encoding");
    }

    ExportWriter &m_writer;
    ThemeStyle const &m_style;
    // Filled by Axis(false) and moved into the config by Write.
    Json m_scale = Json::object();
};

} // namespace

// A fresh writer for each call, so m_scale starts empty every time.
std::string WriteVegaLite(ExportWriter &writer) { return VegaLiteWriter(writer).Write(); }

} // namespace lumstylemodel::themes
