// Feeds arbitrary bytes to the column operations of the scales: a palette,
// float and double positions, a quantitative colour and size encoding with
// any fixed bounds, and a dictionary-coded column with codes in and out of
// range. None may crash or read out of bounds, and every column must equal its
// single-value form element by element.
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/foundation/Errors.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace lumstylemodel::scales;

// Reads values of any trivially copyable type from the input, zeros past its end.
class Reader {
public:
    Reader(std::uint8_t const *data, std::size_t size) : m_data(data), m_size(size) {}

    // Copies up to sizeof(T) bytes in native byte order. Near the end the remaining bytes stay
    // zero, e.g. with two bytes left a uint32_t gets only two of its bytes filled.
    template <class T>
    T Take() {
        T value{};
        std::size_t const n = std::min(sizeof(T), m_size - m_offset);
        std::memcpy(&value, m_data + m_offset, n);
        m_offset += n;
        return value;
    }
    std::size_t Left() const { return m_size - m_offset; }

private:
    std::uint8_t const *m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// NaN and infinities more often than random bits would give them.
double Number(Reader &in) {
    // One time in eight each for NaN, +inf and -inf. One in eight gives a multiple of 1/16 between
    // -8 and 7.9375. Half the time it is any double bit pattern, which may itself be NaN or
    // infinite.
    switch (in.Take<std::uint8_t>() % 8) {
    case 0: return std::nan("");
    case 1: return HUGE_VAL;
    case 2: return -HUGE_VAL;
    case 3: return static_cast<double>(in.Take<std::int8_t>()) / 16.0;
    default: return in.Take<double>();
    }
}

// Compares the float, double and packed column forms with GetColorNormalized, one value at a time.
void ColourRamp(LumoraColorPalette const &palette, std::vector<double> const &values) {
    std::vector<float> const floats(values.begin(), values.end());
    std::vector<ColorObject> colors(values.size());
    ColorsAtPositions(palette, floats, colors);
    for (std::size_t i = 0; i < floats.size(); ++i)
        Check(colors[i] == palette.GetColorNormalized(floats[i]));
    // Overwrites colors with the double results before the packed check, which compares against
    // them.
    ColorsAtPositions(palette, values, colors);
    std::vector<std::uint32_t> packed(values.size());
    PackedColorsAtPositions(palette, values, packed);
    for (std::size_t i = 0; i < values.size(); ++i) {
        Check(colors[i] == palette.GetColorNormalized(values[i]));
        Check(packed[i] == colors[i].PackedRGBA());
    }
}

void Quantitative(Reader &in, LumoraColorPalette const &palette, std::vector<double> const &values) {
    auto colorEncoding = MakeRefCnt<InterpolatedColorEncoding>(StyleContext(StyleElement(11)), StyleAttribute(4));
    auto sizeEncoding = MakeRefCnt<QuantitativeSizeEncoding>(StyleContext(StyleElement(11)), StyleAttribute(7));
    // Each bit enables one setting: 1, 2 and 4 for fixed colour bounds and centre, 8 and 16 for
    // symmetry and reversal, 32 and 64 for fixed size bounds, and 128 for starting from zero.
    std::uint8_t const flags = in.Take<std::uint8_t>();
    if (flags & 1)
        colorEncoding->SetFixedMin(DataValue::MakeReal(Number(in)));
    if (flags & 2)
        colorEncoding->SetFixedMax(DataValue::MakeReal(Number(in)));
    if (flags & 4)
        colorEncoding->SetFixedCenter(DataValue::MakeReal(Number(in)));
    colorEncoding->SetCenterSymmetric(flags & 8);
    colorEncoding->SetReversed(flags & 16);
    // A signed byte, so zero and negative step counts reach the encoding.
    colorEncoding->SetNumSteps(in.Take<std::int8_t>());
    if (flags & 32)
        sizeEncoding->SetFixedMin(DataValue::MakeReal(Number(in)));
    if (flags & 64)
        sizeEncoding->SetFixedMax(DataValue::MakeReal(Number(in)));
    sizeEncoding->SetFromZero(flags & 128);
    sizeEncoding->SetMinToMaxRatio(Number(in));

    Extent const extent = FiniteExtent(values);
    // A colour the check can recognise: NaN inputs must produce exactly this.
    ColorObject const missing = ColorObject::FromRGBA(1, 2, 3, 4);
    try {
        // Construction may throw LogicException for the chosen bounds; the element checks run only
        // when it succeeds.
        QuantitativeColorScale const scale(*colorEncoding, extent);
        std::vector<ColorObject> colors(values.size());
        scale.Apply(palette, values, colors, missing);
        for (std::size_t i = 0; i < values.size(); ++i)
            Check(colors[i] ==
                  (std::isnan(values[i]) ? missing : palette.GetColorNormalized(scale.PositionOf(values[i]))));
    } catch (LogicException const &) {
        // Fixed bounds that are not finite, or a minimum above the maximum.
    }
    try {
        QuantitativeSizeScale const scale(*sizeEncoding, extent);
        std::vector<float> areas(values.size());
        // -1 marks NaN inputs. A non-NaN value may still yield a NaN area, so two NaNs count as
        // equal.
        scale.Apply(values, areas, -1.f);
        for (std::size_t i = 0; i < values.size(); ++i) {
            float const expected = std::isnan(values[i]) ? -1.f : scale.AreaOf(values[i]);
            Check(areas[i] == expected || (std::isnan(areas[i]) && std::isnan(expected)));
        }
    } catch (LogicException const &) {
    }
}

void Categorical(Reader &in) {
    // Zero to 39 table entries, each any 32-bit value.
    std::vector<std::uint32_t> table(in.Take<std::uint8_t>() % 40);
    for (auto &word : table)
        word = in.Take<std::uint32_t>();
    // Two input bytes per code, and at most 300 codes.
    std::vector<std::int32_t> codes(std::min<std::size_t>(in.Left() / 2, 300));
    for (auto &code : codes)
        code = in.Take<std::int16_t>() % 64 - 8;
    std::vector<std::uint32_t> out(codes.size());
    // Codes outside the table must yield the given fallback value.
    GatherByCode<std::uint32_t>(table, codes, out, 0xDEADBEEFu);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        bool const valid = codes[i] >= 0 && static_cast<std::size_t>(codes[i]) < table.size();
        Check(out[i] == (valid ? table[static_cast<std::size_t>(codes[i])] : 0xDEADBEEFu));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    Reader in(data, size);
    LumoraColorPalette palette;
    // Up to 69 colours; zero leaves the palette empty.
    int const colorCount = in.Take<std::uint8_t>() % 70;
    for (int i = 0; i < colorCount; ++i)
        palette.AddColor(ColorObject::FromRGBA(in.Take<std::uint8_t>(), in.Take<std::uint8_t>(),
                                               in.Take<std::uint8_t>(), in.Take<std::uint8_t>()));
    // Up to 79 values; each later part then reads on from where the previous one stopped.
    std::vector<double> values(in.Take<std::uint8_t>() % 80);
    for (auto &value : values)
        value = Number(in);
    ColourRamp(palette, values);
    Quantitative(in, palette, values);
    Categorical(in);
    return 0;
}
