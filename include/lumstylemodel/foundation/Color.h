// 8-bit RGBA colours and their text form.
//
//   ColorObject red(255, 0, 0);                                  // opaque
//   ColorObject teal(180.f, 1.f, 0.5f, ColorObject::HSV);        // hue in degrees
//   red.String();                                                // "#FF0000"
//   ColorObjectParser::Parse(u"#00ff0080");                      // green, alpha 128
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstdint>

class LUMSTYLEMODEL_API ColorObject {
public:
    enum Type : std::int32_t {
        RGB = 0,
        HSV = 1
    };

    // Transparent black.
    constexpr ColorObject() = default;
    // Channels are pinned to 0..255; alpha is 255.
    constexpr ColorObject(int r, int g, int b, Type /*type*/ = RGB) : m_r(Pin(r)), m_g(Pin(g)), m_b(Pin(b)), m_a(255) {}
    // RGB: channels in [0, 1], pinned, each lround(x * 255).
    // HSV: hue in degrees (wrapped into [0, 360)), saturation and value in [0, 1] (pinned).
    // Alpha is 255. A NaN channel reads as 0.
    ColorObject(float x, float y, float z, Type type);

    static constexpr ColorObject FromRGBA(int r, int g, int b, int a) {
        ColorObject c(r, g, b);
        c.m_a = Pin(a);
        return c;
    }

    constexpr unsigned char Red() const { return m_r; }
    constexpr unsigned char Green() const { return m_g; }
    constexpr unsigned char Blue() const { return m_b; }
    constexpr unsigned char Alpha() const { return m_a; }

    // Hue in degrees [0, 360) (0 for greys), saturation and value in [0, 1].
    void GetHSV(float &h, float &s, float &v) const;

    // "#RRGGBB" (upper-case hex) for alpha 255, else "#RRGGBBAA".
    TString String() const;

    constexpr std::uint32_t PackedRGBA() const {
        return (std::uint32_t(m_r) << 24) | (std::uint32_t(m_g) << 16) | (std::uint32_t(m_b) << 8) | m_a;
    }

    friend constexpr bool operator==(ColorObject const &a, ColorObject const &b) {
        return a.PackedRGBA() == b.PackedRGBA();
    }

private:
    static constexpr unsigned char Pin(int v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v); }

    unsigned char m_r = 0;
    unsigned char m_g = 0;
    unsigned char m_b = 0;
    unsigned char m_a = 0;
};

class LUMSTYLEMODEL_API ColorObjectParser {
public:
    // Reads "#RRGGBB" and "#RRGGBBAA", case-insensitive. Any other text gives
    // the default (transparent black) colour.
    static ColorObject Parse(TString const &text);
};
