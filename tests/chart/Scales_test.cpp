/*
 * Checks the numeric helpers behind chart axes: linear and band scales that map data to pixels,
 * nice steps, domains and ticks, ticks at a fixed spacing, date ticks by day, week, month or year,
 * and the text of tick labels. Each test compares results with values worked out by hand.
 */
#include <lumstylemodel/chart/Scales.h>

#include <lumstylemodel/chart/DataTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lumstylemodel::chart {
namespace {

TEST(Scales, LinearScaleMapsEndsAndMiddle) {
    LinearScale const up({0, 100}, {40, 440});
    EXPECT_DOUBLE_EQ(up(0), 40);
    EXPECT_DOUBLE_EQ(up(50), 240);
    EXPECT_DOUBLE_EQ(up(100), 440);
    LinearScale const down({-10, 10}, {400, 0}); // y grows downwards in SVG
    EXPECT_DOUBLE_EQ(down(-10), 400);
    EXPECT_DOUBLE_EQ(down(10), 0);
    // An empty domain maps every value to the middle of the range, (0 + 100) / 2.
    LinearScale const flat({5, 5}, {0, 100});
    EXPECT_DOUBLE_EQ(flat(5), 50);
    EXPECT_DOUBLE_EQ(flat(7), 50);
}

TEST(Scales, BandScaleSplitsTheRange) {
    // Four bands over 400 give a step of 100. A padding of 0.2 of a step leaves a band of 80 and a
    // margin of 10 on each side, so band 1 starts at 110 and has its centre at 150.
    BandScale const bands(4, {0, 400}, 0.2);
    EXPECT_DOUBLE_EQ(bands.GetStep(), 100);
    EXPECT_DOUBLE_EQ(bands.GetBandwidth(), 80);
    EXPECT_DOUBLE_EQ(bands.GetStart(0), 10);
    EXPECT_DOUBLE_EQ(bands.GetStart(3), 310);
    EXPECT_DOUBLE_EQ(bands.GetCenter(1), 150);
}

TEST(Scales, NiceStepsAreOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double span;
        int count;
        double step;
    };
    // The step is span / count moved to 1, 2 or 5 times a power of ten: 7 / 5 = 1.4 gives 1, 45 /
    // 5 = 9 gives 10, 35 / 5 = 7 gives 5, and 7 / 10 = 0.7 gives 0.5.
    std::vector<Case> const cases = {
        {100, 5, 20}, {100, 10, 10}, {1, 5, 0.2},     {0.03, 5, 0.005}, {7, 5, 1},
        {7, 10, 0.5}, {12, 5, 2},    {1e6, 4, 200000}, {45, 5, 10},      {35, 5, 5},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " in " << c.count);
        EXPECT_DOUBLE_EQ(NiceStep(c.span, c.count), c.step);
    }
}

TEST(Scales, NiceDomainWidensToWholeSteps) {
    struct Case {
        Interval in;
        Interval out;
    };
    // -7..13 spans 20, a step of 4 made nice as 5, so the ends widen to -10 and 15. A single value
    // is widened about itself, and a reversed interval comes back in order.
    std::vector<Case> const cases = {
        {{3.2, 97.5}, {0, 100}},  {{-7, 13}, {-10, 15}}, {{0.12, 0.93}, {0, 1}},
        {{5, 5}, {4, 6}},         {{0, 0}, {-1, 1}},     {{2000, 2000}, {1800, 2200}},
        {{10, 0}, {0, 10}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.min << ".." << c.in.max);
        Interval const nice = NiceDomain(c.in, 5);
        EXPECT_DOUBLE_EQ(nice.min, c.out.min);
        EXPECT_DOUBLE_EQ(nice.max, c.out.max);
    }
}

TEST(Scales, NiceTicksAreExactDecimals) {
    EXPECT_EQ(NiceTicks({0, 100}, 5), (std::vector<double>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(NiceTicks({0, 1}, 5), (std::vector<double>{0, 0.2, 0.4, 0.6, 0.8, 1}));
    // 0.3 / 0.1 is just under 3: the tick at 0.3 must not be lost.
    EXPECT_EQ(NiceTicks({0.1, 0.3}, 2), (std::vector<double>{0.1, 0.2, 0.3}));
    // The ticks stay inside the interval rather than widening it: with a step of 2, the ends -3
    // and 3 get no tick.
    EXPECT_EQ(NiceTicks({-3, 3}, 3), (std::vector<double>{-2, 0, 2}));
    EXPECT_TRUE(NiceTicks({1, 1}, 5).empty());
}

TEST(Scales, TicksBySpacingStartAtTheOrigin) {
    EXPECT_EQ(TicksBySpacing({0, 100}, 0, 25), (std::vector<double>{0, 25, 50, 75, 100}));
    // An origin of 10 or of -90 puts ticks on the same lattice, 10 + 25k, limited to the domain.
    EXPECT_EQ(TicksBySpacing({0, 100}, 10, 25), (std::vector<double>{10, 35, 60, 85}));
    EXPECT_EQ(TicksBySpacing({0, 100}, -90, 25), (std::vector<double>{10, 35, 60, 85}));
    EXPECT_EQ(TicksBySpacing({0, 1}, 0, 0.1).size(), 11u);
    // A spacing of zero or less yields no ticks.
    EXPECT_TRUE(TicksBySpacing({0, 100}, 0, 0).empty());
    EXPECT_TRUE(TicksBySpacing({0, 100}, 0, -5).empty());
    // The last argument caps the count where a spacing of 1 over 1e9 would give far more.
    EXPECT_EQ(TicksBySpacing({0, 1e9}, 0, 1, 7).size(), 7u);
}

TEST(Scales, DateTicksPickDaysMonthsOrYears) {
    double const jan1 = *ParseDate("2024-01-01");
    struct Case {
        char const *name;
        Interval interval;
        DateTicks::Unit unit;
        std::vector<char const *> first;
    };
    std::vector<Case> const cases = {
        {"ten days from the first", {jan1, jan1 + 9}, DateTicks::Unit::Day, {"2024-01-01", "2024-01-03"}},
        {"three months by fortnights from a Monday", {jan1, jan1 + 90}, DateTicks::Unit::Week,
         {"2024-01-08", "2024-01-22"}},
        {"a year by quarters", {jan1, *ParseDate("2024-12-31")}, DateTicks::Unit::Month, {"2024-01-01", "2024-04-01"}},
        {"months start on the first", {jan1 + 3, *ParseDate("2024-07-01")}, DateTicks::Unit::Month,
         {"2024-02-01", "2024-03-01"}},
        {"decades by years", {*ParseDate("1990-06-01"), *ParseDate("2020-01-01")}, DateTicks::Unit::Year,
         {"1995-01-01", "2000-01-01"}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        DateTicks const ticks = MakeDateTicks(c.interval, 5);
        EXPECT_EQ(ticks.unit, c.unit);
        ASSERT_GE(ticks.values.size(), c.first.size());
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(ticks.values[i], *ParseDate(c.first[i])) << i;
        // Every tick must lie inside the interval, so none falls before the start or past the end.
        for (double const value : ticks.values)
            EXPECT_TRUE(c.interval.Contains(value));
    }
}

TEST(Scales, TickLabels) {
    EXPECT_EQ(FormatTickNumber(0, 20), "0");
    EXPECT_EQ(FormatTickNumber(1200, 200), "1,200");
    EXPECT_EQ(FormatTickNumber(-1234567, 1e6), "-1,234,567");
    EXPECT_EQ(FormatTickNumber(0.4, 0.2), "0.4");
    EXPECT_EQ(FormatTickNumber(0.005, 0.005), "0.005");
    // The decimals follow the step: a step of 0.5 keeps one decimal place even for a whole 2.
    EXPECT_EQ(FormatTickNumber(2, 0.5), "2.0");
    // A value that rounds to zero at the step's precision prints without a minus sign.
    EXPECT_EQ(FormatTickNumber(-0.0001, 1), "0");
    double const day = *ParseDate("2024-03-15");
    EXPECT_EQ(FormatTickDate(day, DateTicks::Unit::Day), "Mar 15");
    EXPECT_EQ(FormatTickDate(day, DateTicks::Unit::Month), "Mar 2024");
    // Half a day past the date still formats as its year.
    EXPECT_EQ(FormatTickDate(day + 0.5, DateTicks::Unit::Year), "2024");
}

} // namespace
} // namespace lumstylemodel::chart
