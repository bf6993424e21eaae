/*
 * Converts 8-bit sRGB colours to linear light and to CIELAB, measures colour difference with
 * CIEDE2000, simulates three colour vision deficiencies, and finds the closest pair in a list of
 * colours. ToLab and SimulateColorVision both start from SrgbToLinear. Simulation multiplies the
 * linear triple by a fixed 3×3 matrix and re-encodes it through LinearToSrgb, which clamps the
 * result. FindClosestPair converts each colour to Lab once. It then uses a lightness bound taken
 * from the CIEDE2000 weights to end each inner scan early.
 */
#include <lumstylemodel/ColorScience.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace lumstylemodel {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr double kRadians = std::numbers::pi / 180.0;

// The CIELAB companding f(t) is a cube root above (6/29)^3 ≈ 0.008856 and, below that, a straight
// line that meets the curve there. Near-black values thus avoid the steep part of the cube root.
// At t = 1 it returns exactly 1.
double LabCurve(double t) {
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3.0 * delta * delta) + 4.0 / 29.0;
}

// Computes x^7 with four multiplications (x², x⁴, x⁶, then one more by x), for the chroma terms of
// CIEDE2000.
double Pow7(double x) {
    double const x2 = x * x;
    return x2 * x2 * x2 * x;
}

// Machado, Oliveira and Fernandes (2009), severity 1.0, from the authors'
// published table; each row sums to 1, so white and greys stay as they are.
constexpr LinearRgbMatrix s_protanopia = {{
    {0.152286, 1.052583, -0.204868},
    {0.114503, 0.786281, 0.099216},
    {-0.003882, -0.048116, 1.051998},
}};
constexpr LinearRgbMatrix s_deuteranopia = {{
    {0.367322, 0.860646, -0.227968},
    {0.280085, 0.672501, 0.047413},
    {-0.011820, 0.042940, 0.968881},
}};
constexpr LinearRgbMatrix s_tritanopia = {{
    {1.255528, -0.076749, -0.178779},
    {-0.078411, 0.930809, 0.147602},
    {0.004733, 0.691367, 0.303900},
}};

} // namespace

double SrgbToLinear(unsigned char channel) {
    double const c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned char LinearToSrgb(double linear) {
    // Written so that NaN fails the comparison and reads as 0.
    double const clamped = std::min(linear > 0.0 ? linear : 0.0, 1.0);
    // Applies the forward sRGB transfer to the clamped value, then scales and rounds to the
    // nearest byte. So 1.0 gives 255, and anything at or below 0 gives 0. The clamp keeps the cast
    // within 0..255.
    double const encoded = clamped <= 0.0031308 ? 12.92 * clamped : 1.055 * std::pow(clamped, 1.0 / 2.4) - 0.055;
    return static_cast<unsigned char>(std::lround(encoded * 255.0));
}

// An enumerator outside the three cases falls out of the switch and throws std::out_of_range. The
// matrices are returned by reference to static storage.
LinearRgbMatrix const &GetMachadoMatrix(ColorVisionDeficiency deficiency) {
    switch (deficiency) {
    case ColorVisionDeficiency::Protanopia:
        return s_protanopia;
    case ColorVisionDeficiency::Deuteranopia:
        return s_deuteranopia;
    case ColorVisionDeficiency::Tritanopia:
        return s_tritanopia;
    }
    throw std::out_of_range("unknown colour vision deficiency");
}

// Works in linear light, where the matrices apply. A row product above 1 or below 0 is clamped by
// LinearToSrgb, and alpha is copied unchanged.
ColorObject SimulateColorVision(ColorObject const &color, ColorVisionDeficiency deficiency) {
    LinearRgbMatrix const &m = GetMachadoMatrix(deficiency);
    std::array<double, 3> const rgb = {SrgbToLinear(color.Red()), SrgbToLinear(color.Green()),
                                       SrgbToLinear(color.Blue())};
    std::array<unsigned char, 3> seen{};
    for (std::size_t row = 0; row < 3; ++row)
        seen[row] = LinearToSrgb(m[row][0] * rgb[0] + m[row][1] * rgb[1] + m[row][2] * rgb[2]);
    return ColorObject::FromRGBA(seen[0], seen[1], seen[2], color.Alpha());
}

namespace {

// The largest lightness weight S_L of CIEDE2000 for lightness in [0, 100]
// (1 + 0.015 * 2500 / sqrt(2520) = 1.7471), rounded up. The chroma and hue
// terms add a non-negative amount (|R_T| <= 2 makes c^2 + h^2 + R_T c h >= 0),
// so DeltaE2000 >= |L1 - L2| / s_largestLightnessWeight for any two colours.
constexpr double s_largestLightnessWeight = 1.75;
// Allowance for rounding in that bound.
constexpr double s_boundSlack = 1e-9;

} // namespace

// Returns indices into colors with first < second. With fewer than two colours nothing is
// compared, and a default-constructed ClosestPair is returned.
ClosestPair FindClosestPair(std::span<ColorObject const> colors) {
    std::vector<Lab> labs;
    labs.reserve(colors.size());
    for (ColorObject const &color : colors)
        labs.push_back(ToLab(color));
    // Sorted by lightness, each colour is compared only with those whose
    // lightness differs little enough for DeltaE2000 to beat the best so far.
    std::vector<int> order(labs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Sorting indices rather than Lab values keeps the original positions for the result. Colours
    // of equal lightness may come out in any order, which the tie rule below makes harmless.
    std::sort(order.begin(), order.end(), [&labs](int a, int b) {
        return labs[static_cast<std::size_t>(a)].L < labs[static_cast<std::size_t>(b)].L;
    });
    ClosestPair closest;
    for (std::size_t p = 0; p < order.size(); ++p) {
        Lab const &from = labs[static_cast<std::size_t>(order[p])];
        for (std::size_t q = p + 1; q < order.size(); ++q) {
            Lab const &to = labs[static_cast<std::size_t>(order[q])];
            // Lightness only grows with q, so once this gap passes 1.75 × best, every later colour
            // is at least as far and the row stops. With a best of 2.0, any colour more than 3.5
            // above in lightness ends the scan. The test is strict, so a pair that could tie the
            // best is still compared.
            if (to.L - from.L > closest.deltaE * s_largestLightnessWeight + s_boundSlack)
                break;
            double const deltaE = DeltaE2000(from, to);
            // The smaller index is stored first, so the same two colours give the same pair
            // whichever of them sorted first.
            int const first = std::min(order[p], order[q]);
            int const second = std::max(order[p], order[q]);
            // Ties go to the pair the loop over every pair in index order finds first.
            if (deltaE < closest.deltaE ||
                (deltaE == closest.deltaE && std::pair(first, second) < std::pair(closest.first, closest.second)))
                closest = ClosestPair{first, second, deltaE};
        }
    }
    return closest;
}

// X and Z are divided by the white point, so white (255, 255, 255) gives x = y = z = 1 and Lab
// (100, 0, 0).
Lab ToLab(ColorObject const &color) {
    double const r = SrgbToLinear(color.Red());
    double const g = SrgbToLinear(color.Green());
    double const b = SrgbToLinear(color.Blue());
    // sRGB primaries to XYZ, normalised by the D65 white point.
    double const x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    double const y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double const z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    double const fx = LabCurve(x);
    double const fy = LabCurve(y);
    double const fz = LabCurve(z);
    return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Chroma(Lab const &lab) { return std::hypot(lab.a, lab.b); }

// Returns degrees in [0, 360). The zero test also catches signed zeros, for which atan2 can return
// ±180 instead of 0.
double HueAngle(Lab const &lab) {
    if (lab.a == 0.0 && lab.b == 0.0)
        return 0.0;
    double const h = std::atan2(lab.b, lab.a) * kDegrees;
    return h < 0.0 ? h + 360.0 : h;
}

// Gives the signed shortest turn in (-180, 180]. From 350 to 10, fmod gives -340, and adding 360
// makes 20. From 10 to 350, 340 − 360 gives -20.
double HueDifference(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d <= -180.0)
        d += 360.0;
    else if (d > 180.0)
        d -= 360.0;
    return d;
}

// Scales a by 1 + g to lift low-chroma colours, then recomputes chroma and hue. It takes the
// lightness, chroma and hue differences and weights them by S_L, S_C, S_H and the rotation term
// R_T. For two greys at L 50 and 60, the chroma and hue terms are 0 and S_L = 1 + 0.015·25/√45 ≈
// 1.056, so the result is 10/1.056 ≈ 9.47.
double DeltaE2000(Lab const &x, Lab const &y) {
    double const c1 = Chroma(x);
    double const c2 = Chroma(y);
    double const cMean7 = Pow7((c1 + c2) / 2.0);
    double const g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + 6103515625.0))); // 25^7
    double const a1 = (1.0 + g) * x.a;
    double const a2 = (1.0 + g) * y.a;
    double const cp1 = std::hypot(a1, x.b);
    double const cp2 = std::hypot(a2, y.b);
    double const hp1 = HueAngle(Lab{x.L, a1, x.b});
    double const hp2 = HueAngle(Lab{y.L, a2, y.b});

    double const dL = y.L - x.L;
    double const dC = cp2 - cp1;
    double dh = 0.0;
    // When either primed chroma is zero the hue is undefined. The hue difference then stays 0, and
    // the mean hue below stays the plain sum.
    if (cp1 * cp2 != 0.0) {
        dh = hp2 - hp1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    double const dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(dh / 2.0 * kRadians);

    double const lMean = (x.L + y.L) / 2.0;
    double const cpMean = (cp1 + cp2) / 2.0;
    double hMean = hp1 + hp2;
    if (cp1 * cp2 != 0.0) {
        // Hues more than 180° apart would average to the wrong side of the circle, so 360 is added
        // or removed first. For hues 350 and 10 the sum is 360, which is not below 360, so the
        // mean is (360 − 360)/2 = 0.
        if (std::fabs(hp1 - hp2) <= 180.0)
            hMean /= 2.0;
        else
            hMean = hMean < 360.0 ? (hMean + 360.0) / 2.0 : (hMean - 360.0) / 2.0;
    }

    // T varies the hue weight S_H around the hue circle.
    double const t = 1.0 - 0.17 * std::cos((hMean - 30.0) * kRadians) + 0.24 * std::cos(2.0 * hMean * kRadians) +
                     0.32 * std::cos((3.0 * hMean + 6.0) * kRadians) - 0.20 * std::cos((4.0 * hMean - 63.0) * kRadians);
    double const lShift = (lMean - 50.0) * (lMean - 50.0);
    double const sL = 1.0 + 0.015 * lShift / std::sqrt(20.0 + lShift);
    double const sC = 1.0 + 0.045 * cpMean;
    double const sH = 1.0 + 0.015 * cpMean * t;
    double const cpMean7 = Pow7(cpMean);
    double const rC = 2.0 * std::sqrt(cpMean7 / (cpMean7 + 6103515625.0));
    // dTheta peaks at 30 for a mean hue of 275° and falls off with a width of 25°. R_T therefore
    // couples the chroma and hue differences mostly in that region.
    double const dTheta = 30.0 * std::exp(-((hMean - 275.0) / 25.0) * ((hMean - 275.0) / 25.0));
    double const rT = -std::sin(2.0 * dTheta * kRadians) * rC;

    double const l = dL / sL;
    double const c = dC / sC;
    double const h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

} // namespace lumstylemodel
