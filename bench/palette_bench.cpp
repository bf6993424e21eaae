// Palette look-ups and colour reads, next to Boost.Math's viridis colormap.
//
// The colour benchmarks read 1,000 evenly spaced positions of a 23-colour
// ramp per iteration and report items per second, so that
// bench/compare_d3.sh can set the time per colour against d3-interpolate.
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/ColorScience.h>

#include <benchmark/benchmark.h>
#include <boost/math/tools/color_maps.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int s_positions = 1000;

std::vector<double> const &Positions() {
    static std::vector<double> const positions = [] {
        std::vector<double> t;
        for (int i = 0; i < s_positions; ++i)
            t.push_back(static_cast<double>(i) / (s_positions - 1));
        return t;
    }();
    return positions;
}

ColorPaletteLookup &Lookup() {
    static ColorPaletteLookup lookup(nullptr);
    return lookup;
}

LumoraColorPalette const &Ramp23() { return *Lookup().GetPalette(ColorPaletteID(u"orange_blue_diverging_10_0"), 0); }

std::vector<ColorPaletteID> AllIds() {
    std::vector<ColorPaletteID> ids;
    for (auto const *palette : Lookup().GetLumoraPalettes())
        ids.push_back(palette->GetPaletteId());
    return ids;
}

void BM_GetPaletteHashed(benchmark::State &state) {
    auto const ids = AllIds();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Lookup().GetPalette(ids[i], 0));
        i = i + 1 == ids.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_GetPaletteHashed);

// The form the hashed look-up replaces: a walk in iteration order comparing
// identifiers until the first match (identifiers copied out beforehand, so
// only the comparisons are timed).
void BM_GetPaletteLinearWalk(benchmark::State &state) {
    auto const ids = AllIds();
    std::vector<std::pair<ColorPaletteID, LumoraColorPalette const *>> palettes;
    for (auto const *palette : Lookup().GetLumoraPalettes())
        palettes.emplace_back(palette->GetPaletteId(), palette);
    std::size_t i = 0;
    for (auto _ : state) {
        LumoraColorPalette const *found = nullptr;
        for (auto const &[id, palette] : palettes)
            if (id == ids[i]) {
                found = palette;
                break;
            }
        benchmark::DoNotOptimize(found);
        i = i + 1 == ids.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_GetPaletteLinearWalk);

// Adding N custom palettes to a fresh lookup (a palettes document of N
// palettes): each addition checks that its identifier is free, one hash probe
// each, so the time per palette stays flat as N grows. The palettes are made
// outside the timing.
void BM_AddCustomPalettes(benchmark::State &state) {
    auto const count = static_cast<std::size_t>(state.range(0));
    std::vector<TString> ids;
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(TString::FromUtf8("custom-" + std::to_string(i)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<LumoraColorPalette>> palettes;
        for (TString const &id : ids) {
            palettes.push_back(std::make_unique<LumoraColorPalette>(ColorPaletteID(id), ColorPaletteTypeRegular,
                                                                    CoreData::StringIdNone, 0));
            palettes.back()->SetColors({ColorObject(1, 2, 3), ColorObject(4, 5, 6)});
        }
        auto lookup = std::make_unique<ColorPaletteLookup>(nullptr);
        state.ResumeTiming();
        for (auto &palette : palettes)
            lookup->AddCustomColorPalette(std::move(palette));
        benchmark::DoNotOptimize(lookup.get());
        state.PauseTiming();
        lookup.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_AddCustomPalettes)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The gallery's closest pair of a custom palette of N random colours (N up
// to 100,000: a 1.1 MB palettes file). Comparing every pair took 61 s at 8,000.
void BM_FindClosestPair(benchmark::State &state) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> channel(0, 255);
    std::vector<ColorObject> colors;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        colors.emplace_back(channel(random), channel(random), channel(random));
    for (auto _ : state)
        benchmark::DoNotOptimize(lumstylemodel::FindClosestPair(colors));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindClosestPair)->Arg(1000)->Arg(8000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The sweep's worst case: distinct colours of nearly one lightness, where the
// lightness bound rules out few pairs (the time grows with the square of N).
void BM_FindClosestPairOfOneLightness(benchmark::State &state) {
    constexpr double lightness = 55;
    constexpr double halfBand = 0.5;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> channel(0, 255);
    std::vector<ColorObject> colors;
    std::vector<bool> taken(1 << 24);
    while (static_cast<std::int64_t>(colors.size()) < state.range(0)) {
        ColorObject const color(channel(random), channel(random), channel(random));
        std::size_t const rgb = std::size_t{color.Red()} << 16 | std::size_t{color.Green()} << 8 | color.Blue();
        if (taken[rgb] || std::abs(lumstylemodel::ToLab(color).L - lightness) > halfBand)
            continue;
        taken[rgb] = true;
        colors.push_back(color);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(lumstylemodel::FindClosestPair(colors));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindClosestPairOfOneLightness)->Arg(2000)->Arg(8000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_GetColorNormalized(benchmark::State &state) {
    LumoraColorPalette const &ramp = Ramp23();
    auto const &positions = Positions();
    for (auto _ : state)
        for (double t : positions)
            benchmark::DoNotOptimize(ramp.GetColorNormalized(t));
    state.SetItemsProcessed(state.iterations() * s_positions);
}
BENCHMARK(BM_GetColorNormalized);

void BM_GetColor(benchmark::State &state) {
    LumoraColorPalette const &ramp = Ramp23();
    for (auto _ : state)
        for (int i = 0; i < s_positions; ++i)
            benchmark::DoNotOptimize(ramp.GetColor(i % 23));
    state.SetItemsProcessed(state.iterations() * s_positions);
}
BENCHMARK(BM_GetColor);

// Boost.Math's viridis: a 256-entry table with linear interpolation, giving
// float channels in [0, 1].
void BM_BoostViridis(benchmark::State &state) {
    auto const &positions = Positions();
    for (auto _ : state)
        for (double t : positions)
            benchmark::DoNotOptimize(boost::math::tools::viridis(static_cast<float>(t)));
    state.SetItemsProcessed(state.iterations() * s_positions);
}
BENCHMARK(BM_BoostViridis);

// The same with Boost's conversion to 8-bit channels, the form GetColorNormalized returns.
void BM_BoostViridis8Bit(benchmark::State &state) {
    auto const &positions = Positions();
    for (auto _ : state)
        for (double t : positions)
            benchmark::DoNotOptimize(
                boost::math::tools::to_8bit_rgba(boost::math::tools::viridis(static_cast<float>(t))));
    state.SetItemsProcessed(state.iterations() * s_positions);
}
BENCHMARK(BM_BoostViridis8Bit);

} // namespace
