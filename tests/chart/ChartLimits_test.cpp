// Charts of hostile values and settings: numbers at the double limits, date
// ranges of billions of years, tick spacings and label sizes that would give
// endless loops. Each chart must come back, with every coordinate finite and
// every mark inside the pane, and name in its notes what it drew other than
// asked.
#include <lumstylemodel/chart/ChartRenderer.h>
#include <lumstylemodel/chart/Renderers.h>
#include <lumstylemodel/chart/Scales.h>
#include <lumstylemodel/chart/Scene.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lumstylemodel::chart {
namespace {

// The largest finite double, used for ranges at the very edge.
constexpr double s_largest = std::numeric_limits<double>::max();

// Every number in an attribute value: "12.5", or the coordinates of a path.
std::vector<double> NumbersIn(char const *text) {
    // Tries std::strtod at each position and skips one character whenever nothing parses. "M1.5,2
    // L3 4" yields 1.5, 2, 3 and 4. strtod also reads "inf" and "nan", so the finiteness check
    // below sees them.
    std::vector<double> numbers;
    for (char const *at = text; *at;) {
        char *end = nullptr;
        double const value = std::strtod(at, &end);
        if (end == at) {
            ++at;
            continue;
        }
        numbers.push_back(value);
        at = end;
    }
    return numbers;
}

struct Pane {
    double left, top, right, bottom;
    bool Holds(double x, double y) const {
        // Allows for the two-decimal rounding of the written SVG.
        double const slack = 0.01;
        return x >= left - slack && x <= right + slack && y >= top - slack && y <= bottom + slack;
    }
};

struct ChartCase {
    char const *name;
    char const *csv;
    MarkKind mark;
    AxisTicks xTicks;
    AxisTicks yTicks;
    double tickLabelSize = 12;
    // When set, it must be the one and only note.
    char const *note = nullptr; // a note that must be given, or none at all
    bool marksInPane = true;    // false where the labels leave no pane
};

// GoogleTest prints a parameter it has no printer for as its raw bytes,
// padding included, which valgrind reports as uninitialised reads.
void PrintTo(ChartCase const &c, std::ostream *out) { *out << c.name; }

class ChartLimitsTest : public testing::TestWithParam<ChartCase> {};

TEST_P(ChartLimitsTest, StaysFiniteInsideThePaneAndSaysWhatItChanged) {
    ChartCase const &c = GetParam();
    // The columns named a and b become the x and y axes.
    DataTable const table = MakeDataTable(ReadCsv(c.csv, "t.csv"), "t.csv");
    ChartInput input;
    input.mark = c.mark;
    input.x = table.Find("a");
    input.y = table.Find("b");
    input.rowCount = table.rowCount;
    // Every row gets the same size, 2 for lines and 50 otherwise, and the same colour, so only the
    // values and the style vary.
    input.sizes.assign(input.rowCount, c.mark == MarkKind::Line ? 2 : 50);
    input.colors.assign(input.rowCount, ColorObject(30, 60, 220));
    ChartStyle style = MakePlainChartStyle();
    style.x.ticks = c.xTicks;
    style.y.ticks = c.yTicks;
    style.x.tickLabel.fontSize = c.tickLabelSize;
    // A label size above 100 also turns the x labels upright, as the largest-label case needs.
    style.x.tickLabel.orientation = c.tickLabelSize > 100 ? OrientationVertical : OrientationHorizontal;

    // Each case is laid out on a 640 by 400 chart.
    Scene const scene = LayoutChart(input, style, {640, 400});
    std::vector<std::string> const &notes = scene.notes;
    std::string const svg = WriteSvg(scene);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(svg.c_str()));
    // Checks every geometry attribute of every element, including each number in a path's d and in
    // the viewBox.
    for (pugi::xpath_node const &node : document.select_nodes("//*")) {
        for (pugi::xml_attribute const &attribute : node.node().attributes()) {
            std::string const name = attribute.name();
            if (name == "x" || name == "y" || name == "width" || name == "height" || name == "cx" || name == "cy" ||
                name == "r" || name.starts_with("x1") || name.starts_with("y1") || name.starts_with("x2") ||
                name.starts_with("y2") || name == "d" || name == "viewBox") {
                for (double const value : NumbersIn(attribute.value()))
                    EXPECT_TRUE(std::isfinite(value)) << node.node().name() << " " << name << "=" << attribute.value();
            }
        }
    }
    // Even a degenerate or overflowing range must give at least two y labels.
    EXPECT_GE(document.select_nodes("//g[@class='axis y']/text[@class='tick-label']").size(), 2u);

    if (c.marksInPane) {
        pugi::xml_node const paneBox = document.select_node("//rect[@class='pane-box']").node();
        double const left = paneBox.attribute("x").as_double();
        double const top = paneBox.attribute("y").as_double();
        Pane const pane{left, top, left + paneBox.attribute("width").as_double(),
                        top + paneBox.attribute("height").as_double()};
        // Only elements of class mark are checked. Circles are checked at their centre, rects at
        // two opposite corners, and other marks at each x, y pair of their path.
        pugi::xpath_node_set const marks = document.select_nodes("//g[@class='marks']/*[@class='mark']");
        EXPECT_FALSE(marks.empty());
        for (pugi::xpath_node const &node : marks) {
            pugi::xml_node const mark = node.node();
            std::string const tag = mark.name();
            if (tag == "circle") {
                EXPECT_TRUE(pane.Holds(mark.attribute("cx").as_double(), mark.attribute("cy").as_double()));
            } else if (tag == "rect") {
                double const x = mark.attribute("x").as_double();
                double const y = mark.attribute("y").as_double();
                EXPECT_TRUE(pane.Holds(x, y)) << x << "," << y;
                EXPECT_TRUE(pane.Holds(x + mark.attribute("width").as_double(),
                                       y + mark.attribute("height").as_double()));
            } else {
                std::vector<double> const points = NumbersIn(mark.attribute("d").value());
                for (std::size_t i = 0; i + 1 < points.size(); i += 2)
                    EXPECT_TRUE(pane.Holds(points[i], points[i + 1])) << points[i] << "," << points[i + 1];
            }
        }
    }

    if (c.note) {
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
    } else {
        // GoogleTest builds the message only when the check fails, so front() is called only when
        // there are notes.
        EXPECT_TRUE(notes.empty()) << notes.front();
    }
}

// Ticks with only a fixed range set. Every other field keeps its default.
AxisTicks FixedRange(double min, double max) {
    AxisTicks ticks;
    ticks.fixedRange = Interval{min, max};
    return ticks;
}

// Ticks with only a major spacing set.
AxisTicks Spacing(double spacing) {
    AxisTicks ticks;
    ticks.majorSpacing = spacing;
    return ticks;
}

// Each case's name becomes its test name. In StackedBarsPastTheLargestDouble, 1e308 + 1e308
// overflows a double, so one stack must be noted. In TickSpacingBelowTheValuesResolution, a
// spacing of 1 over a span of about 1e13 would need far too many ticks. The 1e30 label size leaves
// no pane, so the marks are not checked there.
INSTANTIATE_TEST_SUITE_P(
    HostileValues, ChartLimitsTest,
    testing::Values(
        ChartCase{"OneBarNearTheLargestDouble", "a,b\nx,1.7e308\n", MarkKind::Bar, {}, {}},
        ChartCase{"StackedBarsPastTheLargestDouble", "a,b\nx,1e308\nx,1e308\ny,5\n", MarkKind::Bar, {}, {}, 12,
                  "1 stack of bars add up past the largest number"},
        ChartCase{"NegativeStacksPastTheLargestDouble", "a,b\nx,-1e308\nx,-1e308\nx,-1e308\ny,-5\n", MarkKind::Bar,
                  {}, {}, 12, "1 stack of bars add up past"},
        ChartCase{"PointsAtBothDoubleLimits", "a,b\n-1.7976931348623157e308,1.7976931348623157e308\n"
                  "1.7976931348623157e308,-1.7976931348623157e308\n0,0\n", MarkKind::Point, {}, {}},
        // No room to pad the domain by half a bar past the largest double: the pane clips the bars.
        ChartCase{"BarsOnANumberAxisSpanningTheDoubles", "a,b\n-1.7e308,1\n1.7e308,2\n", MarkKind::Bar, {}, {}, 12,
                  nullptr, false},
        ChartCase{"LineAcrossTheWholeDoubleRange", "a,b\n-1.7976931348623157e308,1\n1.7976931348623157e308,2\n",
                  MarkKind::Line, {}, {}},
        ChartCase{"FixedRangeAtTheDoubleLimits", "a,b\n1,1\n2,2\n", MarkKind::Point, FixedRange(-s_largest, s_largest),
                  FixedRange(-s_largest, s_largest)},
        ChartCase{"DateAxisFixedToBillionsOfYears", "a,b\n2024-01-01,1\n2024-02-01,2\n", MarkKind::Line,
                  FixedRange(0, 1e18), {}, 12, "fixed range reaches past the dates a chart shows"},
        ChartCase{"DateAxisFixedToTheDoubleLimits", "a,b\n2024-01-01,1\n2024-02-01,2\n", MarkKind::Point,
                  FixedRange(-1e308, 1e308), {}, 12, "it is drawn from Jan 1 -9999 to Dec 31 9999"},
        ChartCase{"TickSpacingBelowTheValuesResolution", "a,b\n1,1e20\n2,1.0000001e20\n", MarkKind::Point, {},
                  Spacing(1), 12, "gives more than 1000 ticks"},
        ChartCase{"LabelsTooLargeForAnyThinning", "a,b\n1,1\n150,2\n", MarkKind::Point, Spacing(1), {}, 1e30, nullptr,
                  false}),
    [](testing::TestParamInfo<ChartCase> const &param) { return std::string(param.param.name); });

TEST(ScaleLimits, NiceDomainsAndTicksStayFiniteAndBounded) {
    // The cases include both limits, a zero-width interval at the largest double, the smallest
    // denormals and a narrow span far from zero.
    std::vector<Interval> const intervals = {
        {0, 1.7e308}, {-1.7e308, 1.7e308}, {-s_largest, s_largest}, {s_largest, s_largest},
        {-5e-324, 5e-324}, {1e20, 1e20 + 1e5}, {-s_largest, 0},
    };
    for (Interval const &interval : intervals) {
        SCOPED_TRACE(testing::Message() << interval.min << ".." << interval.max);
        // Whatever the input, the nice domain must be finite and must still cover the interval.
        Interval const domain = NiceDomain(interval, 5);
        ASSERT_TRUE(std::isfinite(domain.min) && std::isfinite(domain.max));
        EXPECT_LE(domain.min, interval.min);
        EXPECT_GE(domain.max, interval.max);
        std::vector<double> const ticks = NiceTicks(domain, 5);
        EXPECT_GE(ticks.size(), 2u);
        EXPECT_LE(ticks.size(), s_maxTicks);
        for (double const tick : ticks)
            EXPECT_TRUE(domain.Contains(tick)) << tick;
        // Maps the domain onto 400 to 0, so both domain ends must land on the range's ends.
        LinearScale const scale(domain, {400, 0});
        EXPECT_NEAR(scale(domain.min), 400, 1e-6);
        EXPECT_NEAR(scale(domain.max), 0, 1e-6);
    }
}

TEST(ScaleLimits, DateTicksOverAnyIntervalStayWithinTheDateLimits) {
    // Clamping the whole double range gives the date limits that every tick must stay within.
    Interval const limits = ClampToDateLimits({-s_largest, s_largest});
    std::vector<Interval> const intervals = {
        {0, 1e18}, {-1e308, 1e308}, {-s_largest, s_largest}, {1e300, 1e301}, {-1e18, -1e17}, {NAN, 5},
    };
    for (Interval const &interval : intervals) {
        SCOPED_TRACE(testing::Message() << interval.min << ".." << interval.max);
        DateTicks const ticks = MakeDateTicks(interval, 5);
        EXPECT_LE(ticks.values.size(), s_maxTicks);
        for (double const tick : ticks.values) {
            EXPECT_TRUE(limits.Contains(tick)) << tick;
            EXPECT_FALSE(FormatTickDate(tick, ticks.unit).empty());
        }
    }
    // Months before year 0 keep their place in the year.
    DateTicks const ancient = MakeDateTicks(ClampToDateLimits({-s_largest, limits.min + 400}), 4);
    ASSERT_GE(ancient.values.size(), 2u);
    EXPECT_EQ(FormatTickDate(ancient.values[0], DateTicks::Unit::Month), "Jan -9999");
    EXPECT_EQ(FormatTickDate(ancient.values[1], DateTicks::Unit::Month), "Apr -9999");
}

TEST(ScaleLimits, LargeTickLabelsUseExponents) {
    // Very large values are written with an exponent, and the mantissa keeps only the digits it
    // needs.
    EXPECT_EQ(FormatTickNumber(1.5e308, 5e307), "1.5e308");
    EXPECT_EQ(FormatTickNumber(2e307, 2e307), "2e307");
    EXPECT_EQ(FormatTickNumber(-1.25e20, 5e18), "-1.25e20");
    EXPECT_EQ(FormatTickNumber(999999999999999, 1), "999,999,999,999,999"); // just below the switch
}

} // namespace
} // namespace lumstylemodel::chart
