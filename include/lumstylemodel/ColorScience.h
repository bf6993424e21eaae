// Perceptual colour maths for checking and designing palettes (used by the
// palette gallery and palette designers): sRGB to
// CIELAB (D65 white) and the CIEDE2000 colour difference.
//
//   auto lab = lumstylemodel::ToLab(ColorObject(255, 0, 0));   // L 53.2, a 80.1, b 67.2
//   double dE = lumstylemodel::DeltaE2000(lab, lumstylemodel::ToLab(other));
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/Color.h>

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

} // namespace lumstylemodel
