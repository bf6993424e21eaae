#include "chart/PointStamps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace lumstylemodel::chart {

namespace {

constexpr std::uint32_t s_full = 255;
constexpr std::uint32_t s_redBlueMask = 0x00FF00FF;
constexpr std::uint32_t s_redBlueHalf = 0x00800080;
constexpr int s_alphaShift = 24;
constexpr double s_shortMax = 65535;
constexpr double s_channelMax = 255;
// The largest circle drawn as an arc (device pixels), and the segments of
// the edge of a larger one across the clip; see HugeCirclePath.
constexpr double s_maxPathRadius = 1e6;
constexpr int s_hugeArcSegments = 256;
// Pixels around the outline for anti-aliasing and the sub-pixel offset.
constexpr int s_maskMargin = 2;

// Each 8-bit channel of a premultiplied pixel times a / 255, rounded as
// pixman rounds (two channels at a time).
inline std::uint32_t MultiplyChannels(std::uint32_t pixel, std::uint32_t a) {
    std::uint32_t redBlue = (pixel & s_redBlueMask) * a + s_redBlueHalf;
    redBlue = ((redBlue + ((redBlue >> 8) & s_redBlueMask)) >> 8) & s_redBlueMask;
    std::uint32_t alphaGreen = ((pixel >> 8) & s_redBlueMask) * a + s_redBlueHalf;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & s_redBlueMask)) & ~s_redBlueMask;
    return redBlue | alphaGreen;
}

// `source` over `*target` through coverage `coverage`, premultiplied; a
// channel never passes its alpha, so the sums cannot carry.
inline void Blend(std::uint32_t &target, std::uint32_t source, std::uint32_t coverage) {
    if (coverage == s_full && (source >> s_alphaShift) == s_full) {
        target = source;
        return;
    }
    std::uint32_t const covered = coverage == s_full ? source : MultiplyChannels(source, coverage);
    target = covered + MultiplyChannels(target, s_full - (covered >> s_alphaShift));
}

// The pixel Cairo fills with for a colour: channels premultiplied through
// 16 bits, then their high bytes.
std::uint32_t PremultipliedPixel(ColorObject const &color) {
    double const alpha = color.Alpha() / s_channelMax;
    auto const channel = [&](unsigned char value, double factor) {
        return static_cast<std::uint32_t>(value / s_channelMax * factor * s_shortMax + 0.5) >> 8;
    };
    return channel(color.Alpha(), 1) << s_alphaShift | channel(color.Red(), alpha) << 16 |
           channel(color.Green(), alpha) << 8 | channel(color.Blue(), alpha);
}

struct Span {
    std::int32_t begin = 0, end = 0;
};

// The masks of one radius: for each sub-pixel offset, the coverage of the
// fill and of the outline, and the columns each row covers at all.
struct StampSet {
    int side = 0;
    int half = 0;
    std::vector<std::uint8_t> fill;
    std::vector<std::uint8_t> stroke; // empty without an outline
    std::vector<Span> spans;
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t *cairo) const { cairo_destroy(cairo); }
};

class PointDrawer {
public:
    PointDrawer(cairo_t *cairo, MarkColumns const &marks, double scale)
        : m_cairo(cairo), m_marks(marks), m_scale(scale), m_target(cairo_get_target(cairo)) {
        m_pixels = reinterpret_cast<std::uint32_t *>(cairo_image_surface_get_data(m_target));
        m_stride = cairo_image_surface_get_stride(m_target) / static_cast<int>(sizeof(std::uint32_t));
        m_width = cairo_image_surface_get_width(m_target);
        m_height = cairo_image_surface_get_height(m_target);
        m_stroked = marks.paint.HasStroke();
        m_crisp = marks.paint.crispEdges;
        m_strokePixel = PremultipliedPixel(marks.paint.stroke);
        // The whole width, not half: square caps reach past half a width.
        m_outline = m_stroked ? marks.paint.strokeWidth * scale : 0;
        MakeClipBounds();
    }

    void DrawAll() {
        if (!m_pixels)
            return;
        cairo_surface_flush(m_target);
        for (std::size_t i = 0; i < m_marks.row.size(); ++i)
            Draw(i);
        if (m_drewWithPaths)
            cairo_surface_flush(m_target);
        cairo_surface_mark_dirty(m_target);
    }

private:
    // The columns and rows the clip covers at all, and those it covers
    // whole (by their centres for crisp edges, where Cairo keeps a pixel
    // whole or drops it).
    void MakeClipBounds() {
        Rect const &clip = m_marks.clip;
        auto const bounds = [&](double from, double to, int count, int &first, int &last, int &fullFirst,
                                int &fullLast) {
            from = std::clamp(from, 0.0, static_cast<double>(count));
            to = std::clamp(to, from, static_cast<double>(count));
            if (m_crisp) {
                first = fullFirst = static_cast<int>(std::ceil(from - 0.5));
                last = fullLast = std::max(first, static_cast<int>(std::ceil(to - 0.5)));
            } else {
                first = static_cast<int>(std::floor(from)), last = static_cast<int>(std::ceil(to));
                fullFirst = static_cast<int>(std::ceil(from)), fullLast = std::max(fullFirst, static_cast<int>(std::floor(to)));
            }
        };
        bounds(clip.x * m_scale, clip.Right() * m_scale, m_width, m_clipLeft, m_clipRight, m_fullLeft, m_fullRight);
        bounds(clip.y * m_scale, clip.Bottom() * m_scale, m_height, m_clipTop, m_clipBottom, m_fullTop, m_fullBottom);
    }

    void Draw(std::size_t i) {
        double const radius = m_marks.w[i];
        double const x = m_marks.x[i] * m_scale;
        double const y = m_marks.y[i] * m_scale;
        if (!std::isfinite(radius) || !std::isfinite(x) || !std::isfinite(y))
            return;
        // Wholly outside the clip: nothing to draw (and no huge numbers to round).
        double const extent = std::max(radius, 0.0) * m_scale + m_outline + s_maskMargin;
        if (x + extent < m_clipLeft || x - extent > m_clipRight || y + extent < m_clipTop || y - extent > m_clipBottom)
            return;
        StampSet const *stamps = Find(radius, extent);
        if (!stamps) {
            DrawWithPath(i);
            return;
        }
        long long const stepsX = std::llround(x * s_subpixelSteps);
        long long const stepsY = std::llround(y * s_subpixelSteps);
        long long const pixelX = FloorDivide(stepsX), pixelY = FloorDivide(stepsY);
        int const phase = static_cast<int>((stepsY - pixelY * s_subpixelSteps) * s_subpixelSteps +
                                           (stepsX - pixelX * s_subpixelSteps));
        int const left = static_cast<int>(pixelX) - stamps->half;
        int const top = static_cast<int>(pixelY) - stamps->half;
        std::size_t const area = static_cast<std::size_t>(stamps->side) * static_cast<std::size_t>(stamps->side);
        std::uint8_t const *fill = stamps->fill.data() + static_cast<std::size_t>(phase) * area;
        std::uint8_t const *stroke = m_stroked ? stamps->stroke.data() + static_cast<std::size_t>(phase) * area : nullptr;
        Span const *spans = stamps->spans.data() + static_cast<std::size_t>(phase) * static_cast<std::size_t>(stamps->side);
        if (m_marks.fill[i] != m_lastColor || !m_hasLastColor) {
            m_lastColor = m_marks.fill[i];
            m_hasLastColor = true;
            m_fillPixel = PremultipliedPixel(m_lastColor);
        }
        // A clip's edge through the middle of a pixel cuts the circle
        // itself there, which a product of coverages does not match: such
        // points are drawn as paths. Whole pixels of the clip only bound
        // the rows and columns stamped.
        int const right = left + stamps->side, bottom = top + stamps->side;
        auto const meets = [](int from, int to, int first, int last) { return std::max(from, first) < std::min(to, last); };
        bool const crossesPartial = meets(left, right, m_clipLeft, m_fullLeft) ||
                                    meets(left, right, m_fullRight, m_clipRight) ||
                                    meets(top, bottom, m_clipTop, m_fullTop) || meets(top, bottom, m_fullBottom, m_clipBottom);
        if (crossesPartial) {
            DrawWithPath(i);
            return;
        }
        if (m_drewWithPaths) {
            cairo_surface_flush(m_target);
            m_drewWithPaths = false;
        }
        int const rowFirst = std::max(0, m_fullTop - top);
        int const rowLast = std::min(stamps->side, m_fullBottom - top);
        for (int r = rowFirst; r < rowLast; ++r) {
            int const begin = std::max(spans[r].begin, m_fullLeft - left);
            int const end = std::min(spans[r].end, m_fullRight - left);
            std::uint32_t *row = m_pixels + static_cast<std::ptrdiff_t>(top + r) * m_stride + left;
            std::size_t const offset = static_cast<std::size_t>(r) * static_cast<std::size_t>(stamps->side);
            std::uint8_t const *fillRow = fill + offset;
            if (stroke) {
                std::uint8_t const *strokeRow = stroke + offset;
                for (int c = begin; c < end; ++c) {
                    if (fillRow[c] != 0)
                        Blend(row[c], m_fillPixel, fillRow[c]);
                    if (strokeRow[c] != 0)
                        Blend(row[c], m_strokePixel, strokeRow[c]);
                }
            } else {
                for (int c = begin; c < end; ++c)
                    if (fillRow[c] != 0)
                        Blend(row[c], m_fillPixel, fillRow[c]);
            }
        }
    }

    static long long FloorDivide(long long steps) {
        long long quotient = steps / s_subpixelSteps;
        if (steps % s_subpixelSteps < 0)
            --quotient;
        return quotient;
    }

    // The masks of a radius, made on first use; null when the radius is
    // beyond the cache.
    StampSet const *Find(double radius, double extent) {
        if (m_lastStamps && radius == m_lastRadius)
            return m_lastStamps;
        auto const found = m_stampsOfRadius.find(radius);
        StampSet const *stamps = nullptr;
        if (found != m_stampsOfRadius.end()) {
            stamps = found->second.get();
        } else {
            if (m_stampsOfRadius.size() >= s_maxCachedRadii || 2 * std::ceil(extent) + 1 > s_maxStampSide)
                return nullptr;
            int const half = static_cast<int>(std::ceil(extent));
            stamps = (m_stampsOfRadius[radius] = MakeStamps(radius, half)).get();
        }
        m_lastRadius = radius;
        m_lastStamps = stamps;
        return stamps;
    }

    // Cairo draws the circle at every sub-pixel offset into one A8 surface,
    // a cell per offset; the masks are copied out of it.
    std::unique_ptr<StampSet> MakeStamps(double radius, int half) const {
        auto stamps = std::make_unique<StampSet>();
        stamps->half = half;
        stamps->side = 2 * half + 1;
        int const side = stamps->side;
        int const cells = s_subpixelSteps * s_subpixelSteps;
        auto const draw = [&](bool outline, std::vector<std::uint8_t> &out) {
            std::unique_ptr<cairo_surface_t, SurfaceDeleter> const surface(
                cairo_image_surface_create(CAIRO_FORMAT_A8, side * s_subpixelSteps, side * s_subpixelSteps));
            std::unique_ptr<cairo_t, ContextDeleter> const context(cairo_create(surface.get()));
            cairo_t *cairo = context.get();
            if (m_crisp)
                cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
            if (outline)
                SetStrokeShape(cairo, m_marks.paint);
            for (int cell = 0; cell < cells; ++cell) {
                int const phaseX = cell % s_subpixelSteps, phaseY = cell / s_subpixelSteps;
                cairo_identity_matrix(cairo);
                cairo_translate(cairo, (cell % s_subpixelSteps) * side + half + phaseX / double(s_subpixelSteps),
                                (cell / s_subpixelSteps) * side + half + phaseY / double(s_subpixelSteps));
                cairo_scale(cairo, m_scale, m_scale);
                cairo_new_sub_path(cairo);
                cairo_arc(cairo, 0, 0, radius, 0, 2 * std::numbers::pi);
                if (outline)
                    cairo_stroke(cairo);
                else
                    cairo_fill(cairo);
            }
            cairo_surface_flush(surface.get());
            unsigned char const *data = cairo_image_surface_get_data(surface.get());
            int const stride = cairo_image_surface_get_stride(surface.get());
            out.resize(static_cast<std::size_t>(cells) * static_cast<std::size_t>(side * side));
            for (int cell = 0; cell < cells; ++cell)
                for (int r = 0; r < side; ++r)
                    std::copy_n(data + static_cast<std::ptrdiff_t>((cell / s_subpixelSteps) * side + r) * stride +
                                    (cell % s_subpixelSteps) * side,
                                side, out.begin() + (static_cast<std::ptrdiff_t>(cell) * side + r) * side);
        };
        draw(false, stamps->fill);
        if (m_stroked)
            draw(true, stamps->stroke);
        stamps->spans.resize(static_cast<std::size_t>(cells) * static_cast<std::size_t>(side));
        for (int cell = 0; cell < cells; ++cell) {
            for (int r = 0; r < side; ++r) {
                std::size_t const offset = (static_cast<std::size_t>(cell) * side + r) * side;
                auto const covered = [&](int c) {
                    return stamps->fill[offset + c] != 0 || (m_stroked && stamps->stroke[offset + c] != 0);
                };
                Span span{side, 0};
                for (int c = 0; c < side; ++c)
                    if (covered(c))
                        span.begin = std::min(span.begin, c), span.end = c + 1;
                stamps->spans[static_cast<std::size_t>(cell) * side + r] = span.end ? span : Span{};
            }
        }
        return stamps;
    }

    // A radius beyond the cache: the point as a path, as Cairo draws any shape.
    void DrawWithPath(std::size_t i) {
        if (!m_drewWithPaths) {
            cairo_surface_mark_dirty(m_target);
            m_drewWithPaths = true;
        }
        ColorObject const &fill = m_marks.fill[i];
        if (m_marks.w[i] * m_scale > s_maxPathRadius) {
            if (!HugeCirclePath(m_marks.x[i], m_marks.y[i], m_marks.w[i], fill))
                return;
        } else {
            cairo_new_sub_path(m_cairo);
            cairo_arc(m_cairo, m_marks.x[i], m_marks.y[i], m_marks.w[i], 0, 2 * std::numbers::pi);
        }
        SetSource(fill);
        if (m_stroked) {
            cairo_fill_preserve(m_cairo);
            SetSource(m_marks.paint.stroke);
            SetStrokeShape(m_cairo, m_marks.paint);
            cairo_stroke(m_cairo);
        } else {
            cairo_fill(m_cairo);
        }
    }

    // Cairo draws an arc in segments whose count grows with the radius, so
    // a circle far larger than any surface would take it for ever. One that
    // holds the whole clip fills it; one that misses it draws nothing; one
    // whose edge crosses the clip becomes a polygon: its edge where it
    // crosses, closed beyond the clip. True when that path is made.
    bool HugeCirclePath(double centreX, double centreY, double radius, ColorObject const &fill) {
        Rect const &clip = m_marks.clip;
        double const middleX = clip.x + clip.w / 2, middleY = clip.y + clip.h / 2;
        double const distance = std::hypot(centreX - middleX, centreY - middleY);
        double const reach = std::hypot(clip.w, clip.h) / 2 + (m_stroked ? m_marks.paint.strokeWidth : 0);
        double const gap = distance - radius; // from the clip's centre to the edge, negative inside
        if (!std::isfinite(gap) || gap > reach)
            return false;
        if (gap < -reach || distance == 0) {
            cairo_rectangle(m_cairo, clip.x, clip.y, clip.w, clip.h);
            SetSource(fill);
            cairo_fill(m_cairo);
            return false;
        }
        // In the frame of the edge's point nearest the clip's centre: along
        // the edge (t) and toward the circle's centre (depth); the edge
        // departs from its tangent by t² / (r + sqrt(r² - t²)).
        double const inwardX = (centreX - middleX) / distance, inwardY = (centreY - middleY) / distance;
        double const nearestX = middleX + inwardX * gap, nearestY = middleY + inwardY * gap;
        double const along = 2 * reach, depth = std::abs(gap) + 3 * reach;
        auto const point = [&](double t, double in) {
            cairo_line_to(m_cairo, nearestX - inwardY * t + inwardX * in, nearestY + inwardX * t + inwardY * in);
        };
        cairo_new_path(m_cairo);
        for (int k = 0; k <= s_hugeArcSegments; ++k) {
            double const t = along * (2.0 * k / s_hugeArcSegments - 1);
            point(t, t * t / (radius + std::sqrt((radius - t) * (radius + t))));
        }
        point(along, depth);
        point(-along, depth);
        cairo_close_path(m_cairo);
        return true;
    }

    void SetSource(ColorObject const &color) {
        cairo_set_source_rgba(m_cairo, color.Red() / s_channelMax, color.Green() / s_channelMax,
                              color.Blue() / s_channelMax, color.Alpha() / s_channelMax);
    }

    cairo_t *m_cairo;
    MarkColumns const &m_marks;
    double m_scale;
    cairo_surface_t *m_target;
    std::uint32_t *m_pixels = nullptr;
    int m_stride = 0, m_width = 0, m_height = 0;
    bool m_stroked = false;
    bool m_crisp = false;
    double m_outline = 0;
    std::uint32_t m_strokePixel = 0;
    std::uint32_t m_fillPixel = 0;
    ColorObject m_lastColor;
    bool m_hasLastColor = false;
    bool m_drewWithPaths = false;
    int m_clipLeft = 0, m_clipRight = 0, m_clipTop = 0, m_clipBottom = 0;
    int m_fullLeft = 0, m_fullRight = 0, m_fullTop = 0, m_fullBottom = 0;
    std::unordered_map<double, std::unique_ptr<StampSet>> m_stampsOfRadius;
    double m_lastRadius = 0;
    StampSet const *m_lastStamps = nullptr;
};

} // namespace

void SetStrokeShape(cairo_t *cairo, Paint const &paint) {
    cairo_set_line_width(cairo, paint.strokeWidth);
    if (paint.dash > 0) {
        double const pattern[] = {paint.dash, paint.gap};
        cairo_set_dash(cairo, pattern, 2, 0);
    } else {
        cairo_set_dash(cairo, nullptr, 0, 0);
    }
    cairo_set_line_cap(cairo, paint.cap == StrokeCap::Round    ? CAIRO_LINE_CAP_ROUND
                              : paint.cap == StrokeCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                               : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cairo, paint.join == StrokeJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                               : paint.join == StrokeJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                 : CAIRO_LINE_JOIN_MITER);
}

void DrawPoints(cairo_t *cairo, MarkColumns const &marks, double scale) {
    PointDrawer(cairo, marks, scale).DrawAll();
}

} // namespace lumstylemodel::chart
