// CSS: the theme as custom properties of :root, named --lum-<part>-<property>
// after the chart's parts and vocabulary, and each palette as a gradient.
#include "themes/ExportWriter.h"

namespace lumstylemodel::themes {

namespace {

using P = chart::ChartProperty;

// Properties measured in pixels (mark-size is an area and has no unit).
bool IsLength(P property) {
    // Only these properties get a "px" suffix in CssValue; every other number is written bare.
    switch (property) {
    case P::BorderWidth:
    case P::CornerRadius:
    case P::Padding:
    case P::Margin:
    case P::StrokeWidth:
    case P::TickLength:
    case P::FontSize:
    case P::LineSize:
    case P::ColumnWidth:
    case P::MarkStrokeWidth:
    case P::DomainPadding:
        return true;
    default:
        return false;
    }
}

// Wraps text in double quotes and puts a backslash before each quote or backslash. A newline
// becomes the CSS escape "\a " followed by a space that ends the hex escape, so a"b followed by a
// newline and c becomes "a\"b\a c".
std::string CssString(std::string const &text) {
    std::string quoted = "\"";
    for (char const c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c == '\n') {
            quoted += "\\a ";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Any fully transparent colour is written as the keyword, whatever its RGB channels hold.
std::string CssColor(ColorObject color) { return color.Alpha() == 0 ? "transparent" : HexColor(color); }

std::string CssValue(ThemeValue const &value, P property) {
    if (auto const *color = std::get_if<ColorObject>(&value))
        return CssColor(*color);
    if (auto const *number = std::get_if<double>(&value))
        return NumberText(*number) + (IsLength(property) && *number != 0 ? "px" : "");
    std::string const &text = std::get<std::string>(value);
    // Text and category order are always quoted, because they are free text rather than CSS
    // keywords.
    if (property == P::Text || property == P::CategoryOrder)
        return CssString(text);
    if (property == P::FontFamily) {
        // A font list is written as CSS writes it; anything that could end
        // the declaration is quoted away.
        if (text.find_first_of(";{}\\\n") == std::string::npos && !text.empty())
            return text;
        return CssString(text);
    }
    // Any other string property is written unquoted, as a CSS keyword.
    return text;
}

// A fraction such as 0.25 becomes the text of 25 followed by "%".
std::string Percent(double fraction) { return NumberText(fraction * 100) + "%"; }

} // namespace

std::string WriteCss(ExportWriter &writer) {
    ThemeStyle const &style = writer.Style();
    std::string text = "/* Written by lumstyle export: the chart's look as custom properties. */\n:root {\n";
    // Only rules that resolve to a value produce a key. Each key is recorded with AddKey so the
    // writer can later list rules that no key used.
    for (auto const &[part, origin] : style.origins) {
        std::optional<ThemeValue> const value = ValueOf(style, part, origin.property);
        if (!value)
            continue;
        std::string const key =
            "--lum-" + PartSlug(part) + "-" + std::string(chart::GetChartPropertyInfo(origin.property).word);
        std::string const css = CssValue(*value, origin.property);
        writer.AddKey(key, css, {{part, origin.property}});
        text += "  " + key + ": " + css + ";\n";
    }
    // With no mark-colour rule, the chart's default mark colour is still written and credited to
    // Marks / MarkColor.
    if (!style.markColor) {
        std::string const color = CssColor(writer.MarkColor());
        writer.AddKey("--lum-marks-mark-color", color, {{Part::Marks, P::MarkColor}});
        text += "  --lum-marks-mark-color: " + color + ";\n";
    }
    for (ThemePalette const &palette : writer.Palettes()) {
        std::string const role(PaletteRoleWord(palette.role));
        std::string stops;
        std::size_t const count = palette.stops.size();
        // Continuous stops sit at i/(count-1), so three colours land at 0%, 50% and 100%, and a
        // single colour lands at 0%. Discrete colours each span i/count to (i+1)/count, so four
        // colours give hard bands of 0–25%, 25–50%, 50–75% and 75–100%.
        for (std::size_t i = 0; i < count; ++i) {
            std::string const color = CssColor(palette.stops[i]);
            if (palette.continuous)
                stops += ", " + color + " " + Percent(count > 1 ? static_cast<double>(i) / (count - 1) : 0);
            else // hard stops: one band per colour
                stops += ", " + color + " " + Percent(static_cast<double>(i) / count) + " " +
                         Percent(static_cast<double>(i + 1) / count);
        }
        std::string const key = "--lum-palette-" + role;
        std::string const gradient = "linear-gradient(to right" + stops + ")";
        writer.AddPaletteKey(key, palette.paletteId, palette.role);
        text += "  " + key + ": " + gradient + ";\n";
        // Discrete palettes also get one key per colour, numbered from 1.
        if (!palette.continuous) {
            for (std::size_t i = 0; i < count; ++i) {
                std::string const colorKey = key + "-" + std::to_string(i + 1);
                writer.AddPaletteKey(colorKey, palette.paletteId, palette.role);
                text += "  " + colorKey + ": " + CssColor(palette.stops[i]) + ";\n";
            }
        }
    }
    // The axis-ticks reason is recorded for both axes on every export, because the CSS output
    // never writes ticks.
    for (Part const part : {Part::XAxis, Part::YAxis})
        writer.Reason(part, P::AxisTicks, "an axis's range and tick spacing belong to each chart's scale");
    return text + "}\n";
}

} // namespace lumstylemodel::themes
