// A laid-out chart, independent of any output format: what to draw, where,
// with which paint, and which style queries decided it. Renderers (SVG, PNG)
// only walk it; picking finds what lies under a point.
//
//   Scene scene = MakeChart(data, sheet, binding, lookup, request).scene;
//   for (SceneItem const &item : scene.items)     // boxes, lines, texts, in drawing order
//       item.role;                                 // "tick-label", "legend-swatch", ...
//   scene.marks.x[i], scene.marks.row[i];          // the marks, as columns
//   PickResult hit = Pick(scene, 120, 80);         // the mark or item under (120, 80)
//   for (std::size_t r : scene.RecordsOf(hit))     // the queries and winning rules behind it
//       scene.records[r].rule;
//
// Coordinates are pixels from the top left corner. The marks are drawn where
// the item of shape Marks stands in `items`, clipped to `marks.clip`.
#pragma once

#include <lumstylemodel/chart/ChartRenderer.h>
#include <lumstylemodel/chart/ChartStyler.h>
#include <lumstylemodel/chart/Export.h>

#include <lumstylemodel/foundation/Color.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::chart {

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double Right() const { return x + w; }
    double Bottom() const { return y + h; }
    bool Contains(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

enum class StrokeCap : std::uint8_t { Butt, Round, Square };
enum class StrokeJoin : std::uint8_t { Miter, Round, Bevel };

// How a shape is filled and stroked: every decision a renderer needs, so that
// renderers agree. A colour with alpha 0 paints nothing.
struct Paint {
    ColorObject fill;
    ColorObject stroke;
    double strokeWidth = 0;
    // Dashed and dotted lines: the lengths of a dash and of the gap after it;
    // both 0 for a solid line.
    double dash = 0;
    double gap = 0;
    StrokeCap cap = StrokeCap::Butt;
    StrokeJoin join = StrokeJoin::Miter;
    // Edges on whole pixels, without anti-aliasing (stacked bars meet without
    // a hairline of background between them).
    bool crispEdges = false;

    bool HasFill() const { return fill.Alpha() != 0; }
    bool HasStroke() const { return strokeWidth > 0 && stroke.Alpha() != 0; }
};

enum class TextAnchor : std::uint8_t { Start, Middle, End };

struct SceneText {
    std::string content;
    std::string fontFamily;
    double fontSize = 0;
    bool bold = false;
    TextAnchor anchor = TextAnchor::Start;
    // Degrees turned to the left (counter-clockwise) about the anchor point:
    // 0 level, 90 upright (reading upwards).
    double angle = 0;
};

enum class ItemShape : std::uint8_t {
    Rect,     // x, y, w, h; corner radius `radius`
    Line,     // from (x, y) to (x2, y2)
    Text,     // anchor point (x, y) on the baseline
    Gradient, // a rect filled with `gradient`, from its bottom (first colour) to its top
    Circle,   // centre (x, y), radius `radius`
    Marks,    // where the marks are drawn
};

struct SceneItem {
    ItemShape shape = ItemShape::Rect;
    // What the item is ("pane-box", "tick-label", ...): the SVG class.
    std::string role;
    // The group it belongs to ("axis x", "legend"; empty for none): an SVG <g>.
    std::string group;
    // The styled part whose queries decided its look ("x tick labels"):
    // Scene::RecordsOf gives the queries.
    std::string part;
    double x = 0, y = 0, w = 0, h = 0;
    double x2 = 0, y2 = 0;
    double radius = 0;
    Paint paint;
    SceneText text;
    std::vector<ColorObject> gradient;
    // Everything the item covers, stroke included.
    Rect bounds;
};

// The marks as columns: one entry per drawn mark (per vertex for lines).
struct MarkColumns {
    MarkKind kind = MarkKind::Point;
    // The data row each mark (or line vertex) shows.
    std::vector<std::uint32_t> row;
    // Points: centre. Bars: top left corner. Lines: vertex.
    std::vector<double> x;
    std::vector<double> y;
    // Points: radius in w. Bars: width and height. Lines: unused.
    std::vector<double> w;
    std::vector<double> h;
    // Points and bars: the fill of each mark.
    std::vector<ColorObject> fill;
    // Lines: the first vertex of each series (one path per series), and each
    // series' stroke colour and width.
    std::vector<std::uint32_t> seriesStart;
    std::vector<ColorObject> seriesColor;
    std::vector<double> seriesWidth;
    // What every mark shares: the outline of points and bars, the joins,
    // caps and crisp edges.
    Paint paint;
    Rect clip;
    // The styled parts whose queries decided the marks ("marks", "marks by region").
    std::vector<std::string> parts;

    std::size_t MarkCount() const { return kind == MarkKind::Line ? seriesStart.size() : row.size(); }
    // The vertices of series s: [first, last).
    std::pair<std::size_t, std::size_t> SeriesRange(std::size_t s) const {
        return {seriesStart[s], s + 1 < seriesStart.size() ? seriesStart[s + 1] : row.size()};
    }
};

struct PickResult {
    enum class Kind : std::uint8_t { None, Item, Mark };
    Kind kind = Kind::None;
    // Items: the index in Scene::items. Marks: the mark (points, bars) or the
    // series (lines).
    std::size_t index = 0;
    // Marks: the data row (for a line, of its nearest vertex).
    std::optional<std::size_t> row;
};

struct LUMSTYLEMODEL_CHART_API Scene {
    double width = 0;
    double height = 0;
    std::vector<SceneItem> items;
    MarkColumns marks;
    // Every style query the chart asked, in order.
    std::vector<StyleQueryRecord> records;
    // What the layout draws other than the data and the style ask (a fixed
    // range narrowed, a tick spacing too fine replaced, stacks cut at the
    // largest double), in words for the user.
    std::vector<std::string> notes;
    // Data rows that lack a value the mark's position needs (x or y), so
    // that no mark shows them; a line breaks where its y is missing.
    std::size_t rowsWithoutPosition = 0;

    // The records of one styled part, in the order asked.
    std::vector<std::size_t> RecordsOfPart(std::string_view part) const;
    // The records behind a picked item or mark (none for Kind::None).
    std::vector<std::size_t> RecordsOf(PickResult const &pick) const;
};

// The topmost mark or item under (x, y): marks first (within the pane), then
// the items in reverse drawing order. A point is hit within its radius, a bar
// or box inside it, a line within half its width (at least s_pickTolerance
// pixels), a text inside its bounds. The view's background counts as an item.
inline constexpr double s_pickTolerance = 3;
LUMSTYLEMODEL_CHART_API PickResult Pick(Scene const &scene, double x, double y);

} // namespace lumstylemodel::chart
