// Column operations of the scales over a million marks (ten million for the
// categorical gather), next to the plain loops and peers that bound them.
// Items per second are marks (colours, sizes) per second; bench/compare_peers.sh
// reads them to set the time per mark against matplotlib, NumPy and d3.
//
// Positions follow the golden-ratio sequence p_i = frac(i * 0.6180339887498949),
// computed in double and rounded to float, so that the Python and Node peers
// can make the very same column.
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/Scales.h>

#include <benchmark/benchmark.h>
#include <boost/math/tools/color_maps.hpp>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace lumstylemodel::scales;

constexpr std::size_t s_marks = 1000000;
constexpr std::size_t s_categoricalMarks = 10000000;
constexpr int s_distinctKeys = 1000;

std::vector<float> const &Positions() {
    static std::vector<float> const positions = [] {
        std::vector<float> p(s_marks);
        for (std::size_t i = 0; i < s_marks; ++i) {
            double const x = static_cast<double>(i) * 0.6180339887498949;
            p[i] = static_cast<float>(x - std::floor(x));
        }
        return p;
    }();
    return positions;
}

// Data values: the positions spread over [-40, 60], with one NaN in a thousand.
std::vector<double> const &Values() {
    static std::vector<double> const values = [] {
        std::vector<double> v(s_marks);
        for (std::size_t i = 0; i < s_marks; ++i)
            v[i] = i % 1000 == 999 ? std::nan("") : -40.0 + 100.0 * Positions()[i];
        return v;
    }();
    return values;
}

ColorPaletteLookup &Lookup() {
    static ColorPaletteLookup lookup(nullptr);
    return lookup;
}

LumoraColorPalette const &Ramp23() { return *Lookup().GetPalette(ColorPaletteID(u"orange_blue_diverging_10_0"), 0); }

// 256 colours: Boost.Math's viridis table, the same colours as matplotlib's
// and d3's viridis.
LumoraColorPalette const &Viridis256() {
    static LumoraColorPalette const palette = [] {
        LumoraColorPalette p;
        for (int i = 0; i < 256; ++i) {
            auto const rgb = boost::math::tools::viridis(static_cast<float>(i) / 255.f);
            auto const bytes = boost::math::tools::to_8bit_rgba(rgb);
            p.AddColor(ColorObject(bytes[0], bytes[1], bytes[2]));
        }
        return p;
    }();
    return palette;
}

// 1,024 colours: Boost.Math's viridis sampled four times as finely, as
// matplotlib's viridis.resampled(1024) samples its own.
LumoraColorPalette const &Viridis1024() {
    static LumoraColorPalette const palette = [] {
        LumoraColorPalette p;
        for (int i = 0; i < 1024; ++i) {
            auto const rgb = boost::math::tools::viridis(static_cast<float>(i) / 1023.f);
            auto const bytes = boost::math::tools::to_8bit_rgba(rgb);
            p.AddColor(ColorObject(bytes[0], bytes[1], bytes[2]));
        }
        return p;
    }();
    return palette;
}

LumoraColorPalette const &RampOf(benchmark::State const &state) {
    switch (state.range(0)) {
    case 256:
        return Viridis256();
    case 1024:
        return Viridis1024();
    default:
        return Ramp23();
    }
}

void SetMarks(benchmark::State &state, std::size_t marks) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * marks));
}

void BM_ColorsAtPositions(benchmark::State &state) {
    LumoraColorPalette const &ramp = RampOf(state);
    std::vector<ColorObject> colors(s_marks);
    for (auto _ : state) {
        ColorsAtPositions(ramp, Positions(), colors);
        benchmark::ClobberMemory();
    }
    SetMarks(state, s_marks);
    state.SetLabel(ColumnInstructionSet());
}
BENCHMARK(BM_ColorsAtPositions)->Arg(23)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_PackedColorsAtPositions(benchmark::State &state) {
    LumoraColorPalette const &ramp = RampOf(state);
    std::vector<std::uint32_t> packed(s_marks);
    for (auto _ : state) {
        PackedColorsAtPositions(ramp, Positions(), packed);
        benchmark::ClobberMemory();
    }
    SetMarks(state, s_marks);
}
BENCHMARK(BM_PackedColorsAtPositions)->Arg(23)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The single-colour call in a loop, for scale.
void BM_GetColorNormalizedLoop(benchmark::State &state) {
    LumoraColorPalette const &ramp = RampOf(state);
    std::vector<ColorObject> colors(s_marks);
    for (auto _ : state) {
        for (std::size_t i = 0; i < s_marks; ++i)
            colors[i] = ramp.GetColorNormalized(Positions()[i]);
        benchmark::ClobberMemory();
    }
    SetMarks(state, s_marks);
}
BENCHMARK(BM_GetColorNormalizedLoop)->Arg(23)->Unit(benchmark::kMicrosecond);

// The memory limit: read a 4-byte float, write a 4-byte word, nothing else
// worth the name.
void BM_MemoryLimitLoop(benchmark::State &state) {
    std::vector<float> const &positions = Positions();
    std::vector<std::uint32_t> words(s_marks);
    for (auto _ : state) {
        for (std::size_t i = 0; i < s_marks; ++i)
            words[i] = static_cast<std::uint32_t>(positions[i] * 255.f) | 0xFF000000u;
        benchmark::ClobberMemory();
    }
    SetMarks(state, s_marks);
}
BENCHMARK(BM_MemoryLimitLoop)->Unit(benchmark::kMicrosecond);

// Boost.Math's viridis (a 256-entry table with linear interpolation) and its
// conversion to 8-bit channels, over the same positions.
void BM_BoostViridis(benchmark::State &state) {
    std::vector<float> const &positions = Positions();
    std::vector<std::array<std::uint8_t, 4>> colors(s_marks);
    for (auto _ : state) {
        for (std::size_t i = 0; i < s_marks; ++i)
            colors[i] = boost::math::tools::to_8bit_rgba(boost::math::tools::viridis(positions[i]));
        benchmark::ClobberMemory();
    }
    SetMarks(state, s_marks);
}
BENCHMARK(BM_BoostViridis)->Unit(benchmark::kMicrosecond);

RefCntPtr<InterpolatedColorEncoding> ColorEncoding(bool diverging, int steps) {
    auto encoding = MakeRefCnt<InterpolatedColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    if (diverging)
        encoding->SetFixedCenter(DataValue::MakeReal(0.0));
    encoding->SetNumSteps(steps);
    return encoding;
}

// Quantitative colour over a million doubles: the data's extent, then the colours.
void BM_QuantitativeColor(benchmark::State &state) {
    auto const encoding = ColorEncoding(state.range(0) != 0, static_cast<int>(state.range(1)));
    std::vector<ColorObject> colors(s_marks);
    for (auto _ : state) {
        QuantitativeColorScale const scale(*encoding, FiniteExtent(Values()));
        scale.Apply(Ramp23(), Values(), colors);
        benchmark::ClobberMemory();
    }
    SetMarks(state, s_marks);
}
BENCHMARK(BM_QuantitativeColor)
    ->ArgNames({"diverging", "steps"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 7})
    ->Unit(benchmark::kMicrosecond);

void BM_QuantitativeSize(benchmark::State &state) {
    auto const encoding = MakeRefCnt<QuantitativeSizeEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    encoding->SetFromZero(true);
    std::vector<float> areas(s_marks);
    for (auto _ : state) {
        QuantitativeSizeScale const scale(*encoding, FiniteExtent(Values()));
        scale.Apply(Values(), areas);
        benchmark::ClobberMemory();
    }
    SetMarks(state, s_marks);
}
BENCHMARK(BM_QuantitativeSize)->Unit(benchmark::kMicrosecond);

void BM_FiniteExtent(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(FiniteExtent(Values()));
    SetMarks(state, s_marks);
}
BENCHMARK(BM_FiniteExtent)->Unit(benchmark::kMicrosecond);

// Ten million marks coded over 1,000 distinct keys, uniformly at random.
std::vector<std::int32_t> const &Codes() {
    static std::vector<std::int32_t> const codes = [] {
        std::mt19937 random(42);
        std::uniform_int_distribution<std::int32_t> key(0, s_distinctKeys - 1);
        std::vector<std::int32_t> c(s_categoricalMarks);
        for (auto &code : c)
            code = key(random);
        return c;
    }();
    return codes;
}

std::vector<MultiBucket> const &Keys() {
    static std::vector<MultiBucket> const keys = [] {
        std::vector<MultiBucket> k;
        for (int i = 0; i < s_distinctKeys; ++i)
            k.push_back(MultiBucket{DataValue(Collation(TString(u"en_US")), u"Region " + TString::number(i))});
        return k;
    }();
    return keys;
}

RefCntPtr<PaletteColorEncoding> PaletteEncoding() {
    auto encoding = MakeRefCnt<PaletteColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    for (int i = 0; i < s_distinctKeys; i += 2) // every other key has an entry
        encoding->SetMapEntry(Keys()[static_cast<std::size_t>(i)], ColorObject(i % 256, 255 - i % 256, 128), true);
    return encoding;
}

// The hot gather: one colour per mark from the per-key colours.
void BM_CategoricalGather(benchmark::State &state) {
    auto const encoding = PaletteEncoding();
    std::vector<ColorObject> keyColors(Keys().size());
    ResolveKeyColors(*encoding, Keys(), keyColors);
    std::vector<ColorObject> colors(s_categoricalMarks);
    for (auto _ : state) {
        GatherByCode<ColorObject>(keyColors, Codes(), colors);
        benchmark::ClobberMemory();
    }
    SetMarks(state, s_categoricalMarks);
}
BENCHMARK(BM_CategoricalGather)->Unit(benchmark::kMicrosecond);

// The plain scalar loop the gather replaces, for scale.
void BM_CategoricalScalarLoop(benchmark::State &state) {
    auto const encoding = PaletteEncoding();
    std::vector<ColorObject> keyColors(Keys().size());
    ResolveKeyColors(*encoding, Keys(), keyColors);
    std::vector<ColorObject> colors(s_categoricalMarks);
    std::vector<std::int32_t> const &codes = Codes();
    for (auto _ : state) {
        for (std::size_t i = 0; i < s_categoricalMarks; ++i) {
            auto const code = static_cast<std::uint32_t>(codes[i]);
            colors[i] = code < keyColors.size() ? keyColors[code] : ColorObject();
        }
        benchmark::ClobberMemory();
    }
    SetMarks(state, s_categoricalMarks);
}
BENCHMARK(BM_CategoricalScalarLoop)->Unit(benchmark::kMicrosecond);

// The prepare step of the same column: 1,000 GetMapEntry calls.
void BM_ResolveKeyColors(benchmark::State &state) {
    auto const encoding = PaletteEncoding();
    std::vector<ColorObject> keyColors(Keys().size());
    for (auto _ : state) {
        ResolveKeyColors(*encoding, Keys(), keyColors);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Keys().size()));
}
BENCHMARK(BM_ResolveKeyColors)->Unit(benchmark::kMicrosecond);

} // namespace
