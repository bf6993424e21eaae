// The channel arithmetic behind LumoraColorPalette::GetColorNormalized, as a
// reference for tests and for code that interpolates colours on its own.
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/Color.h>

namespace lumstylemodel::detail {

// Red, green and blue each as float(b - a) * fraction + float(a) in single
// precision (the product rounded before the sum), limited to [0, 255], handed
// to ColorObject's float constructor divided by 255. Alpha is opaque.
LUMSTYLEMODEL_API ColorObject InterpolateChannels(ColorObject const &a, ColorObject const &b, float fraction);

} // namespace lumstylemodel::detail
