// Perceptual colour maths for checking and designing palettes (used by the
// palette gallery and palette designers): sRGB to CIELAB (D65 white), the
// CIEDE2000 colour difference, and how colours look with a colour vision
// deficiency.
//
//   auto lab = lumstylemodel::ToLab(ColorObject(255, 0, 0));   // L 53.2, a 80.1, b 67.2
//   double dE = lumstylemodel::DeltaE2000(lab, lumstylemodel::ToLab(other));
//
//   using lumstylemodel::ColorVisionDeficiency;
//   ColorObject seen = lumstylemodel::SimulateColorVision(ColorObject(255, 0, 0),
//                                                         ColorVisionDeficiency::Deuteranopia);
//   auto pair = lumstylemodel::FindClosestPair(palette.GetColors());   // pair.deltaE < 10: hard to tell apart
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/Color.h>

#include <array>
#include <cstdint>
#include <limits>
#include <span>

namespace lumstylemodel {

struct Lab {
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// Alpha is ignored.
LUMSTYLEMODEL_API Lab ToLab(ColorObject const &color);
// Chroma sqrt(a^2 + b^2).
LUMSTYLEMODEL_API double Chroma(Lab const &lab);
// Hue angle atan2(b, a) in degrees [0, 360); 0 for a neutral colour.
LUMSTYLEMODEL_API double HueAngle(Lab const &lab);
// Signed difference to - from on the hue circle, in (-180, 180].
LUMSTYLEMODEL_API double HueDifference(double from, double to);
// CIEDE2000 with unit weights (kL = kC = kH = 1).
LUMSTYLEMODEL_API double DeltaE2000(Lab const &x, Lab const &y);

// The sRGB transfer curve: an 8-bit channel to linear light in [0, 1], and
// back (clamped to [0, 1], rounded to the nearest channel value; NaN gives 0).
LUMSTYLEMODEL_API double SrgbToLinear(unsigned char channel);
LUMSTYLEMODEL_API unsigned char LinearToSrgb(double linear);

// The three dichromacies: one cone type missing.
enum class ColorVisionDeficiency : std::int32_t {
    Protanopia = 0,   // no long-wavelength (red) cones
    Deuteranopia = 1, // no medium-wavelength (green) cones
    Tritanopia = 2,   // no short-wavelength (blue) cones
};
inline constexpr std::array<ColorVisionDeficiency, 3> AllColorVisionDeficiencies = {
    ColorVisionDeficiency::Protanopia, ColorVisionDeficiency::Deuteranopia, ColorVisionDeficiency::Tritanopia};

// A row-major 3x3 matrix acting on linear RGB column vectors.
using LinearRgbMatrix = std::array<std::array<double, 3>, 3>;

// The simulation matrix of Machado, Oliveira and Fernandes (2009, "A
// Physiologically-based Model for Simulation of Color Vision Deficiency") at
// full severity, as published by its authors. A value outside the three
// deficiencies raises std::out_of_range.
LUMSTYLEMODEL_API LinearRgbMatrix const &GetMachadoMatrix(ColorVisionDeficiency deficiency);

// The colour as seen with the deficiency: the channels are decoded to linear
// RGB, multiplied by the Machado matrix, clamped to [0, 1] and encoded again.
// Alpha is kept. A value outside the three deficiencies raises std::out_of_range.
LUMSTYLEMODEL_API ColorObject SimulateColorVision(ColorObject const &color, ColorVisionDeficiency deficiency);

// The two colours of a list that are closest under CIEDE2000; first < second.
// Fewer than two colours give indices -1 and an infinite difference.
struct ClosestPair {
    int first = -1;
    int second = -1;
    double deltaE = std::numeric_limits<double>::infinity();
};
// The pair with the smallest DeltaE2000 (the first in index order among
// equals); none for fewer than two colours. Sorted by lightness, only pairs
// whose lightness difference could still beat the best are compared; the
// answer is the one the comparison of every pair gives. The time depends on
// how the lightness spreads: colours spread over it (an ordinary palette, or
// 8,000 random ones in about 13 ms) leave few pairs to compare, but distinct
// colours of nearly one lightness leave about every pair, so the time grows
// with the square of their number (8,000 such colours take about 0.4 s,
// 20,000 about 2.3 s). A caller facing untrusted palettes bounds their size.
LUMSTYLEMODEL_API ClosestPair FindClosestPair(std::span<ColorObject const> colors);

} // namespace lumstylemodel
