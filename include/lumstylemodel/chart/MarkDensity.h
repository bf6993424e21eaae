// How point marks adapt to their number when no rule of the sheet sets their
// size or opacity, so that a thousand points stay points instead of one blob.
//
//   PointDensity d = PointDensityOf(1461);   // d.area 16.7 square pixels, d.opacity 0.45
//
// The rule: up to s_fullSizeMarks points keep the full area
// (s_sparsePointArea); beyond, the area falls with the square root of their
// number (twice the points, 1/sqrt(2) of the area each, so the ink of the
// chart grows as sqrt(n)) down to s_densePointArea. Likewise, up to
// s_opaqueMarks points are opaque, and beyond, the opacity falls with the
// square root of their number down to s_denseOpacity, so overlaps darken.
//
// A sheet rule overrides each: "mark-size" (or a size encoding's base) fixes
// the area, "mark-opacity" the opacity. The typed values of a rule cannot
// depend on the number of marks, so the rule lives here, as the chart's own
// default, and the default sheet sets neither property. Lines and bars keep
// opacity 1 unless a rule says otherwise; lines are s_defaultLineWidth wide
// unless a rule sets "line-size" (the theme exporters read the same value).
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <cstddef>

namespace lumstylemodel::chart {

inline constexpr std::size_t s_fullSizeMarks = 100;
inline constexpr std::size_t s_opaqueMarks = 300;
inline constexpr double s_sparsePointArea = 64; // square pixels: a circle 9 pixels across
inline constexpr double s_densePointArea = 12;  // square pixels: about 4 pixels across
inline constexpr double s_denseOpacity = 0.2;
inline constexpr double s_defaultLineWidth = 2; // pixels, however many lines

struct PointDensity {
    double area = s_sparsePointArea;
    double opacity = 1;
};

LUMSTYLEMODEL_CHART_API PointDensity PointDensityOf(std::size_t pointCount);

} // namespace lumstylemodel::chart
