/*
 * Tests the chart layer from CSV text to SVG output and checks the result through its class names
 * and attributes. The fixture parses CSV into a table, builds a ChartInput with one size and one
 * colour per row, renders it with the plain style at 640 by 400, and parses the SVG so tests can
 * query it with XPath. Load must come before Input, which looks up columns in the loaded table.
 * Render must come before Select and One, which read the parsed document that Render replaces.
 * Other tests call LayoutChart, WriteSvg, CheckChartInput, the legend builders and the text
 * measurer directly.
 */
#include <lumstylemodel/chart/ChartRenderer.h>

#include "chart/SvgWriter.h"

#include <lumstylemodel/chart/Renderers.h>
#include <lumstylemodel/chart/Scene.h>
#include <lumstylemodel/chart/TextMeasure.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace lumstylemodel::chart {
namespace {

// The two colours differ so much that a fill or stroke shows which category a mark was given.
ColorObject const s_red(220, 30, 30);
ColorObject const s_blue(30, 60, 220);

// Uses the writer's own formatter, so expected values have exactly its spelling, such as the
// uppercase digits in "#FAFAF0".
std::string Hex(ColorObject color) { return SvgWriter::ColorHex(color); }

// A chart of a small table with the plain style; tests change what they need.
class ChartRendererTest : public testing::Test {
protected:
    void Load(std::string const &csv) { m_table = MakeDataTable(ReadCsv(csv, "t.csv"), "t.csv"); }

    // Marks get a size of 2 for lines, which the line test reads back as the stroke width, and 50
    // otherwise, which the point test reads as the circle's area. Colours come from the colour
    // field only when it is text. Each row's category index picks red when odd and blue when even.
    // The legend colours use the same parity rule, so swatches match marks.
    ChartInput Input(MarkKind mark, char const *x, char const *y, char const *color = nullptr) {
        ChartInput input;
        input.mark = mark;
        // A name not in the table gives whatever Find returns for a miss; the tests pass only
        // existing names here.
        input.x = m_table.Find(x);
        input.y = m_table.Find(y);
        input.color = color ? m_table.Find(color) : nullptr;
        input.rowCount = m_table.rowCount;
        input.sizes.assign(input.rowCount, mark == MarkKind::Line ? 2 : 50);
        input.colors.assign(input.rowCount, s_blue);
        if (input.color && input.color->type == ColumnType::Text) {
            // FindCategories fills seriesOfRow with each row's category index, which the loop
            // below relies on.
            std::vector<std::string> const categories = FindCategories(*input.color, input.seriesOfRow);
            for (std::size_t row = 0; row < input.rowCount; ++row)
                input.colors[row] = input.seriesOfRow[row] % 2 ? s_red : s_blue;
            input.legend.kind = Legend::Kind::Categories;
            input.legend.title = color;
            input.legend.labels = categories;
            for (std::size_t i = 0; i < categories.size(); ++i)
                input.legend.colors.push_back(i % 2 ? s_red : s_blue);
        }
        return input;
    }

    pugi::xml_document const &Render(ChartInput const &input) {
        m_svg = RenderChart(input, m_style, {640, 400});
        // m_svg is kept as a member so tests can compare the raw text of two renders. A parse
        // failure is only recorded, so the test goes on and its queries find nothing.
        pugi::xml_parse_result const parsed = m_document.load_string(m_svg.c_str());
        EXPECT_TRUE(parsed) << parsed.description() << "\n" << m_svg;
        return m_document;
    }

    pugi::xpath_node_set Select(char const *xpath) const { return m_document.select_nodes(xpath); }
    // Records a failure unless exactly one node matches. When several match, the first is still
    // returned; when none match, an empty node is returned, whose attributes read as empty or
    // zero.
    pugi::xml_node One(char const *xpath) const {
        pugi::xpath_node_set const nodes = Select(xpath);
        EXPECT_EQ(nodes.size(), 1u) << xpath;
        return nodes.empty() ? pugi::xml_node() : nodes.first().node();
    }

    DataTable m_table;
    // Every test starts from the plain style and changes only the values it checks.
    ChartStyle m_style = MakePlainChartStyle();
    std::string m_svg;
    pugi::xml_document m_document;
};

TEST_F(ChartRendererTest, OnePointPerRowWithAValueInItsColour) {
    // The second data row has an empty b, so three points remain: rows 0, 2 and 3 with kinds x, y
    // and x. Sorted, x is category 0 and y is category 1, which gives blue, red, blue.
    Load("a,b,kind\n1,10,x\n2,,y\n3,30,y\n4,40,x\n");
    Render(Input(MarkKind::Point, "a", "b", "kind"));
    pugi::xpath_node_set const marks = Select("//g[@class='marks']/use[@class='mark']");
    ASSERT_EQ(marks.size(), 3u); // row 2 has no b
    std::vector<std::string> const fills = {Hex(s_blue), Hex(s_red), Hex(s_blue)}; // x, y, x
    for (std::size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(marks[i].node().attribute("fill").value(), fills[i]) << i;
    // Larger b is higher up: SVG y grows downwards.
    EXPECT_GT(marks[0].node().attribute("y").as_double(), marks[1].node().attribute("y").as_double());
    // Each point uses the one circle of its radius, and names its data row.
    EXPECT_EQ(Select("//defs/circle").size(), 1u);
    EXPECT_EQ(marks[0].node().attribute("href").value(), std::string("#point-0"));
    // A size is an area: a radius of sqrt(50 / pi), about 3.99, gives a circle of area 50.
    EXPECT_NEAR(One("//defs/circle[@id='point-0']").attribute("r").as_double(), std::sqrt(50 / M_PI), 0.01);
    // The middle mark is the table's row 2 ("3,30,y"), while data-mark counts only drawn marks, so
    // it is 1. Row 1 has no mark.
    EXPECT_EQ(marks[1].node().attribute("data-row").as_int(), 2);
    EXPECT_EQ(marks[1].node().attribute("data-mark").as_int(), 1);
    EXPECT_EQ(Select("//rect[@class='legend-swatch']").size(), 2u);
    EXPECT_EQ(Select("//text[@class='legend-entry']")[1].node().text().as_string(), std::string("y"));
}

// Without shared shapes each point is a circle of its own, where the shared
// form puts its use, with the same fill and row.
TEST_F(ChartRendererTest, PointsCanBeWrittenAsCirclesOfTheirOwn) {
    Load("a,b,kind\n1,10,x\n2,20,y\n3,30,y\n");
    // The second row's size of 200 gives a second radius, so each use must find its own shared
    // circle by its href.
    ChartInput input = Input(MarkKind::Point, "a", "b", "kind");
    input.sizes[1] = 200;
    // Laying out once and writing twice compares the two forms of one scene, not two layouts.
    Scene const scene = LayoutChart(input, m_style, {640, 400});
    pugi::xml_document shared;
    pugi::xml_document own;
    std::string const sharedSvg = WriteSvg(scene);
    std::string const ownSvg = WriteSvg(scene, {.sharePointShapes = false});
    ASSERT_TRUE(shared.load_string(sharedSvg.c_str()));
    ASSERT_TRUE(own.load_string(ownSvg.c_str()));
    pugi::xpath_node_set const uses = shared.select_nodes("//g[@class='marks']/use[@class='mark']");
    pugi::xpath_node_set const circles = own.select_nodes("//g[@class='marks']/circle[@class='mark']");
    ASSERT_EQ(uses.size(), 3u);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_TRUE(own.select_nodes("//defs/circle").empty());
    for (std::size_t i = 0; i < uses.size(); ++i) {
        pugi::xml_node const use = uses[i].node();
        pugi::xml_node const circle = circles[i].node();
        // The href reads "#point-N"; adding 1 to the pointer skips the '#' to get the id for the
        // XPath.
        std::string const shape = std::string("//defs/circle[@id='") + (use.attribute("href").value() + 1) + "']";
        EXPECT_EQ(circle.attribute("cx").as_double(), use.attribute("x").as_double()) << i;
        EXPECT_EQ(circle.attribute("cy").as_double(), use.attribute("y").as_double()) << i;
        EXPECT_EQ(circle.attribute("r").as_double(), shared.select_node(shape.c_str()).node().attribute("r").as_double()) << i;
        for (char const *same : {"fill", "data-row", "data-mark"})
            EXPECT_STREQ(circle.attribute(same).value(), use.attribute(same).value()) << i << " " << same;
    }
}

TEST_F(ChartRendererTest, BarsStackWhereTheyShareACategory) {
    // North has Jan 10 and Feb 30; South has Jan 5. Sorted, Feb is category 0 (blue) and Jan is
    // category 1 (red).
    Load("region,sales,month\nNorth,10,Jan\nSouth,5,Jan\nNorth,30,Feb\n");
    // A fixed range of 0 to 40 holds the North stack, 30 + 10, exactly.
    m_style.y.ticks.fixedRange = Interval{0, 40};
    Render(Input(MarkKind::Bar, "region", "sales", "month"));
    pugi::xpath_node_set const bars = Select("//g[@class='marks']/rect[@class='mark']");
    ASSERT_EQ(bars.size(), 3u);
    auto const top = [&](std::size_t i) { return bars[i].node().attribute("y").as_double(); };
    auto const height = [&](std::size_t i) { return bars[i].node().attribute("height").as_double(); };
    // North Feb is 30 against North Jan's 10, so three times the height, within rounding.
    EXPECT_NEAR(height(2), 3 * height(0), 0.02);
    // Segments stack by their colour category, sorted (Feb before Jan), not by row: Jan sits on Feb.
    EXPECT_NEAR(top(0) + height(0), top(2), 0.02);
    // Both North segments share one x, which is what makes them a stack rather than side-by-side
    // bars.
    EXPECT_EQ(bars[0].node().attribute("x").as_double(), bars[2].node().attribute("x").as_double());
    EXPECT_EQ(bars[0].node().attribute("fill").value(), Hex(s_red)); // Jan, category 1
    EXPECT_EQ(bars[2].node().attribute("fill").value(), Hex(s_blue));
}

TEST_F(ChartRendererTest, BarWidthsComeFromTheInput) {
    Load("region,sales\nNorth,10\nSouth,5\n");
    ChartInput input = Input(MarkKind::Bar, "region", "sales");
    // The widths are given per row, in row order, and are written unchanged as the rects' widths.
    input.barWidths = {12, 30};
    Render(input);
    pugi::xpath_node_set const bars = Select("//rect[@class='mark']");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].node().attribute("width").as_double(), 12);
    EXPECT_EQ(bars[1].node().attribute("width").as_double(), 30);
}

TEST_F(ChartRendererTest, OneLinePerSeriesInXOrder) {
    // Series a has t = 3 and t = 1, and series b has t = 2 and t = 1, so each line has two points
    // and one L segment. Category a is blue and b is red.
    Load("t,v,s\n3,30,a\n1,10,a\n2,20,b\n1,5,b\n");
    Render(Input(MarkKind::Line, "t", "v", "s"));
    pugi::xpath_node_set const lines = Select("//path[@class='mark']");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].node().attribute("stroke").value(), Hex(s_blue));
    EXPECT_EQ(lines[1].node().attribute("stroke").value(), Hex(s_red));
    EXPECT_EQ(lines[0].node().attribute("stroke-width").as_double(), 2);
    std::string const d = lines[0].node().attribute("d").value();
    EXPECT_EQ(std::count(d.begin(), d.end(), 'L'), 1);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Parses the path as "M x y L x y". All four numbers must be read, or the x comparison below
    // would compare zeros.
    ASSERT_EQ(std::sscanf(d.c_str(), "M%lf %lf L%lf %lf", &x1, &y1, &x2, &y2), 4);
    EXPECT_LT(x1, x2); // t = 1 before t = 3 although the rows say otherwise
}

TEST_F(ChartRendererTest, TicksSitWhereTheAxisSettingsPutThem) {
    Load("a,b\n0,0\n100,100\n");
    m_style.y.ticks.fixedRange = Interval{0, 100};
    // With 0 to 100 and a spacing of 25, there are five major ticks at 0, 25, 50, 75 and 100.
    m_style.y.ticks.majorSpacing = 25;
    m_style.y.ticks.minorSpacing = 5;
    m_style.x.ticks.majorSpacing = 30;
    m_style.x.ticks.majorOrigin = 10;
    Render(Input(MarkKind::Point, "a", "b"));
    pugi::xpath_node_set const yLabels = Select("//g[@class='axis y']/text[@class='tick-label']");
    std::vector<std::string> labels;
    for (pugi::xpath_node const &node : yLabels)
        labels.push_back(node.node().text().as_string());
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "25", "50", "75", "100"}));
    pugi::xpath_node_set const yTicks = Select("//g[@class='axis y']/line[@class='tick-mark']");
    ASSERT_EQ(yTicks.size(), 5u);
    // The y1 value falls as the value rises, so the step from one tick to the next is positive.
    // Every step must equal the first, so the ticks are evenly spaced.
    double const step = yTicks[0].node().attribute("y1").as_double() - yTicks[1].node().attribute("y1").as_double();
    EXPECT_GT(step, 0);
    for (std::size_t i = 1; i < yTicks.size(); ++i)
        EXPECT_NEAR(yTicks[i - 1].node().attribute("y1").as_double() - yTicks[i].node().attribute("y1").as_double(),
                    step, 0.02);
    // A spacing of 5 over 0 to 100 gives 100 / 5 + 1 = 21 minor marks, including the places where
    // major ticks stand.
    EXPECT_EQ(Select("//g[@class='axis y']/line[@class='minor-tick-mark']").size(), 21u);
    // The x axis: the data's 0..100 widened to whole spacings from the origin 10.
    std::vector<std::string> xLabels;
    for (pugi::xpath_node const &node : Select("//g[@class='axis x']/text[@class='tick-label']"))
        xLabels.push_back(node.node().text().as_string());
    // Ticks fall at 10 + 30k. The largest at or below 0 is -20, and the smallest at or above 100
    // is 100 itself.
    EXPECT_EQ(xLabels, (std::vector<std::string>{"-20", "10", "40", "70", "100"}));
    // Grid lines follow the major ticks.
    EXPECT_EQ(Select("//g[@class='gridlines y']/line").size(), 0u); // the plain style has none
}

TEST_F(ChartRendererTest, HiddenTicksAndReversedAxes) {
    Load("a,b\n0,0\n10,10\n");
    // Hiding the major ticks also removes the x gridline group altogether, not just its lines.
    m_style.x.ticks.showMajor = false;
    m_style.y.ticks.reverse = true;
    Render(Input(MarkKind::Point, "a", "b"));
    EXPECT_EQ(Select("//g[@class='axis x']/line[@class='tick-mark']").size(), 0u);
    EXPECT_EQ(Select("//g[@class='gridlines x']").size(), 0u);
    pugi::xpath_node_set const marks = Select("//use[@class='mark']");
    ASSERT_EQ(marks.size(), 2u);
    // With y reversed, mark 0 (b = 0) stands above mark 1 (b = 10), the opposite of the usual
    // order.
    EXPECT_LT(marks[0].node().attribute("y").as_double(), marks[1].node().attribute("y").as_double());
}

TEST_F(ChartRendererTest, BoxesAndLinesCarryTheResolvedValues) {
    Load("a,b\n1,2\n3,4\n");
    m_style.pane = MakeBox(ColorObject(250, 250, 240));
    m_style.pane.SetBorderWidth(2, StyledBox::SideAll);
    m_style.pane.SetBorderStyle(BorderStyleDashed, StyledBox::SideAll);
    m_style.pane.SetBorderColor(ColorObject(1, 2, 3), StyledBox::SideAll);
    m_style.pane.SetCornerRadius(6, StyledBox::CornerAll);
    m_style.view.SetFillColor(ColorObject::FromRGBA(20, 20, 20, 128));
    m_style.y.gridline = MakeLine(0.5, ColorObject(200, 200, 200));
    m_style.x.line = MakeLine(3, ColorObject(9, 9, 9));
    Render(Input(MarkKind::Point, "a", "b"));
    pugi::xml_node const pane = One("//rect[@class='pane-box']");
    // 250, 250, 240 written as hex digits gives FA, FA, F0.
    EXPECT_STREQ(pane.attribute("fill").value(), "#FAFAF0");
    EXPECT_STREQ(pane.attribute("stroke").value(), "#010203");
    EXPECT_EQ(pane.attribute("stroke-width").as_double(), 2);
    EXPECT_EQ(pane.attribute("rx").as_double(), 6);
    EXPECT_STREQ(pane.attribute("stroke-dasharray").value(), "8 4");
    pugi::xml_node const view = One("//rect[@class='view-box']");
    // The alpha is written apart from the colour: fill keeps only the RGB, and fill-opacity
    // carries 128 / 255, about 0.502.
    EXPECT_STREQ(view.attribute("fill").value(), "#141414");
    EXPECT_NEAR(view.attribute("fill-opacity").as_double(), 128 / 255.0, 0.01);
    pugi::xpath_node_set const grid = Select("//g[@class='gridlines y']/line");
    ASSERT_FALSE(grid.empty());
    // The gridlines take the y gridline's resolved colour (200 is C8) and width.
    EXPECT_STREQ(grid[0].node().attribute("stroke").value(), "#C8C8C8");
    EXPECT_EQ(grid[0].node().attribute("stroke-width").as_double(), 0.5);
    pugi::xml_node const axisLine = One("//g[@class='axis x']/line[@class='axis-line']");
    EXPECT_EQ(axisLine.attribute("stroke-width").as_double(), 3);
}

TEST_F(ChartRendererTest, SidesThatDifferGetALineEach) {
    Load("a,b\n1,2\n");
    // Only the bottom side has a width, so the view's border cannot be one stroked rect. It
    // becomes a single line, and the view rect gets no stroke.
    m_style.view.SetBorderWidth(0, StyledBox::SideAll);
    m_style.view.SetBorderWidth(4, StyledBox::SideBottom);
    m_style.view.SetBorderStyle(BorderStyleSolid, StyledBox::SideAll);
    m_style.view.SetBorderColor(s_red, StyledBox::SideAll);
    Render(Input(MarkKind::Point, "a", "b"));
    pugi::xpath_node_set const borders = Select("//line[@class='border']");
    ASSERT_EQ(borders.size(), 1u);
    // The expected y1 of 398 depends on where the plain style places the view's bottom in a
    // 400-high chart. It would move if that layout or the line's placement changed.
    EXPECT_EQ(borders[0].node().attribute("y1").as_double(), 398);
    EXPECT_FALSE(One("//rect[@class='view-box']").attribute("stroke"));
}

TEST_F(ChartRendererTest, OneStyleValueChangesOnlyItsPart) {
    Load("a,b,c\n1,2,x\n3,4,y\n");
    ChartInput const input = Input(MarkKind::Point, "a", "b", "c");
    Render(input);
    std::string const before = m_svg;
    m_style.legendEntry.color = s_red;
    Render(input);
    std::string const after = m_svg;
    // Line by line, only the legend entries differ.
    auto const lines = [](std::string const &text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        // Splits at each newline. Text after the last newline is dropped, which is fine for output
        // that ends in one.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    };
    std::vector<std::string> const a = lines(before);
    std::vector<std::string> const b = lines(after);
    ASSERT_EQ(a.size(), b.size());
    int changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        ++changed;
        EXPECT_NE(b[i].find("legend-entry"), std::string::npos) << b[i];
        EXPECT_NE(b[i].find(Hex(s_red)), std::string::npos) << b[i];
    }
    // The two category entries, x and y, are the only lines whose text changes.
    EXPECT_EQ(changed, 2);
}

TEST_F(ChartRendererTest, TextIsEscapedAndTitled) {
    // CSV quoting gives the header "a<b", a first row with "x "y"" and "<tag>", and a second with
    // z and q. The parse in Render succeeds only if '<', '&' and quotes are escaped, and reading
    // the text back proves they were written escaped.
    Load("\"a<b\",n,\"c&d\"\n\"x \"\"y\"\"\",1,\"<tag>\"\nz,2,q\n");
    m_style.titleText = "Sales & <profit>";
    Render(Input(MarkKind::Bar, "a<b", "n", "c&d"));
    EXPECT_STREQ(One("//text[@class='title']").text().as_string(), "Sales & <profit>");
    // Index 0 is "x "y"" because 'x' sorts before 'z', just as "<tag>" comes before "q" in the
    // legend.
    EXPECT_STREQ(Select("//g[@class='axis x']/text[@class='tick-label']")[0].node().text().as_string(), "x \"y\"");
    EXPECT_STREQ(Select("//text[@class='legend-entry']")[0].node().text().as_string(), "<tag>");
    EXPECT_STREQ(One("//g[@class='axis x']/text[@class='axis-title']").text().as_string(), "a<b");
}

TEST_F(ChartRendererTest, EmptyTitlesAreLeftOut) {
    Load("a,b\n1,2\n");
    m_style.titleText = "";
    m_style.x.titleText = "";
    ChartInput input = Input(MarkKind::Point, "a", "b");
    // The default title is set, yet an empty style title still leaves the title out: an empty
    // string means none rather than a fallback.
    input.defaultTitle = "b by a";
    Render(input);
    EXPECT_EQ(Select("//text[@class='title']").size(), 0u);
    EXPECT_EQ(Select("//g[@class='axis x']/text[@class='axis-title']").size(), 0u);
    // Only the x title was emptied, so the y axis keeps its title.
    EXPECT_EQ(Select("//g[@class='axis y']/text[@class='axis-title']").size(), 1u);
}

TEST_F(ChartRendererTest, DateAxesShowDates) {
    Load("day,v\n2024-01-01,1\n2024-06-30,2\n");
    Render(Input(MarkKind::Line, "day", "v"));
    pugi::xpath_node_set const labels = Select("//g[@class='axis x']/text[@class='tick-label']");
    ASSERT_GE(labels.size(), 2u);
    // Dates between January and June are labelled by month, with the year as context text under
    // the first tick.
    EXPECT_STREQ(labels[0].node().text().as_string(), "Jan");
    // The year stands under the first tick.
    EXPECT_STREQ(Select("//g[@class='axis x']/text[@class='tick-label-context']")[0].node().text().as_string(), "2024");
}

TEST_F(ChartRendererTest, RefusesFieldsThatDoNotFitTheMark) {
    Load("word,n,d,other\nx,1,2024-01-01,a\ny,2,2024-01-02,b\n");
    struct Case {
        char const *name;
        MarkKind mark;
        char const *x;
        char const *y;
        char const *color;
        bool size;
        char const *message;
    };
    std::vector<Case> const cases = {
        {"text bar height", MarkKind::Bar, "n", "word", nullptr, false,
         "the field \"word\" is text; bar marks need a number field for --y"},
        {"date line height", MarkKind::Line, "n", "d", nullptr, false,
         "the field \"d\" is date; line marks need a number field for --y"},
        {"text against text", MarkKind::Point, "other", "word", nullptr, false,
         "the field \"word\" is text; point marks need a number or date field for --x or --y"},
        {"number colour for lines", MarkKind::Line, "d", "n", "n", false,
         "the field \"n\" is number; line marks take a text field for --color (one line per value)"},
        {"size for bars", MarkKind::Bar, "word", "n", nullptr, true,
         "the field \"n\" is number; bar marks take no --size field (use the line-size or column-width properties)"},
    };
    // Each case replaces the colour and size fields that Input set, so the check sees exactly the
    // fields the case names. The test fails if no ChartInputError is thrown, and the message must
    // match word for word.
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        ChartInput input = Input(c.mark, c.x, c.y);
        input.color = c.color ? m_table.Find(c.color) : nullptr;
        input.size = c.size ? m_table.Find("n") : nullptr;
        try {
            CheckChartInput(input);
            ADD_FAILURE() << "accepted";
        } catch (ChartInputError const &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST_F(ChartRendererTest, CategoriesThatDoNotFitEndWithACountOfTheRest) {
    std::string csv = "a,b,kind\n";
    // Sixty distinct categories k0 to k59, one per row, which is more than the legend has room
    // for.
    for (int i = 0; i < 60; ++i)
        csv += std::to_string(i) + "," + std::to_string(i) + ",k" + std::to_string(i) + "\n";
    Load(csv);
    Render(Input(MarkKind::Point, "a", "b", "kind"));
    pugi::xpath_node_set const entries = Select("//g[@class='legend']/text[@class='legend-entry']");
    ASSERT_GT(entries.size(), 5u);
    ASSERT_LT(entries.size(), 60u);
    // The entries that fit keep the order k0, k1, and so on, so the cut drops the rest from the
    // end.
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].node().text().as_string(), "k" + std::to_string(i));
    // The count of the rest is 60 minus those shown; if 20 fit, it reads "+40 more".
    EXPECT_EQ(One("//g[@class='legend']/text[@class='legend-more']").text().as_string(),
              "+" + std::to_string(60 - entries.size()) + " more");
    // Nothing of the legend runs below the chart.
    for (pugi::xpath_node const &text : Select("//g[@class='legend']/text"))
        EXPECT_LT(text.node().attribute("y").as_double(), 400);
}

TEST_F(ChartRendererTest, RampLegendsTickRoundValues) {
    Load("a,b\n1,2\n");
    ChartInput input = Input(MarkKind::Point, "a", "b");
    input.legend.kind = Legend::Kind::Ramp;
    input.legend.title = "profit";
    // From 1613 to 5140, a step of 500 labels 2000, 2500 and so on up to 5000. Labels must be
    // multiples of 500 and stay inside the domain, so neither end itself is labelled.
    input.legend.domain = {1613, 5140};
    input.legend.colors = {s_blue, s_red};
    Render(input);
    pugi::xpath_node_set const labels = Select("//g[@class='legend']/text[@class='legend-entry']");
    ASSERT_GE(labels.size(), 3u);
    double previousY = 1e9;
    for (pugi::xpath_node const &label : labels) {
        std::string text = label.node().text().as_string();
        // Removes separators so a label such as "2,000" parses as 2000.
        std::erase(text, ','); // thousands separators
        double const value = std::stod(text);
        EXPECT_EQ(std::fmod(value, 500), 0) << value;
        EXPECT_GE(value, 1613);
        EXPECT_LE(value, 5140);
        double const y = label.node().attribute("y").as_double();
        EXPECT_LT(y, previousY) << "higher values stand higher";
        previousY = y;
    }
    EXPECT_EQ(Select("//g[@class='legend']/line[@class='legend-tick']").size(), labels.size());
}

TEST(ChartLegends, SizeLegendsShowRoundValuesWithTheRowsAreas) {
    DataTable const table = MakeDataTable(ReadCsv("n,t\n5,x\n95,y\n50,x\n,z\n", "t.csv"), "t.csv");
    // The numbers map to 10 + 2n: 5 gives 20, 95 gives 200, and 50 gives 110. The fourth row,
    // whose n is empty, has its own size of 40.
    std::vector<double> const sizes = {20, 200, 110, 40}; // 2 per unit from 10; the row without n its own
    Legend const numbers = MakeSizeLegend(*table.Find("n"), sizes);
    ASSERT_EQ(numbers.kind, Legend::Kind::Sizes);
    EXPECT_EQ(numbers.labels, (std::vector<std::string>{"20", "40", "60", "80"}));
    // The round values 20, 40, 60 and 80 map by the same rule to 50, 90, 130 and 170.
    EXPECT_EQ(numbers.sizes, (std::vector<double>{50, 90, 130, 170}));
    Legend const texts = MakeSizeLegend(*table.Find("t"), sizes);
    EXPECT_EQ(texts.labels, (std::vector<std::string>{"x", "y", "z"}));
    // A text field gets one entry per category with the size of its first row: x takes row 0's 20,
    // not row 2's 110.
    EXPECT_EQ(texts.sizes, (std::vector<double>{20, 200, 40}));
    // When every size is the same, the sizes say nothing, so no legend is built.
    EXPECT_EQ(MakeSizeLegend(*table.Find("n"), {7, 7, 7, 7}).kind, Legend::Kind::None);
}

TEST(ChartRenderer, MeasuresTextWithOneTableOfAdvances) {
    // Printable ASCII by its own advance, any other code point by the average one.
    EXPECT_DOUBLE_EQ(MeasureTextWidth("il", 10, false), 4.44);
    EXPECT_DOUBLE_EQ(MeasureTextWidth("MW", 10, false), 17.77);
    EXPECT_DOUBLE_EQ(MeasureTextWidth("\xC3\xA9\xE6\x9D\xB1", 10, false), 11.6);
    // Bold by its own table: some letters widen ('r', 't'), others keep their width ('M', 'W').
    EXPECT_DOUBLE_EQ(MeasureTextWidth("rt", 10, false), 6.11);
    EXPECT_DOUBLE_EQ(MeasureTextWidth("rt", 10, true), 7.22);
    EXPECT_DOUBLE_EQ(MeasureTextWidth("MW", 10, true), 17.77);
    EXPECT_DOUBLE_EQ(MeasureTextWidth("\xC3\xA9", 10, true), 6.2);
    EXPECT_EQ(MeasureTextWidth("", 10, false), 0);
    EXPECT_EQ(MarkKindFromWord("bar"), MarkKind::Bar);
    // Word lookup is case-sensitive, so a capitalised word is not found.
    EXPECT_FALSE(MarkKindFromWord("Bar"));
    EXPECT_STREQ(MarkKindWord(MarkKind::Point), "point");
}

TEST(ChartFonts, TextNamesTheFontsWhoseWidthsTheLayoutMeasures) {
    struct Case {
        char const *sheet;
        char const *drawn;
    };
    Case const cases[] = {
        {"Helvetica, Arial, sans-serif", "Helvetica, Arial, \"Liberation Sans\", Arimo, \"Nimbus Sans\", sans-serif"},
        {"'Liberation Sans'", "\"Liberation Sans\", Helvetica, Arial, Arimo, \"Nimbus Sans\""},
        {"Inter, system-ui", "Inter, Helvetica, Arial, \"Liberation Sans\", Arimo, \"Nimbus Sans\", system-ui"},
        {"", "Helvetica, Arial, \"Liberation Sans\", Arimo, \"Nimbus Sans\", sans-serif"},
        // Another generic family: the sheet's choice stands, measured approximately.
        {"Georgia, \"Times New Roman\", serif", "Georgia, \"Times New Roman\", serif"},
        {"monospace", "monospace"},
    };
    for (Case const &c : cases)
        EXPECT_EQ(WithMeasuredFamilies(c.sheet), c.drawn) << c.sheet;
    // The lowercase name still matches, so the family check ignores case.
    EXPECT_TRUE(IsMeasuredFamily("arial"));
    EXPECT_FALSE(IsMeasuredFamily("DejaVu Sans"));
}

// The layout measures text with the widths of the fonts it names, so the
// text the PNG draws is as wide as measured, and the widest label of a legend
// stays inside the legend's box and padding.
TEST(ChartFonts, LegendTextFitsItsBoxAsDrawn) {
    // Resolves the family this machine actually draws. The check below can hold only if that
    // family is one whose widths the table records.
    std::string const family = InstalledFamily("Helvetica, sans-serif");
    if (!IsMeasuredFamily(family))
        GTEST_SKIP() << "needs a font with Helvetica's metrics (Debian fonts-liberation); this machine draws in \""
                     << family << "\"";
    DataTable const table = MakeDataTable(
        ReadCsv("x,y,rainfall_over_thirty_millimetres_total\n1,2,light drizzle\n2,3,WWW MMM ###\n3,1,fog\n", "t.csv"),
        "t.csv");
    Column const *category = table.Find("rainfall_over_thirty_millimetres_total");
    ChartInput input;
    input.x = table.Find("x");
    input.y = table.Find("y");
    input.color = category;
    input.rowCount = table.rowCount;
    input.sizes.assign(input.rowCount, 50);
    input.colors.assign(input.rowCount, s_blue);
    input.legend.kind = Legend::Kind::Categories;
    input.legend.title = category->name;
    input.legend.labels = FindCategories(*category, input.seriesOfRow);
    input.legend.colors.assign(input.legend.labels.size(), s_blue);
    constexpr int s_padding = 5;
    ChartStyle style = MakePlainChartStyle();
    style.legend.SetPadding(s_padding, StyledBox::SideAll);
    for (TextStyle *text : {&style.legendTitle, &style.legendEntry})
        text->fontFamily = "Helvetica, Arial, sans-serif";
    // Runs once with a bold title and once with a normal one, since the two are measured with
    // different tables.
    for (FontWeight const titleWeight : {FontWeightBold, FontWeightNormal}) {
        style.legendTitle.weight = titleWeight;
        Scene const scene = LayoutChart(input, style, {640, 400});
        SceneItem const *box = nullptr;
        for (SceneItem const &item : scene.items)
            box = item.role == "legend-box" ? &item : box;
        ASSERT_NE(box, nullptr);
        std::size_t texts = 0;
        for (SceneItem const &item : scene.items) {
            if (item.group != "legend" || item.shape != ItemShape::Text)
                continue;
            ++texts;
            SCOPED_TRACE(item.text.content);
            // Compares the width the installed font draws with the width the layout used. The box
            // test only means something if the two agree within the rounding allowance.
            double const drawn = DrawnTextWidth(item.text);
            double const measured = MeasureTextWidth(item.text.content, item.text.fontSize, item.text.bold);
            constexpr double s_rounding = 0.05; // the fonts' own units against the table's thousandths
            EXPECT_NEAR(drawn, measured, s_rounding);
            EXPECT_LE(item.x + drawn, box->x + box->w - s_padding + s_rounding);
            EXPECT_GE(item.x, box->x + s_padding);
        }
        // One title plus one entry per category: 1 + 3 = 4 texts.
        EXPECT_EQ(texts, 1 + input.legend.labels.size());
    }
}

} // namespace
} // namespace lumstylemodel::chart
