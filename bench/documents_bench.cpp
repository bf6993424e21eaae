// Reading and writing style sheet documents: a 20,000-rule sheet as a chart
// application keeps it (formats for colours, sizes, strokes and words; colour,
// shape, size and axis encodings keyed by field values), read into rules and
// into a StyleSheet, and written back. Bytes per second count the document's
// text. Target: reading at least 50 MB/s, writing at least as fast.
//
//   cmake --preset release && cmake --build build/release --target documents_bench
//   build/release/bench/documents_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   build/release/bench/documents_bench --write_document=sheet.json   (the text, for the peers)
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string_view>

namespace {

using namespace lumstylemodel::io;

constexpr int s_ruleCount = 20000;

StyleSheetDocument MakeChartSheet() {
    std::mt19937 random(2024);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    StyleSheetDocument sheet;
    char const *names[] = {"color", "size", "shape", "stroke-width", "stroke-color", "font-size", "opacity",
                           "show-labels", "axis-scale", "column-width"};
    for (int i = 0; i < 10; ++i)
        sheet.properties.Add(names[i], StyleAttribute(4 + i));
    sheet.properties.Add("stroke-pattern", StyleAttribute(32), "line-pattern");
    sheet.properties.Add("font-weight", StyleAttribute(41), "font-weight");

    StyleElement const elements[] = {StyleElementMark, StyleElementPane,   StyleElementAxis, StyleElementView,
                                     StyleElementLegend, StyleElementGridline, StyleElementMarkLabel};
    char16_t const *fields[] = {u"[Region]", u"[Category]", u"[Sales]", u"[Profit]", u"[Order Date]", u"[Segment]"};
    char16_t const *regions[] = {u"Central", u"East", u"South", u"West", u"North", u"Overseas", u"Online", u"Other"};
    char16_t const *shapes[] = {u"circle", u"square", u"triangle", u"diamond", u"cross"};
    char16_t const *patterns[] = {u"solid", u"dashed", u"dotted"};

    for (int layerIndex = 0; layerIndex < 4; ++layerIndex) {
        StyleLayerDocument &layer = sheet.layers.emplace_back();
        layer.name = TString(u"layer ") + TString::number(layerIndex);
        layer.stylesLevel = layerIndex;
        for (int i = 0; i < s_ruleCount / 4; ++i) {
            StyleContext selector(elements[pick(7)]);
            if (pick(3) != 0)
                selector.SetFieldNames({FieldName(fields[pick(6)])});
            if (pick(10) == 0)
                selector.SetClass(u"highlighted");
            int const kind = pick(100);
            RefCntPtr<Attribute> rule;
            if (kind < 65) {
                int const value = pick(7);
                StyleAttribute const property = StyleAttribute(value == 5 ? 32 : value == 6 ? 41 : 4 + pick(10));
                auto format = MakeRefCnt<Format>(selector, property);
                switch (value) {
                case 0: format->SetColor(ColorObject(pick(256), pick(256), pick(256))); break;
                case 1: format->SetInt(pick(40)); break;
                case 2: format->SetFloat(static_cast<float>(pick(1000)) / 8.0f); break;
                case 3: format->SetBool(pick(2) == 0); break;
                case 4: format->SetString(u"Sales by region"); break;
                case 5: format->SetString(patterns[pick(3)]); break;
                default: format->SetString(pick(2) == 0 ? u"bold" : u"normal"); break;
                }
                rule = format;
            } else if (kind < 80) {
                auto colors = MakeRefCnt<PaletteColorEncoding>(selector, StyleAttribute(4));
                colors->SetBasePalette(ColorPaletteID(u"lumora10_10_0"));
                for (int k = 0, n = 3 + pick(6); k < n; ++k)
                    colors->GetMapping().emplace(MultiBucket{DataValue(Collation(u"en_US"), regions[k])},
                                                 ColorObject(pick(256), pick(256), pick(256)));
                rule = colors;
            } else if (kind < 87) {
                auto ramp = MakeRefCnt<InterpolatedColorEncoding>(selector, StyleAttribute(4));
                ramp->SetPaletteId(ColorPaletteID(u"blue_10_0"));
                ramp->SetFixedMin(DataValue::MakeReal(-static_cast<double>(pick(100))));
                ramp->SetFixedMax(DataValue::MakeReal(static_cast<double>(pick(1000)) / 3.0));
                rule = ramp;
            } else if (kind < 92) {
                auto sizes = MakeRefCnt<QuantitativeSizeEncoding>(selector, StyleAttribute(5));
                sizes->SetMinToMaxRatio(0.05 * (1 + pick(10)));
                sizes->SetFromZero(true);
                rule = sizes;
            } else if (kind < 96) {
                auto axis = MakeRefCnt<AxisTickMarkSpaceEncoding_OrSomething>(selector, StyleAttribute(12));
                axis->SetFixedRange({DataValue::MakeInt(0), DataValue::MakeInt(1000 * pick(100))});
                axis->SetMajorSpacing(DataValue::MakeInt(50000));
                rule = axis;
            } else {
                auto shape = MakeRefCnt<ShapeEncoding>(selector, StyleAttribute(6));
                for (int k = 0; k < 4; ++k)
                    shape->GetMapping().emplace(MultiBucket{DataValue(Collation(u"en_US"), regions[k])},
                                                TString(shapes[pick(5)]));
                shape->SetCustomized(true);
                rule = shape;
            }
            rule->SetImportant(pick(50) == 0);
            layer.rules.push_back(rule);
        }
    }
    return sheet;
}

StyleSheetDocument const &Sheet() {
    static StyleSheetDocument const s_sheet = MakeChartSheet();
    return s_sheet;
}

std::string const &Text() {
    static std::string const s_text = WriteStyleSheetDocument(Sheet());
    return s_text;
}

// Freeing what the previous iteration read is left out of the timing: it is
// the caller's cost, paid whenever the caller drops the rules.
void BM_ReadStyleSheetDocument(benchmark::State &state) {
    std::string const &text = Text();
    for (auto _ : state) {
        StyleSheetDocument document = ReadStyleSheetDocument(text, "bench.json");
        benchmark::DoNotOptimize(document);
        state.PauseTiming();
        document = StyleSheetDocument();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["rules"] = s_ruleCount;
    state.counters["document_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadStyleSheetDocument)->Unit(benchmark::kMillisecond);

// The same with freeing the rules inside the timing, for comparison.
void BM_ReadAndFreeStyleSheetDocument(benchmark::State &state) {
    std::string const &text = Text();
    for (auto _ : state) {
        StyleSheetDocument document = ReadStyleSheetDocument(text, "bench.json");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadAndFreeStyleSheetDocument)->Unit(benchmark::kMillisecond);

void BM_LoadStyleSheet(benchmark::State &state) {
    std::string const &text = Text();
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    for (auto _ : state) {
        StyleSheetLoadReport report = LoadStyleSheet(*sheet, text, "bench.json");
        benchmark::DoNotOptimize(report);
        state.PauseTiming();
        sheet->Clear();
        report = StyleSheetLoadReport();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadStyleSheet)->Unit(benchmark::kMillisecond);

void BM_WriteStyleSheetDocument(benchmark::State &state) {
    StyleSheetDocument const &sheet = Sheet();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = WriteStyleSheetDocument(sheet);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteStyleSheetDocument)->Unit(benchmark::kMillisecond);

void BM_SaveStyleSheet(benchmark::State &state) {
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    StyleSheetLoadReport const report = LoadStyleSheet(*sheet, Text(), "bench.json");
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = SaveStyleSheet(*sheet, {.properties = &report.properties});
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveStyleSheet)->Unit(benchmark::kMillisecond);

} // namespace

// --write_document=PATH writes the benchmark's document and stops, so that
// bench/compare_documents.sh times its peers on the very same text.
int main(int argc, char **argv) {
    constexpr std::string_view option = "--write_document=";
    for (int i = 1; i < argc; ++i) {
        std::string_view const argument = argv[i];
        if (argument.substr(0, option.size()) == option) {
            std::ofstream file(std::string(argument.substr(option.size())), std::ios::binary);
            file << Text();
            if (!file) {
                std::cerr << "documents_bench: cannot write " << argument.substr(option.size()) << '\n';
                return 2;
            }
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
