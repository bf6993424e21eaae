/*
 * Converts colours between float triples and 8-bit channels, and to and from hex text. The
 * constructor takes either RGB components in 0..1 or HSV (hue in degrees, saturation and value in
 * 0..1). It clamps every component and stores bytes, with alpha fixed at 255. GetHSV derives HSV
 * back from those stored bytes, so a round trip is only as exact as 8-bit rounding allows. String
 * writes "#RRGGBB", adding "AA" only when alpha is not 255. Parse accepts exactly that shape and
 * returns a default ColorObject for anything else.
 */
#include <lumstylemodel/foundation/Color.h>

#include "foundation/HexDigits.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN maps to 0 before clamping, so a bad input yields a black channel instead of undefined
// behaviour in the cast below.
float Unit(float x) { return std::isnan(x) ? 0.f : std::clamp(x, 0.f, 1.f); }

// Rounds to nearest: 0.5 * 255 = 127.5 becomes 128.
int Channel(float unit) { return static_cast<int>(std::lround(unit * 255.f)); }

} // namespace

ColorObject::ColorObject(float x, float y, float z, Type type) : m_a(255) {
    if (type == HSV) {
        // NaN and infinite hues become 0. fmod keeps the sign, so -30 stays -30 here and becomes
        // 330 on the next line.
        float h = std::isnan(x) || std::isinf(x) ? 0.f : std::fmod(x, 360.f);
        if (h < 0.f)
            h += 360.f;
        float const s = Unit(y);
        float const v = Unit(z);
        float const c = v * s;
        float const hp = h / 60.f;
        float const xx = c * (1.f - std::fabs(std::fmod(hp, 2.f) - 1.f));
        float r = 0.f, g = 0.f, b = 0.f;
        // hp lies in [0, 6), so this picks one of six 60-degree sectors. Example: h=120, s=1, v=1
        // gives c=1 and hp=2, so xx=0. Sector 2 sets g=1, b=0, and m=0, which yields bytes (0,
        // 255, 0).
        switch (static_cast<int>(hp) % 6) {
        case 0: r = c, g = xx; break;
        case 1: r = xx, g = c; break;
        case 2: g = c, b = xx; break;
        case 3: g = xx, b = c; break;
        case 4: r = xx, b = c; break;
        default: r = c, b = xx; break;
        }
        float const m = v - c;
        x = r + m;
        y = g + m;
        z = b + m;
    }
    // The RGB path and the converted HSV path both go through Unit, so out-of-range or NaN
    // components are clamped here.
    m_r = static_cast<unsigned char>(Channel(Unit(x)));
    m_g = static_cast<unsigned char>(Channel(Unit(y)));
    m_b = static_cast<unsigned char>(Channel(Unit(z)));
}

// Works from the rounded bytes. Example: (255, 128, 0) gives v=1, s=1 and delta=1; red is the
// maximum, so h = 60 * (128/255) ≈ 30.1.
void ColorObject::GetHSV(float &h, float &s, float &v) const {
    float const r = m_r / 255.f;
    float const g = m_g / 255.f;
    float const b = m_b / 255.f;
    float const maximum = std::max({r, g, b});
    float const minimum = std::min({r, g, b});
    float const delta = maximum - minimum;
    v = maximum;
    s = maximum > 0.f ? delta / maximum : 0.f;
    if (delta == 0.f) {
        h = 0.f;
        return;
    }
    // fmod keeps a negative ratio when b > g. For example, (255, 0, 128) gives about -30, which
    // the check below lifts to 330.
    if (maximum == r)
        h = 60.f * std::fmod((g - b) / delta, 6.f);
    else if (maximum == g)
        h = 60.f * ((b - r) / delta + 2.f);
    else
        h = 60.f * ((r - g) / delta + 4.f);
    if (h < 0.f)
        h += 360.f;
    // Keeps h strictly below 360, so callers always get a hue in [0, 360).
    if (h >= 360.f)
        h -= 360.f;
}

TString ColorObject::String() const {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    // Ten slots hold '#' plus at most four two-digit channels, nine characters in all.
    char16_t text[10] = {u'#'};
    int length = 1;
    auto put = [&](unsigned char value) {
        text[length++] = digits[value >> 4];
        text[length++] = digits[value & 0xF];
    };
    put(m_r);
    put(m_g);
    put(m_b);
    if (m_a != 255)
        put(m_a);
    return TString(text, length);
}

// Only lengths 7 and 9 starting with '#' are accepted; (n - 1) / 2 then gives 3 or 4 channels.
// Alpha stays 255 when only three are given, so "#FF8000" parses to (255, 128, 0, 255). Any
// non-hex digit returns a default ColorObject rather than a partial colour.
ColorObject ColorObjectParser::Parse(TString const &text) {
    int const n = text.size();
    if ((n != 7 && n != 9) || text[0] != u'#')
        return ColorObject();
    int channels[4] = {0, 0, 0, 255};
    for (int i = 0; i < (n - 1) / 2; ++i) {
        int const high = lumstylemodel::detail::HexDigitValue(text[1 + 2 * i]);
        int const low = lumstylemodel::detail::HexDigitValue(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            return ColorObject();
        channels[i] = high * 16 + low;
    }
    return ColorObject::FromRGBA(channels[0], channels[1], channels[2], channels[3]);
}
