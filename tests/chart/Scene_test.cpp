// The scene: what picking finds, the queries behind what it finds, and the
// two renderers agreeing (the PNG's pixels against the SVG's fills).
#include <lumstylemodel/chart/ChartRenderer.h>
#include <lumstylemodel/chart/Renderers.h>
#include <lumstylemodel/chart/Scene.h>

#include "chart/SvgWriter.h"

#include <lumstylemodel/StyleElements.h>

#include <cairo.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace lumstylemodel::chart {
namespace {

// Fixed colours: even rows are drawn blue and odd rows red, and s_paper fills the view box, so the
// PNG test blends each bar against a known background.
ColorObject const s_red(220, 30, 30);
ColorObject const s_blue(30, 60, 220);
ColorObject const s_paper(250, 245, 230);

// Fixture that parses a small CSV and lays it out as a 640 by 400 chart. It keeps the table in
// m_table because the chart input is built from columns found in that table.
class SceneTest : public testing::Test {
protected:
    // Builds a ChartInput from the named x and y columns. Every row gets the same size, 4 for Line
    // and 200 for any other mark, and an alternating colour. The chart is then laid out with the
    // plain style, a paper-filled view box and the given mark style. Each call overwrites m_table.
    Scene Lay(MarkKind mark, std::string const &csv, char const *x, char const *y, MarkStyle const &look = {}) {
        m_table = MakeDataTable(ReadCsv(csv, "t.csv"), "t.csv");
        ChartInput input;
        input.mark = mark;
        input.x = m_table.Find(x);
        input.y = m_table.Find(y);
        input.rowCount = m_table.rowCount;
        input.sizes.assign(input.rowCount, mark == MarkKind::Line ? 4 : 200);
        // row % 2 alternates the colours: row 0 blue, row 1 red, row 2 blue, and so on.
        for (std::size_t row = 0; row < input.rowCount; ++row)
            input.colors.push_back(row % 2 ? s_red : s_blue);
        ChartStyle style = MakePlainChartStyle();
        style.view = MakeBox(s_paper);
        style.marks = look;
        return LayoutChart(input, style, {640, 400});
    }

    DataTable m_table;
};

// Each mark, picked at its own position, must report kind Mark, its own index and the data row it
// was drawn from.
TEST_F(SceneTest, PickingAMarkGivesItsDataRow) {
    struct Case {
        MarkKind mark;
        char const *csv;
    };
    // The point CSV's second row ("2,") has no b, so four rows give three marks. The bar CSV has
    // three category rows and gives three bars.
    Case const cases[] = {
        {MarkKind::Point, "a,b\n1,10\n2,\n3,30\n4,5\n"},
        {MarkKind::Bar, "a,b\nx,10\ny,20\nz,30\n"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(MarkKindWord(c.mark));
        Scene const scene = Lay(c.mark, c.csv, "a", "b");
        MarkColumns const &marks = scene.marks;
        ASSERT_EQ(marks.MarkCount(), 3u);
        for (std::size_t i = 0; i < marks.MarkCount(); ++i) {
            // A bar is stored as a corner plus width and height, so its centre is x + w/2 and y +
            // h/2. A point is picked exactly at its stored x and y.
            double const x = c.mark == MarkKind::Bar ? marks.x[i] + marks.w[i] / 2 : marks.x[i];
            double const y = c.mark == MarkKind::Bar ? marks.y[i] + marks.h[i] / 2 : marks.y[i];
            PickResult const hit = Pick(scene, x, y);
            EXPECT_EQ(hit.kind, PickResult::Kind::Mark);
            EXPECT_EQ(hit.index, i);
            EXPECT_EQ(hit.row, marks.row[i]);
        }
        // A row without a value has no mark: the rows skip it.
        if (c.mark == MarkKind::Point) {
            // The rows are 0, 2 and 3 because CSV row 1 has no b value.
            EXPECT_EQ(marks.row, (std::vector<std::uint32_t>{0, 2, 3}));
        }
    }
}

// A line is one mark for the whole series. Its x, y and row columns hold the vertices sorted by x.
TEST_F(SceneTest, PickingALineGivesItsNearestVertex) {
    Scene const scene = Lay(MarkKind::Line, "t,v\n3,30\n1,10\n2,20\n", "t", "v");
    MarkColumns const &marks = scene.marks;
    ASSERT_EQ(marks.MarkCount(), 1u);
    // The CSV order is t = 3, 1, 2, so sorted by t the vertices come from rows 1, 2 and 0.
    ASSERT_EQ(marks.row, (std::vector<std::uint32_t>{1, 2, 0})); // in x order
    // A quarter of the way from the first vertex to the second, and just off the line.
    double const x = marks.x[0] + (marks.x[1] - marks.x[0]) / 4;
    double const y = marks.y[0] + (marks.y[1] - marks.y[0]) / 4 + 1;
    PickResult const hit = Pick(scene, x, y);
    EXPECT_EQ(hit.kind, PickResult::Kind::Mark);
    EXPECT_EQ(hit.row, 1u);
    // One pixel left of the last vertex (t = 3, CSV row 0) must pick row 0.
    EXPECT_EQ(Pick(scene, marks.x[2] - 1, marks.y[2]).row, 0u);
    // Far from the line, inside the pane: no mark.
    EXPECT_NE(Pick(scene, x, marks.y[2] + 40).kind, PickResult::Kind::Mark);
}

// Two records are added by hand: index 0 in the tick-label style context and index 1 in the view
// context. RecordsOf must map a picked item to the records of its own context and to no other.
TEST_F(SceneTest, PickingAnItemGivesItsPartAndQueries) {
    Scene scene = Lay(MarkKind::Point, "a,b\n1,10\n3,30\n", "a", "b");
    scene.records.push_back({"x tick labels", StyleContext(StyleElementTickLabel), ChartProperty::FontSize, StyleAttribute(0), {}, {}, 0, {}, "12"});
    scene.records.push_back({"view", StyleContext(StyleElementView), ChartProperty::Background, StyleAttribute(0), {}, {}, 0, {}, "#FAF5E6"});
    // label starts at items.size() to mean "not found". The loop keeps the last x-axis tick label,
    // and ASSERT_LT fails if there is none.
    std::size_t label = scene.items.size();
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        if (scene.items[i].role == "tick-label" && scene.items[i].group == "axis x")
            label = i;
    }
    ASSERT_LT(label, scene.items.size());
    Rect const bounds = scene.items[label].bounds;
    // At the centre of a label's bounds, the pick must return that item and not a mark.
    PickResult const hit = Pick(scene, bounds.x + bounds.w / 2, bounds.y + bounds.h / 2);
    ASSERT_EQ(hit.kind, PickResult::Kind::Item);
    EXPECT_EQ(scene.items[hit.index].role, "tick-label");
    EXPECT_EQ(scene.RecordsOf(hit), std::vector<std::size_t>{0});
    // The corner of the view shows its background.
    PickResult const corner = Pick(scene, 1, 1);
    ASSERT_EQ(corner.kind, PickResult::Kind::Item);
    EXPECT_EQ(scene.items[corner.index].role, "view-box");
    EXPECT_EQ(scene.RecordsOf(corner), std::vector<std::size_t>{1});
    // A point outside the 640 by 400 scene hits nothing at all.
    EXPECT_EQ(Pick(scene, -5, -5).kind, PickResult::Kind::None);
}

// Every element that carries data-item must name an existing item and use that item's role as its
// class. Bars carry their data rows.
TEST_F(SceneTest, TheSvgNamesEachElementsItemAndRow) {
    Scene const scene = Lay(MarkKind::Bar, "a,b\nx,10\ny,20\n", "a", "b");
    std::string const svg = WriteSvg(scene);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(svg.c_str()));
    for (pugi::xpath_node const &node : document.select_nodes("//*[@data-item]")) {
        std::size_t const index = node.node().attribute("data-item").as_uint();
        ASSERT_LT(index, scene.items.size());
        EXPECT_EQ(scene.items[index].role, node.node().attribute("class").value());
    }
    pugi::xpath_node_set const bars = document.select_nodes("//rect[@class='mark']");
    ASSERT_EQ(bars.size(), 2u);
    // The second bar comes from row 1 ("y,20").
    EXPECT_EQ(bars[1].node().attribute("data-row").as_int(), 1);
}

// Built by hand rather than laid out. With 1000 points and 3 radii, the SVG must define 3 circles
// and draw each point as a use element. With 300 points and 300 radii it must write plain circles
// and define none.
TEST(SceneSvg, PointsShareOneCirclePerRadiusUnlessNearlyAllDiffer) {
    struct Case {
        std::size_t points;
        std::size_t radii;
        char const *markTag;
        std::size_t defined;
    };
    Case const cases[] = {{1000, 3, "use", 3}, {300, 300, "circle", 0}};
    for (Case const &c : cases) {
        SCOPED_TRACE(c.radii);
        Scene scene;
        scene.width = 100;
        scene.height = 100;
        scene.marks.clip = {0, 0, 100, 100};
        for (std::size_t i = 0; i < c.points; ++i) {
            scene.marks.row.push_back(static_cast<std::uint32_t>(i));
            scene.marks.x.push_back(static_cast<double>(i % 100));
            scene.marks.y.push_back(50);
            // w holds the radius: 1 + (i % radii) / 10. With 3 radii that gives 1, 1.1 and 1.2.
            // With 300 radii each point gets its own.
            scene.marks.w.push_back(1 + static_cast<double>(i % c.radii) / 10);
            scene.marks.fill.push_back(s_red);
        }
        scene.items.push_back({});
        scene.items.back().shape = ItemShape::Marks;
        pugi::xml_document document;
        std::string const svg = WriteSvg(scene);
        ASSERT_TRUE(document.load_string(svg.c_str()));
        EXPECT_EQ(document.select_nodes("//defs/circle").size(), c.defined);
        pugi::xpath_node_set const marks = document.select_nodes("//g[@class='marks']/*[@class='mark']");
        ASSERT_EQ(marks.size(), c.points);
        // Mark 7 is checked for its tag name and for data-row 7, which shows that marks stay in
        // row order either way.
        EXPECT_STREQ(marks[7].node().name(), c.markTag);
        EXPECT_EQ(marks[7].node().attribute("data-row").as_int(), 7);
    }
}

// The PNG's bytes as an image surface, to read pixels back.
struct Image {
    // The unique_ptr starts null and releases the surface with cairo_surface_destroy on every exit
    // path.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{nullptr, cairo_surface_destroy};

    explicit Image(std::string const &png) {
        // rest is a view over the PNG bytes. The read callback consumes it from the front.
        std::string_view rest = png;
        // Cairo calls the lambda for each chunk it needs. A capture-free lambda converts to a
        // function pointer, so its state travels through the closure pointer &rest.
        surface.reset(cairo_image_surface_create_from_png_stream(
            [](void *closure, unsigned char *data, unsigned int length) {
                auto &bytes = *static_cast<std::string_view *>(closure);
                // A request for more bytes than remain fails the read. The resulting surface
                // status is what the PNG test asserts on.
                if (bytes.size() < length)
                    return CAIRO_STATUS_READ_ERROR;
                std::copy_n(bytes.data(), length, data);
                bytes.remove_prefix(length);
                return CAIRO_STATUS_SUCCESS;
            },
            &rest));
    }
    int Width() const { return cairo_image_surface_get_width(surface.get()); }
    int Height() const { return cairo_image_surface_get_height(surface.get()); }
    // An opaque pixel.
    ColorObject Color(double x, double y) const {
        cairo_surface_t *s = surface.get();
        // The stride is the byte length of one row and may exceed 4 times the width, so each row
        // is found by stride and not by width.
        unsigned char const *row = cairo_image_surface_get_data(s) + static_cast<int>(y) * cairo_image_surface_get_stride(s);
        std::uint32_t argb = 0;
        std::memcpy(&argb, row + 4 * static_cast<int>(x), sizeof argb);
        return ColorObject((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }
    // "#RRGGBB" of an opaque pixel.
    std::string Pixel(double x, double y) const { return SvgWriter::ColorHex(Color(x, y)); }
};

// At scale 1 and scale 2, the PNG must be 640 by 400 times the scale, and the centre of each bar
// (SVG coordinates times the scale) must have the SVG's fill.
TEST_F(SceneTest, ThePngHasTheSvgsSizeAndFills) {
    Scene const scene = Lay(MarkKind::Bar, "a,b\nx,10\ny,20\nz,15\n", "a", "b");
    pugi::xml_document document;
    std::string const svg = WriteSvg(scene);
    ASSERT_TRUE(document.load_string(svg.c_str()));
    for (double const scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Image const image(WritePng(scene, {scale}));
        ASSERT_EQ(cairo_surface_status(image.surface.get()), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(image.Width(), 640 * scale);
        EXPECT_EQ(image.Height(), 400 * scale);
        // The middle of each bar has the fill the SVG gives it.
        for (pugi::xpath_node const &node : document.select_nodes("//rect[@class='mark']")) {
            pugi::xml_node const bar = node.node();
            double const x = bar.attribute("x").as_double() + bar.attribute("width").as_double() / 2;
            double const y = bar.attribute("y").as_double() + bar.attribute("height").as_double() / 2;
            EXPECT_EQ(image.Pixel(x * scale, y * scale), bar.attribute("fill").value());
        }
        // Pixel (2, 2) lies in the view box at both scales and must show its fill.
        EXPECT_EQ(image.Pixel(2, 2), document.select_node("//rect[@class='view-box']").node().attribute("fill").value());
    }
    // Scale 0 and scale 100 are both rejected with RenderError.
    EXPECT_THROW(WritePng(scene, {0}), RenderError);
    EXPECT_THROW(WritePng(scene, {100}), RenderError);
}

// With opacity 0.5 and a 2-pixel outline, the SVG must put the opacity and stroke once on the
// marks group, and the PNG must blend each bar over the paper.
TEST_F(SceneTest, BothRenderersDrawTheMarksOpacityAndOutline) {
    MarkStyle look;
    look.opacity = 0.5;
    look.strokeColor = ColorObject(10, 20, 30);
    look.strokeWidth = 2;
    Scene const scene = Lay(MarkKind::Bar, "a,b\nx,10\ny,20\nz,15\n", "a", "b", look);
    pugi::xml_document document;
    std::string const svg = WriteSvg(scene);
    ASSERT_TRUE(document.load_string(svg.c_str()));
    // The shared opacity once on the group, the outline with it.
    pugi::xml_node const group = document.select_node("//g[@class='marks']").node();
    // The opacity is stored in 8 bits: round(255 × 0.5) = 128, and 128 / 255 ≈ 0.502. Written with
    // two decimals, that is 0.5.
    double const alpha = std::round(255 * 0.5) / 255;
    EXPECT_DOUBLE_EQ(group.attribute("fill-opacity").as_double(), std::round(alpha * 100) / 100);
    EXPECT_STREQ(group.attribute("stroke").value(), "#0A141E");
    EXPECT_DOUBLE_EQ(group.attribute("stroke-width").as_double(), 2);
    EXPECT_DOUBLE_EQ(group.attribute("stroke-opacity").as_double(), std::round(alpha * 100) / 100);
    // The PNG blends each bar's fill over the paper at that opacity.
    Image const image(WritePng(scene, {1}));
    pugi::xpath_node_set const bars = document.select_nodes("//rect[@class='mark']");
    ASSERT_EQ(bars.size(), 3U);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        pugi::xml_node const bar = bars[i].node();
        EXPECT_FALSE(bar.attribute("fill-opacity")) << "the group gives it";
        // fill[i] pairs with bars[i] because bars are written in mark order.
        ColorObject const fill = scene.marks.fill[i];
        // Rebuilding the colour from its three channels drops any alpha, so only the RGB hex is
        // compared.
        EXPECT_EQ(bar.attribute("fill").value(), SvgWriter::ColorHex(ColorObject(fill.Red(), fill.Green(), fill.Blue())));
        ColorObject const drawn = image.Color(bar.attribute("x").as_double() + bar.attribute("width").as_double() / 2,
                                              bar.attribute("y").as_double() + bar.attribute("height").as_double() / 2);
        // Source-over blending per channel. For the first bar (blue, 30) over the paper (250) on
        // the red channel: 30 × 0.502 + 250 × 0.498 ≈ 139.6.
        auto const blend = [&](unsigned char over, unsigned char under) { return over * alpha + under * (1 - alpha); };
        // Up to 2 levels of difference per channel are allowed for rounding in cairo's
        // compositing.
        constexpr double s_rounding = 2;
        EXPECT_NEAR(drawn.Red(), blend(fill.Red(), s_paper.Red()), s_rounding);
        EXPECT_NEAR(drawn.Green(), blend(fill.Green(), s_paper.Green()), s_rounding);
        EXPECT_NEAR(drawn.Blue(), blend(fill.Blue(), s_paper.Blue()), s_rounding);
    }
}

} // namespace
} // namespace lumstylemodel::chart
