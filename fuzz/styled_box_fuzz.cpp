// StyledBox under any sequence of operations against a plain model: one map
// per family from location to value, the shared value at location 0.
#include <lumstylemodel/LineStyle.h>
#include <lumstylemodel/StyledBox.h>

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace {

template <class Value>
struct Family {
    std::map<int, Value> entries;

    // An individual entry wins; any other location falls back to the shared entry at 0, and with
    // neither it gives a value-initialised Value. For example, entries {0: 5, 2: 7} give 7 at
    // location 2, and 5 at locations 3 and -1.
    Value Effective(int location) const {
        if (auto const own = entries.find(location); own != entries.end())
            return own->second;
        if (location != 0)
            if (auto const shared = entries.find(0); shared != entries.end())
                return shared->second;
        return Value();
    }
    // Only the location's own entry counts here, never the shared fallback, which is what the
    // box's Has… queries are compared against.
    bool Has(int location) const { return entries.contains(location); }
    void Set(int location, Value value) { entries[location] = value; }
    bool Reset(int location) { return entries.erase(location) != 0; }
    // Only locations 0 to 4 are cleared, so entries at 5, -1 or any other picked location survive
    // a reset-all.
    void ResetAll() {
        for (int location = 0; location <= 4; ++location)
            entries.erase(location);
    }
    // Returns whether anything changed. For a nonzero location the value is stored only when it
    // differs from the effective one, so setting side 2 to an equal shared value adds no own entry
    // and returns false.
    bool Update(int location, Value value) {
        bool const changed = !(Effective(location) == value);
        if (location != 0) {
            if (!changed)
                return false;
            Set(location, value);
            return true;
        }
        // Updating the shared value also clears sides 1 to 4, so it counts as a change whenever
        // one of them has its own entry. With shared 2 and side 1 at 3, Update(0, 2) stores 2,
        // erases side 1 and returns true. Locations outside 1 to 4 are not erased.
        bool anyIndividual = false;
        for (int each = 1; each <= 4; ++each)
            anyIndividual = anyIndividual || Has(each);
        if (!changed && !anyIndividual)
            return false;
        Set(0, value);
        for (int each = 1; each <= 4; ++each)
            Reset(each);
        return true;
    }
};

// Mirrors all the state the box is checked on: six per-location families plus the fill colour and
// three flags.
struct Model {
    Family<unsigned int> widths;
    Family<BorderStyle> styles;
    Family<ColorObject> colors;
    Family<unsigned int> radii;
    Family<int> paddings;
    Family<int> margins;
    ColorObject fill;
    bool hasFill = false, autoFill = false, inner = false;
};

// Reduces a 64-bit sum to 32 bits through unsigned int, giving two's-complement wraparound:
// 2147483647 + 1 becomes -2147483648. The sums are built in long long so the model itself never
// overflows int.
int Wrap(long long sum) { return static_cast<int>(static_cast<unsigned int>(sum)); }

int PickLocation(FuzzedDataProvider &input) {
    // About one pick in 21 is any 32-bit integer, so out-of-range side and corner values are
    // exercised; the rest fall in 0 to 5, where 5 lies just past the four sides.
    return input.ConsumeIntegralInRange(0, 20) == 0 ? input.ConsumeIntegral<std::int32_t>()
                                                     : input.ConsumeIntegralInRange(0, 5);
}

ColorObject PickColor(FuzzedDataProvider &input) {
    return ColorObject::FromRGBA(input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>(),
                                 input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>());
}

void Check(StyledBox const &box, Model const &model) {
    using Side = StyledBox::SideLocation;
    using Corner = StyledBox::CornerLocation;
    // Besides 0 to 4, the probe includes 5 and -1, which must act like any other location: their
    // own entry if set, else the shared value.
    for (int location : {0, 1, 2, 3, 4, 5, -1}) {
        auto const side = Side(location);
        FUZZ_CHECK(box.GetBorderWidth(side) == model.widths.Effective(location));
        FUZZ_CHECK(box.HasBorderWidth(side) == model.widths.Has(location));
        FUZZ_CHECK(box.GetBorderStyle(side) == model.styles.Effective(location));
        FUZZ_CHECK(box.HasBorderStyle(side) == model.styles.Has(location));
        FUZZ_CHECK(box.GetBorderColor(side) == model.colors.Effective(location));
        FUZZ_CHECK(box.HasBorderColor(side) == model.colors.Has(location));
        FUZZ_CHECK(box.GetCornerRadius(Corner(location)) == model.radii.Effective(location));
        FUZZ_CHECK(box.HasCornerRadius(Corner(location)) == model.radii.Has(location));
        FUZZ_CHECK(box.GetPadding(side) == model.paddings.Effective(location));
        FUZZ_CHECK(box.HasPadding(side) == model.paddings.Has(location));
        FUZZ_CHECK(box.GetMargin(side) == model.margins.Effective(location));
        FUZZ_CHECK(box.HasMargin(side) == model.margins.Has(location));
        // The width is cast to int before the sum, so a width above INT_MAX counts as negative.
        // Margin 1, width 4294967295 and padding 0 give inset 0.
        long long const inset = static_cast<long long>(model.margins.Effective(location)) +
                                static_cast<int>(model.widths.Effective(location)) + model.paddings.Effective(location);
        FUZZ_CHECK(box.GetContentInset(side) == Wrap(inset));
    }
    // Border widths are unsigned, so these sums wrap modulo 2^32 without Wrap; horizontal pairs
    // sides 4 and 2, vertical pairs 3 and 1.
    FUZZ_CHECK(box.GetHorizontalBorderWidth() == model.widths.Effective(4) + model.widths.Effective(2));
    FUZZ_CHECK(box.GetVerticalBorderWidth() == model.widths.Effective(3) + model.widths.Effective(1));
    FUZZ_CHECK(box.GetHorizontalMargins() ==
               Wrap(static_cast<long long>(model.margins.Effective(4)) + model.margins.Effective(2)));
    FUZZ_CHECK(box.GetVerticalPaddings() ==
               Wrap(static_cast<long long>(model.paddings.Effective(3)) + model.paddings.Effective(1)));
    FUZZ_CHECK(box.GetFillColor() == model.fill);
    FUZZ_CHECK(box.GetHasFill() == model.hasFill);
    FUZZ_CHECK(box.HasAutoFill() == model.autoFill);
    FUZZ_CHECK(box.GetInner() == model.inner);
    // A copy must compare equal in every state the sequence reaches.
    StyledBox const copy = box;
    FUZZ_CHECK(copy == box);
}

// Any other pattern value, including unnamed ones cast from input, maps to no border.
BorderStyle StyleOf(LinePattern pattern) {
    switch (pattern) {
    case LinePatternSolid: return BorderStyleSolid;
    case LinePatternDashed: return BorderStyleDashed;
    case LinePatternDotted: return BorderStyleDotted;
    default: return BorderStyleNone;
    }
}

// NaN and non-positive widths fail this test and give 0; widths of 2^32 or more clamp to the
// largest unsigned int; the rest truncate, so 2.5 becomes 2.
unsigned int WidthOf(float width) {
    if (!(width > 0.0f))
        return 0;
    if (width >= 4294967296.0f)
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(width);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    using Side = StyledBox::SideLocation;
    using Corner = StyledBox::CornerLocation;
    // The model starts with shared entries only for widths, styles and colors, so the first Check
    // requires that InvalidIntValue leaves radius, padding and margin unset at every location.
    StyledBox box(ColorObject(), BorderStyleNone, 0, ColorObject(), StyledBox::InvalidIntValue,
                  StyledBox::InvalidIntValue, static_cast<unsigned int>(StyledBox::InvalidIntValue));
    Model model;
    model.widths.Set(0, 0);
    model.styles.Set(0, BorderStyleNone);
    model.colors.Set(0, ColorObject());

    // Each round consumes a location and an operation, applies it to both box and model, then
    // checks; an empty input checks nothing.
    while (input.remaining_bytes() > 0) {
        int const location = PickLocation(input);
        switch (input.ConsumeIntegralInRange(0, 22)) {
        case 0: {
            auto const v = input.ConsumeIntegral<unsigned int>();
            box.SetBorderWidth(v, Side(location));
            model.widths.Set(location, v);
            break;
        }
        case 1: {
            auto const v = BorderStyle(input.ConsumeIntegralInRange(0, 10));
            box.SetBorderStyle(v, Side(location));
            model.styles.Set(location, v);
            break;
        }
        case 2: {
            ColorObject const v = PickColor(input);
            box.SetBorderColor(v, Side(location));
            model.colors.Set(location, v);
            break;
        }
        case 3: {
            auto const v = input.ConsumeIntegral<unsigned int>();
            box.SetCornerRadius(v, Corner(location));
            model.radii.Set(location, v);
            break;
        }
        case 4: {
            auto const v = input.ConsumeIntegral<int>();
            box.SetPadding(v, Side(location));
            model.paddings.Set(location, v);
            break;
        }
        case 5: {
            auto const v = input.ConsumeIntegral<int>();
            box.SetMargin(v, Side(location));
            model.margins.Set(location, v);
            break;
        }
        case 6: FUZZ_CHECK(box.ResetCornerRadius(Corner(location)) == model.radii.Reset(location)); break;
        case 7: FUZZ_CHECK(box.ResetPadding(Side(location)) == model.paddings.Reset(location)); break;
        case 8: FUZZ_CHECK(box.ResetMargin(Side(location)) == model.margins.Reset(location)); break;
        case 9:
            box.ResetCornerRadii();
            model.radii.ResetAll();
            break;
        case 10:
            box.ResetPaddings();
            model.paddings.ResetAll();
            break;
        case 11:
            box.ResetMargins();
            model.margins.ResetAll();
            break;
        // ResetBorders is modelled as writing width 0 at locations 0 to 4 rather than erasing, so
        // HasBorderWidth stays true there; styles, colours and widths elsewhere are kept.
        case 12:
            box.ResetBorders();
            for (int each = 0; each <= 4; ++each)
                model.widths.Set(each, 0);
            break;
        case 13: {
            // The narrow range -3 to 3 often repeats the current value, reaching the no-change
            // paths of Update.
            auto const v = input.ConsumeIntegralInRange(-3, 3);
            FUZZ_CHECK(box.UpdateMargin(Side(location), v) == model.margins.Update(location, v));
            break;
        }
        case 14: {
            auto const v = input.ConsumeIntegralInRange(-3, 3);
            FUZZ_CHECK(box.UpdatePadding(Side(location), v) == model.paddings.Update(location, v));
            break;
        }
        case 15: {
            auto const v = input.ConsumeIntegralInRange(0u, 3u);
            FUZZ_CHECK(box.UpdateCornerRadius(Corner(location), v) == model.radii.Update(location, v));
            break;
        }
        // A fill colour also turns fill on when its alpha is nonzero and off when it is zero;
        // cases 17 to 19 can override the flags later.
        case 16: {
            ColorObject const v = PickColor(input);
            box.SetFillColor(v);
            model.fill = v;
            model.hasFill = v.Alpha() != 0;
            break;
        }
        case 17:
            model.hasFill = input.ConsumeBool();
            box.SetHasFill(model.hasFill);
            break;
        case 18:
            model.autoFill = input.ConsumeBool();
            box.SetHasAutoFill(model.autoFill);
            break;
        case 19:
            model.inner = input.ConsumeBool();
            box.SetInner(model.inner);
            break;
        case 20: {
            auto const pattern = LinePattern(input.ConsumeIntegralInRange(0, 5));
            box.SetLinePattern(pattern, Side(location));
            model.styles.Set(location, StyleOf(pattern));
            break;
        }
        // Half the widths are any float, including NaN, infinities and negatives. The other half
        // run from -1 to 25 in steps of 0.5: -2 / 2 = -1 becomes 0, and 5 / 2 = 2.5 becomes 2.
        case 21: {
            LineStyle line;
            ColorObject const color = PickColor(input);
            line.SetColor(color);
            float const width = input.ConsumeBool() ? input.ConsumeFloatingPoint<float>()
                                                     : static_cast<float>(input.ConsumeIntegralInRange(-2, 50)) / 2;
            line.SetStrokeWidth(width);
            auto const pattern = LinePattern(input.ConsumeIntegralInRange(0, 3));
            line.SetLinePattern(pattern);
            box.SetLineStyle(line);
            // A line style sets only the shared colour, width and style, and individual side
            // entries keep overriding them. The model takes the width the LineStyle reports back,
            // not the raw input.
            model.colors.Set(0, color);
            model.widths.Set(0, WidthOf(line.GetStrokeWidth()));
            model.styles.Set(0, StyleOf(line.GetLinePattern()));
            LineStyle const back = box.GetLineStyle();
            FUZZ_CHECK(back.GetColor() == color);
            FUZZ_CHECK(back.GetStrokeWidth() == static_cast<float>(WidthOf(line.GetStrokeWidth())));
            break;
        }
        // A side's pattern must match its effective style when that style is solid, dashed or
        // dotted. Every other style, which case 1 produces with values up to 10, must read as no
        // pattern.
        case 22: {
            LinePattern const pattern = box.GetLinePattern(Side(location));
            BorderStyle const style = model.styles.Effective(location);
            FUZZ_CHECK((style == BorderStyleSolid || style == BorderStyleDashed || style == BorderStyleDotted)
                           ? StyleOf(pattern) == style
                           : pattern == LinePatternNone);
            break;
        }
        }
        Check(box, model);
    }
    return 0;
}
