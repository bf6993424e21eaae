/*
 * Implements the palette value: an ordered list of colours with an identifier, an optional
 * looked-up name, a type and flag bits. Colours are read by index, or by a position in [0, 1] that
 * blends neighbouring colours. An index or position that finds no colour gives a preference colour
 * rather than failing. Two free helpers make colours: InterpolateChannels blends two colours per
 * RGB channel, and GenerateIntermediatePaletteColors appends evenly spaced HSV steps between two
 * colours.
 */
#include <lumstylemodel/ColorPalette.h>

#include "core/PaletteInterpolation.h"

#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Preferences.h>

#include <algorithm>
#include <utility>

LumoraColorPalette::LumoraColorPalette() { Reset(); }

LumoraColorPalette::LumoraColorPalette(ColorPaletteID const &id, ColorPaletteType type, CoreData::StringId nameId,
                                       int flags)
    : m_id(id), m_nameId(nameId), m_type(type), m_flags(flags) {}

ColorObject LumoraColorPalette::MissingColor() const {
    static TString const key(u"color.black.background");
    // The fallback is read from the preferences on every call; only the key is built once.
    return iprefs().GetColorPreference(key);
}

ColorObject LumoraColorPalette::GetColor(int index) const {
    // Negative indices count as 0, so -1 gives the first colour. On an empty palette every index
    // gives MissingColor.
    std::size_t const position = index < 0 ? 0u : static_cast<std::size_t>(index);
    if (position >= m_colors.size())
        return MissingColor();
    return m_colors[position];
}

ColorObject LumoraColorPalette::GetColorNormalized(double t) const {
    // Written so that NaN fails the comparison and reads as 0.
    double const clamped = std::min(t > 0.0 ? t : 0.0, 1.0);
    int const n = GetNumColors();
    if (n < 2)
        return n == 1 ? m_colors.front() : MissingColor();

    // x runs from 0 to n - 1. With 5 colours and t = 0.6, x = 2.4, so segment 2 with fraction 0.4.
    // Capping at n - 2 makes t = 1 use segment 3 with fraction 1 instead of a segment past the
    // end.
    double const x = static_cast<double>(n - 1) * clamped;
    int const segment = std::min(static_cast<int>(x), n - 2);
    // x - segment is exact and lies in [0, 1], so it needs no further limits.
    return lumstylemodel::detail::InterpolateChannelsFast(&m_colors[static_cast<std::size_t>(segment)],
                                                          static_cast<float>(x - segment));
}

ColorObject lumstylemodel::detail::InterpolateChannels(ColorObject const &a, ColorObject const &b, float fraction) {
    auto const channel = [fraction](int from, int to) {
        // Each channel is blended linearly and clamped to [0, 255], so fractions outside [0, 1]
        // saturate. Halfway from 0 to 255 gives 127.5, passed on as 0.5.
        float const value = std::min(static_cast<float>(to - from) * fraction + static_cast<float>(from), 255.f);
        return static_cast<double>(value > 0.f ? value : 0.f);
    };
    double const red = channel(a.Red(), b.Red());
    double const green = channel(a.Green(), b.Green());
    double const blue = channel(a.Blue(), b.Blue());
    return ColorObject(static_cast<float>(red / 255.0), static_cast<float>(green / 255.0),
                       static_cast<float>(blue / 255.0), ColorObject::RGB);
}

TString LumoraColorPalette::GetPaletteName() const {
    // Falls back to the identifier text when there is no name id, or when its lookup gives an
    // empty string.
    if (m_nameId == CoreData::StringIdNone)
        return m_id.AsString();
    TString name = CoreData::LookupTStrExported(m_nameId);
    if (name.IsEmpty())
        return m_id.AsString();
    return name;
}

void LumoraColorPalette::SetColors(std::vector<ColorObject> const &colors) {
    if (&colors != &m_colors)
        m_colors = colors;
}

void LumoraColorPalette::SetColors(std::vector<ColorObject> &&colors) {
    if (&colors == &m_colors)
        return;
    m_colors = std::move(colors);
    // The source is cleared so that the caller is surely left with an empty list.
    colors.clear();
}

void LumoraColorPalette::Reset() {
    m_id.Clear();
    m_nameId = CoreData::StringIdNone;
    m_colors.clear();
    m_type = ColorPaletteTypeRegular;
    m_flags = 0;
}

bool operator==(LumoraColorPalette const &a, LumoraColorPalette const &b) {
    // Names are compared as looked-up text, so different name ids with equal text still compare
    // equal.
    return a.GetType() == b.GetType() && a.GetFlags() == b.GetFlags() && a.GetPaletteId() == b.GetPaletteId() &&
           a.GetPaletteName() == b.GetPaletteName() && a.GetColors() == b.GetColors();
}

bool operator!=(LumoraColorPalette const &a, LumoraColorPalette const &b) { return !(a == b); }

// True when all three channels are equal, black and white included.
bool IsGrayColor(ColorObject const &color) { return color.Red() == color.Blue() && color.Red() == color.Green(); }

void GenerateIntermediatePaletteColors(LumoraColorPalette *palette, ColorObject const &from, ColorObject const &to,
                                       int steps) {
    // Checked before the null and non-positive cases, so too many steps throws even for a null
    // palette.
    if (steps > MaxIntermediatePaletteSteps)
        ThrowLogicException("main/core/ColorPalette", 80,
                            "GenerateIntermediatePaletteColors: steps exceeds MaxIntermediatePaletteSteps (65536)",
                            LumoraError::MakeError(0x4A93C6E5, u"LogicException_LogicAssert_0x4A93C6E5"));
    if (palette == nullptr || steps <= 0)
        return;
    float hueA = 0.f, saturationA = 0.f, valueA = 0.f;
    float hueB = 0.f, saturationB = 0.f, valueB = 0.f;
    from.GetHSV(hueA, saturationA, valueA);
    to.GetHSV(hueB, saturationB, valueB);

    // A grey has no hue of its own: borrow the other end's so the ramp does
    // not sweep through unrelated hues on its way out of grey.
    bool const fromGray = IsGrayColor(from);
    bool const toGray = IsGrayColor(to);
    // Only a grey against a non-grey borrows a hue; two greys keep their own hues.
    if (fromGray && !toGray)
        hueA = hueB;
    else if (toGray && !fromGray)
        hueB = hueA;

    // Only inner colours are added, never the two ends. Steps 3 divides the span by 4 and adds the
    // colours at one, two and three quarters.
    float const divisor = static_cast<float>(steps + 1);
    float const hueStep = (hueB - hueA) / divisor;
    float const saturationStep = (saturationB - saturationA) / divisor;
    float const valueStep = (valueB - valueA) / divisor;
    // Each HSV component steps linearly between the two GetHSV values, and the colours are
    // appended after whatever the palette already holds.
    for (int k = 1; k <= steps; ++k) {
        float const kf = static_cast<float>(k);
        palette->AddColor(ColorObject(kf * hueStep + hueA, kf * saturationStep + saturationA, kf * valueStep + valueA,
                                      ColorObject::HSV));
    }
}
