// Points adapt their size and opacity to their number unless a rule fixes
// them; the marks' opacity and outline come from the sheet.
#include <lumstylemodel/chart/Chart.h>
#include <lumstylemodel/chart/ChartSheet.h>
#include <lumstylemodel/chart/MarkDensity.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace lumstylemodel::chart {
namespace {

TEST(PointDensity, FallsWithTheSquareRootOfTheCountBetweenItsBounds) {
    struct Case {
        std::size_t count;
        double area;
        double opacity;
    };
    // From the cases, area is 64 up to 100 points, then 64 * sqrt(100 / count) down to a floor of
    // 12, and opacity is 1 up to 300 points, then sqrt(300 / count) down to 0.2; at 400 points,
    // area is 64 * 0.5 = 32 and opacity sqrt(0.75).
    Case const cases[] = {
        {0, 64, 1},
        {1, 64, 1},
        {100, 64, 1},                                    // the last count at full size
        {300, 64 * std::sqrt(1 / 3.0), 1},               // the last opaque count
        {400, 32, std::sqrt(0.75)},
        {1461, 64 * std::sqrt(100 / 1461.0), std::sqrt(300 / 1461.0)},
        {7500, 12, 0.2},                                 // both at their floors
        {10'000'000, 12, 0.2},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.count);
        PointDensity const density = PointDensityOf(c.count);
        EXPECT_NEAR(density.area, c.area, 1e-9);
        EXPECT_NEAR(density.opacity, c.opacity, 1e-9);
    }
    // Never rising with the count.
    PointDensity previous = PointDensityOf(0);
    // Counts in steps of 37 up to 20,000 check that neither value ever rises.
    for (std::size_t count = 1; count < 20'000; count += 37) {
        PointDensity const density = PointDensityOf(count);
        EXPECT_LE(density.area, previous.area);
        EXPECT_LE(density.opacity, previous.opacity);
        previous = density;
    }
}

// A table of `rows` points, every tenth without a y when `gaps` is set.
DataTable Points(std::size_t rows, bool gaps = false) {
    std::string csv = "x,y\n";
    for (std::size_t row = 0; row < rows; ++row)
        csv += std::to_string(row % 97) + "," + (gaps && row % 10 == 0 ? "" : std::to_string(row % 89)) + "\n";
    return MakeDataTable(ReadCsv(csv, "points.csv"), "points.csv");
}

std::string SheetWithMarkRules(std::string const &rules) {
    // A version 1 sheet that binds the four mark properties to numbers and puts the given rules
    // into one level-0 layer; the rules text is spliced in as is, so several rules need commas
    // between them.
    return R"({"format": "lumstylemodel/style-sheet", "version": 1,
               "properties": {"mark-size": 131, "mark-opacity": 133, "mark-stroke-color": 134, "mark-stroke-width": 135},
               "layers": [{"name": "t", "level": 0, "rules": [)" +
           rules + "]}]}";
}

TEST(MarkDensity, TheDefaultAdaptsToThePointsDrawnAndRulesFixIt) {
    struct Case {
        char const *name;
        std::size_t rows;
        bool gaps;
        std::string rules; // none: the default sheet alone
        double area;
        double opacity;
        char const *explained; // the mark-opacity record's value
    };
    std::string const fixedSize = R"({"element": "mark", "property": "mark-size", "int": 100})";
    std::string const fixedOpacity = R"({"element": "mark", "property": "mark-opacity", "float": 0.5})";
    // The explained opacity is rounded to two places: 1461 points give sqrt(300 / 1461), about
    // 0.453, shown as 0.45, and 900 give sqrt(1/3), about 0.577, shown as 0.58.
    Case const cases[] = {
        {"few points: full size, opaque", 40, false, "", 64, 1, "1 for 40 points (chart default)"},
        {"a daily record of four years", 1461, false, "", PointDensityOf(1461).area, PointDensityOf(1461).opacity,
         "0.45 for 1461 points (chart default)"},
        // Rows without a y draw no point and do not count.
        {"counted by the points drawn", 1000, true, "", PointDensityOf(900).area, PointDensityOf(900).opacity,
         "0.58 for 900 points (chart default)"},
        {"a size rule fixes the area only", 1461, false, fixedSize, 100, PointDensityOf(1461).opacity,
         "0.45 for 1461 points (chart default)"},
        {"an opacity rule fixes the opacity only", 1461, false, fixedOpacity, PointDensityOf(1461).area, 0.5, "0.5"},
        {"both fixed", 30, false, fixedSize + "," + fixedOpacity, 100, 0.5, "0.5"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        ColorPaletteLookup lookup(nullptr);
        std::string const document = SheetWithMarkRules(c.rules);
        // A null document loads the default sheet, so the cases without rules see only its
        // defaults.
        ChartSheet const sheet = LoadChartSheet(c.rules.empty() ? nullptr : &document, "t.styles.json", &lookup);
        DataTable const data = Points(c.rows, c.gaps);
        ChartRequest request;
        request.x = "x";
        request.y = "y";
        request.output = ChartOutput::SceneOnly;
        ChartResult const chart = MakeChart(data, *sheet.sheet, sheet.binding, lookup, request);
        MarkColumns const &marks = chart.scene.marks;
        ASSERT_FALSE(marks.row.empty());
        for (std::size_t i = 0; i < marks.row.size(); ++i) {
            // w is the radius of a circle with the expected area, sqrt(area / pi): area 64 gives
            // about 4.51.
            ASSERT_NEAR(marks.w[i], std::sqrt(c.area / std::numbers::pi), 1e-9);
            // Opacity shows in the fill's alpha as lround(255 * opacity), so 0.5 gives 128.
            ASSERT_EQ(marks.fill[i].Alpha(), std::lround(255 * c.opacity));
        }
        bool explained = false;
        for (StyleQueryRecord const &record : chart.records) {
            // Each mark-opacity record must carry the expected text, and at least one must exist.
            if (record.property == ChartProperty::MarkOpacity) {
                EXPECT_EQ(record.value, c.explained);
                explained = true;
            }
        }
        EXPECT_TRUE(explained);
    }
}

TEST(MarkDensity, LinesAndBarsStayOpaqueUnlessARuleSaysOtherwise) {
    ColorPaletteLookup lookup(nullptr);
    // 2000 points would thin point marks, but lines and bars keep alpha 255 unless a rule sets an
    // opacity.
    DataTable const data = Points(2000);
    for (MarkKind const mark : {MarkKind::Line, MarkKind::Bar}) {
        for (bool const rule : {false, true}) {
            SCOPED_TRACE(std::string(MarkKindWord(mark)) + (rule ? " with a rule" : ""));
            std::string const document =
                SheetWithMarkRules(R"({"element": "mark", "property": "mark-opacity", "float": 0.25})");
            ChartSheet const sheet = LoadChartSheet(rule ? &document : nullptr, "t.styles.json", &lookup);
            ChartRequest request;
            request.mark = mark;
            request.x = "x";
            request.y = "y";
            request.output = ChartOutput::SceneOnly;
            MarkColumns const marks = MakeChart(data, *sheet.sheet, sheet.binding, lookup, request).scene.marks;
            // Lines take their colour per series and bars per mark, so the alpha is read from the
            // matching column; the 0.25 rule gives lround(63.75) = 64.
            auto const &colors = mark == MarkKind::Line ? marks.seriesColor : marks.fill;
            ASSERT_FALSE(colors.empty());
            for (ColorObject const &color : colors)
                ASSERT_EQ(color.Alpha(), rule ? std::lround(255 * 0.25) : 255);
        }
    }
}

TEST(MarkDensity, OutlinesComeFromTheSheetForPointsAndBarsAlone) {
    // An opacity rule joins the stroke rules to show that it also reaches the outline's alpha.
    std::string const document = SheetWithMarkRules(
        R"({"element": "mark", "property": "mark-stroke-color", "color": "#102030"},
           {"element": "mark", "property": "mark-stroke-width", "float": 1.5},
           {"element": "mark", "property": "mark-opacity", "float": 0.6})");
    ColorPaletteLookup lookup(nullptr);
    ChartSheet const sheet = LoadChartSheet(&document, "t.styles.json", &lookup);
    DataTable const data = Points(20);
    for (MarkKind const mark : {MarkKind::Point, MarkKind::Bar, MarkKind::Line}) {
        SCOPED_TRACE(MarkKindWord(mark));
        ChartRequest request;
        request.mark = mark;
        request.x = "x";
        request.y = "y";
        request.output = ChartOutput::SceneOnly;
        Paint const paint = MakeChart(data, *sheet.sheet, sheet.binding, lookup, request).scene.marks.paint;
        if (mark == MarkKind::Line) {
            EXPECT_FALSE(paint.HasStroke()); // a line's stroke is its colour
            continue;
        }
        // The outline keeps width 1.5 and takes the mark opacity in its alpha, lround(255 * 0.6) =
        // 153.
        EXPECT_EQ(paint.strokeWidth, 1.5);
        EXPECT_EQ(paint.stroke, ColorObject::FromRGBA(0x10, 0x20, 0x30, std::lround(255 * 0.6)));
    }
}

} // namespace
} // namespace lumstylemodel::chart
