// Vega-Lite config to style sheet document: the reverse of VegaLite.cpp for
// every key that maps one to one.
#include "themes/ThemeStyle.h"

#include "foundation/HexDigits.h"

#include <lumstylemodel/themes/ThemeImport.h>

#include <lumstylemodel/chart/ChartSheet.h>

#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/StyleElements.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace lumstylemodel::themes {

namespace {

using Json = nlohmann::json;
using P = chart::ChartProperty;

// Angle accepts this, alongside s_verticalAngle, as a vertical text angle; it reports any other
// nonzero angle instead of importing it.
constexpr double s_verticalAngleNegative = -90;
// Name of the single layer that Finish writes; that layer holds every rule in the order the
// importer added it.
constexpr std::string_view s_layerName = "imported";

// The word tables of the chart's word properties, as style documents name them.
std::string WordTableOf(P property) {
    // Only these four properties have a word table. Every other property gets an empty string,
    // which Finish passes on unchanged when it registers the property.
    switch (property) {
    case P::BorderStyle:
        return "border-style";
    case P::StrokePattern:
        return "line-pattern";
    case P::FontWeight:
        return "font-weight";
    case P::TextOrientation:
        return "orientation";
    default:
        return {};
    }
}

// "#rgb", "#rrggbb", "#rrggbbaa", "transparent"; none for any other colour.
std::optional<ColorObject> ParseColor(std::string const &text) {
    // "transparent" is checked before the '#' test, so it maps to fully transparent black instead
    // of being rejected.
    if (text == "transparent")
        return ColorObject::FromRGBA(0, 0, 0, 0);
    if (text.empty() || text[0] != '#')
        return std::nullopt;
    // Collects each hex digit after the '#'. One non-hex character rejects the whole text, so
    // "#12g" gives no colour.
    std::vector<int> digits;
    for (std::size_t i = 1; i < text.size(); ++i) {
        int const digit = lumstylemodel::detail::HexDigitValue(text[i]);
        if (digit < 0)
            return std::nullopt;
        digits.push_back(digit);
    }
    // Three digits are widened by multiplying by 17, which repeats the digit: "#abc" gives 170,
    // 187, 204, the same as "#aabbcc". Four or five digits, or a lone '#', fall to the size check
    // below and give none.
    if (digits.size() == 3)
        return ColorObject(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    // Pairs digits high then low: "#ff8000" gives 15*16+15=255, 8*16+0=128 and 0. Its alpha is
    // 255, because only eight digits carry an alpha pair.
    auto const byte = [&digits](std::size_t at) { return digits[at] * 16 + digits[at + 1]; };
    return ColorObject::FromRGBA(byte(0), byte(2), byte(4), digits.size() == 8 ? byte(6) : 255);
}

// What a group's keys said about one line or border.
struct StrokeKeys {
    // The group's boolean switch key, such as grid or ticks. Unset means the config said nothing,
    // which is not the same as false.
    std::optional<bool> show;
    std::optional<ColorObject> color;
    std::optional<double> width;
    std::optional<std::vector<double>> dash;
    // The pointer of the dash key, kept so AddLine and AddBorder can report an unmappable dash
    // where it was read.
    std::string dashPointer;
};

// What a group's keys said about one text element. An unset field produces no rule, and
// orientation is only read where ReadTextKey is asked for angles.
struct TextKeys {
    std::optional<ColorObject> color;
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::string> weight;
    std::optional<Orientation> orientation;
};

// Turns each config key that maps one to one into a rule in m_rules or a palette in m_palettes,
// and records every other key in m_rest with a reason. A value of the wrong JSON type throws
// ThemeImportError through Fail; a well-typed value with no chart equivalent only goes to m_rest.
// Run parses the text, dispatches to the groups, then Finish builds the result.
class Importer {
public:
    Importer(std::string_view documentName, ThemeImportOptions const &options)
        : m_documentName(documentName), m_options(options) {}

    ThemeImport Run(std::string_view text) {
        Json root;
        try {
            root = Json::parse(text);
        } catch (Json::parse_error const &error) {
            // A parse failure is rethrown with an empty pointer, so the message names the whole
            // document.
            throw ThemeImportError(m_documentName, "", "JSON (" + std::string(error.what()) + ")");
        }
        if (!root.is_object())
            throw ThemeImportError(m_documentName, "", "a Vega-Lite config: an object");
        Json const *config = &root;
        std::string base;
        // With a "config" key, only that object is imported and its pointers start with "/config".
        // Every other top-level key except "$schema" is reported, not read.
        if (auto const found = root.find("config"); found != root.end()) {
            if (!found->is_object())
                throw ThemeImportError(m_documentName, "/config", "a Vega-Lite config object");
            config = &*found;
            base = "/config";
            for (auto const &[key, value] : root.items()) {
                if (key != "config" && key != "$schema")
                    Rest("/" + key, "a theme holds only a config; the rest of a spec is its own chart's");
            }
        } else if (!LooksLikeConfig(root)) {
            throw ThemeImportError(m_documentName, "",
                                   "a Vega-Lite config: {\"config\": {...}} or an object of config keys "
                                   "(background, axis, legend, mark, range, ...)");
        }
        ImportConfig(*config, base);
        return Finish();
    }

private:
    // True as soon as any key is one of these config names; an empty object also counts, so "{}"
    // imports to an empty layer. Unknown keys next to a known one are allowed here and reported
    // later by ImportConfig.
    static bool LooksLikeConfig(Json const &object) {
        static constexpr std::string_view s_keys[] = {
            "background", "padding", "view", "title", "axis", "axisX", "axisY", "legend", "mark", "point",
            "line", "bar", "range", "font", "header", "area", "rect", "text", "style", "scale", "autosize"};
        for (auto const &[key, value] : object.items()) {
            for (std::string_view const known : s_keys) {
                if (key == known)
                    return true;
            }
        }
        return object.empty();
    }

    // Records a key that was well typed but has no one-to-one equivalent. The import carries on,
    // and the list becomes notImported.
    void Rest(std::string pointer, std::string reason) { m_rest.push_back({std::move(pointer), std::move(reason)}); }

    // Ends the whole import: a value of the wrong JSON type is an error, not a skipped key.
    [[noreturn]] void Fail(std::string const &pointer, std::string const &expected) const {
        throw ThemeImportError(m_documentName, pointer, expected);
    }

    // Escapes a key as a JSON Pointer segment: '~' becomes "~0" and '/' becomes "~1". So "a/b"
    // gives "a~1b", and the pointer keeps the key as one segment.
    static std::string Escape(std::string const &key) {
        std::string escaped;
        for (char const c : key) {
            if (c == '~')
                escaped += "~0";
            else if (c == '/')
                escaped += "~1";
            else
                escaped += c;
        }
        return escaped;
    }

    // Fails on anything but a JSON number, and also on a number that is not finite, so every
    // number reaching a rule is finite.
    double Number(Json const &value, std::string const &pointer) const {
        if (!value.is_number())
            Fail(pointer, "a number");
        double const number = value.get<double>();
        if (!std::isfinite(number))
            Fail(pointer, "a finite number");
        return number;
    }
    bool Boolean(Json const &value, std::string const &pointer) const {
        if (!value.is_boolean())
            Fail(pointer, "true or false");
        return value.get<bool>();
    }
    std::string String(Json const &value, std::string const &pointer) const {
        if (!value.is_string())
            Fail(pointer, "a string");
        return value.get<std::string>();
    }
    // A JSON null counts as transparent. A string in any other colour syntax, such as "red", is
    // reported and gives none; a non-string fails through String.
    std::optional<ColorObject> Color(Json const &value, std::string const &pointer) {
        if (value.is_null())
            return ColorObject::FromRGBA(0, 0, 0, 0);
        std::optional<ColorObject> const color = ParseColor(String(value, pointer));
        if (!color)
            Rest(pointer, "only \"#rrggbb\", \"#rrggbbaa\", \"#rgb\" and \"transparent\" map one to one onto a colour");
        return color;
    }
    // Each element must be a finite number, and a bad element fails with its index in the pointer,
    // such as ".../tickDash/1". An empty array is accepted and later means a solid line.
    std::optional<std::vector<double>> Dash(Json const &value, std::string const &pointer) const {
        if (!value.is_array())
            Fail(pointer, "an array of numbers");
        std::vector<double> dash;
        for (std::size_t i = 0; i < value.size(); ++i)
            dash.push_back(Number(value[i], pointer + "/" + std::to_string(i)));
        return dash;
    }
    // "normal" and "bold" pass through as words. Other strings and numbers such as 600 are
    // reported and give none; any other JSON type fails.
    std::optional<std::string> Weight(Json const &value, std::string const &pointer) {
        if (value.is_string() && (value == "normal" || value == "bold"))
            return value.get<std::string>();
        if (!value.is_string() && !value.is_number())
            Fail(pointer, "a font weight (\"normal\", \"bold\" or a number)");
        Rest(pointer, "only the weights \"normal\" and \"bold\" map one to one");
        return std::nullopt;
    }
    // Exactly 0 is horizontal, and only s_verticalAngle or -90 is vertical. An angle such as 45 is
    // reported and leaves the orientation unset.
    std::optional<Orientation> Angle(Json const &value, std::string const &pointer) {
        double const angle = Number(value, pointer);
        if (angle == 0)
            return OrientationHorizontal;
        if (angle == s_verticalAngle || angle == s_verticalAngleNegative)
            return OrientationVertical;
        Rest(pointer, "only angles 0 and 270 map one to one onto horizontal and vertical text");
        return std::nullopt;
    }

    // ---- rules ----

    Format &AddFormat(StyleContext const &query, P property) {
        // Each call adds a new rule to m_rules, keyed by the property's number. Rules are never
        // merged, so a property set twice yields two rules.
        auto rule = MakeRefCnt<Format>(query, chart::GetChartPropertyInfo(property).number);
        Format &format = *rule;
        m_rules.push_back(std::move(rule));
        return format;
    }
    void AddNumber(StyleContext const &query, P property, double value) {
        Format &rule = AddFormat(query, property);
        // Whole numbers below 1e9 in magnitude are stored as ints and others as floats: 2.0 gives
        // SetInt(2), while 2.5 and 1e9 give SetFloat.
        if (value == std::floor(value) && std::abs(value) < 1e9)
            rule.SetInt(static_cast<int>(value));
        else
            rule.SetFloat(static_cast<float>(value));
    }
    void AddColor(StyleContext const &query, P property, ColorObject color) { AddFormat(query, property).SetColor(color); }
    void AddWord(StyleContext const &query, P property, std::string const &word) {
        AddFormat(query, property).SetString(TString::FromUtf8(word));
    }

    void AddText(StyleContext const &query, TextKeys const &keys) {
        if (keys.color)
            AddColor(query, P::TextColor, *keys.color);
        if (keys.font)
            AddWord(query, P::FontFamily, *keys.font);
        if (keys.size)
            AddNumber(query, P::FontSize, *keys.size);
        if (keys.weight)
            AddWord(query, P::FontWeight, *keys.weight);
        // The orientation is written as the word "vertical" or "horizontal" of the orientation
        // word table.
        if (keys.orientation)
            AddWord(query, P::TextOrientation, *keys.orientation == OrientationVertical ? "vertical" : "horizontal");
    }

    // The pattern a dash array draws at this width; none for a dash the
    // chart does not draw.
    static std::optional<LinePattern> PatternOfDash(std::vector<double> const &dash, double width) {
        // An empty dash array means an unbroken line.
        if (dash.empty())
            return LinePatternSolid;
        // Only a two-number dash equal to DashOf for dashed or dotted at this width matches. A
        // longer array, or one sized for another width, gives none.
        for (LinePattern const pattern : {LinePatternDashed, LinePatternDotted}) {
            auto const expected = DashOf(pattern, width);
            if (dash.size() == 2 && dash[0] == expected->first && dash[1] == expected->second)
                return pattern;
        }
        return std::nullopt;
    }

    // A line: stroke colour, width and pattern; hidden by the show key.
    void AddLine(StyleContext const &query, StrokeKeys const &keys, double defaultWidth) {
        if (keys.color)
            AddColor(query, P::StrokeColor, *keys.color);
        if (keys.width)
            AddNumber(query, P::StrokeWidth, *keys.width);
        // The dash is judged at the group's width, or at defaultWidth when the group set none,
        // because the expected dash depends on the width.
        double const width = keys.width.value_or(defaultWidth);
        std::optional<LinePattern> pattern;
        if (keys.dash) {
            pattern = PatternOfDash(*keys.dash, width);
            if (!pattern)
                Rest(keys.dashPointer, "the chart draws dashes 4 and dots 1 line width long with gaps of 2");
        }
        // A line counts as drawn when its width is positive and its colour, if set, is not fully
        // transparent.
        bool const drawn = width > 0 && (!keys.color || keys.color->Alpha() != 0);
        // A false show key becomes an explicit none pattern only when the line would otherwise be
        // drawn, and then it overrides any dash pattern. For example, grid:false with no gridWidth
        // leaves the gridline at width 0 and writes no none pattern.
        if (keys.show == false && drawn)
            pattern = LinePatternNone;
        if (pattern)
            AddWord(query, P::StrokePattern, LinePatternWord(*pattern));
    }

    // A box's border: colour, width and style ("transparent" hides it).
    void AddBorder(StyleContext const &query, StrokeKeys const &keys) {
        // A fully transparent colour hides the border: no colour rule is written, and the style is
        // forced to none below, overriding any dash.
        bool const hidden = keys.color && keys.color->Alpha() == 0;
        if (keys.color && !hidden)
            AddColor(query, P::BorderColor, *keys.color);
        if (keys.width)
            AddNumber(query, P::BorderWidth, *keys.width);
        std::optional<BorderStyle> style;
        if (keys.dash) {
            // Border dashes are judged at the border's width, or at 1 when none was given.
            std::optional<LinePattern> const pattern = PatternOfDash(*keys.dash, keys.width.value_or(1));
            if (!pattern)
                Rest(keys.dashPointer, "the chart draws dashes 4 and dots 1 line width long with gaps of 2");
            else if (*pattern == LinePatternDashed)
                style = BorderStyleDashed;
            else if (*pattern == LinePatternDotted)
                style = BorderStyleDotted;
            else
                style = BorderStyleSolid;
        }
        if (hidden)
            style = BorderStyleNone;
        if (style)
            AddWord(query, P::BorderStyle, BorderStyleWord(*style));
    }

    // ---- groups ----

    // Reads key into stroke or text keys when it is one of theirs.
    // prefix "tick" reads tickColor, tickWidth, tickDash; colorKey names the
    // colour key in full ("stroke" for the view, "strokeColor" for a legend).
    bool ReadStrokeKey(std::string const &key, Json const &value, std::string const &pointer, std::string const &prefix,
                       std::string const &colorKey, std::string const &show, StrokeKeys &keys) {
        // An empty show name means the group has no show key, so no key is taken as one.
        if (!show.empty() && key == show) {
            keys.show = Boolean(value, pointer);
            return true;
        }
        if (key == colorKey) {
            // The key counts as read even when its colour is unmappable. Color has already
            // reported it, and an earlier colour, if any, is kept.
            if (auto const color = Color(value, pointer))
                keys.color = color;
            return true;
        }
        // Width and dash keys are built from the prefix: prefix "grid" matches "gridWidth" and
        // "gridDash".
        if (key == prefix + "Width") {
            keys.width = Number(value, pointer);
            return true;
        }
        if (key == prefix + "Dash") {
            keys.dash = Dash(value, pointer);
            keys.dashPointer = pointer;
            return true;
        }
        return false;
    }

    bool ReadTextKey(std::string const &key, Json const &value, std::string const &pointer, std::string const &prefix,
                     TextKeys &keys, bool angle) {
        // Builds the prefixed camel-case key: prefix "label" with "fontSize" gives
        // "labelFontSize", and an empty prefix keeps "fontSize".
        auto const name = [&prefix](std::string word) {
            if (prefix.empty())
                return word;
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            return prefix + word;
        };
        if (key == name("color")) {
            if (auto const color = Color(value, pointer))
                keys.color = color;
        } else if (key == name("font")) {
            keys.font = String(value, pointer);
        } else if (key == name("fontSize")) {
            keys.size = Number(value, pointer);
        } else if (key == name("fontWeight")) {
            keys.weight = Weight(value, pointer);
        } else if (angle && key == name("angle")) {
            keys.orientation = Angle(value, pointer);
        } else {
            return false;
        }
        return true;
    }

    // Names the last pointer segment, still escaped, as the unmatched key in the report.
    void Unknown(std::string const &pointer, std::string const &group) {
        Rest(pointer, "no property of the chart's vocabulary is " + group + "'s " + pointer.substr(pointer.rfind('/') + 1));
    }

    // Fails unless the group value is a JSON object. Every group importer calls this before
    // iterating.
    void Group(Json const &value, std::string const &pointer) {
        if (!value.is_object())
            Fail(pointer, "an object");
    }

    void ImportView(Json const &view, std::string const &pointer) {
        Group(view, pointer);
        // The view's fill, corner radius and border all become rules on the pane element.
        StyleContext const pane(StyleElementPane);
        StrokeKeys border;
        for (auto const &[key, value] : view.items()) {
            std::string const at = pointer + "/" + Escape(key);
            if (key == "fill") {
                if (auto const color = Color(value, at))
                    AddColor(pane, P::Background, *color);
            } else if (key == "cornerRadius") {
                AddNumber(pane, P::CornerRadius, Number(value, at));
            } else if (!ReadStrokeKey(key, value, at, "stroke", "stroke", "", border)) {
                Unknown(at, "the view");
            }
        }
        // Called even when the view set no stroke key; AddBorder then adds nothing.
        AddBorder(pane, border);
    }

    void ImportTitle(Json const &title, std::string const &pointer) {
        Group(title, pointer);
        TextKeys text;
        for (auto const &[key, value] : title.items()) {
            std::string const at = pointer + "/" + Escape(key);
            // A start anchor is accepted silently because the chart places its title there; any
            // other anchor is reported as unknown.
            if (key == "anchor" && value == "start")
                continue; // where the chart sets its title
            if (!ReadTextKey(key, value, at, "", text, false))
                Unknown(at, "the title");
        }
        AddText(StyleContext(StyleElementTitleText), text);
    }

    void ImportAxis(Json const &axis, std::string const &pointer, std::optional<PaneAxis> paneAxis) {
        Group(axis, pointer);
        // Each rule's context is the element, limited to one axis for axisX (PaneAxis1) and axisY
        // (PaneAxis2). The plain axis key leaves the axis unset, so its rules apply to both.
        auto const query = [paneAxis](StyleElement element) {
            StyleContext context(element);
            if (paneAxis)
                context.SetFieldAxis(*paneAxis);
            return context;
        };
        StrokeKeys domain, ticks, grid;
        TextKeys labels, title;
        std::optional<double> tickSize;
        for (auto const &[key, value] : axis.items()) {
            std::string const at = pointer + "/" + Escape(key);
            // The readers are tried in this order, and the first that claims the key wins. The
            // show keys are "domain", "ticks" and "grid", so "ticks": false hides tick marks.
            if (ReadStrokeKey(key, value, at, "domain", "domainColor", "domain", domain) ||
                ReadStrokeKey(key, value, at, "tick", "tickColor", "ticks", ticks) ||
                ReadStrokeKey(key, value, at, "grid", "gridColor", "grid", grid) || ReadTextKey(key, value, at, "label", labels, true) ||
                ReadTextKey(key, value, at, "title", title, true))
                continue;
            if (key == "tickSize") {
                tickSize = Number(value, at);
                continue;
            }
            bool placement = false;
            // A key listed by HorizontalYTitle is accepted silently only on axisY and only with
            // exactly the listed value. Elsewhere, or with another value, it is reported as
            // unknown.
            for (auto const &[placementKey, placementValue] : HorizontalYTitle()) {
                // The config is read as plain JSON and the keys are kept in order: compare
                // as one kind of JSON (the mixed comparison is ambiguous in C++20).
                if (key == placementKey && paneAxis == PaneAxis2 && value == nlohmann::json(placementValue))
                    placement = true;
            }
            if (!placement)
                Unknown(at, "an axis");
        }
        // Domain and tick lines default to width 1 when the config gives none; this decides how
        // dashes are matched and whether the line is drawn.
        double const lineWidth = 1;
        AddLine(query(StyleElementAxisLine), domain, lineWidth);
        AddLine(query(StyleElementTickMark), ticks, lineWidth);
        // Added only when tickSize was read, as a tick length on the same tick mark context.
        if (tickSize)
            AddNumber(query(StyleElementTickMark), P::TickLength, *tickSize);
        AddText(query(StyleElementTickLabel), labels);
        AddText(query(StyleElementAxisTitle), title);
        // The chart's grid lines have no width until a rule gives one.
        AddLine(query(StyleElementGridline), grid, 0);
    }

    void ImportLegend(Json const &legend, std::string const &pointer) {
        Group(legend, pointer);
        // Both contexts are limited to colour legends, so these rules leave other legend types
        // alone.
        StyleContext box(StyleElementLegend);
        box.SetIDAsLegendType(LegendType::Color);
        StyleContext entries(StyleElementLegendBody);
        entries.SetIDAsLegendType(LegendType::Color);
        StrokeKeys border;
        TextKeys title, labels;
        for (auto const &[key, value] : legend.items()) {
            std::string const at = pointer + "/" + Escape(key);
            if (key == "fillColor") {
                if (auto const color = Color(value, at))
                    AddColor(box, P::Background, *color);
            } else if (key == "cornerRadius") {
                AddNumber(box, P::CornerRadius, Number(value, at));
            } else if (key == "padding") {
                // The legend's padding becomes its box padding, and its offset becomes the box
                // margin.
                AddNumber(box, P::Padding, Number(value, at));
            } else if (key == "offset") {
                AddNumber(box, P::Margin, Number(value, at));
            } else if (!ReadStrokeKey(key, value, at, "stroke", "strokeColor", "", border) &&
                       !ReadTextKey(key, value, at, "title", title, false) &&
                       !ReadTextKey(key, value, at, "label", labels, false)) {
                Unknown(at, "the legend");
            }
        }
        AddBorder(box, border);
        // The legend title's text keys become rules on the legend box itself, while label keys go
        // to the legend body.
        AddText(box, title);
        AddText(entries, labels);
    }

    // mark.color with mark.opacity (and point.opacity, which must agree).
    void ImportMarks(Json const &config, std::string const &base) {
        // Every rule from mark, point, line and bar targets this one mark context. ImportConfig
        // calls this after its own loop, so these rules always come last in m_rules.
        StyleContext const marks(StyleElementMark);
        std::optional<ColorObject> color;
        std::optional<double> opacity;
        OutlineKeys outline;
        // mark is read before point, so mark.opacity takes precedence and point.opacity only fills
        // in when mark set none.
        if (auto const mark = config.find("mark"); mark != config.end()) {
            std::string const pointer = base + "/mark";
            Group(*mark, pointer);
            for (auto const &[key, value] : mark->items()) {
                std::string const at = pointer + "/" + Escape(key);
                if (key == "color")
                    color = Color(value, at);
                else if (key == "opacity")
                    opacity = Number(value, at);
                else
                    Unknown(at, "the marks");
            }
        }
        if (auto const point = config.find("point"); point != config.end()) {
            std::string const pointer = base + "/point";
            Group(*point, pointer);
            for (auto const &[key, value] : point->items()) {
                std::string const at = pointer + "/" + Escape(key);
                if (key == "size") {
                    AddNumber(marks, P::MarkSize, Number(value, at));
                } else if (key == "filled") {
                    // filled:true matches the chart and adds nothing, filled:false is reported,
                    // and a non-boolean fails.
                    if (!Boolean(value, at))
                        Rest(at, "the chart's points are always filled");
                } else if (key == "opacity") {
                    double const pointOpacity = Number(value, at);
                    if (!opacity)
                        opacity = pointOpacity;
                    else if (pointOpacity != *opacity)
                        Rest(at, "the chart's points take the marks' opacity");
                } else if (!ReadOutlineKey(key, value, at, outline)) {
                    Unknown(at, "the points");
                }
            }
        }
        if (color) {
            // The opacity is clamped to 0..1, scaled by s_opaque and rounded. It replaces the
            // alpha only when mark.color is fully opaque, so "#ff000080" keeps its own alpha and
            // ignores opacity.
            int const alpha = static_cast<int>(std::lround(std::clamp(opacity.value_or(1.0), 0.0, 1.0) * s_opaque));
            AddColor(marks, P::MarkColor,
                     ColorObject::FromRGBA(color->Red(), color->Green(), color->Blue(),
                                           color->Alpha() == s_opaque ? alpha : color->Alpha()));
        } else if (opacity && *opacity != 1) {
            Rest(base + "/mark/opacity", "an opacity maps onto the marks' colour only with mark.color");
        }
        if (auto const line = config.find("line"); line != config.end()) {
            std::string const pointer = base + "/line";
            Group(*line, pointer);
            for (auto const &[key, value] : line->items()) {
                std::string const at = pointer + "/" + Escape(key);
                if (key == "strokeWidth")
                    AddNumber(marks, P::LineSize, Number(value, at));
                else if ((key == "strokeCap" || key == "strokeJoin") && value == "round")
                    continue; // how the chart draws lines
                else
                    Unknown(at, "the lines");
            }
        }
        if (auto const bar = config.find("bar"); bar != config.end()) {
            std::string const pointer = base + "/bar";
            Group(*bar, pointer);
            for (auto const &[key, value] : bar->items()) {
                std::string const at = pointer + "/" + Escape(key);
                if (key == "size")
                    AddNumber(marks, P::ColumnWidth, Number(value, at));
                else if (!ReadOutlineKey(key, value, at, outline))
                    Unknown(at, "the bars");
            }
        }
        // Vega-Lite's stroke opacity is relative to the mark's opacity, which
        // the marks' colour holds.
        if (outline.color) {
            // The outline alpha is strokeOpacity (clamped, default 1) times the mark's alpha. That
            // alpha is s_opaque with no mark colour, the opacity-derived alpha for an opaque
            // colour, and otherwise the colour's own. So strokeOpacity 0.5 with mark opacity 0.5
            // gives about a quarter of s_opaque.
            double const relative = std::clamp(outline.opacity.value_or(1.0), 0.0, 1.0);
            int const markAlpha = color && color->Alpha() == s_opaque
                                      ? static_cast<int>(std::lround(std::clamp(opacity.value_or(1.0), 0.0, 1.0) * s_opaque))
                                      : color ? color->Alpha() : static_cast<int>(s_opaque);
            ColorObject const &c = *outline.color;
            AddColor(marks, P::MarkStrokeColor,
                     ColorObject::FromRGBA(c.Red(), c.Green(), c.Blue(),
                                           static_cast<int>(std::lround(relative * markAlpha))));
        }
        // The outline width is written even when no outline colour was given.
        if (outline.width)
            AddNumber(marks, P::MarkStrokeWidth, *outline.width);
    }

    // The outline of points and bars: one for both, as the chart draws it.
    struct OutlineKeys {
        std::optional<ColorObject> color;
        std::optional<double> width;
        std::optional<double> opacity;
    };
    // Keeps the first value seen. Because point is read before bar, a differing bar value is
    // reported and the point value stands; an empty value, such as an unmappable colour, changes
    // nothing.
    template <class T>
    void Agree(std::optional<T> &kept, std::optional<T> value, std::string const &at) {
        if (!value)
            return;
        if (!kept)
            kept = value;
        else if (*kept != *value)
            Rest(at, "the chart's points and bars share one outline");
    }
    bool ReadOutlineKey(std::string const &key, Json const &value, std::string const &at, OutlineKeys &outline) {
        if (key == "stroke")
            Agree(outline.color, Color(value, at), at);
        else if (key == "strokeWidth")
            Agree(outline.width, std::optional<double>(Number(value, at)), at);
        else if (key == "strokeOpacity")
            Agree(outline.opacity, std::optional<double>(Number(value, at)), at);
        else
            return false;
        return true;
    }

    // ---- palettes ----

    // A palette of the lookup whose colours (sampled, for a continuous role)
    // equal these.
    LumoraColorPalette const *FindPalette(std::vector<ColorObject> const &colors, bool continuous) const {
        // Without a palette lookup there is nothing to match, so every accepted list becomes a new
        // palette.
        if (!m_options.palettes)
            return nullptr;
        // The first palette whose sampled colours compare equal wins.
        for (LumoraColorPalette const *palette : m_options.palettes->GetLumoraPalettes()) {
            if (Sample(*palette, continuous) == colors)
                return palette;
        }
        return nullptr;
    }
    // A discrete palette compares by its colour list. A continuous one is sampled
    // s_continuousSamples times, evenly from 0 to 1 inclusive, the i-th at
    // i/(s_continuousSamples-1).
    static std::vector<ColorObject> Sample(LumoraColorPalette const &palette, bool continuous) {
        if (!continuous)
            return palette.GetColors();
        std::vector<ColorObject> samples;
        for (std::size_t i = 0; i < s_continuousSamples; ++i)
            samples.push_back(palette.GetColorNormalized(static_cast<double>(i) / (s_continuousSamples - 1)));
        return samples;
    }

    void ImportRange(Json const &range, std::string const &pointer) {
        Group(range, pointer);
        std::vector<ThemePalette> theme;
        // Defaults are resolved only when a palette lookup is given. Without one, theme stays
        // empty and the equal-to-theme check below never skips.
        if (m_options.palettes) {
            // What the theme gives with no rule: an empty sheet's palettes.
            ThemeSheet const defaults = LoadThemeSheet(nullptr, "", nullptr);
            theme = ResolveThemePalettes(MakeThemeSource(defaults, *m_options.palettes, m_options.theme));
        }
        for (auto const &[key, value] : range.items()) {
            std::string const at = pointer + "/" + Escape(key);
            std::optional<PaletteRole> role;
            // The key must be the word of one of the palette roles; any other range name is
            // reported.
            for (std::size_t i = 0; i < s_paletteRoleCount; ++i) {
                if (PaletteRoleWord(static_cast<PaletteRole>(i)) == key)
                    role = static_cast<PaletteRole>(i);
            }
            if (!role) {
                Rest(at, "the chart's palettes are category, ordinal, heatmap, ramp and diverging");
                continue;
            }
            if (!value.is_array()) {
                Rest(at, "only a list of colours maps onto a palette (not a scheme)");
                continue;
            }
            std::vector<ColorObject> colors;
            bool exact = true;
            for (std::size_t i = 0; i < value.size(); ++i) {
                std::string const item = at + "/" + std::to_string(i);
                // Each item must be a string, or the import fails. A non-hex string only marks the
                // list inexact, and then the whole list is reported, not imported in part.
                std::optional<ColorObject> const color = ParseColor(String(value[i], item));
                if (!color)
                    exact = false;
                else
                    colors.push_back(*color);
            }
            if (!exact || colors.empty()) {
                Rest(at, "only a non-empty list of hex colours maps onto a palette");
                continue;
            }
            std::size_t const index = static_cast<std::size_t>(*role);
            // A list equal to what the theme already resolves for this role adds nothing.
            if (!theme.empty() && theme[index].colors == colors)
                continue; // the theme gives it already
            // Only the category and ramp roles become rules; every other role is reported as a
            // preference.
            if (*role != PaletteRole::Category && *role != PaletteRole::Ramp) {
                Rest(at, "the " + key + " palette is a palette preference of the theme, not a style rule; "
                         "choose it in a preferences document");
                continue;
            }
            bool const continuous = *role == PaletteRole::Ramp;
            // A ramp must list exactly s_continuousSamples colours, the count FindPalette compares
            // against sampled palettes.
            if (continuous && colors.size() != s_continuousSamples) {
                Rest(at, "a ramp maps one to one only as " + std::to_string(s_continuousSamples) + " samples");
                continue;
            }
            ColorPaletteID id;
            // A matching known palette is referenced by its id. Otherwise the colours become a new
            // palette named "imported_" plus the range key, such as "imported_category", which
            // Finish adds to the document.
            if (LumoraColorPalette const *known = FindPalette(colors, continuous)) {
                id = known->GetPaletteId();
            } else {
                id = ColorPaletteID(TString::FromUtf8("imported_" + key));
                LumoraColorPalette palette(id, continuous ? ColorPaletteTypeOrderedSequential : ColorPaletteTypeRegular,
                                           CoreData::StringIdNone);
                palette.SetColors(colors);
                m_palettes.push_back(std::move(palette));
            }
            // On the marks of any field of the kind, as the chart's default
            // sheet gives its encodings.
            StyleContext query(StyleElementMark);
            // Category rules target nominal fields through a PaletteColorEncoding, and ramp rules
            // target quantitative fields through an InterpolatedColorEncoding, both on mark
            // colour.
            query.SetClass(TString::FromUtf8(
                std::string(continuous ? chart::s_quantitativeFieldClass : chart::s_nominalFieldClass)));
            if (continuous) {
                auto encoding = MakeRefCnt<InterpolatedColorEncoding>(query, chart::GetChartPropertyInfo(P::MarkColor).number);
                encoding->SetPaletteId(id);
                m_rules.push_back(std::move(encoding));
            } else {
                auto encoding = MakeRefCnt<PaletteColorEncoding>(query, chart::GetChartPropertyInfo(P::MarkColor).number);
                encoding->SetBasePalette(id);
                m_rules.push_back(std::move(encoding));
            }
        }
    }

    // The padding of continuous scales is the axes' domain padding.
    void ImportScale(Json const &scale, std::string const &pointer) {
        Group(scale, pointer);
        for (auto const &[key, value] : scale.items()) {
            std::string const at = pointer + "/" + Escape(key);
            // continuousPadding becomes domain padding on every axis; other scale keys are
            // reported.
            if (key == "continuousPadding")
                AddNumber(StyleContext(StyleElementAxis), P::DomainPadding, Number(value, at));
            else
                Unknown(at, "the scales");
        }
    }

    // ---- the whole ----

    void ImportConfig(Json const &config, std::string const &base) {
        StyleContext const view(StyleElementView);
        // Keys are handled in the config's own order, so their rules follow that order. mark,
        // point, line and bar are skipped here and read together by ImportMarks, whose opacity and
        // outline depend on more than one of them.
        for (auto const &[key, value] : config.items()) {
            std::string const at = base + "/" + Escape(key);
            if (key == "background") {
                if (auto const color = Color(value, at))
                    AddColor(view, P::Background, *color);
            } else if (key == "padding") {
                // Per-side padding given as an object is reported, a number becomes a view rule,
                // and any other type fails.
                if (value.is_object())
                    Rest(at, "the chart pads its view the same on every side");
                else
                    AddNumber(view, P::Padding, Number(value, at));
            } else if (key == "view") {
                ImportView(value, at);
            } else if (key == "title") {
                ImportTitle(value, at);
            } else if (key == "axis") {
                ImportAxis(value, at, std::nullopt);
            } else if (key == "axisX") {
                ImportAxis(value, at, PaneAxis1);
            } else if (key == "axisY") {
                ImportAxis(value, at, PaneAxis2);
            } else if (key == "legend") {
                ImportLegend(value, at);
            } else if (key == "range") {
                ImportRange(value, at);
            } else if (key == "scale") {
                ImportScale(value, at);
            } else if (key != "mark" && key != "point" && key != "line" && key != "bar") {
                Rest(at, "no part of the chart answers to Vega-Lite's " + key);
            }
        }
        ImportMarks(config, base);
    }

    ThemeImport Finish() {
        io::StyleSheetDocument document;
        // Every chart property is registered by word and number, with its word table or an empty
        // one, whether or not a rule uses it.
        for (chart::ChartPropertyInfo const &info : chart::GetChartPropertyTable())
            document.properties.Add(std::string(info.word), info.number, WordTableOf(info.property));
        document.palettes = std::move(m_palettes);
        io::StyleLayerDocument layer;
        layer.name = TString::FromUtf8(std::string(s_layerName));
        // The rules are copied into the layer, so ruleCount below counts the same rules, palette
        // encodings included.
        layer.rules = m_rules;
        document.layers.push_back(std::move(layer));
        ThemeImport result;
        result.document = io::WriteStyleSheetDocument(document);
        result.ruleCount = m_rules.size();
        result.notImported = std::move(m_rest);
        return result;
    }

    std::string m_documentName;
    ThemeImportOptions m_options;
    // Rules in the order they were added; Finish puts them all in the one layer.
    std::vector<RefCntPtr<Attribute const>> m_rules;
    std::vector<LumoraColorPalette> m_palettes;
    // Keys that were reported, with their reasons; Finish returns them as notImported.
    std::vector<NotImported> m_rest;
};

} // namespace

// Builds "document: pointer: expected X", with "the document" in place of an empty pointer. For
// example, Fail("/config/padding", "a number") on "theme.json" reads "theme.json: /config/padding:
// expected a number".
ThemeImportError::ThemeImportError(std::string document, std::string pointer, std::string expected)
    : std::runtime_error(document + ": " + (pointer.empty() ? std::string("the document") : pointer) + ": expected " +
                         expected),
      m_document(std::move(document)), m_pointer(std::move(pointer)), m_expected(std::move(expected)) {}

ThemeImport ImportVegaLiteConfig(std::string_view json, std::string_view documentName,
                                 ThemeImportOptions const &options) {
    // Each call uses a fresh Importer, so no rules, palettes or reports carry over between
    // imports.
    return Importer(documentName, options).Run(json);
}

} // namespace lumstylemodel::themes
