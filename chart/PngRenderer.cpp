// Draws a scene into a PNG with Cairo (Renderers.h).
#include <lumstylemodel/chart/Renderers.h>

#include "chart/PointStamps.h"

#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string_view>

namespace lumstylemodel::chart {

namespace {

// Divides Cairo's 0..255 channel bytes into the 0..1 range Cairo's colour calls take.
constexpr double s_channelMax = 255;
// Cairo's image surfaces are limited to 32767 pixels a side.
constexpr double s_maxSide = 32767;

struct SurfaceDeleter {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t *cairo) const { cairo_destroy(cairo); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t *pattern) const { cairo_pattern_destroy(pattern); }
};

void SetColor(cairo_t *cairo, ColorObject const &color) {
    cairo_set_source_rgba(cairo, color.Red() / s_channelMax, color.Green() / s_channelMax, color.Blue() / s_channelMax,
                          color.Alpha() / s_channelMax);
}

void SetStroke(cairo_t *cairo, Paint const &paint) {
    SetColor(cairo, paint.stroke);
    // SetStrokeShape sets the width, dash, cap and join.
    SetStrokeShape(cairo, paint);
}

// Fills and strokes the current path as the paint says, then clears it.
void FillAndStroke(cairo_t *cairo, Paint const &paint) {
    // fill_preserve keeps the path for the stroke that follows, so the outline is drawn over the
    // fill.
    if (paint.HasFill()) {
        SetColor(cairo, paint.fill);
        if (paint.HasStroke())
            cairo_fill_preserve(cairo);
        else
            cairo_fill(cairo);
    }
    if (paint.HasStroke()) {
        SetStroke(cairo, paint);
        cairo_stroke(cairo);
    }
    // Also clears the path when neither fill nor stroke was drawn, so the next shape does not
    // extend this one.
    cairo_new_path(cairo);
}

void RoundedRect(cairo_t *cairo, double x, double y, double w, double h, double radius) {
    // The radius is capped at half the smaller side: w 10, h 4, radius 5 gives 2.
    radius = std::min({radius, w / 2, h / 2});
    if (radius <= 0) {
        cairo_rectangle(cairo, x, y, w, h);
        return;
    }
    constexpr double s_quarter = std::numbers::pi / 2;
    // A new sub-path keeps the first arc from being joined by a line to any earlier current point;
    // the four arcs then run clockwise from the top-right corner.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + w - radius, y + radius, radius, -s_quarter, 0);
    cairo_arc(cairo, x + w - radius, y + h - radius, radius, 0, s_quarter);
    cairo_arc(cairo, x + radius, y + h - radius, radius, s_quarter, 2 * s_quarter);
    cairo_arc(cairo, x + radius, y + radius, radius, 2 * s_quarter, 3 * s_quarter);
    cairo_close_path(cairo);
}

struct FontOptionsDeleter {
    void operator()(cairo_font_options_t *options) const { cairo_font_options_destroy(options); }
};

// The text's font at its size, with advances unhinted (not rounded to whole
// pixels), so that text is as wide as the layout measured it.
void SelectFont(cairo_t *cairo, SceneText const &text) {
    std::string const family = InstalledFamily(text.fontFamily);
    // An empty installed family falls back to Cairo's generic sans-serif.
    cairo_select_font_face(cairo, family.empty() ? "sans-serif" : family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           text.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, text.fontSize);
    std::unique_ptr<cairo_font_options_t, FontOptionsDeleter> const options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cairo, options.get());
}

void DrawText(cairo_t *cairo, SceneItem const &item) {
    SceneText const &text = item.text;
    SelectFont(cairo, text);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, text.content.c_str(), &extents);
    // The shift uses the advance, the same measure as DrawnTextWidth: an advance of 40 shifts
    // Middle text by -20 and End text by -40.
    double const shift = text.anchor == TextAnchor::Start    ? 0
                         : text.anchor == TextAnchor::Middle ? -extents.x_advance / 2
                                                             : -extents.x_advance;
    cairo_save(cairo);
    cairo_translate(cairo, item.x, item.y);
    // The angle is in degrees and is negated, so a positive angle turns the text counter-clockwise
    // on the y-down surface: 90 becomes -pi / 2.
    if (text.angle != 0)
        cairo_rotate(cairo, -text.angle * std::numbers::pi / 180);
    cairo_move_to(cairo, shift, 0);
    SetColor(cairo, item.paint.fill);
    cairo_show_text(cairo, text.content.c_str());
    // Restoring undoes the translation and rotation before the next item.
    cairo_restore(cairo);
}

void DrawItem(cairo_t *cairo, SceneItem const &item) {
    switch (item.shape) {
    case ItemShape::Rect:
        RoundedRect(cairo, item.x, item.y, item.w, item.h, item.radius);
        FillAndStroke(cairo, item.paint);
        break;
    case ItemShape::Line:
        cairo_move_to(cairo, item.x, item.y);
        cairo_line_to(cairo, item.x2, item.y2);
        FillAndStroke(cairo, item.paint);
        break;
    case ItemShape::Text:
        DrawText(cairo, item);
        break;
    case ItemShape::Gradient: {
        std::unique_ptr<cairo_pattern_t, PatternDeleter> const gradient(
            cairo_pattern_create_linear(0, item.y + item.h, 0, item.y));
        for (std::size_t i = 0; i < item.gradient.size(); ++i) {
            ColorObject const &c = item.gradient[i];
            // Stops are evenly spaced: three colours at 0, 0.5 and 1; a single colour sits at 0.
            double const offset =
                item.gradient.size() < 2 ? 0.0 : static_cast<double>(i) / static_cast<double>(item.gradient.size() - 1);
            cairo_pattern_add_color_stop_rgba(gradient.get(), offset, c.Red() / s_channelMax, c.Green() / s_channelMax,
                                              c.Blue() / s_channelMax, c.Alpha() / s_channelMax);
        }
        cairo_rectangle(cairo, item.x, item.y, item.w, item.h);
        cairo_set_source(cairo, gradient.get());
        cairo_fill(cairo);
        break;
    }
    case ItemShape::Circle:
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, item.x, item.y, item.radius, 0, 2 * std::numbers::pi);
        FillAndStroke(cairo, item.paint);
        break;
    // Marks are drawn by DrawMarks from WritePng, never here.
    case ItemShape::Marks:
        break;
    }
}

void DrawMarks(cairo_t *cairo, MarkColumns const &marks, double scale) {
    cairo_save(cairo);
    // The clip and any antialias change last only until the restore at the end.
    cairo_rectangle(cairo, marks.clip.x, marks.clip.y, marks.clip.w, marks.clip.h);
    cairo_clip(cairo);
    if (marks.paint.crispEdges)
        cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    Paint paint = marks.paint;
    switch (marks.kind) {
    case MarkKind::Point:
        // The scale goes along because points are stamped in device pixels.
        DrawPoints(cairo, marks, scale);
        break;
    case MarkKind::Bar:
        for (std::size_t i = 0; i < marks.row.size(); ++i) {
            cairo_rectangle(cairo, marks.x[i], marks.y[i], marks.w[i], marks.h[i]);
            paint.fill = marks.fill[i];
            FillAndStroke(cairo, paint);
        }
        break;
    case MarkKind::Line:
        for (std::size_t s = 0; s < marks.seriesStart.size(); ++s) {
            auto const [first, last] = marks.SeriesRange(s);
            // The first line_to with no current point acts as a move_to, so each series begins its
            // own polyline.
            for (std::size_t v = first; v < last; ++v)
                cairo_line_to(cairo, marks.x[v], marks.y[v]);
            // Lines take no fill; FillAndStroke clears the path so the next series is not joined
            // to this one.
            paint.fill = ColorObject();
            paint.stroke = marks.seriesColor[s];
            paint.strokeWidth = marks.seriesWidth[s];
            FillAndStroke(cairo, paint);
        }
        break;
    }
    cairo_restore(cairo);
}

cairo_status_t AppendBytes(void *closure, unsigned char const *data, unsigned int length) {
    // Cairo's write callback hands the PNG over in chunks, appended to the string given as the
    // closure.
    static_cast<std::string *>(closure)->append(reinterpret_cast<char const *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

double DrawnTextWidth(SceneText const &text) {
    // A 1 by 1 scratch surface is enough to measure with, and SelectFont keeps the font settings
    // the same as DrawText's.
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> const surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    std::unique_ptr<cairo_t, ContextDeleter> const context(cairo_create(surface.get()));
    SelectFont(context.get(), text);
    cairo_text_extents_t extents;
    cairo_text_extents(context.get(), text.content.c_str(), &extents);
    return extents.x_advance;
}

std::string WritePng(Scene const &scene, PngOptions options) {
    // Sides are rounded up: a 400.2 by 300 scene at scale 2 gives 801 by 600 pixels.
    double const width = std::ceil(scene.width * options.scale);
    double const height = std::ceil(scene.height * options.scale);
    // The negated comparisons also reject NaN sizes and a NaN scale.
    if (!(options.scale > 0) || !(width >= 1 && width <= s_maxSide) || !(height >= 1 && height <= s_maxSide))
        throw RenderError("a PNG of " + std::to_string(width) + " by " + std::to_string(height) +
                          " pixels cannot be drawn: each side must be 1 to 32767 pixels");
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> const surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    std::unique_ptr<cairo_t, ContextDeleter> const context(cairo_create(surface.get()));
    cairo_t *cairo = context.get();
    if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS)
        throw RenderError(std::string("cannot draw the PNG: ") + cairo_status_to_string(cairo_status(cairo)));
    // Scaling once lets every item be drawn in scene units.
    cairo_scale(cairo, options.scale, options.scale);
    // Items are drawn in order, so later items lie over earlier ones.
    for (SceneItem const &item : scene.items) {
        if (item.shape == ItemShape::Marks)
            DrawMarks(cairo, scene.marks, options.scale);
        else
            DrawItem(cairo, item);
    }
    // The surface is flushed so all drawing is complete before it is encoded.
    cairo_surface_flush(surface.get());
    std::string png;
    cairo_status_t const status = cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png);
    if (status != CAIRO_STATUS_SUCCESS)
        throw RenderError(std::string("cannot write the PNG: ") + cairo_status_to_string(status));
    return png;
}

} // namespace lumstylemodel::chart
