/*
 * Finds what lies under a point of a drawn scene and which style records belong to it. Pick tries
 * the marks first and then the scene's items from last to first, so whatever is drawn on top wins.
 * Strokes and points are hit within a minimum tolerance, so thin lines and tiny points can still
 * be picked. RecordsOf maps a pick back to the indices of records whose part matches the picked
 * item's part, or any of the marks' parts.
 */
#include <lumstylemodel/chart/Scene.h>

#include <algorithm>
#include <cmath>

namespace lumstylemodel::chart {

namespace {

// Projects the point onto the segment and clamps t to [0, 1], so beyond either end the distance is
// measured to that end. A zero-length segment gives t = 0, the distance to its first end. Example:
// segment (0,0)-(10,0) and point (15,3) give t = 1.5, clamped to 1, so the distance is hypot(5, 3)
// ≈ 5.83.
double DistanceToSegment(double px, double py, double x1, double y1, double x2, double y2) {
    double const dx = x2 - x1;
    double const dy = y2 - y1;
    double const length2 = dx * dx + dy * dy;
    double const t = length2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

std::optional<PickResult> PickMark(MarkColumns const &marks, double x, double y) {
    // A point outside the clip picks no mark, even where a mark's shape reaches past it.
    if (!marks.clip.Contains(x, y))
        return std::nullopt;
    // Later marks are drawn over earlier ones: the last hit is the topmost.
    switch (marks.kind) {
    case MarkKind::Point:
        for (std::size_t i = marks.row.size(); i-- > 0;) {
            // w holds the radius of a point.
            if (std::hypot(x - marks.x[i], y - marks.y[i]) <= std::max(marks.w[i], s_pickTolerance))
                return PickResult{PickResult::Kind::Mark, i, marks.row[i]};
        }
        break;
    case MarkKind::Bar:
        for (std::size_t i = marks.row.size(); i-- > 0;) {
            if (Rect{marks.x[i], marks.y[i], marks.w[i], marks.h[i]}.Contains(x, y))
                return PickResult{PickResult::Kind::Mark, i, marks.row[i]};
        }
        break;
    case MarkKind::Line:
        // The result's index is the series s, not a vertex, while its row is that of the nearer
        // vertex.
        for (std::size_t s = marks.seriesStart.size(); s-- > 0;) {
            auto const [first, last] = marks.SeriesRange(s);
            double const reach = std::max(marks.seriesWidth[s] / 2, s_pickTolerance);
            for (std::size_t v = first; v < last; ++v) {
                // The last vertex pairs with itself, so a one-vertex series is tested as a single
                // point.
                std::size_t const next = v + 1 < last ? v + 1 : v;
                if (DistanceToSegment(x, y, marks.x[v], marks.y[v], marks.x[next], marks.y[next]) > reach)
                    continue;
                // On a tie the earlier vertex v wins.
                bool const nearerNext = std::hypot(x - marks.x[next], y - marks.y[next]) <
                                        std::hypot(x - marks.x[v], y - marks.y[v]);
                return PickResult{PickResult::Kind::Mark, s, marks.row[nearerNext ? next : v]};
            }
        }
        break;
    }
    return std::nullopt;
}

bool HitsItem(SceneItem const &item, double x, double y) {
    switch (item.shape) {
    case ItemShape::Line:
        return DistanceToSegment(x, y, item.x, item.y, item.x2, item.y2) <=
               std::max(item.paint.strokeWidth / 2, s_pickTolerance);
    case ItemShape::Rect:
        // A box without fill or border shows nothing to pick.
        return (item.paint.HasFill() || item.paint.HasStroke()) && item.bounds.Contains(x, y);
    case ItemShape::Text:
    case ItemShape::Gradient:
        return item.bounds.Contains(x, y);
    case ItemShape::Circle:
        return std::hypot(x - item.x, y - item.y) <= std::max(item.radius, s_pickTolerance);
    case ItemShape::Marks:
        break;
    }
    return false;
}

} // namespace

PickResult Pick(Scene const &scene, double x, double y) {
    if (std::optional<PickResult> const mark = PickMark(scene.marks, x, y))
        return *mark;
    // The Marks placeholder item is passed over here because HitsItem never reports it.
    for (std::size_t i = scene.items.size(); i-- > 0;) {
        if (HitsItem(scene.items[i], x, y))
            return {PickResult::Kind::Item, i, std::nullopt};
    }
    // Nothing was hit, so a default PickResult is returned.
    return {};
}

// Indices come out ascending and are matched by exact, case-sensitive string equality.
std::vector<std::size_t> Scene::RecordsOfPart(std::string_view part) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].part == part)
            found.push_back(i);
    }
    return found;
}

std::vector<std::size_t> Scene::RecordsOf(PickResult const &pick) const {
    switch (pick.kind) {
    case PickResult::Kind::Item:
        // An index past the end gives no records rather than failing.
        return pick.index < items.size() ? RecordsOfPart(items[pick.index].part) : std::vector<std::size_t>{};
    case PickResult::Kind::Mark: {
        std::vector<std::size_t> found;
        // A part named twice in marks.parts adds its records twice, and the sort keeps the copies.
        for (std::string const &part : marks.parts) {
            std::vector<std::size_t> const more = RecordsOfPart(part);
            found.insert(found.end(), more.begin(), more.end());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    case PickResult::Kind::None:
        break;
    }
    return {};
}

} // namespace lumstylemodel::chart
