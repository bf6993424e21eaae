// Writes a scene as SVG text (Renderers.h).
#include <lumstylemodel/chart/Renderers.h>

#include "chart/SvgWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lumstylemodel::chart {

namespace {

// More distinct point radii than this are written as circles, not shared shapes.
constexpr std::size_t s_maxSharedShapes = 256;

// Butt and any value not listed give "butt".
char const *CapWord(StrokeCap cap) {
    switch (cap) {
    case StrokeCap::Round:
        return "round";
    case StrokeCap::Square:
        return "square";
    case StrokeCap::Butt:
        break;
    }
    return "butt";
}

char const *JoinWord(StrokeJoin join) {
    switch (join) {
    case StrokeJoin::Round:
        return "round";
    case StrokeJoin::Bevel:
        return "bevel";
    case StrokeJoin::Miter:
        break;
    }
    return "miter";
}

// The stroke attributes of a paint, the SVG defaults (butt caps, miter
// joins) left out.
void WriteStroke(SvgWriter &svg, Paint const &paint) {
    // A paint without a stroke writes no stroke attributes at all.
    if (!paint.HasStroke())
        return;
    svg.Paint("stroke", paint.stroke);
    svg.Attribute("stroke-width", paint.strokeWidth);
    // A dash of zero means a solid line, so no dash array is written.
    if (paint.dash > 0)
        svg.Attribute("stroke-dasharray", SvgWriter::FormatNumber(paint.dash) + " " + SvgWriter::FormatNumber(paint.gap));
    if (paint.cap != StrokeCap::Butt)
        svg.Attribute("stroke-linecap", CapWord(paint.cap));
    if (paint.join != StrokeJoin::Miter)
        svg.Attribute("stroke-linejoin", JoinWord(paint.join));
}

// Only called for anchors other than Start; anything that is not Middle gives "end".
char const *AnchorWord(TextAnchor anchor) { return anchor == TextAnchor::Middle ? "middle" : "end"; }

// Every element carries the item's role as its class and its index in scene.items as data-item,
// the same index that Pick returns for an item.
void WriteItem(SvgWriter &svg, SceneItem const &item, std::size_t index) {
    switch (item.shape) {
    case ItemShape::Rect:
        svg.Open("rect");
        svg.Attribute("class", item.role);
        svg.Attribute("data-item", static_cast<double>(index));
        svg.Attribute("x", item.x);
        svg.Attribute("y", item.y);
        svg.Attribute("width", item.w);
        svg.Attribute("height", item.h);
        if (item.radius > 0)
            svg.Attribute("rx", item.radius);
        svg.Paint("fill", item.paint.fill);
        WriteStroke(svg, item.paint);
        if (item.paint.crispEdges)
            svg.Attribute("shape-rendering", "crispEdges");
        svg.EndEmpty();
        break;
    case ItemShape::Line:
        svg.Open("line");
        svg.Attribute("class", item.role);
        svg.Attribute("data-item", static_cast<double>(index));
        svg.Attribute("x1", item.x);
        svg.Attribute("y1", item.y);
        svg.Attribute("x2", item.x2);
        svg.Attribute("y2", item.y2);
        WriteStroke(svg, item.paint);
        svg.EndEmpty();
        break;
    case ItemShape::Text:
        svg.Open("text");
        svg.Attribute("class", item.role);
        svg.Attribute("data-item", static_cast<double>(index));
        svg.Attribute("x", item.x);
        svg.Attribute("y", item.y);
        if (item.text.anchor != TextAnchor::Start)
            svg.Attribute("text-anchor", AnchorWord(item.text.anchor));
        if (item.text.angle != 0)
            svg.Attribute("transform", "rotate(" + SvgWriter::FormatNumber(-item.text.angle) + " " +
                                           SvgWriter::FormatNumber(item.x) + " " + SvgWriter::FormatNumber(item.y) +
                                           ")");
        svg.Attribute("font-family", item.text.fontFamily);
        svg.Attribute("font-size", item.text.fontSize);
        if (item.text.bold)
            svg.Attribute("font-weight", "bold");
        svg.Paint("fill", item.paint.fill);
        svg.EndOpen();
        svg.Text(item.text.content);
        svg.Close();
        break;
    case ItemShape::Gradient: {
        // The id is built from the item index, so each gradient item in one document gets its own
        // id.
        std::string const id = "gradient-" + SvgWriter::FormatNumber(static_cast<double>(index));
        svg.Open("defs");
        svg.EndOpen();
        svg.Open("linearGradient");
        svg.Attribute("id", id);
        // From (0,1) to (0,0) the gradient runs bottom to top, with the first colour at the
        // bottom.
        svg.Attribute("x1", "0");
        svg.Attribute("y1", "1");
        svg.Attribute("x2", "0");
        svg.Attribute("y2", "0");
        svg.EndOpen();
        for (std::size_t i = 0; i < item.gradient.size(); ++i) {
            svg.Open("stop");
            svg.Attribute("offset",
                          item.gradient.size() < 2 ? 0.0 : static_cast<double>(i) / static_cast<double>(item.gradient.size() - 1));
            svg.Paint("stop-color", item.gradient[i]);
            svg.EndEmpty();
        }
        svg.Close();
        svg.Close();
        svg.Open("rect");
        svg.Attribute("class", item.role);
        svg.Attribute("data-item", static_cast<double>(index));
        svg.Attribute("x", item.x);
        svg.Attribute("y", item.y);
        svg.Attribute("width", item.w);
        svg.Attribute("height", item.h);
        svg.Attribute("fill", "url(#" + id + ")");
        svg.EndEmpty();
        break;
    }
    case ItemShape::Circle:
        svg.Open("circle");
        svg.Attribute("class", item.role);
        svg.Attribute("data-item", static_cast<double>(index));
        svg.Attribute("cx", item.x);
        svg.Attribute("cy", item.y);
        svg.Attribute("r", item.radius);
        svg.Paint("fill", item.paint.fill);
        WriteStroke(svg, item.paint);
        svg.EndEmpty();
        break;
    case ItemShape::Marks:
        // The marks are written by WriteMarks, called from WriteSvg instead of this function.
        break;
    }
}

// Marks are written by the million: each element goes straight into a
// buffer of characters, handed to the writer in large pieces. Every value in
// a mark is a number, a colour or a fixed word, so nothing needs escaping.
class MarkBuffer {
public:
    explicit MarkBuffer(SvgWriter &svg) : m_svg(svg) { m_at = m_buffer.data(); }
    ~MarkBuffer() = default;
    MarkBuffer(MarkBuffer const &) = delete;
    MarkBuffer &operator=(MarkBuffer const &) = delete;

    // Makes room for `bytes` more characters.
    void Reserve(std::size_t bytes) {
        // Flushes when less than `bytes` of room is left. Text, Number, Count and the raw writes
        // never check space themselves, so each element must reserve s_maxElement before it is
        // written.
        if (static_cast<std::size_t>(m_buffer.data() + m_buffer.size() - m_at) < bytes)
            Flush();
    }
    void Flush() {
        // The buffered text goes out as markup without escaping.
        m_svg.Markup(std::string_view(m_buffer.data(), static_cast<std::size_t>(m_at - m_buffer.data())));
        m_at = m_buffer.data();
    }

    void Text(std::string_view text) { m_at = std::copy(text.begin(), text.end(), m_at); }
    void Number(double value) { m_at = SvgWriter::WriteNumber(m_at, value); }
    // Twenty characters hold any 64-bit unsigned value in decimal.
    void Count(std::size_t value) { m_at = std::to_chars(m_at, m_at + s_countChars, value).ptr; }
    // ` name="value"` of a number.
    void Attribute(std::string_view name, double value) {
        *m_at++ = ' ';
        Text(name);
        Text("=\"");
        Number(value);
        *m_at++ = '"';
    }
    // The start of a mark's element: its tag, class, index and data row.
    void Open(std::string_view tag, std::size_t mark, std::uint32_t row) {
        *m_at++ = '<';
        Text(tag);
        Text(" class=\"mark\" data-mark=\"");
        Count(mark);
        Text("\" data-row=\"");
        Count(row);
        *m_at++ = '"';
    }
    // ` fill="#RRGGBB"` and its opacity, as SvgWriter::Paint writes them;
    // the opacity only when the group does not give it.
    void Fill(ColorObject const &color, bool sharedOpacity) {
        if (color.Alpha() == 0) {
            Text(" fill=\"none\"");
            return;
        }
        Text(" fill=\"");
        m_at = SvgWriter::WriteColorHex(m_at, color);
        *m_at++ = '"';
        if (color.Alpha() != s_opaque && !sharedOpacity)
            Attribute("fill-opacity", color.Alpha() / double(s_opaque));
    }
    void EndEmpty() { Text("/>\n"); }

    // The longest number, colour or fixed text a mark writes at once.
    static constexpr std::size_t s_countChars = 20;
    // Room for eight numbers plus 256 characters of tags, fixed words, counts and a colour.
    static constexpr std::size_t s_maxElement = 8 * SvgWriter::s_maxNumberChars + 256;

private:
    static constexpr std::size_t s_bufferSize = 1 << 16;

    SvgWriter &m_svg;
    std::array<char, s_bufferSize> m_buffer;
    char *m_at = nullptr;
};

// Writes a clip path named pane-clip from the marks' clip, then an optional defs block of shared
// point circles, then a group clipped to the pane. The group carries the shared opacity and stroke
// and holds one element per point or bar, or one path per line series.
void WriteMarks(SvgWriter &svg, MarkColumns const &marks, SvgOptions const &options) {
    Rect const clip = marks.clip;
    svg.Open("clipPath");
    svg.Attribute("id", "pane-clip");
    svg.EndOpen();
    svg.Open("rect");
    svg.Attribute("x", clip.x);
    svg.Attribute("y", clip.y);
    svg.Attribute("width", clip.w);
    svg.Attribute("height", clip.h);
    svg.EndEmpty();
    svg.Close();

    // Points: one circle per radius, defined once and used by every point of
    // that radius (the fill comes from the use), unless nearly every point
    // has a radius of its own: then each is a circle.
    std::unordered_map<double, std::string> shapeOfRadius;
    // Collects the distinct radii, stopping once there are more than s_maxSharedShapes of them or
    // at the first radius that is not finite.
    if (marks.kind == MarkKind::Point && options.sharePointShapes) {
        bool finite = true;
        for (double const radius : marks.w) {
            if (shapeOfRadius.size() > s_maxSharedShapes || !(finite = std::isfinite(radius)))
                break;
            shapeOfRadius.try_emplace(radius);
        }
        // A radius that is not finite matches no shared shape (NaN equals nothing).
        if (shapeOfRadius.size() > s_maxSharedShapes || !finite) {
            shapeOfRadius.clear();
        } else {
            std::vector<double> radii;
            for (auto const &entry : shapeOfRadius)
                radii.push_back(entry.first);
            // Sorting numbers the ids by ascending radius regardless of hash order.
            std::sort(radii.begin(), radii.end()); // the same text for the same scene
            svg.Open("defs");
            svg.EndOpen();
            for (std::size_t i = 0; i < radii.size(); ++i) {
                // Each id is stored with a leading '#' so it can go straight into an href; the id
                // attribute drops that character.
                std::string &id = shapeOfRadius[radii[i]];
                id = "#point-" + SvgWriter::FormatNumber(static_cast<double>(i));
                svg.Open("circle");
                svg.Attribute("id", std::string_view(id).substr(1));
                svg.Attribute("r", radii[i]);
                svg.EndEmpty();
            }
            svg.Close();
        }
    }

    // Marks that share one opacity (the sheet's, or the one their number
    // calls for) take it from the group, once, not each from its own fill.
    bool sharedOpacity = marks.kind != MarkKind::Line && !marks.fill.empty();
    for (ColorObject const &fill : marks.fill) {
        if (fill.Alpha() != marks.fill.front().Alpha()) {
            sharedOpacity = false;
            break;
        }
    }
    svg.Open("g");
    svg.Attribute("class", "marks");
    svg.Attribute("clip-path", "url(#pane-clip)");
    if (sharedOpacity && marks.fill.front().Alpha() != s_opaque)
        svg.Attribute("fill-opacity", marks.fill.front().Alpha() / double(s_opaque));
    if (marks.paint.crispEdges)
        svg.Attribute("shape-rendering", "crispEdges");
    // Line series get their stroke per path, each with its own colour and width.
    if (marks.kind != MarkKind::Line)
        WriteStroke(svg, marks.paint);
    svg.EndOpen();
    // The buffer holds its 64 KiB array inline, so it is placed on the heap rather than on the
    // stack.
    auto buffer = std::make_unique<MarkBuffer>(svg);
    MarkBuffer &out = *buffer;
    switch (marks.kind) {
    case MarkKind::Point: {
        double lastRadius = 0;
        std::string const *lastShape = nullptr;
        for (std::size_t i = 0; i < marks.row.size(); ++i) {
            out.Reserve(MarkBuffer::s_maxElement);
            if (shapeOfRadius.empty()) {
                out.Open("circle", i, marks.row[i]);
                out.Attribute("cx", marks.x[i]);
                out.Attribute("cy", marks.y[i]);
                out.Attribute("r", marks.w[i]);
            } else {
                // Runs of equal radii reuse the last shape and skip the lookup; find always
                // succeeds because every radius was inserted above.
                if (!lastShape || marks.w[i] != lastRadius) {
                    lastRadius = marks.w[i];
                    lastShape = &shapeOfRadius.find(lastRadius)->second;
                }
                // The shared circle has no centre of its own, so the use's x and y move it onto
                // the point.
                out.Open("use", i, marks.row[i]);
                out.Text(" href=\"");
                out.Text(*lastShape);
                out.Text("\"");
                out.Attribute("x", marks.x[i]);
                out.Attribute("y", marks.y[i]);
            }
            out.Fill(marks.fill[i], sharedOpacity);
            out.EndEmpty();
        }
        break;
    }
    case MarkKind::Bar:
        for (std::size_t i = 0; i < marks.row.size(); ++i) {
            out.Reserve(MarkBuffer::s_maxElement);
            out.Open("rect", i, marks.row[i]);
            out.Attribute("x", marks.x[i]);
            out.Attribute("y", marks.y[i]);
            out.Attribute("width", marks.w[i]);
            out.Attribute("height", marks.h[i]);
            out.Fill(marks.fill[i], sharedOpacity);
            out.EndEmpty();
        }
        break;
    case MarkKind::Line: {
        for (std::size_t s = 0; s < marks.seriesStart.size(); ++s) {
            auto const [first, last] = marks.SeriesRange(s);
            out.Reserve(MarkBuffer::s_maxElement);
            // The path carries the series index and the row of its first vertex.
            out.Open("path", s, marks.row[first]);
            out.Text(" d=\"");
            for (std::size_t v = first; v < last; ++v) {
                // Space is reserved for each vertex because a series can have any number of them.
                out.Reserve(MarkBuffer::s_maxElement);
                out.Text(v == first ? "M" : " L");
                out.Number(marks.x[v]);
                out.Text(" ");
                out.Number(marks.y[v]);
            }
            out.Text("\" fill=\"none\"");
            // The series' stroke goes through the writer, which knows its words.
            out.Flush();
            Paint stroke = marks.paint;
            stroke.stroke = marks.seriesColor[s];
            stroke.strokeWidth = marks.seriesWidth[s];
            std::string attributes;
            // The stroke is written into a scratch string through a second writer. Cutting off
            // "<path" leaves only its attributes and the close, which finish the path opened in
            // the buffer.
            SvgWriter strokeWriter(attributes);
            strokeWriter.Open("path");
            WriteStroke(strokeWriter, stroke);
            strokeWriter.EndEmpty();
            svg.Markup(std::string_view(attributes).substr(std::string_view("<path").size()));
        }
        break;
    }
    }
    // The last marks must go out before the group is closed.
    out.Flush();
    svg.Close();
}

} // namespace

std::string WriteSvg(Scene const &scene, SvgOptions const &options) {
    std::string out;
    constexpr std::size_t s_bytesPerMark = 96;
    constexpr std::size_t s_bytesOfTheRest = 16384;
    // Example: 10,000 marks reserve 10,000 × 96 + 16,384 = 976,384 bytes up front.
    out.reserve(scene.marks.row.size() * s_bytesPerMark + s_bytesOfTheRest);
    SvgWriter svg(out);
    svg.Start(scene.width, scene.height);
    std::string const *group = nullptr;
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        SceneItem const &item = scene.items[i];
        // Consecutive items with the same group share one g element, and an empty group gets none;
        // a group name that comes back after another group opens a new g.
        if (!group || *group != item.group) {
            if (group && !group->empty())
                svg.Close();
            group = &item.group;
            if (!group->empty()) {
                svg.Open("g");
                svg.Attribute("class", *group);
                svg.EndOpen();
            }
        }
        if (item.shape == ItemShape::Marks)
            WriteMarks(svg, scene.marks, options);
        else
            WriteItem(svg, item, i);
    }
    if (group && !group->empty())
        svg.Close();
    svg.Finish();
    return out;
}

} // namespace lumstylemodel::chart
