// The chart library on 100,000 points: reading the CSV, resolving the chart's
// style queries, the column operations (a colour and a size per row), the
// layout, and writing SVG and PNG, each on its own and the whole chart.
// Targets: SVG written at 500 MB/s or more; the whole chart of 1,000,000
// points to PNG within a second (BM_WholeChartToPng/1000000; BM_WritePng at
// 100,000 points shows the renderer's share).
#include <lumstylemodel/chart/Chart.h>
#include <lumstylemodel/chart/CsvReader.h>
#include <lumstylemodel/chart/MarkEncodings.h>
#include <lumstylemodel/chart/Renderers.h>

#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/SizeEncodings.h>
#include <lumstylemodel/StyleSheet.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace lumstylemodel::chart;

// Rows for every benchmark except the million-point PNG run.
constexpr std::size_t s_points = 100000;

// The rows do not depend on any seed. x = 100 sin(0.37 i) + 0.001 i, y = 50 cos(0.11 i), group
// cycles through the five names, and weight = i mod 97 (0 to 96). std::to_string writes six
// decimals, so row 0 is "0.000000,50.000000,alpha,0".
std::string MakePointsCsv(std::size_t points) {
    std::string text = "x,y,group,weight\n";
    char const *groups[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
    for (std::size_t i = 0; i < points; ++i) {
        double const t = static_cast<double>(i);
        text += std::to_string(std::sin(t * 0.37) * 100 + t * 0.001) + "," + std::to_string(std::cos(t * 0.11) * 50) +
                "," + groups[i % 5] + "," + std::to_string(i % 97) + "\n";
    }
    return text;
}

// Built once; BM_ReadCsv and Points read the same text.
std::string const &PointsCsv() {
    static std::string const s_text = MakePointsCsv(s_points);
    return s_text;
}

DataTable const &Points() {
    static DataTable const s_table = MakeDataTable(ReadCsv(PointsCsv(), "points.csv"), "points.csv");
    return s_table;
}

// The same rows, ten times as many.
constexpr std::size_t s_millionPoints = 1000000;
DataTable const &MillionPoints() {
    // Built only on first use, so only the million-point argument of BM_WholeChartToPng pays for
    // it.
    static DataTable const s_table = MakeDataTable(ReadCsv(MakePointsCsv(s_millionPoints), "points.csv"), "points.csv");
    return s_table;
}

// Maps chart properties to attribute numbers. The sheet's rules and MakeChart both use this one
// binding, so the rules and the queries agree on those numbers.
PropertyBinding const s_binding;
StyleAttribute Number(ChartProperty property) { return s_binding.Get(property); }

// A sheet of the size of the examples: a theme layer on every part and a
// workbook layer with the encodings.
RefCntPtr<StyleSheet> MakeSheet() {
    auto sheet = MakeRefCnt<StyleSheet>();
    // The theme layer is level 0 and the workbook layer level 1.
    std::size_t const theme = sheet->AddLayer(u"theme", 0);
    auto color = [&](StyleElement element, ChartProperty property, ColorObject value) {
        auto rule = MakeRefCnt<Format>(StyleContext(element), Number(property));
        rule->SetColor(value);
        sheet->AddRule(theme, rule);
    };
    auto number = [&](StyleElement element, ChartProperty property, float value) {
        auto rule = MakeRefCnt<Format>(StyleContext(element), Number(property));
        rule->SetFloat(value);
        sheet->AddRule(theme, rule);
    };
    color(StyleElementWorksheet, ChartProperty::TextColor, ColorObject(51, 51, 51));
    number(StyleElementWorksheet, ChartProperty::FontSize, 12);
    color(StyleElementView, ChartProperty::Background, ColorObject(255, 255, 255));
    number(StyleElementView, ChartProperty::Padding, 16);
    color(StyleElementPane, ChartProperty::StrokeColor, ColorObject(160, 160, 160));
    color(StyleElementGridline, ChartProperty::StrokeColor, ColorObject(230, 230, 230));
    number(StyleElementTickMark, ChartProperty::TickLength, 4);
    number(StyleElementMark, ChartProperty::MarkSize, 30);
    std::size_t const workbook = sheet->AddLayer(u"workbook", 1);
    // The two encodings key on [group] as nominal and [weight] as quantitative, the columns the
    // request sends to colour and size.
    auto palette = MakeRefCnt<PaletteColorEncoding>(
        StyleContext(StyleElementMark, FieldName(u"[group]"), s_fieldTypeNominal), Number(ChartProperty::MarkColor));
    palette->SetBasePalette(ColorPaletteID(u"lumora10_10_0"));
    sheet->AddRule(workbook, palette);
    auto sizes = MakeRefCnt<QuantitativeSizeEncoding>(
        StyleContext(StyleElementMark, FieldName(u"[weight]"), s_fieldTypeQuantitative), Number(ChartProperty::MarkSize));
    sizes->SetMinToMaxRatio(0.2);
    sheet->AddRule(workbook, sizes);
    return sheet;
}

ChartRequest PointRequest() {
    ChartRequest request;
    request.mark = MarkKind::Point;
    request.x = "x";
    request.y = "y";
    request.color = "group";
    request.size = "weight";
    return request;
}

void BM_ReadCsv(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeDataTable(ReadCsv(PointsCsv(), "points.csv"), "points.csv"));
    // Bytes are the CSV text's length for each iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PointsCsv().size()));
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);

void BM_ColumnOperations(benchmark::State &state) {
    ColorPaletteLookup const lookup(nullptr);
    DataTable const &data = Points();
    // Both encodings are built outside the loop, so only the per-row encoding is timed.
    auto ramp = MakeRefCnt<InterpolatedColorEncoding>(StyleContext(StyleElementMark), StyleAttribute(130));
    auto sizes = MakeRefCnt<QuantitativeSizeEncoding>(StyleContext(StyleElementMark), StyleAttribute(131));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodeColors({ramp.get(), nullptr, data.Find("y"), &lookup, StyleTheme1, data.rowCount, {}}));
        benchmark::DoNotOptimize(EncodeSizes({sizes.get(), nullptr, data.Find("weight"), 40, data.rowCount, {}}));
    }
    // Items are rows. Each iteration computes both a colour and a size for every row.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * data.rowCount));
}
BENCHMARK(BM_ColumnOperations)->Unit(benchmark::kMillisecond);

void BM_WholeChart(benchmark::State &state) {
    ColorPaletteLookup const lookup(nullptr);
    RefCntPtr<StyleSheet> const sheet = MakeSheet();
    ChartRequest const request = PointRequest();
    // The chart's own phase timings are summed over all iterations; perRun turns each sum into
    // milliseconds per chart.
    ChartTimings total;
    for (auto _ : state) {
        ChartResult result = MakeChart(Points(), *sheet, s_binding, lookup, request);
        total.resolution += result.timings.resolution;
        total.columns += result.timings.columns;
        total.layout += result.timings.layout;
        total.output += result.timings.output;
        benchmark::DoNotOptimize(result.svg.data());
    }
    auto const perRun = [&](std::chrono::nanoseconds part) {
        return std::chrono::duration<double, std::milli>(part).count() / static_cast<double>(state.iterations());
    };
    state.counters["resolution_ms"] = perRun(total.resolution);
    state.counters["columns_ms"] = perRun(total.columns);
    state.counters["layout_ms"] = perRun(total.layout);
    state.counters["output_ms"] = perRun(total.output);
}
BENCHMARK(BM_WholeChart)->Unit(benchmark::kMillisecond);

// The whole chart to PNG (reading the CSV aside): 100,000 or 1,000,000 points.
void BM_WholeChartToPng(benchmark::State &state) {
    ColorPaletteLookup const lookup(nullptr);
    RefCntPtr<StyleSheet> const sheet = MakeSheet();
    ChartRequest request = PointRequest();
    request.output = ChartOutput::Png;
    // Any argument other than the million-point count uses the 100,000-point table.
    DataTable const &data = state.range(0) == s_millionPoints ? MillionPoints() : Points();
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeChart(data, *sheet, s_binding, lookup, request).png.data());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * data.rowCount));
}
BENCHMARK(BM_WholeChartToPng)->Arg(s_points)->Arg(s_millionPoints)->Unit(benchmark::kMillisecond);

// The renderers alone, on the scene of the whole chart.
Scene const &PointScene() {
    // Built once and as a scene only, so BM_WriteSvg and BM_WritePng time the renderers and not
    // the style resolution or layout.
    static Scene const s_scene = [] {
        ColorPaletteLookup const lookup(nullptr);
        RefCntPtr<StyleSheet> const sheet = MakeSheet();
        ChartRequest request = PointRequest();
        request.output = ChartOutput::SceneOnly;
        return MakeChart(Points(), *sheet, s_binding, lookup, request).scene;
    }();
    return s_scene;
}

void BM_WriteSvg(benchmark::State &state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string const svg = WriteSvg(PointScene());
        // Counts the real SVG length on every iteration, so the byte rate follows the output size.
        bytes += svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteSvg)->Unit(benchmark::kMillisecond);

void BM_WritePng(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePng(PointScene()).data());
    // Items are the scene's marks, one per row.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * PointScene().marks.row.size()));
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

} // namespace
