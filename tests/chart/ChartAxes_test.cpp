// Axes drawn through the whole chart with the default sheet: domains padded
// so that no mark is clipped, bars that grow from zero, category labels
// that turn before they thin, date axes in nice units of any length; and
// lines at rows without a value, by the sheet's missing-values policy.
#include <lumstylemodel/chart/Chart.h>
#include <lumstylemodel/chart/ChartSheet.h>
#include <lumstylemodel/chart/Scales.h>

#include <lumstylemodel/io/StyleDocumentError.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace lumstylemodel::chart {
namespace {

// Slack for comparing scene coordinates with SVG attributes. A number written with two decimals
// can be off by up to 0.005, so 0.006 still passes a value that lies exactly on the pane's edge.
constexpr double s_svgRounding = 0.006;

// A chart of a CSV table with the default sheet, and its SVG read back.
class ChartAxesTest : public testing::Test {
protected:
    // Reads the CSV, loads the sheet and draws the chart into the members, in that order, because
    // MakeChart takes the table, the sheet, its binding and the lookup. A null sheetDocument is
    // passed straight to LoadChartSheet. The returned reference, Select, Texts and Pane all stay
    // valid until the next Draw. EXPECT is used rather than ASSERT because a GoogleTest ASSERT
    // cannot return from a function that returns a value.
    ChartResult const &Draw(std::string const &csv, ChartRequest request, std::string const *sheetDocument = nullptr) {
        m_data = MakeDataTable(ReadCsv(csv, "t.csv"), "t.csv");
        // LoadChartSheet gets the member lookup by pointer, and MakeChart then gets that same
        // lookup.
        m_sheet = LoadChartSheet(sheetDocument, "t.styles.json", &m_lookup);
        m_result = MakeChart(m_data, *m_sheet.sheet, m_sheet.binding, m_lookup, request);
        pugi::xml_parse_result const parsed = m_svg.load_string(m_result.svg.c_str());
        EXPECT_TRUE(parsed) << parsed.description();
        return m_result;
    }
    // Runs an XPath over the SVG from the last Draw. The set is empty when nothing matches.
    pugi::xpath_node_set Select(char const *xpath) const { return m_svg.select_nodes(xpath); }
    // Returns the text of each matched node in document order. A node without text gives an empty
    // string.
    std::vector<std::string> Texts(char const *xpath) const {
        std::vector<std::string> texts;
        for (pugi::xpath_node const &node : Select(xpath))
            texts.push_back(node.node().text().as_string());
        return texts;
    }
    // The pane's rect: left, top, right, bottom.
    std::vector<double> Pane() const {
        // Reads only the first pane-box rect. pugixml gives 0 for a missing node or attribute, so
        // a chart without a pane yields four zeros.
        pugi::xml_node const pane = m_svg.select_node("//rect[@class='pane-box']").node();
        double const x = pane.attribute("x").as_double(), y = pane.attribute("y").as_double();
        return {x, y, x + pane.attribute("width").as_double(), y + pane.attribute("height").as_double()};
    }

    ColorPaletteLookup m_lookup{nullptr};
    DataTable m_data;
    ChartSheet m_sheet;
    ChartResult m_result;
    pugi::xml_document m_svg;
};

// Sets only the mark, x, y and size fields. Every other request field keeps its default, and a
// caller that needs colour sets it afterwards.
ChartRequest Request(MarkKind mark, char const *x, char const *y, char const *size = "") {
    ChartRequest request;
    request.mark = mark;
    request.x = x;
    request.y = y;
    request.size = size;
    return request;
}

// Points at the first and last date and at the data's extremes, large
// points, thick lines: every mark's whole extent lies inside the pane.
TEST_F(ChartAxesTest, NoMarkIsClippedAtThePaneEdge) {
    // A null sheet means Draw loads the default sheet.
    struct Case {
        char const *name;
        char const *csv;
        ChartRequest request;
        std::string const *sheet = nullptr;
    };
    // The level-0 rule gives every mark a stroke width of 8, so half the stroke adds clearly to
    // each point's reach.
    std::string const outlined = R"({"format": "lumstylemodel/style-sheet", "version": 1,
        "properties": {"mark-stroke-width": 135},
        "layers": [{"name": "outlined", "level": 0, "rules": [
          {"element": "mark", "property": "mark-stroke-width", "int": 8}]}]})";
    // The first and last rows hold both the date extremes and v's extremes, 0 and 100, so points
    // land on the pane's corners. The largest w, 400, sits at the last date.
    char const *const dated = "day,v,w\n2020-01-01,0,1\n2020-03-15,50,1\n2020-06-30,100,400\n";
    // The same layout on plain numbers, with a size of up to 5000 at the corner (100, 100).
    char const *const numbers = "a,b,w\n0,0,1\n40,17,9\n100,100,5000\n";
    ChartRequest thickLines = Request(MarkKind::Line, "a", "b");
    Case const cases[] = {
        {"points at the first and last date", dated, Request(MarkKind::Point, "day", "v")},
        {"points sized by a field", numbers, Request(MarkKind::Point, "a", "b", "w")},
        {"dates sized by a field", dated, Request(MarkKind::Point, "day", "v", "w")},
        {"lines", numbers, thickLines},
        {"thick outlines", numbers, Request(MarkKind::Point, "a", "b", "w"), &outlined},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        Draw(c.csv, c.request, c.sheet);
        std::vector<double> const pane = Pane();
        Scene const &scene = m_result.scene;
        ASSERT_GT(scene.marks.row.size(), 0u);
        for (std::size_t i = 0; i < scene.marks.row.size(); ++i) {
            // For points, w[i] is used as the circle's radius, plus the half of the stroke painted
            // outside it. For lines, the reach is half the first series' width.
            double const reach = c.request.mark == MarkKind::Point
                                     ? scene.marks.w[i] + scene.marks.paint.strokeWidth / 2
                                     : scene.marks.seriesWidth.front() / 2;
            // The pane comes from the SVG, whose numbers have two decimals.
            EXPECT_GE(scene.marks.x[i] - reach, pane[0] - s_svgRounding) << i;
            EXPECT_GE(scene.marks.y[i] - reach, pane[1] - s_svgRounding) << i;
            EXPECT_LE(scene.marks.x[i] + reach, pane[2] + s_svgRounding) << i;
            EXPECT_LE(scene.marks.y[i] + reach, pane[3] + s_svgRounding) << i;
        }
        // The SVG says the same: each point's circle inside the pane.
        std::map<std::string, double> radii;
        // Maps "#" plus each symbol id to its radius, because each mark's use refers to its circle
        // by href. An unknown href makes at() throw, which fails the test.
        for (pugi::xpath_node const &circle : Select("//defs/circle"))
            radii[std::string("#") + circle.node().attribute("id").value()] = circle.node().attribute("r").as_double();
        // Line charts draw no use elements, so for them this loop checks nothing.
        for (pugi::xpath_node const &use : Select("//g[@class='marks']/use")) {
            double const r = radii.at(use.node().attribute("href").value()) + scene.marks.paint.strokeWidth / 2;
            double const x = use.node().attribute("x").as_double(), y = use.node().attribute("y").as_double();
            EXPECT_TRUE(x - r >= pane[0] - s_svgRounding && x + r <= pane[2] + s_svgRounding &&
                        y - r >= pane[1] - s_svgRounding && y + r <= pane[3] + s_svgRounding)
                << x << "," << y << " r " << r;
        }
    }
}

// The sheet's domain-padding adds room beyond the marks' reach.
TEST_F(ChartAxesTest, DomainPaddingIsASheetProperty) {
    // With only two rows, the line's first point sits at the low end of the x domain.
    char const *const csv = "a,b\n0,0\n100,100\n";
    Draw(csv, Request(MarkKind::Line, "a", "b"));
    // The gap between the pane's left edge and the first point under the default padding.
    double const plainLeft = m_result.scene.marks.x.front() - Pane()[0];
    std::string const sheet = R"({"format": "lumstylemodel/style-sheet", "version": 1,
        "properties": {"domain-padding": 141},
        "layers": [{"name": "wide", "level": 0, "rules": [
          {"element": "axis", "property": "domain-padding", "int": 30}]}]})";
    Draw(csv, Request(MarkKind::Line, "a", "b"), &sheet);
    // The wider sheet must move the first point exactly 30 further in, allowing half a pixel for
    // rounding.
    EXPECT_NEAR(m_result.scene.marks.x.front() - Pane()[0], plainLeft + 30, 0.5);
}

// Bars grow from zero, and an axis reaches past the data's sign by no more
// than half a bar.
TEST_F(ChartAxesTest, BarsStartAtZeroAndKeepTheDataSign) {
    struct Case {
        char const *name;
        char const *csv;
        // The two y fields are the first and last y tick label values.
        double lowestXTick; // the first x tick label's value
        double lowestYTick, highestYTick;
    };
    // "All positive, far from zero" has data from 97 to 120, yet its lowest y tick must still be 0
    // because bars grow from zero. The bar centred at x = -2 reaches half a bar to the left of it,
    // but the axis's first label must still read -2.
    Case const cases[] = {
        {"ages 0 to 90 by fives", "age,people\n0,5\n5,9\n10,7\n20,3\n45,8\n90,2\n", 0, 0, 10},
        {"all positive, far from zero", "k,v\n1,103\n2,97\n3,120\n", 0, 0, 120},
        {"all negative", "k,v\n1,-3\n2,-40\n3,-7\n", 0, -40, 0},
        {"both signs", "k,v\n1,-30\n2,50\n3,10\n", 0, -30, 50},
        {"x from -2, half a bar past it", "k,v\n-2,4\n3,5\n", -2, 0, 5},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case names its columns differently, so the table is read once here only to learn
        // their names. Draw then reads it again.
        m_data = MakeDataTable(ReadCsv(c.csv, "t.csv"), "t.csv");
        std::string const x = m_data.columns[0].name, y = m_data.columns[1].name;
        Draw(c.csv, Request(MarkKind::Bar, x.c_str(), y.c_str()));
        std::vector<std::string> const xTicks = Texts("//g[@class='axis x']/text[@class='tick-label']");
        std::vector<std::string> const yTicks = Texts("//g[@class='axis y']/text[@class='tick-label']");
        ASSERT_FALSE(xTicks.empty());
        ASSERT_FALSE(yTicks.empty());
        // std::stod reads the leading number of each label, such as 120 from "120".
        EXPECT_EQ(std::stod(xTicks.front()), c.lowestXTick);
        EXPECT_EQ(std::stod(yTicks.front()), c.lowestYTick);
        EXPECT_EQ(std::stod(yTicks.back()), c.highestYTick);
        // Every bar has one end on the zero line.
        auto const zero = std::find(yTicks.begin(), yTicks.end(), "0");
        ASSERT_NE(zero, yTicks.end());
        pugi::xpath_node_set const tickMarks = Select("//g[@class='axis y']/line[@class='tick-mark']");
        // The y1 of the zero tick mark is the page y of the zero line.
        double const zeroY = tickMarks[static_cast<std::size_t>(zero - yTicks.begin())].node().attribute("y1").as_double();
        std::vector<double> const pane = Pane();
        for (pugi::xpath_node const &bar : Select("//g[@class='marks']/rect")) {
            double const top = bar.node().attribute("y").as_double();
            double const bottom = top + bar.node().attribute("height").as_double();
            // A positive bar ends at the zero line at its bottom, a negative one at its top, so
            // exactly one edge must lie within 0.01 of it.
            EXPECT_TRUE(std::abs(top - zeroY) < 0.01 || std::abs(bottom - zeroY) < 0.01) << top << " " << bottom;
            double const left = bar.node().attribute("x").as_double();
            EXPECT_GE(left, pane[0] - 0.01);
            EXPECT_LE(left + bar.node().attribute("width").as_double(), pane[2] + 0.01);
        }
    }
}

// A CSV of `count` categories named `prefix` and a number, with a value each.
std::string Categories(std::size_t count, std::string const &prefix) {
    // Categories(3, "car") gives the rows "car 1,1", "car 2,2" and "car 3,3". Values cycle from 1
    // to 7, so the eighth row has value 1 again.
    std::string csv = "name,value\n";
    for (std::size_t i = 0; i < count; ++i)
        csv += prefix + " " + std::to_string(i + 1) + "," + std::to_string(i % 7 + 1) + "\n";
    return csv;
}

// Category labels turn before they thin, and thinning is never silent.
TEST_F(ChartAxesTest, CategoryLabelsTurnThenThinWithANote) {
    struct Case {
        char const *name;
        std::size_t count;
        char const *prefix;
        bool alongY;          // the categories on the y axis (points)
        char const *rotation; // the labels' transform starts so; "" for level labels
        // The number of labels expected when nothing is thinned. 0 marks a thinned case, whose
        // count is worked out from the stride instead.
        std::size_t shown;
    };
    Case const cases[] = {
        {"few short labels stay level", 4, "Item", false, "", 4},
        {"long labels that fit slanted", 7, "chevrolet chevelle", false, "rotate(-45 ", 7},
        {"many labels turn upright", 30, "chevrolet chevelle", false, "rotate(-90 ", 30},
        {"too many for upright labels thin out", 311, "car", false, "rotate(-90 ", 0},
        {"the y axis thins level labels", 100, "row", true, "", 0},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Categories on y are drawn as points with the value along x. Categories on x are drawn as
        // bars.
        ChartRequest request = c.alongY ? Request(MarkKind::Point, "value", "name") : Request(MarkKind::Bar, "name", "value");
        Draw(Categories(c.count, c.prefix), request);
        std::string const axis = c.alongY ? "y" : "x";
        pugi::xpath_node_set const labels =
            Select(("//g[@class='axis " + axis + "']/text[@class='tick-label']").c_str());
        ASSERT_GT(labels.size(), 0u);
        for (pugi::xpath_node const &label : labels)
            EXPECT_TRUE(std::string(label.node().attribute("transform").value()).starts_with(c.rotation));
        bool const thinned = c.shown == 0;
        std::vector<std::string> const &notes = m_result.notes;
        // A thinning note is recognised by the phrase "category labels (every".
        bool const noted = std::any_of(notes.begin(), notes.end(), [&](std::string const &note) {
            return note.find("category labels (every") != std::string::npos;
        });
        // A note must appear when, and only when, labels are thinned.
        EXPECT_EQ(noted, thinned);
        if (!thinned) {
            EXPECT_EQ(labels.size(), c.shown);
            continue;
        }
        // Every k-th from the first, the same k throughout, and the note names the count shown.
        ASSERT_GT(labels.size(), 1u);
        std::string const first = labels[0].node().text().as_string();
        std::string const second = labels[1].node().text().as_string();
        EXPECT_EQ(first, std::string(c.prefix) + " 1");
        // The stride is read from the second shown label's number. If that label is "car 5", the
        // stride is 4, and labels 1, 5, 9 and so on are shown.
        std::size_t const stride = std::stoul(second.substr(second.rfind(' ') + 1)) - 1;
        EXPECT_GT(stride, 1u);
        // Every stride-th label from the first, rounded up. For 311 categories at stride 4, that
        // is (311 + 3) / 4 = 78.
        EXPECT_EQ(labels.size(), (c.count + stride - 1) / stride);
        // The note must give the shown and total counts, for example "shows 78 of its 311".
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](std::string const &note) {
            return note.find("shows " + std::to_string(labels.size()) + " of its " + std::to_string(c.count)) !=
                   std::string::npos;
        }));
    }
}

// Turned labels longer than their share of the height end in an ellipsis.
TEST_F(ChartAxesTest, LongTurnedLabelsAreShortenedWithANote) {
    std::string csv = "name,value\n";
    // Twenty names of eight repeated letters, from a to t. Only the fourth, made of d's, is 120
    // characters long.
    for (int i = 0; i < 20; ++i)
        csv += std::string(i == 3 ? 120 : 8, static_cast<char>('a' + i)) + ",1\n";
    Draw(csv, Request(MarkKind::Bar, "name", "value"));
    std::vector<std::string> const labels = Texts("//g[@class='axis x']/text[@class='tick-label']");
    // All 20 labels stay, because shortening a label replaces thinning here.
    ASSERT_EQ(labels.size(), 20u);
    EXPECT_EQ(labels[0], "aaaaaaaa");
    EXPECT_TRUE(labels[3].starts_with("dddd"));
    // U+2026 is the ellipsis. It takes three bytes in UTF-8, and size() below counts bytes.
    EXPECT_TRUE(labels[3].ends_with("\u2026"));
    EXPECT_LT(labels[3].size(), 100u);
    // The note must match this text exactly: one shortened label out of 20.
    EXPECT_NE(std::find(m_result.notes.begin(), m_result.notes.end(),
                        "the name axis shortens 1 of its 20 category labels to fit the chart's height"),
              m_result.notes.end());
}

// Date axes of any length pick a nice unit, label their ticks in it, and
// always show the year: in the labels, or under the first tick and at each
// new year (or day, for times).
TEST_F(ChartAxesTest, DateAxesPickNiceUnitsAndAlwaysShowTheYear) {
    using Unit = DateTicks::Unit;
    struct Case {
        char const *name;
        char const *first;
        char const *last;
        Unit unit;
        // The tick step, counted in the case's unit.
        int step;
        char const *year;             // must appear among the axis's texts
        std::size_t fewestLabels;
        char const *firstLabel;
    };
    // In "90 seconds", ticks every 15 seconds from 10:00:00 give seven labels, from 0 to 90
    // seconds. In "one month", weekly ticks start at Jul 2 and the year 2012 appears in a context.
    Case const cases[] = {
        {"90 seconds", "2024-03-15T10:00:00", "2024-03-15T10:01:30", Unit::Second, 15, "Mar 15 2024", 5, "10:00:00"},
        {"48 hours", "2024-03-15 00:00", "2024-03-17 00:00", Unit::Hour, 12, "Mar 16 2024", 4, "00:00"},
        {"one month", "2012-07-01", "2012-07-31", Unit::Week, 1, "2012", 4, "Jul 2"},
        {"two years", "2012-01-01", "2013-12-31", Unit::Month, 6, "2013", 4, "Jan"},
        {"sixty years", "1950-01-01", "2010-01-01", Unit::Year, 10, "1950", 5, "1950"},
        {"every year a chart shows", "-9999-01-01", "9999-12-31", Unit::Year, 5000, "-5000", 3, "-5000"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        bool const limits = c.first[0] == '-'; // years a CSV cannot write: day numbers
        // Dates are day numbers, with the time of day as a fraction of a day. The whole-range case
        // starts at day DaysFromCivil of Jan 1 of the earliest year. For the other cases
        // ParseDate's result is dereferenced, so these strings must parse.
        double const first = limits ? static_cast<double>(DaysFromCivil(s_earliestDateYear, 1, 1)) : *ParseDate(c.first);
        double const last = limits ? static_cast<double>(DaysFromCivil(s_latestDateYear, 12, 31)) : *ParseDate(c.last);
        // The ticks are asked for with a count argument of 5. They are checked directly here, and
        // again through a drawn chart below.
        DateTicks const ticks = MakeDateTicks({first, last}, 5);
        EXPECT_EQ(ticks.unit, c.unit);
        EXPECT_EQ(ticks.step, c.step);
        // Every tick must lie within the interval, allowing 1e-9 of a day.
        for (double const tick : ticks.values)
            EXPECT_TRUE(tick >= first - 1e-9 && tick <= last + 1e-9);

        // Only the whole-range case checks its labels directly. The others check theirs in the SVG
        // of a drawn chart.
        DateLabels const named = LabelDateTicks(ticks.values, ticks.unit);
        if (limits) {
            EXPECT_GE(named.labels.size(), c.fewestLabels);
            EXPECT_EQ(named.labels.front(), c.firstLabel);
            continue;
        }
        // A two-row CSV whose dates are exactly the case's first and last.
        Draw(std::string("when,v\n") + c.first + ",1\n" + c.last + ",2\n", Request(MarkKind::Point, "when", "v"));
        std::vector<std::string> const labels = Texts("//g[@class='axis x']/text[@class='tick-label']");
        std::vector<std::string> const contexts = Texts("//g[@class='axis x']/text[@class='tick-label-context']");
        EXPECT_GE(labels.size(), c.fewestLabels);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front(), c.firstLabel);
        // The year may appear in a label, such as "1950", or in a context, such as "2012" under
        // "Jul 2", so both lists are searched.
        std::vector<std::string> texts = labels;
        texts.insert(texts.end(), contexts.begin(), contexts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.year), texts.end());
        // Contexts stand under the labels, below them on the page.
        if (!contexts.empty()) {
            // Compares the y of the first label with the y of the first context.
            double const labelY = Select("//g[@class='axis x']/text[@class='tick-label']")[0].node().attribute("y").as_double();
            double const contextY =
                Select("//g[@class='axis x']/text[@class='tick-label-context']")[0].node().attribute("y").as_double();
            EXPECT_GT(contextY, labelY);
        }
    }
}

// The context of a label hidden by thinning moves to the next label shown,
// so a year is never lost with its tick.
TEST(DateLabels, ContextsMarkEachNewDayOrYear) {
    double const start = *ParseDate("2012-11-01");
    // Monthly ticks from Nov 2012 to Apr 2013, with the count argument 6.
    DateTicks const months = MakeDateTicks({start, *ParseDate("2013-04-01")}, 6);
    ASSERT_EQ(months.unit, DateTicks::Unit::Month);
    DateLabels const named = LabelDateTicks(months.values, months.unit);
    EXPECT_EQ(named.labels, (std::vector<std::string>{"Nov", "Dec", "Jan", "Feb", "Mar", "Apr"}));
    // A context stands on the first tick and at January, where the year changes. Every other tick
    // has an empty string.
    EXPECT_EQ(named.contexts, (std::vector<std::string>{"2012", "", "2013", "", "", ""}));
    // start + 0.75 is 18:00 on Nov 1. start + 1 is midnight on Nov 2, so it takes the new day's
    // context.
    DateLabels const hours = LabelDateTicks({start + 0.75, start + 1, start + 1.25}, DateTicks::Unit::Hour);
    EXPECT_EQ(hours.labels, (std::vector<std::string>{"18:00", "00:00", "06:00"}));
    EXPECT_EQ(hours.contexts, (std::vector<std::string>{"Nov 1 2012", "Nov 2 2012", ""}));
}

std::string MissingValuesSheet(char const *word) {
    // The word goes into the JSON unescaped, so it must contain no quote or backslash. The rule
    // sets missing-values on every mark.
    return std::string(R"({"format": "lumstylemodel/style-sheet", "version": 1,
        "properties": {"missing-values": 142},
        "layers": [{"name": "gaps", "level": 0, "rules": [
          {"element": "mark", "property": "missing-values", "text": ")") +
           word + R"("}]}]})";
}

// A line breaks at a row without its x (where the row stands in the data)
// and at a row without its y; skipping joins the rows around both.
TEST_F(ChartAxesTest, LinesBreakOrSkipAtMissingValuesByTheSheet) {
    // Rows 1 and 2 are complete, row 3 has no t, row 4 is complete, row 5 has no v, and rows 6 and
    // 7 are complete. Breaking gives the runs {1, 2}, {4} and {6, 7}, of lengths 2, 1 and 2.
    // Skipping joins 1, 2, 4, 6 and 7 into a single run of 5.
    char const *const csv = "t,v\n1,1\n2,2\n,3\n4,4\n5,\n6,6\n7,7\n";
    struct Case {
        char const *name;
        char const *word; // null: the default sheet alone
        std::vector<std::size_t> runs;
    };
    Case const cases[] = {
        {"breaks by default", nullptr, {2, 1, 2}},
        {"break", "break", {2, 1, 2}},
        {"skip", "skip", {5}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::string const sheet = c.word ? MissingValuesSheet(c.word) : std::string();
        Draw(csv, Request(MarkKind::Line, "t", "v"), c.word ? &sheet : nullptr);
        MarkColumns const &marks = m_result.scene.marks;
        std::vector<std::size_t> runs;
        for (std::size_t s = 0; s < marks.seriesStart.size(); ++s) {
            // SeriesRange gives a half-open range, so last - first is the number of points in a
            // series.
            auto const [first, last] = marks.SeriesRange(s);
            runs.push_back(last - first);
        }
        EXPECT_EQ(runs, c.runs);
        // Each run is drawn as its own path.
        EXPECT_EQ(Select("//g[@class='marks']/path").size(), c.runs.size());
        // Both rows with a missing value are counted under either policy.
        EXPECT_EQ(m_result.scene.rowsWithoutPosition, 2u);
    }
}

// The error must give the sheet's name, the JSON pointer to the rule's text member and the words
// that are accepted.
TEST_F(ChartAxesTest, AnUnknownMissingValuesWordIsRefusedWhereItStands) {
    std::string const sheet = MissingValuesSheet("zero-fill");
    try {
        Draw("t,v\n1,1\n", Request(MarkKind::Line, "t", "v"), &sheet);
        // Reached only if Draw did not throw.
        FAIL() << "no error";
    } catch (io::StyleDocumentError const &error) {
        EXPECT_EQ(error.GetKind(), io::StyleDocumentError::Kind::UnknownWord);
        EXPECT_EQ(error.GetDocument(), "t.styles.json");
        EXPECT_EQ(error.GetPointer(), "/layers/0/rules/0/text");
        EXPECT_NE(std::string(error.what()).find("one of break, skip"), std::string::npos) << error.what();
    }
}

// The sheet's category-order orders a field's bands and legend alike.
TEST_F(ChartAxesTest, CategoryOrderComesFromTheSheet) {
    // b10 appears twice. The expected lists show each category only once, with b2 before b10 in
    // natural order.
    char const *const csv = "kind,v\nb10,1\na,2\nC,3\nb2,4\nb10,5\n";
    struct Case {
        char const *name;
        char const *rule; // null: the default sheet alone
        std::vector<std::string> order;
    };
    // The list " C , b2,missing" is trimmed around each name, and "missing", which is no category
    // here, is left out. The unlisted a and b10 follow in natural order. With "b10," the trailing
    // comma adds nothing, and a, b2 and C follow.
    Case const cases[] = {
        {"natural by default", nullptr, {"a", "b2", "b10", "C"}},
        {"natural", R"({"element": "mark", "property": "category-order", "text": "natural"})", {"a", "b2", "b10", "C"}},
        {"first appearance", R"({"element": "mark", "property": "category-order", "text": "data"})",
         {"b10", "a", "C", "b2"}},
        {"a list for the field, the rest after it",
         R"({"element": "mark", "fields": ["[kind]"], "fieldType": 1, "property": "category-order",
             "text": " C , b2,missing"})",
         {"C", "b2", "a", "b10"}},
        {"one category listed", R"({"element": "mark", "property": "category-order", "text": "b10,"})",
         {"b10", "a", "b2", "C"}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Wraps the case's single rule in a one-layer sheet.
        std::string const sheet = c.rule ? std::string(R"({"format": "lumstylemodel/style-sheet", "version": 1,
            "properties": {"category-order": 143},
            "layers": [{"name": "order", "level": 0, "rules": [)") + c.rule + "]}]}"
                                         : std::string();
        ChartRequest request = Request(MarkKind::Bar, "kind", "v");
        // Colouring by the same field makes the legend list the categories, so both orders can be
        // compared.
        request.color = "kind";
        Draw(csv, request, c.rule ? &sheet : nullptr);
        EXPECT_EQ(Texts("//g[@class='axis x']/text[@class='tick-label']"), c.order);
        EXPECT_EQ(Texts("//text[@class='legend-entry']"), c.order);
    }
}

} // namespace
} // namespace lumstylemodel::chart
