// Point marks stamped through masks against the same points drawn by Cairo
// as paths, one arc and fill (and stroke) per point: the picture must not
// change beyond the rounding of a channel.
#include "chart/PointStamps.h"

#include <lumstylemodel/chart/Renderers.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::chart {
namespace {

// The picture's size in user units; the surface is this times the scale, rounded up.
constexpr int s_width = 120;
constexpr int s_height = 90;

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Cairo takes channels from 0 to 1, hence the division by 255, alpha included.
void SetRgba(cairo_t *cairo, ColorObject const &color) {
    cairo_set_source_rgba(cairo, color.Red() / 255.0, color.Green() / 255.0, color.Blue() / 255.0, color.Alpha() / 255.0);
}

// A surface with a backdrop that is neither blank nor uniform, so that
// blending shows; the context scaled and clipped as the PNG renderer sets it.
struct Canvas {
    SurfacePtr surface{nullptr, cairo_surface_destroy};
    ContextPtr context{nullptr, cairo_destroy};

    // The backdrop covers only the left half at alpha 0.8, so points fall on both a translucent
    // backdrop and a transparent one. The clip is set after the backdrop, so only the marks are
    // clipped. Crisp edges turn off antialiasing for both ways of drawing alike.
    Canvas(MarkColumns const &marks, double scale) {
        int const width = static_cast<int>(std::ceil(s_width * scale));
        int const height = static_cast<int>(std::ceil(s_height * scale));
        surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        context.reset(cairo_create(surface.get()));
        cairo_t *cairo = context.get();
        cairo_scale(cairo, scale, scale);
        cairo_set_source_rgba(cairo, 0.9, 0.95, 1.0, 0.8);
        cairo_rectangle(cairo, 0, 0, s_width / 2.0, s_height);
        cairo_fill(cairo);
        cairo_rectangle(cairo, marks.clip.x, marks.clip.y, marks.clip.w, marks.clip.h);
        cairo_clip(cairo);
        if (marks.paint.crispEdges)
            cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    }

    // Copies the surface row by row into one premultiplied ARGB32 value per pixel, dropping any
    // padding the stride adds. The flush makes Cairo finish drawing before the data is read.
    std::vector<std::uint32_t> Pixels() {
        cairo_surface_flush(surface.get());
        int const width = cairo_image_surface_get_width(surface.get());
        int const height = cairo_image_surface_get_height(surface.get());
        int const stride = cairo_image_surface_get_stride(surface.get());
        unsigned char const *data = cairo_image_surface_get_data(surface.get());
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y * width)], data + y * stride, sizeof(std::uint32_t) * width);
        return pixels;
    }
};

// The plain way: a path per point, in row order.
std::vector<std::uint32_t> DrawnAsPaths(MarkColumns const &marks, double scale) {
    Canvas canvas(marks, scale);
    cairo_t *cairo = canvas.context.get();
    // The radius is the mark's w; h is not used for points.
    for (std::size_t i = 0; i < marks.x.size(); ++i) {
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, marks.x[i], marks.y[i], marks.w[i], 0, 2 * std::numbers::pi);
        SetRgba(cairo, marks.fill[i]);
        // With a stroke the fill path is kept for the outline, so each point is filled and
        // outlined before the next one is drawn over it.
        if (marks.paint.HasStroke()) {
            cairo_fill_preserve(cairo);
            SetRgba(cairo, marks.paint.stroke);
            SetStrokeShape(cairo, marks.paint);
            cairo_stroke(cairo);
        } else {
            cairo_fill(cairo);
        }
    }
    return canvas.Pixels();
}

// The same marks on an identical canvas, drawn by the code under test.
std::vector<std::uint32_t> Stamped(MarkColumns const &marks, double scale) {
    Canvas canvas(marks, scale);
    DrawPoints(canvas.context.get(), marks, scale);
    return canvas.Pixels();
}

// Compares all four 8-bit channels, alpha included, and keeps the largest gap.
int ChannelDifference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return largest;
}

// The largest difference of any channel of any pixel, and how many pixels
// the points changed at all (so that a test drawing nothing cannot pass).
struct Comparison {
    int largest = 0;
    std::size_t painted = 0;
};

Comparison Compare(MarkColumns const &marks, double scale) {
    std::vector<std::uint32_t> const expected = DrawnAsPaths(marks, scale);
    std::vector<std::uint32_t> const actual = Stamped(marks, scale);
    // With x cleared the loop in DrawnAsPaths draws no points, which leaves the bare backdrop.
    MarkColumns none = marks;
    none.x.clear();
    std::vector<std::uint32_t> const backdrop = DrawnAsPaths(none, scale);
    Comparison result;
    for (std::size_t p = 0; p < expected.size(); ++p) {
        result.largest = std::max(result.largest, ChannelDifference(expected[p], actual[p]));
        // Counted in the reference picture, so it shows whether the case's points reach the clip
        // at all.
        result.painted += expected[p] != backdrop[p] ? 1 : 0;
    }
    return result;
}

// Points on the stamps' grid of quarter device pixels, overlapping, some
// across the clip's edges.
MarkColumns GridPoints(std::size_t count, std::vector<double> const &radii, std::vector<ColorObject> const &colors,
                       double scale = 1) {
    MarkColumns marks;
    marks.kind = MarkKind::Point;
    // The clip's edges fall inside pixels, so points on them are cut partway through a pixel.
    marks.clip = {10.3, 8.6, 95.45, 70.2};
    // A fixed seed makes every run draw the same points.
    std::mt19937 random(7);
    // Positions are whole numbers of grid steps in device pixels, divided back into user units, so
    // at scale 2 each step is half as many user units as at scale 1.
    double const steps = s_subpixelSteps * scale;
    // The ranges cover the whole picture, which is wider than the clip, so some points fall across
    // or outside its edges.
    std::uniform_int_distribution<int> stepX(0, static_cast<int>(s_width * steps)),
        stepY(0, static_cast<int>(s_height * steps));
    for (std::size_t i = 0; i < count; ++i) {
        marks.row.push_back(static_cast<std::uint32_t>(i));
        marks.x.push_back(stepX(random) / steps);
        marks.y.push_back(stepY(random) / steps);
        // Radii and colours repeat in turn over the points.
        marks.w.push_back(radii[i % radii.size()]);
        marks.h.push_back(0);
        marks.fill.push_back(colors[i % colors.size()]);
    }
    return marks;
}

TEST(PointStamps, DrawTheSamePixelsAsPaths) {
    std::vector<ColorObject> const opaque = {ColorObject(78, 121, 167), ColorObject(242, 142, 43), ColorObject(0, 0, 0)};
    std::vector<ColorObject> const translucent = {ColorObject::FromRGBA(78, 121, 167, 128),
                                                  ColorObject::FromRGBA(225, 87, 89, 30), ColorObject(89, 161, 79)};
    std::vector<double> manyRadii; // more than the cache keeps: the rest are drawn as paths
    // Distinct radii 1/64 apart, so the cache fills and 40 radii are left over.
    for (std::size_t i = 0; i < s_maxCachedRadii + 40; ++i)
        manyRadii.push_back(1 + static_cast<double>(i) / 64);
    Paint outline;
    outline.stroke = ColorObject(20, 20, 20);
    outline.strokeWidth = 1.5;
    Paint dashed = outline;
    dashed.stroke = ColorObject::FromRGBA(200, 0, 0, 160);
    dashed.dash = 2;
    dashed.gap = 1.5;
    dashed.cap = StrokeCap::Round;
    Paint crisp;
    crisp.crispEdges = true;
    struct Case {
        char const *name;
        std::vector<double> radii;
        std::vector<ColorObject> colors;
        Paint paint;
        double scale;
        std::size_t count;
    };
    // Each case changes one thing from a plain opaque fill at scale 1: the scale, several radii,
    // translucency, an outline, a dash, crisp edges, a zero radius, more radii than the cache
    // holds, or circles of radius 30 at scale 2.
    std::vector<Case> const cases = {
        {"one radius, opaque", {3.1}, opaque, {}, 1, 400},
        {"one radius, scale 2", {3.1}, opaque, {}, 2, 400},
        {"radii from a size field", {0.4, 1, 2.5, 4.75, 9}, opaque, {}, 1, 600},
        {"translucent fills", {2, 5}, translucent, {}, 1, 400},
        {"outlined", {2, 4.5}, opaque, outline, 1, 300},
        {"dashed translucent outline, scale 1.5", {3, 6}, translucent, dashed, 1.5, 200},
        {"crisp edges", {2.2, 3.7}, opaque, crisp, 1, 300},
        {"zero radius with an outline", {0, 2}, opaque, outline, 1, 100},
        {"radii beyond the cache", manyRadii, translucent, {}, 1, 2 * manyRadii.size()},
        {"circles larger than a stamp", {30, 2}, translucent, outline, 2, 40},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        MarkColumns marks = GridPoints(c.count, c.radii, c.colors, c.scale);
        marks.paint = c.paint;
        Comparison const comparison = Compare(marks, c.scale);
        // More changed pixels than points shows that the case drew something.
        EXPECT_GT(comparison.painted, c.count) << "the points drew next to nothing";
        // One level in any channel is the rounding allowed.
        EXPECT_LE(comparison.largest, 1);
    }
}

// A centre between the grid's steps is drawn at the nearest quarter pixel.
TEST(PointStamps, CentresRoundToTheNearestQuarterPixel) {
    MarkColumns marks = GridPoints(50, {2.5, 4}, {ColorObject(78, 121, 167)});
    marks.clip = {10, 8, 95, 70}; // edges between pixels: every point is stamped
    // The copy taken before the jitter is the reference, with its centres on the grid.
    MarkColumns const rounded = marks;
    std::mt19937 random(11);
    // ±0.12 stays under half a quarter pixel (0.125), so at scale 1 each jittered centre rounds
    // back to its own grid point.
    std::uniform_real_distribution<double> offset(-0.12, 0.12); // under an eighth of a pixel
    for (std::size_t i = 0; i < marks.x.size(); ++i) {
        marks.x[i] += offset(random);
        marks.y[i] += offset(random);
    }
    std::vector<std::uint32_t> const expected = DrawnAsPaths(rounded, 1);
    std::vector<std::uint32_t> const actual = Stamped(marks, 1);
    int largest = 0;
    for (std::size_t p = 0; p < expected.size(); ++p)
        largest = std::max(largest, ChannelDifference(expected[p], actual[p]));
    EXPECT_LE(largest, 1);
}

TEST(PointStamps, SkipPointsWithoutAFinitePosition) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const infinity = std::numeric_limits<double>::infinity();
    MarkColumns marks = GridPoints(6, {3}, {ColorObject(78, 121, 167)});
    MarkColumns finite = marks;
    // Five extra points: a NaN x, a NaN y, an infinite x, both coordinates at 1e300, and an
    // infinite radius. The picture must come out as the six finite points alone draw it.
    marks.x.insert(marks.x.end(), {nan, 5, infinity, 1e300, 5});
    marks.y.insert(marks.y.end(), {5, nan, 5, 1e300, 5});
    marks.w.insert(marks.w.end(), {3, 3, 3, 3, infinity});
    // The other columns are lengthened to match, and the added rows are zero.
    marks.fill.resize(marks.x.size(), ColorObject(0, 0, 0));
    marks.row.resize(marks.x.size());
    // Exact equality, not a tolerance: skipped points must change no pixel.
    EXPECT_EQ(Stamped(marks, 1), Stamped(finite, 1));
}

// Circles far larger than the picture (a mark size of 1e30 square pixels)
// once kept Cairo computing arc segments for ever. They are drawn at once:
// filling the clip, missing it, or with their edge across it.
TEST(PointStamps, HugeCirclesFillMissOrCrossTheClip) {
    ColorObject const ink(200, 0, 0);
    struct Case {
        char const *name;
        double x, y, radius;
        int filledColumns; // from the clip's left edge; -1: all of it
    };
    double const left = 10.3;
    // In the edge cases the centre is left + 20 - r or left + 35 - r with radius r, so on the row
    // y = 40 the circle's rightmost point lands at column 20 or 35 from the clip's left edge.
    std::vector<Case> const cases = {
        {"centre inside", 50, 40, 1e200, -1},
        {"far away, holding the picture", -1e250, 40, 1e251, -1},
        {"far away, missing it", 1e200, 1e200, 1e100, 0},
        {"edge across the clip", left + 20 - 1e12, 40, 1e12, 20},
        {"edge across the clip, a still larger circle", left + 35 - 1e15, 40, 1e15, 35},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // The grid gives only its clip, with no points; the single huge point is set by hand.
        MarkColumns marks = GridPoints(0, {1}, {ink});
        marks.x = {c.x};
        marks.y = {c.y};
        marks.w = {c.radius};
        marks.fill = {ink};
        marks.row = {0};
        std::vector<std::uint32_t> const pixels = Stamped(marks, 1);
        // Reads the red channel of a pixel; at scale 1 each surface row is s_width pixels wide.
        // The ink is opaque, so a covered pixel's premultiplied red equals the ink's.
        auto const red = [&](double x, double y) {
            return (pixels[static_cast<std::size_t>(y) * s_width + static_cast<std::size_t>(x)] >> 16 & 0xFF) == ink.Red();
        };
        int const width = static_cast<int>(marks.clip.w);
        // The first and last columns, and those within one of the circle's edge, are not checked,
        // as they may be only partly covered.
        for (int column = 1; column + 1 < width; ++column) {
            bool const filled = c.filledColumns < 0 || column < c.filledColumns;
            if (std::abs(column - c.filledColumns) > 1) {
                EXPECT_EQ(red(left + column, 40), filled) << "column " << column;
            }
        }
        // Two units left of the clip the backdrop must stay as it was.
        EXPECT_FALSE(red(left - 2, 40)) << "nothing outside the clip";
    }
}

} // namespace
} // namespace lumstylemodel::chart
