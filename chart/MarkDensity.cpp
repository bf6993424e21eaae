/*
 * Picks a point's area and opacity for a point count: each stays at its sparse value up to a
 * reference count, then falls with the square root of the count, down to its dense floor.
 */
#include <lumstylemodel/chart/MarkDensity.h>

#include <algorithm>
#include <cmath>

namespace lumstylemodel::chart {

namespace {

// sqrt(reference / count), at most 1.
double FallingWithSqrt(std::size_t reference, std::size_t count) {
    if (count <= reference)
        return 1;
    // Four times the reference count gives sqrt(1 / 4) = 0.5.
    return std::sqrt(static_cast<double>(reference) / static_cast<double>(count));
}

} // namespace

PointDensity PointDensityOf(std::size_t pointCount) {
    return {std::max(s_densePointArea, s_sparsePointArea * FallingWithSqrt(s_fullSizeMarks, pointCount)),
            std::max(s_denseOpacity, FallingWithSqrt(s_opaqueMarks, pointCount))};
}

} // namespace lumstylemodel::chart
