// matplotlib: the theme as a style (.mplstyle text), and its palettes as
// colormaps (Python).
#include "themes/ExportWriter.h"

#include <cmath>
#include <numbers>

namespace lumstylemodel::themes {

namespace {

using P = chart::ChartProperty;

// Alpha channels run from 0 to 255, so dividing an alpha by this gives matplotlib's opacity from 0
// to 1: an alpha of 128 gives about 0.502.
constexpr double s_opaque = 255;
// These are the CSS generic family names. SplitFontFamily keeps the first of them it meets as
// font.family and drops any later ones.
constexpr std::string_view s_genericFamilies[] = {"serif", "sans-serif", "monospace", "cursive", "fantasy"};

// matplotlib reads '#' as a comment in a style file: colours go without it.
std::string MplColor(ColorObject color) { return color.Alpha() == 0 ? "none" : HexColor(color).substr(1); }

// matplotlib style files spell booleans the Python way, with a capital letter.
std::string Bool(bool value) { return value ? "True" : "False"; }

// matplotlib scales dash patterns by the line width (lines.scale_dashes), so
// the chart's dash and gap in pixels are given in widths.
std::string LineStyleText(LinePattern pattern, double width) {
    auto const dash = DashOf(pattern, width);
    // The line is written solid when DashOf gives no dash and gap, or when the width is zero or
    // negative, which would otherwise divide by zero. Otherwise a 6 pixel dash and 3 pixel gap at
    // width 2 become 3 and 1.5 widths, in matplotlib's (offset, (on, off)) form with offset 0.
    if (!dash || width <= 0)
        return "-";
    return "(0, (" + NumberText(dash->first / width) + ", " + NumberText(dash->second / width) + "))";
}

// Strips spaces, tabs and both kinds of quote from the ends only. So ' "Helvetica Neue" ' becomes
// Helvetica Neue with its inner space kept, and a piece made only of these characters gives an
// empty string.
std::string Trim(std::string_view text) {
    std::size_t const first = text.find_first_not_of(" \t\"'");
    std::size_t const last = text.find_last_not_of(" \t\"'");
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first, last - first + 1));
}

// A CSS font list as matplotlib's font.family and the list of its generic
// family: "Helvetica, Arial, sans-serif" gives sans-serif and Helvetica,
// Arial in front of matplotlib's own sans-serif fonts.
struct FontFamily {
    // Holds the first generic family in the list, or stays empty when the list names none.
    std::string family;
    // Holds the non-generic names in their CSS order.
    std::vector<std::string> names;
};
// Reads the list one comma-separated piece at a time. For example, "serif, monospace" gives family
// serif and no names, because only the first generic counts.
FontFamily SplitFontFamily(std::string const &css) {
    FontFamily font;
    std::size_t start = 0;
    // The loop runs while start is at most the size, so the piece after the last comma is read
    // too. With no comma left, find gives npos and min clamps it to the end. An empty string
    // yields one empty piece and an empty FontFamily.
    while (start <= css.size()) {
        std::size_t const comma = std::min(css.find(',', start), css.size());
        std::string const name = Trim(std::string_view(css).substr(start, comma - start));
        if (!name.empty()) {
            bool generic = false;
            for (std::string_view const family : s_genericFamilies)
                generic = generic || name == family;
            if (generic && font.family.empty())
                font.family = name;
            else if (!generic)
                font.names.push_back(name);
        }
        // Steps past the comma. After the final piece, start becomes size + 1 and the loop stops.
        start = comma + 1;
    }
    return font;
}

// Builds the .mplstyle text one section at a time. Each key is also recorded in the ExportWriter
// together with the chart parts and properties it carries. Reason and Shared calls tell the writer
// which settings have no key, or which lost out to another part's value.
class MatplotlibWriter {
public:
    explicit MatplotlibWriter(ExportWriter &writer) : m_writer(writer), m_style(writer.Style()) {}

    // m_text starts over at each call. The sections follow in this fixed order, and each adds its
    // keys both to the text and to the writer.
    std::string Write() {
        m_text = "# matplotlib style written by lumstyle export: one point for each pixel of the chart.\n";
        Figure();
        Spines();
        Ticks(false);
        Ticks(true);
        Texts();
        Grid();
        Legend();
        Marks();
        return m_text;
    }

private:
    // Every key goes through here so the text and the writer's key list stay in step. from names
    // the part and property pairs whose values fed the key; it is empty for keys that are fixed
    // rather than taken from the theme.
    void Put(std::string const &key, std::string const &value, std::initializer_list<std::pair<Part, P>> from) {
        m_writer.AddKey(key, value, from);
        m_text += key + ": " + value + "\n";
    }
    // Writes a blank line and a '#' line, which matplotlib skips as a comment.
    void Section(char const *title) { m_text += std::string("\n# ") + title + "\n"; }

    void Figure() {
        Section("figure and plotting area");
        StyledBox const &view = m_style.chart.view;
        // A box without a fill passes a default-constructed ColorObject to MplColor instead of its
        // fill colour.
        Put("figure.facecolor", MplColor(view.GetHasFill() ? view.GetFillColor() : ColorObject()),
            {{Part::View, P::Background}});
        StyledBox const &pane = m_style.chart.pane;
        Put("axes.facecolor", MplColor(pane.GetHasFill() ? pane.GetFillColor() : ColorObject()),
            {{Part::Pane, P::Background}});
        // The grid under the marks, as the chart draws it.
        Put("axes.axisbelow", "True", {});
        // Text stays text in SVG output, with its font named.
        Put("svg.fonttype", "none", {});
        // The view's border, corner radius, padding and margin have no key here, so each gets a
        // reason that Finish can report.
        for (P const property : {P::BorderWidth, P::BorderColor, P::BorderStyle, P::CornerRadius, P::Padding, P::Margin})
            m_writer.Reason(Part::View, property, "matplotlib styles set no border, padding or margin of the figure");
        for (P const property : {P::CornerRadius, P::Padding, P::Margin})
            m_writer.Reason(Part::Pane, property, "matplotlib axes have no rounded corners, padding or margin");
    }

    // matplotlib draws the axis lines and the pane's border as the four
    // spines of the axes, with one colour and one width.
    void Spines() {
        Section("spines: the x axis line at the bottom, the y axis line at the left, the pane's border on top and "
                "right");
        LineStyle const &x = m_style.chart.x.line;
        LineStyle const &y = m_style.chart.y.line;
        StyledBox const &pane = m_style.chart.pane;
        // The border counts as drawn only when the width read for StyledBox::SideAll is positive
        // and its style's pattern is not LinePatternNone. When drawn, it switches on both the top
        // and right spines.
        bool const border = pane.GetBorderWidth(StyledBox::SideAll) > 0 &&
                            PatternOfBorder(pane.GetBorderStyle(StyledBox::SideAll)) != LinePatternNone;
        Put("axes.spines.bottom", Bool(IsVisible(x)), {{Part::XAxisLine, P::StrokeWidth}, {Part::XAxisLine, P::StrokePattern}});
        Put("axes.spines.left", Bool(IsVisible(y)), {{Part::YAxisLine, P::StrokeWidth}, {Part::YAxisLine, P::StrokePattern}});
        Put("axes.spines.top", Bool(border), {{Part::Pane, P::BorderWidth}, {Part::Pane, P::BorderStyle}});
        Put("axes.spines.right", Bool(border), {{Part::Pane, P::BorderWidth}, {Part::Pane, P::BorderStyle}});
        // The first visible of the x axis line, the y axis line and the
        // pane's border decides the colour and width of every spine.
        struct Spine {
            bool visible;
            Part part;
            P color;
            P width;
            ColorObject colorValue;
            double widthValue;
        };
        Spine const spines[] = {
            {IsVisible(x), Part::XAxisLine, P::StrokeColor, P::StrokeWidth, x.GetColor(), x.GetStrokeWidth()},
            {IsVisible(y), Part::YAxisLine, P::StrokeColor, P::StrokeWidth, y.GetColor(), y.GetStrokeWidth()},
            {border, Part::Pane, P::BorderColor, P::BorderWidth, pane.GetBorderColor(StyledBox::SideAll),
             static_cast<double>(pane.GetBorderWidth(StyledBox::SideAll))},
        };
        // When no spine is visible, the x axis line's colour and width are still written, although
        // every spine is switched off.
        Spine const *chosen = &spines[0];
        for (Spine const &spine : spines) {
            if (spine.visible) {
                chosen = &spine;
                break;
            }
        }
        std::string const color = MplColor(chosen->colorValue);
        std::string const width = NumberText(chosen->widthValue);
        Put("axes.edgecolor", color, {{chosen->part, chosen->color}});
        Put("axes.linewidth", width, {{chosen->part, chosen->width}});
        for (Spine const &spine : spines) {
            if (&spine == chosen || !spine.visible)
                continue;
            m_writer.Shared(spine.part, spine.color, MplColor(spine.colorValue), color, "axes.edgecolor");
            m_writer.Shared(spine.part, spine.width, NumberText(spine.widthValue), width, "axes.linewidth");
        }
        for (Part const part : {Part::XAxisLine, Part::YAxisLine})
            m_writer.Reason(part, P::StrokePattern, "matplotlib styles draw spines solid");
        m_writer.Reason(Part::Pane, P::BorderStyle, "matplotlib styles draw spines solid");
    }

    // Writes the xtick or ytick keys for one axis. Write calls it for x first, then for y.
    void Ticks(bool y) {
        Part const marks = y ? Part::YTickMarks : Part::XTickMarks;
        Part const labels = y ? Part::YTickLabels : Part::XTickLabels;
        std::string const axis = y ? "ytick" : "xtick";
        Section(y ? "y ticks" : "x ticks");
        chart::AxisStyle const &style = AxisOf(m_style, y);
        bool const visible = IsVisible(style.tickMark);
        Put(axis + ".color", MplColor(style.tickMark.GetColor()), {{marks, P::StrokeColor}});
        // Invisible tick marks get a length of 0, so matplotlib draws none, while their colour and
        // width keys are still written.
        Put(axis + ".major.size", NumberText(visible ? style.tickLength : 0),
            {{marks, P::TickLength}, {marks, P::StrokeWidth}, {marks, P::StrokePattern}});
        Put(axis + ".major.width", NumberText(style.tickMark.GetStrokeWidth()), {{marks, P::StrokeWidth}});
        // Ticks always point outwards; the direction is fixed rather than read from the theme.
        Put(axis + ".direction", "out", {});
        Put(axis + ".labelcolor", MplColor(style.tickLabel.color), {{labels, P::TextColor}});
        Put(axis + ".labelsize", NumberText(style.tickLabel.fontSize), {{labels, P::FontSize}});
        m_writer.Reason(labels, P::TextOrientation, "matplotlib styles do not turn tick labels");
        m_writer.Reason(y ? Part::YAxis : Part::XAxis, P::AxisTicks,
                        "an axis's range and tick spacing belong to each plot, not to a style");
        m_writer.Reason(y ? Part::YAxis : Part::XAxis, P::DomainPadding,
                        "matplotlib's axes margins are shares of the data's span, not pixels");
        m_writer.Reason(y ? Part::YAxisTitle : Part::XAxisTitle, P::Text, "an axis title's text belongs to each plot");
    }

    // One font family and weight for all text: the x tick labels'.
    void Texts() {
        Section("text");
        chart::TextStyle const &labels = m_style.chart.x.tickLabel;
        FontFamily const font = SplitFontFamily(labels.fontFamily);
        // When the list has no generic family, font.family takes the joined names. Otherwise it
        // takes the generic family, and font.<generic> puts the names ahead of matplotlib's own
        // fonts: "Inter, sans-serif" gives font.sans-serif Inter, DejaVu Sans, sans-serif.
        Put("font.family", font.family.empty() ? Join(font.names) : font.family, {{Part::XTickLabels, P::FontFamily}});
        // The font.<generic> line is left out when the list holds only a generic family, so
        // matplotlib keeps its own list for it.
        if (!font.family.empty() && !font.names.empty())
            Put("font." + font.family, Join(font.names) + ", " + DefaultFonts(font.family),
                {{Part::XTickLabels, P::FontFamily}});
        Put("font.size", NumberText(labels.fontSize), {{Part::XTickLabels, P::FontSize}});
        Put("font.weight", FontWeightWord(labels.weight), {{Part::XTickLabels, P::FontWeight}});
        chart::TextStyle const &title = m_style.chart.title;
        // The title colour also becomes text.color, which matplotlib uses for any text without a
        // colour of its own.
        Put("text.color", MplColor(title.color), {{Part::Title, P::TextColor}});
        Put("axes.titlecolor", MplColor(title.color), {{Part::Title, P::TextColor}});
        Put("axes.titlesize", NumberText(title.fontSize), {{Part::Title, P::FontSize}});
        Put("axes.titleweight", FontWeightWord(title.weight), {{Part::Title, P::FontWeight}});
        // Titles are placed at the left as a fixed setting, not one taken from the theme.
        Put("axes.titlelocation", "left", {});
        chart::TextStyle const &axisTitle = m_style.chart.x.title;
        // matplotlib's axes.label keys cover both axis titles, so the x axis title's colour, size
        // and weight stand for both. The y title's values are reported through Shared where their
        // written words differ.
        Put("axes.labelcolor", MplColor(axisTitle.color), {{Part::XAxisTitle, P::TextColor}});
        Put("axes.labelsize", NumberText(axisTitle.fontSize), {{Part::XAxisTitle, P::FontSize}});
        Put("axes.labelweight", FontWeightWord(axisTitle.weight), {{Part::XAxisTitle, P::FontWeight}});
        chart::TextStyle const &yTitle = m_style.chart.y.title;
        m_writer.Shared(Part::YAxisTitle, P::TextColor, MplColor(yTitle.color), MplColor(axisTitle.color),
                        "axes.labelcolor");
        m_writer.Shared(Part::YAxisTitle, P::FontSize, NumberText(yTitle.fontSize), NumberText(axisTitle.fontSize),
                        "axes.labelsize");
        m_writer.Shared(Part::YAxisTitle, P::FontWeight, FontWeightWord(yTitle.weight),
                        FontWeightWord(axisTitle.weight), "axes.labelweight");
        // Every other text shares the family; weights other than the labels'
        // have their own keys above.
        for (Part const part : {Part::Title, Part::XAxisTitle, Part::YTickLabels, Part::YAxisTitle, Part::Legend,
                                Part::LegendEntries})
            m_writer.Shared(part, P::FontFamily, TextOf(m_style, part)->fontFamily, labels.fontFamily, "font.family");
        // Y tick labels share font.weight with the x tick labels. Shared compares the words
        // written, not the weights themselves.
        m_writer.Shared(Part::YTickLabels, P::FontWeight, FontWeightWord(m_style.chart.y.tickLabel.weight),
                        FontWeightWord(labels.weight), "font.weight");
        m_writer.Reason(Part::Title, P::TextOrientation, "matplotlib styles do not turn titles");
        m_writer.Reason(Part::Title, P::Text, "a title's text belongs to each plot, not to a style");
        // The y axis title runs upwards in matplotlib as in the chart.
        for (Part const part : {Part::XAxisTitle, Part::YAxisTitle})
            m_writer.Reason(part, P::TextOrientation, "matplotlib styles do not turn axis titles");
    }

    // Joins with ", " and no trailing separator. An empty list gives an empty string, which
    // font.family receives when the CSS list was blank.
    static std::string Join(std::vector<std::string> const &names) {
        std::string text;
        for (std::string const &name : names)
            text += (text.empty() ? "" : ", ") + name;
        return text;
    }
    // matplotlib's own fonts of each family, kept after the sheet's as a fallback.
    static std::string DefaultFonts(std::string const &family) {
        if (family == "serif")
            return "DejaVu Serif, serif";
        if (family == "monospace")
            return "DejaVu Sans Mono, monospace";
        if (family == "sans-serif")
            return "DejaVu Sans, sans-serif";
        // cursive and fantasy have no list of matplotlib fonts here, so only the generic name
        // follows the sheet's fonts.
        return family;
    }

    void Grid() {
        Section("grid: the x axis's grid lines run up from its ticks");
        LineStyle const &x = m_style.chart.x.gridline;
        LineStyle const &y = m_style.chart.y.gridline;
        bool const showX = IsVisible(x);
        bool const showY = IsVisible(y);
        Put("axes.grid", Bool(showX || showY),
            {{Part::XGridLines, P::StrokeWidth}, {Part::XGridLines, P::StrokePattern},
             {Part::YGridLines, P::StrokeWidth}, {Part::YGridLines, P::StrokePattern}});
        // With lines on only one axis, the grid is limited to that axis. With neither, axes.grid
        // is False and the "y" written here changes nothing.
        Put("axes.grid.axis", showX && showY ? "both" : showX ? "x" : "y", {});
        // The x grid lines give the shared grid keys unless only the y lines are visible. When
        // both are hidden, x is still picked.
        LineStyle const &first = showX || !showY ? x : y;
        // Comparing addresses tells which line style was picked, so the keys are credited to the
        // right part.
        Part const part = &first == &x ? Part::XGridLines : Part::YGridLines;
        std::string const color = MplColor(first.GetColor());
        std::string const width = NumberText(first.GetStrokeWidth());
        std::string const style = LineStyleText(first.GetLinePattern(), first.GetStrokeWidth());
        Put("grid.color", color, {{part, P::StrokeColor}});
        Put("grid.linewidth", width, {{part, P::StrokeWidth}});
        Put("grid.linestyle", style, {{part, P::StrokePattern}, {part, P::StrokeWidth}});
        // Only when both sets of lines are visible can the y lines differ from the keys written.
        // Any differences are reported, not exported.
        if (showX && showY) {
            m_writer.Shared(Part::YGridLines, P::StrokeColor, MplColor(y.GetColor()), color, "grid.color");
            m_writer.Shared(Part::YGridLines, P::StrokeWidth, NumberText(y.GetStrokeWidth()), width, "grid.linewidth");
            m_writer.Shared(Part::YGridLines, P::StrokePattern, LineStyleText(y.GetLinePattern(), y.GetStrokeWidth()),
                            style, "grid.linestyle");
        }
    }

    void Legend() {
        Section("legend");
        StyledBox const &box = m_style.chart.legend;
        bool const border = box.GetBorderWidth(StyledBox::SideAll) > 0 &&
                            PatternOfBorder(box.GetBorderStyle(StyledBox::SideAll)) != LinePatternNone;
        // A fill counts only when the box has one and its colour is not fully transparent.
        bool const filled = box.GetHasFill() && box.GetFillColor().Alpha() != 0;
        // matplotlib draws the legend frame when there is either a border or a visible fill; with
        // neither, frameon is False.
        Put("legend.frameon", Bool(border || filled),
            {{Part::Legend, P::Background}, {Part::Legend, P::BorderWidth}, {Part::Legend, P::BorderStyle}});
        Put("legend.facecolor", MplColor(filled ? box.GetFillColor() : ColorObject()), {{Part::Legend, P::Background}});
        // The fill's alpha moves to framealpha: an alpha of 255 gives 1, and no fill gives 0.
        Put("legend.framealpha", NumberText(filled ? box.GetFillColor().Alpha() / s_opaque : 0),
            {{Part::Legend, P::Background}});
        Put("legend.edgecolor", border ? MplColor(box.GetBorderColor(StyledBox::SideAll)) : "none",
            {{Part::Legend, P::BorderColor}});
        // fancybox switches on matplotlib's rounded legend box for any positive radius. The radius
        // value itself has no key.
        Put("legend.fancybox", Bool(box.GetCornerRadius(StyledBox::CornerAll) > 0), {});
        // A positive radius is reported as not carried. A zero radius matches the square frame and
        // counts as used.
        if (box.GetCornerRadius(StyledBox::CornerAll) > 0)
            m_writer.Reason(Part::Legend, P::CornerRadius, "matplotlib rounds a legend's corners by its own amount");
        else
            m_writer.Use(Part::Legend, P::CornerRadius);
        chart::TextStyle const &entries = m_style.chart.legendEntry;
        // The entries' font size sets legend.fontsize and is also the unit for legend.borderpad
        // below: padding 6 at size 12 gives 0.5. At a size of zero or less the borderpad key is
        // left out instead of dividing by it.
        Put("legend.fontsize", NumberText(entries.fontSize), {{Part::LegendEntries, P::FontSize}});
        Put("legend.labelcolor", MplColor(entries.color), {{Part::LegendEntries, P::TextColor}});
        Put("legend.title_fontsize", NumberText(m_style.chart.legendTitle.fontSize), {{Part::Legend, P::FontSize}});
        // matplotlib measures the legend's padding in font sizes.
        if (entries.fontSize > 0)
            Put("legend.borderpad", NumberText(box.GetPadding(StyledBox::SideAll) / entries.fontSize),
                {{Part::Legend, P::Padding}, {Part::LegendEntries, P::FontSize}});
        for (P const property : {P::BorderStyle, P::Margin, P::BorderWidth})
            m_writer.Reason(Part::Legend, property, "matplotlib styles draw legend frames solid, 1 point wide, in place");
        for (P const property : {P::TextColor, P::FontWeight, P::TextOrientation})
            m_writer.Reason(Part::Legend, property, "matplotlib styles set only the size of a legend's title");
        m_writer.Reason(Part::LegendEntries, P::FontWeight, "matplotlib styles give legend labels the text weight");
        m_writer.Reason(Part::LegendEntries, P::TextOrientation, "matplotlib legends do not turn their labels");
    }

    void Marks() {
        Section("marks");
        Put("lines.linewidth", NumberText(m_style.lineWidth), {{Part::Marks, P::LineSize}});
        // Round caps and joins are written for every line as fixed settings.
        Put("lines.solid_capstyle", "round", {});
        Put("lines.solid_joinstyle", "round", {});
        // A marker's size is its diameter: that of a circle of the point's area.
        Put("lines.markersize", NumberText(2 * std::sqrt(m_style.pointArea / std::numbers::pi)),
            {{Part::Marks, P::MarkSize}});
        // Scatter points are circles, matching the area-to-diameter conversion above. A point area
        // of 50 gives a marker size of 2·√(50/π), about 7.98.
        Put("scatter.marker", "o", {});
        // Bars and other patches are filled with the colour the writer gives for marks.
        Put("patch.facecolor", MplColor(m_writer.MarkColor()), {{Part::Marks, P::MarkColor}});
        // Outline keys are written only when the theme has a mark stroke. patch.force_edgecolor
        // makes matplotlib draw patch edges in that colour; without a stroke, matplotlib's own
        // defaults remain.
        if (m_style.HasMarkStroke()) {
            // Outlines of scatter points, plot markers and bars (patches).
            std::string const stroke = MplColor(m_style.markStrokeColor);
            std::string const width = NumberText(m_style.markStrokeWidth);
            Put("scatter.edgecolors", stroke, {{Part::Marks, P::MarkStrokeColor}});
            Put("lines.markeredgecolor", stroke, {{Part::Marks, P::MarkStrokeColor}});
            Put("lines.markeredgewidth", width, {{Part::Marks, P::MarkStrokeWidth}});
            Put("patch.edgecolor", stroke, {{Part::Marks, P::MarkStrokeColor}});
            Put("patch.force_edgecolor", "True", {{Part::Marks, P::MarkStrokeColor}});
            Put("patch.linewidth", width, {{Part::Marks, P::MarkStrokeWidth}});
        }
        m_writer.Reason(Part::Marks, P::MarkOpacity, "matplotlib styles have no opacity for marks (plots take alpha=)");
        // The category palette becomes the colour cycle, each colour quoted and separated by
        // commas. An empty palette gives cycler('color', []).
        std::string cycle;
        for (ColorObject const &color : m_writer.Palette(PaletteRole::Category).colors)
            cycle += (cycle.empty() ? "'" : ", '") + MplColor(color) + "'";
        // This line goes straight into the text instead of through Put, because the value comes
        // from a palette. It is recorded with AddPaletteKey rather than as part properties.
        m_text += "axes.prop_cycle: cycler('color', [" + cycle + "])\n";
        m_writer.AddPaletteKey("axes.prop_cycle", m_writer.Palette(PaletteRole::Category).paletteId,
                               PaletteRole::Category);
        m_writer.Reason(Part::Marks, P::ColumnWidth, "bar widths belong to each plot");
        m_writer.Reason(Part::Marks, P::MissingValues,
                        "matplotlib breaks lines at NaN; joining over gaps is the data's, not a style's");
        m_writer.Reason(Part::Marks, P::CategoryOrder, "the order of categories belongs to each plot's data");
    }

    // Collects keys, used properties and reasons. It is held by reference, so it must outlive this
    // object.
    ExportWriter &m_writer;
    // The writer's resolved theme, which every section reads.
    ThemeStyle const &m_style;
    // The style text that Write builds and returns.
    std::string m_text;
};

} // namespace

// A temporary MatplotlibWriter fills the given writer with its records and returns the text. The
// writer keeps those records for Finish.
std::string WriteMatplotlib(ExportWriter &writer) { return MatplotlibWriter(writer).Write(); }

// Writes a Python module, separate from the style text, that defines one colormap per palette in
// COLORMAPS and registers them all on import.
std::string WriteMatplotlibColormaps(std::span<ThemePalette const> palettes) {
    std::string text = "# Colormaps written by lumstyle export: each palette of the theme, exactly.\n"
                       "import matplotlib\n"
                       "from matplotlib.colors import LinearSegmentedColormap, ListedColormap\n\n"
                       "COLORMAPS = {}\n";
    for (ThemePalette const &palette : palettes) {
        // Each name is lum_ plus the role word, such as lum_category or lum_ramp.
        std::string const name = "lum_" + std::string(PaletteRoleWord(palette.role));
        std::string colors;
        for (std::size_t i = 0; i < palette.colors.size(); ++i) {
            // Writes eight colours to a line, each quoted with a trailing comma, which Python
            // accepts. The '#' stays here, since these are Python strings rather than a style
            // file.
            colors += (i % 8 == 0 ? "\n    " : " ") + ("'" + HexColor(palette.colors[i]) + "',");
        }
        text += "\n# " + std::string(PaletteRoleWord(palette.role)) + ": " + palette.paletteId + " (" +
                palette.source + ")\n";
        // Continuous palettes, already sampled by Fill, become LinearSegmentedColormaps with N
        // equal to the number of samples. The other palettes become ListedColormaps holding
        // exactly their colours.
        if (palette.continuous)
            text += "COLORMAPS['" + name + "'] = LinearSegmentedColormap.from_list('" + name + "', [" + colors +
                    "\n], N=" + std::to_string(palette.colors.size()) + ")\n";
        else
            text += "COLORMAPS['" + name + "'] = ListedColormap([" + colors + "\n], name='" + name + "')\n";
    }
    // register() first removes any colormap of the same name, so importing the module again
    // replaces it instead of clashing. image.cmap is then pointed at lum_ramp, which needs the
    // ramp palette to be among those written.
    text += "\n\ndef register(set_default=True):\n"
            "    \"\"\"Registers every colormap; the ramp becomes the default image colormap.\"\"\"\n"
            "    for name, cmap in COLORMAPS.items():\n"
            "        if name in matplotlib.colormaps:\n"
            "            matplotlib.colormaps.unregister(name)\n"
            "        matplotlib.colormaps.register(cmap, name=name)\n"
            "    if set_default:\n"
            "        matplotlib.rcParams['image.cmap'] = 'lum_ramp'\n\n\n"
            "register()\n";
    return text;
}

} // namespace lumstylemodel::themes
