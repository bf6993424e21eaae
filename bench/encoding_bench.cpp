// Map-encoding lookups in the steady state (collation unchanged), side by side
// with bare std::unordered_map and boost::unordered_flat_map lookups of the
// same keys (hashed and compared as the encoding does).
#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/foundation/Log.h>
#include <lumstylemodel/foundation/Memory.h>

#include <benchmark/benchmark.h>
#include <boost/unordered/unordered_flat_map.hpp>

#include <unordered_map>
#include <vector>

namespace {

// Each benchmark builds this many keys and map entries, and each lookup loop cycles through all of
// them, so every key is looked up once per 10,000 iterations.
constexpr int s_entryCount = 10000;

// Each key pairs a collation-tagged "Region i" string value with the integer i, so all keys are
// distinct and share one collation; passing a second collation yields keys that differ only in
// that.
std::vector<MultiBucket> MakeKeys(char16_t const *collation) {
    std::vector<MultiBucket> keys;
    keys.reserve(s_entryCount);
    for (int i = 0; i < s_entryCount; ++i)
        keys.push_back(MultiBucket{DataValue(Collation(TString(collation)), u"Region " + TString::number(i)),
                                   DataValue::MakeInt(i)});
    return keys;
}

// Spreads i over red and green, e.g. i = 300 gives (44, 1, 128); colours repeat only after 65,536,
// so each of the 10,000 entries gets its own.
ColorObject ColorOf(int i) { return ColorObject(i % 256, (i / 256) % 256, 128); }

// Divides the allocations made since `before` by the iteration count, giving average allocations
// per lookup.
void ReportAllocations(benchmark::State &state, std::uint64_t before) {
    state.counters["allocs/op"] =
        static_cast<double>(TGetAllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_BareUnorderedMapLookup(benchmark::State &state) {
    std::vector<MultiBucket> const keys = MakeKeys(u"en_US");
    std::unordered_map<MultiBucket, ColorObject> map;
    for (int i = 0; i < s_entryCount; ++i)
        map.emplace(keys[i], ColorOf(i));
    std::size_t next = 0;
    // Taken after the map is filled, so building it stays out of the allocation figure.
    std::uint64_t const before = TGetAllocationCount();
    for (auto _ : state) {
        auto const found = map.find(keys[next]);
        ColorObject color = found == map.end() ? ColorObject() : found->second;
        benchmark::DoNotOptimize(color);
        // Wraps without a modulo: next = 9,999 goes back to 0.
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_BareUnorderedMapLookup);

void BM_BareFlatMapLookup(benchmark::State &state) {
    std::vector<MultiBucket> const keys = MakeKeys(u"en_US");
    // Passing std::hash makes the flat map hash keys exactly as the std::unordered_map above does,
    // instead of with boost::hash.
    boost::unordered_flat_map<MultiBucket, ColorObject, std::hash<MultiBucket>> map;
    for (int i = 0; i < s_entryCount; ++i)
        map.emplace(keys[i], ColorOf(i));
    std::size_t next = 0;
    std::uint64_t const before = TGetAllocationCount();
    for (auto _ : state) {
        auto const found = map.find(keys[next]);
        ColorObject color = found == map.end() ? ColorObject() : found->second;
        benchmark::DoNotOptimize(color);
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_BareFlatMapLookup);

void BM_PaletteColorGetMapEntry(benchmark::State &state) {
    std::vector<MultiBucket> const keys = MakeKeys(u"en_US");
    auto const encoding = MakeRefCnt<PaletteColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    for (int i = 0; i < s_entryCount; ++i)
        encoding->SetMapEntry(keys[i], ColorOf(i), true);
    // Lookups go through a const reference here, unlike the re-key benchmark, which calls through
    // the non-const pointer.
    PaletteColorEncoding const &lookup = *encoding;
    std::size_t next = 0;
    std::uint64_t const before = TGetAllocationCount();
    for (auto _ : state) {
        ColorObject color = lookup.GetMapEntry(keys[next]);
        benchmark::DoNotOptimize(color);
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PaletteColorGetMapEntry);

// The rare case: every lookup switches the collation and re-keys all entries.
void BM_PaletteColorRekey(benchmark::State &state) {
    std::vector<MultiBucket> const keys = MakeKeys(u"en_US");
    // A de_DE key and an en_US key, so each query's collation differs from the one before it.
    MultiBucket const queries[] = {MakeKeys(u"de_DE")[0], keys[0]};
    auto const encoding = MakeRefCnt<PaletteColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    for (int i = 0; i < s_entryCount; ++i)
        encoding->SetMapEntry(keys[i], ColorOf(i), true);
    // A no-op sink swallows any log messages during the loop; the previous sink is restored
    // afterwards.
    TLog::LogSink const previous = TLog::SetLogSink([](TLog::Severity const &, TString const &) {});
    std::size_t next = 0;
    for (auto _ : state) {
        ColorObject color = encoding->GetMapEntry(queries[next]);
        benchmark::DoNotOptimize(color);
        // Alternates 0, 1, 0, 1 between the two queries.
        next ^= 1;
    }
    TLog::SetLogSink(previous);
}
BENCHMARK(BM_PaletteColorRekey)->Unit(benchmark::kMillisecond);

} // namespace
