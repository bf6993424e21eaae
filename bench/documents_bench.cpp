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

#include "ChartStyleSheet.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string_view>

namespace {

using namespace lumstylemodel::io;

using benchsheets::MakeChartSheet;
constexpr int s_ruleCount = benchsheets::s_chartSheetRules;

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
