/*
 * Builds one chart from a data table and a style sheet through a fixed pipeline. MakeChart looks
 * up the requested fields by name and checks them, then has ChartStyler resolve the chart style
 * and the mark rules. It then encodes per-row colours, sizes and bar widths, lays the scene out
 * and writes it as SVG or PNG, timing each of these four stages. Along the way it collects
 * plain-language notes where the sheet left a request unmet. HasChartRules says whether a sheet
 * holds any rule the binding knows.
 */
#include <lumstylemodel/chart/Chart.h>

#include <lumstylemodel/chart/MarkDensity.h>
#include <lumstylemodel/chart/MarkEncodings.h>
#include <lumstylemodel/chart/Renderers.h>

#include "chart/SvgWriter.h"

#include <lumstylemodel/ColumnWidthEncoding.h>
#include <lumstylemodel/Format.h>

#include <cmath>

namespace lumstylemodel::chart {

namespace {

// The rows with both coordinates, each of which a point shows.
std::size_t PositionedRows(Column const &x, Column const &y, std::size_t rowCount) {
    // A text column counts every row as present, while a numeric column counts a row only when its
    // value is not NaN; a row with a NaN x is therefore not counted.
    auto const has = [](Column const &column, std::size_t row) {
        return column.type == ColumnType::Text || !std::isnan(column.values[row]);
    };
    std::size_t count = 0;
    for (std::size_t row = 0; row < rowCount; ++row)
        count += has(x, row) && has(y, row) ? 1 : 0;
    return count;
}

Column const *FindField(DataTable const &data, std::string const &name, char const *option) {
    if (name.empty())
        return nullptr;
    if (Column const *column = data.Find(name))
        return column;
    std::string known;
    for (Column const &column : data.columns)
        known += (known.empty() ? "" : ", ") + column.name;
    throw ChartInputError("--" + std::string(option) + ": " + data.document + " has no field \"" + name +
                          "\"; its fields are " + known);
}

// With no rule the result is empty. A format rule gives one width for all bars. A
// ColumnWidthEncoding gives one width per category of a text x, in the axis's category order, or a
// single width otherwise. Any other attribute kind gives no widths.
std::vector<double> BarWidths(Attribute const *rule, Column const &x, CategoryOrder const &order) {
    if (!rule)
        return {};
    if (rule->IsFormat())
        return {static_cast<double>(rule->AsFormat()->GetFloat())};
    auto const *widths = dynamic_cast<ColumnWidthEncoding const *>(rule);
    if (!widths)
        return {};
    std::vector<std::size_t> categoryOfRow;
    std::size_t const count = x.type == ColumnType::Text ? FindCategories(x, categoryOfRow, order).size() : 1;
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(widths->GetWidthOverrideOrDefault(static_cast<unsigned>(i)));
    return out;
}

// The size and opacity the number of points chose, where no rule set them,
// in the records --explain prints.
void StateDensity(std::vector<StyleQueryRecord> &records, std::size_t points) {
    // Only records that no rule set and that belong to the "marks" part are rewritten. For 500
    // points the value reads "<n> for 500 points (chart default)".
    PointDensity const density = PointDensityOf(points);
    for (StyleQueryRecord &record : records) {
        if (record.rule || record.part != "marks")
            continue;
        double value = 0;
        if (record.property == ChartProperty::MarkOpacity)
            value = density.opacity;
        else if (record.property == ChartProperty::MarkSize)
            value = density.area;
        else
            continue;
        record.value = SvgWriter::FormatNumber(value) + " for " + std::to_string(points) + " points (chart default)";
    }
}

// Measures the wall time of the step with the monotonic steady clock, so clock adjustments do not
// skew it.
template <class Step>
std::chrono::nanoseconds Time(Step &&step) {
    auto const start = std::chrono::steady_clock::now();
    step();
    return std::chrono::steady_clock::now() - start;
}

} // namespace

ChartResult MakeChart(DataTable const &data, StyleSheet const &sheet, PropertyBinding const &binding,
                      ColorPaletteLookup const &lookup, ChartRequest const &request) {
    // FindField may throw here, before any styling work is done.
    ChartFields const fields{request.mark, FindField(data, request.x, "x"), FindField(data, request.y, "y"),
                             FindField(data, request.color, "color"), FindField(data, request.size, "size")};
    ChartInput input;
    input.mark = request.mark;
    input.x = fields.x;
    input.y = fields.y;
    input.color = fields.color;
    input.size = fields.size;
    input.rowCount = data.rowCount;
    // With no title in the request, x "region" and y "sales" give "sales by region".
    input.defaultTitle = request.y + " by " + request.x;
    CheckChartInput(input);

    ChartResult result;
    ChartStyler styler(sheet, binding, request.explain);
    ChartStyle style = MakePlainChartStyle();
    MarkRules rules;
    // The resolution timing covers both the chart style and the mark rules.
    result.timings.resolution = Time([&] {
        style = styler.ResolveStyle(fields);
        rules = styler.ResolveMarkRules(fields);
    });
    // The request's title is applied after resolution, so it wins over any title from the sheet.
    if (request.title)
        style.titleText = request.title;
    // A field asked for but not bound by any rule still takes effect through defaults, and the
    // note tells the user which default applies.
    if (fields.color && !rules.color)
        result.notes.push_back("--color " + request.color +
                               ": no rule of the sheet colours the marks by a field, so the theme's default " +
                               (fields.color->type == ColumnType::Text ? "palette" : "ramp") + " does");
    if (fields.size && !rules.size)
        result.notes.push_back("--size " + request.size +
                               ": no rule of the sheet sizes the marks by a field, so every mark has the base size");

    result.timings.columns = Time([&] {
        MarkColors colors = EncodeColors({rules.color.get(), rules.baseColor.get(), fields.color, &lookup,
                                          request.theme, data.rowCount, rules.colorOrder});
        input.colors = std::move(colors.perRow);
        input.seriesOfRow = std::move(colors.categoryOfRow);
        input.legend = std::move(colors.legend);
        // Each mark kind has its own fallback size. For points it comes from the density of rows
        // that have both coordinates.
        double fallback = s_sparsePointArea; // bars: no size
        if (request.mark == MarkKind::Line)
            fallback = s_defaultLineWidth;
        else if (request.mark == MarkKind::Point)
            fallback = PointDensityOf(PositionedRows(*fields.x, *fields.y, data.rowCount)).area;
        input.sizes = EncodeSizes(
            {rules.size.get(), rules.baseSize.get(), fields.size, fallback, data.rowCount, rules.sizeOrder});
        // Only point charts get a size legend.
        if (fields.size && request.mark == MarkKind::Point)
            input.sizeLegend = MakeSizeLegend(*fields.size, input.sizes, rules.sizeOrder);
        if (request.mark == MarkKind::Bar)
            input.barWidths = BarWidths(rules.width.get(), *fields.x, style.x.categoryOrder);
    });

    // With 12 categories and a 10-colour palette, the note says category n takes colour n mod 10.
    // A palette count of zero produces no note.
    if (input.legend.kind == Legend::Kind::Categories && input.legend.paletteColors > 0 &&
        input.legend.labels.size() > input.legend.paletteColors)
        result.notes.push_back("--color " + request.color + ": " + std::to_string(input.legend.labels.size()) +
                               " categories and " + std::to_string(input.legend.paletteColors) +
                               " colours in the palette, so the colours repeat: category n takes colour n mod " +
                               std::to_string(input.legend.paletteColors));
    result.timings.layout = Time([&] { result.scene = LayoutChart(input, style, request.dimensions); });
    result.notes.insert(result.notes.end(), result.scene.notes.begin(), result.scene.notes.end());
    // Records are read after layout. For points, the density text uses the number of marks
    // actually placed in the scene.
    result.scene.records = styler.GetRecords();
    if (request.mark == MarkKind::Point)
        StateDensity(result.scene.records, result.scene.marks.row.size());
    // The copy is made after the density rewrite, so both the scene and the result carry it.
    result.records = result.scene.records;
    // Only SVG and PNG outputs are written; any other output leaves both empty.
    result.timings.output = Time([&] {
        if (request.output == ChartOutput::Svg)
            result.svg = WriteSvg(result.scene, request.svg);
        else if (request.output == ChartOutput::Png)
            result.png = WritePng(result.scene, {request.pngScale});
    });
    return result;
}

// Returns at the first rule, in any layer, whose attribute the binding finds.
bool HasChartRules(StyleSheet const &sheet, PropertyBinding const &binding) {
    for (std::size_t layer = 0; layer < sheet.GetLayerCount(); ++layer) {
        for (RefCntPtr<Attribute const> const &rule : sheet.GetRules(layer)) {
            if (binding.Find(rule->GetAttr()))
                return true;
        }
    }
    return false;
}

} // namespace lumstylemodel::chart
