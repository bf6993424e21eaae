// Palette positions and intermediate colours with any input, NaN, infinities
// and extremes included: reads at a position stay between the neighbouring
// colours and never raise; intermediate colours append exactly the count
// asked for, or raise before any work past the documented limit.
#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/foundation/Errors.h>

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// NaN, both infinities, the smallest denormal, the double just below 1, any double, or a
// probability in [0, 1].
double PickPosition(FuzzedDataProvider &input) {
    switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return std::numeric_limits<double>::denorm_min();
    case 4: return std::nextafter(1.0, 0.0);
    case 5: return input.ConsumeFloatingPoint<double>();
    default: return input.ConsumeProbability<double>();
    }
}

// Either an 8-bit RGBA colour, or three floats of any value, NaN and infinities included, read as
// HSV or RGB.
ColorObject PickColor(FuzzedDataProvider &input) {
    if (input.ConsumeBool())
        return ColorObject::FromRGBA(input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>(),
                                     input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>());
    auto const channel = [&input] {
        return input.ConsumeBool() ? input.ConsumeFloatingPoint<float>() : input.ConsumeProbability<float>();
    };
    float const x = channel(), y = channel(), z = channel();
    return ColorObject(x, y, z, input.ConsumeBool() ? ColorObject::HSV : ColorObject::RGB);
}

// Allows one unit of rounding on each side. Example: between 10 and 20, any of 9 to 21 passes.
bool Between(int value, int a, int b) { return value >= std::min(a, b) - 1 && value <= std::max(a, b) + 1; }

void CheckPosition(LumoraColorPalette const &palette, double t) {
    ColorObject const color = palette.GetColorNormalized(t);
    std::vector<ColorObject> const &colors = palette.GetColors();
    int const n = palette.GetNumColors();
    if (n == 0)
        return; // the preference colour
    if (n == 1) {
        // The one colour as it is, alpha included.
        FUZZ_CHECK(color == colors.front());
        return;
    }
    // With two or more colours, a read is always opaque, whatever the stored alphas.
    FUZZ_CHECK(color.Alpha() == 255);
    // NaN reads as position 0, and out-of-range positions read as the nearer end.
    double const clamped = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    if (clamped == 0.0 || clamped == 1.0) {
        ColorObject const end = clamped == 1.0 ? colors.back() : colors.front();
        FUZZ_CHECK(color.Red() == end.Red() && color.Green() == end.Green() && color.Blue() == end.Blue());
        return;
    }
    double const x = static_cast<double>(n - 1) * clamped;
    // Example: with four colours and t = 0.5, x = 1.5 and the colour lies between colors[1] and
    // colors[2]. With t just below 1, 3 * t can round to 3.0, and the min keeps the segment at 2.
    int const segment = std::min(static_cast<int>(x), n - 2);
    ColorObject const &a = colors[static_cast<std::size_t>(segment)];
    ColorObject const &b = colors[static_cast<std::size_t>(segment) + 1];
    FUZZ_CHECK(Between(color.Red(), a.Red(), b.Red()));
    FUZZ_CHECK(Between(color.Green(), a.Green(), b.Green()));
    FUZZ_CHECK(Between(color.Blue(), a.Blue(), b.Blue()));
}

// The int extremes, just past the limit, any int, or small counts with negatives, which most draws
// give.
int PickSteps(FuzzedDataProvider &input) {
    switch (input.ConsumeIntegralInRange(0, 9)) {
    case 0: return INT_MAX;
    case 1: return INT_MIN;
    case 2: return MaxIntermediatePaletteSteps + input.ConsumeIntegralInRange(1, 1000);
    case 3: return input.ConsumeIntegral<int>();
    default: return input.ConsumeIntegralInRange(-3, 40);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    LumoraColorPalette palette(ColorPaletteID(u"fuzz"), ColorPaletteTypeOrderedSequential, CoreData::StringIdNone);
    // Zero to six colours, so empty, one-colour and many-colour palettes are all read.
    for (int i = input.ConsumeIntegralInRange(0, 6); i > 0; --i)
        palette.AddColor(PickColor(input));

    while (input.remaining_bytes() > 0) {
        if (input.ConsumeBool()) {
            CheckPosition(palette, PickPosition(input));
            continue;
        }
        ColorObject const from = PickColor(input);
        ColorObject const to = PickColor(input);
        int const steps = PickSteps(input);
        std::vector<ColorObject> const before = palette.GetColors();
        try {
            GenerateIntermediatePaletteColors(&palette, from, to, steps);
            // Success is allowed only within the limit.
            FUZZ_CHECK(steps <= MaxIntermediatePaletteSteps);
        } catch (LogicException const &) {
            FUZZ_CHECK(steps > MaxIntermediatePaletteSteps);
            FUZZ_CHECK(palette.GetColors() == before);
            continue;
        }
        // A negative count appends nothing.
        std::size_t const added = static_cast<std::size_t>(std::max(steps, 0));
        FUZZ_CHECK(palette.GetColors().size() == before.size() + added);
        // The colours already there stay first, in their order.
        FUZZ_CHECK(std::equal(before.begin(), before.end(), palette.GetColors().begin()));
        for (std::size_t i = before.size(); i < palette.GetColors().size(); ++i)
            FUZZ_CHECK(palette.GetColors()[i].Alpha() == 255);
        // Only the first 64 colours are kept, so reads see the palette's existing order.
        if (palette.GetNumColors() > 64) {
            // Keep later reads cheap.
            std::vector<ColorObject> kept(palette.GetColors().begin(), palette.GetColors().begin() + 64);
            palette.SetColors(std::move(kept));
        }
    }
    return 0;
}
