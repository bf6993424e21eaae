// The marks of the SVG, written straight into a buffer, carry the same text
// as the writer's own attributes would: numbers as SvgWriter formats them,
// fills as Paint writes them, every row and index whole.
#include <lumstylemodel/chart/Renderers.h>

#include "chart/SvgWriter.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace lumstylemodel::chart {
namespace {

// Values a mark may hold: fractions that round up, down and to "-0", whole
// numbers, magnitudes past the writer's fast route, and what is not finite.
std::vector<double> const s_values = {12.345,  -0.004, 0.005,  -7.125, 640,   1e-9,
                                      2.675e9, 1e15,   -3e20,  1e61,   std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity()};
// The fills are opaque, half transparent (alpha 128), fully transparent (alpha 0) and alpha 1. The
// expected text for each comes from Paint.
std::vector<ColorObject> const s_fills = {ColorObject(78, 121, 167), ColorObject::FromRGBA(255, 0, 16, 128),
                                          ColorObject::FromRGBA(1, 2, 3, 0), ColorObject::FromRGBA(9, 9, 9, 1)};
// The last mark's row is the largest uint32, so a row written through a narrower or signed type
// would show up.
std::uint32_t const s_lastRow = std::numeric_limits<std::uint32_t>::max();

// Builds a scene of count marks by hand. x, y, w and h cycle through s_values at offsets 0, 3, 5
// and 7, so one mark's four columns hold different values. Rows are i × 7 except the last, which
// is s_lastRow. Line scenes get two series.
Scene MarksScene(MarkKind kind, std::size_t count) {
    Scene scene;
    scene.width = 640;
    scene.height = 400;
    scene.marks.kind = kind;
    scene.marks.clip = {0, 0, 640, 400};
    for (std::size_t i = 0; i < count; ++i) {
        scene.marks.row.push_back(i + 1 == count ? s_lastRow : static_cast<std::uint32_t>(i * 7));
        scene.marks.x.push_back(s_values[i % s_values.size()]);
        scene.marks.y.push_back(s_values[(i + 3) % s_values.size()]);
        scene.marks.w.push_back(s_values[(i + 5) % s_values.size()]);
        scene.marks.h.push_back(s_values[(i + 7) % s_values.size()]);
        scene.marks.fill.push_back(s_fills[i % s_fills.size()]);
    }
    if (kind == MarkKind::Line) {
        // seriesStart holds each series' first vertex. With 30 marks, SeriesRange gives vertices 0
        // to 14 for series 0 and 15 to 29 for series 1.
        scene.marks.seriesStart = {0, static_cast<std::uint32_t>(count / 2)};
        scene.marks.seriesColor = {s_fills[0], s_fills[1]};
        scene.marks.seriesWidth = {2, 0.5};
    }
    scene.items.push_back({});
    scene.items.back().shape = ItemShape::Marks;
    return scene;
}

// Writes one element through SvgWriter with only a fill, giving the exact text Paint produces for
// that colour.
std::string Fill(ColorObject const &color) {
    std::string svg;
    SvgWriter writer(svg);
    writer.Open("x");
    writer.Paint("fill", color);
    writer.EndEmpty();
    return svg;
}

// Rebuilds the same text from a parsed mark's fill and fill-opacity, in Paint's order. The two
// strings match only if the renderer's values equal the writer's.
std::string FillOf(pugi::xml_node const &node) {
    std::string svg = "<x fill=\"" + std::string(node.attribute("fill").value()) + "\"";
    if (pugi::xml_attribute const opacity = node.attribute("fill-opacity"))
        svg += " fill-opacity=\"" + std::string(opacity.value()) + "\"";
    return svg + "/>\n";
}

// Whichever shape the renderer picks, each mark's data-mark, data-row, numeric attributes and fill
// must match what SvgWriter would write.
TEST(SvgRenderer, MarksCarryTheWritersText) {
    enum class Radii { Few, Distinct, AsValues };
    struct Case {
        char const *name;
        MarkKind kind;
        std::size_t count;
        Radii radii;
        std::vector<char const *> numbers; // the attributes from x, y, w and h, in that order
    };
    // Points drawn as use elements get only x and y, since their radius lives in the shared
    // circle. Plain circles get cx, cy and r. Bars get x, y, width and height.
    std::vector<Case> const cases = {
        {"points of three radii: <use> of shared circles", MarkKind::Point, 40, Radii::Few, {"x", "y"}},
        {"more radii than are shared: circles", MarkKind::Point, 600, Radii::Distinct, {"cx", "cy", "r"}},
        // A radius that is not a number has no shared circle to use.
        {"radii not finite: circles", MarkKind::Point, 40, Radii::AsValues, {"cx", "cy", "r"}},
        {"bars", MarkKind::Bar, 40, Radii::AsValues, {"x", "y", "width", "height"}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = MarksScene(c.kind, c.count);
        // Few sets the radius to 1 + (i % 3) / 100, giving 3 radii. Distinct sets it to 1 + i /
        // 100, giving 600 different radii. AsValues keeps the s_values column, NaN and infinity
        // included.
        for (std::size_t i = 0; i < c.count && c.radii != Radii::AsValues; ++i)
            scene.marks.w[i] = 1 + static_cast<double>(c.radii == Radii::Few ? i % 3 : i) / 100;
        pugi::xml_document document;
        std::string const svg = WriteSvg(scene);
        ASSERT_TRUE(document.load_string(svg.c_str()));
        pugi::xpath_node_set const marks = document.select_nodes("//g[@class='marks']/*[@class='mark']");
        ASSERT_EQ(marks.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            pugi::xml_node const mark = marks[i].node();
            EXPECT_EQ(mark.attribute("data-mark").as_ullong(), i);
            EXPECT_EQ(mark.attribute("data-row").as_ullong(), scene.marks.row[i]);
            // The columns are in the same order as c.numbers, so numbers[n] is checked against
            // columns[n].
            std::vector<double> const *columns[] = {&scene.marks.x, &scene.marks.y, &scene.marks.w, &scene.marks.h};
            for (std::size_t n = 0; n < c.numbers.size(); ++n)
                EXPECT_EQ(mark.attribute(c.numbers[n]).value(), SvgWriter::FormatNumber((*columns[n])[i]))
                    << c.numbers[n] << " of mark " << i;
            EXPECT_EQ(FillOf(mark), Fill(scene.marks.fill[i])) << "mark " << i;
        }
    }
}

// Each series must become one path. Its d is "M x y" at the first vertex and " L x y" at each
// later one, with FormatNumber's text. The path carries the first vertex's row, no fill, and the
// series' stroke colour and width.
TEST(SvgRenderer, LinePathsCarryEveryVertex) {
    Scene const scene = MarksScene(MarkKind::Line, 30);
    pugi::xml_document document;
    std::string const svg = WriteSvg(scene);
    ASSERT_TRUE(document.load_string(svg.c_str()));
    pugi::xpath_node_set const paths = document.select_nodes("//g[@class='marks']/path[@class='mark']");
    ASSERT_EQ(paths.size(), 2u);
    for (std::size_t s = 0; s < 2; ++s) {
        auto const [first, last] = scene.marks.SeriesRange(s);
        std::string expected;
        for (std::size_t v = first; v < last; ++v) {
            expected += v == first ? "M" : " L";
            expected += SvgWriter::FormatNumber(scene.marks.x[v]) + " " + SvgWriter::FormatNumber(scene.marks.y[v]);
        }
        pugi::xml_node const path = paths[s].node();
        EXPECT_EQ(path.attribute("d").value(), expected);
        EXPECT_EQ(path.attribute("data-row").as_ullong(), scene.marks.row[first]);
        EXPECT_STREQ(path.attribute("fill").value(), "none");
        EXPECT_EQ(path.attribute("stroke").value(), SvgWriter::ColorHex(scene.marks.seriesColor[s]));
        EXPECT_EQ(path.attribute("stroke-width").as_double(), scene.marks.seriesWidth[s]);
    }
    // Series 1's colour has alpha 128, so its stroke opacity is written as 0.5.
    EXPECT_STREQ(paths[1].node().attribute("stroke-opacity").value(), "0.5");
}

} // namespace
} // namespace lumstylemodel::chart
