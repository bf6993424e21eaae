// From data to pixels: linear and band scales, and tick values.
//
//   Interval const domain = NiceDomain({3.2, 97.5}, 5);      // {0, 100}
//   LinearScale const y(domain, {400, 40});                   // 0 at the bottom
//   y(50);                                                    // 220
//   NiceTicks(domain, 5);                                     // 0, 20, 40, 60, 80, 100
//   TicksBySpacing(domain, 0, 25);                            // 0, 25, 50, 75, 100
//
// Nice steps are 1, 2 or 5 times a power of ten, chosen so that the count of
// ticks comes closest to the count asked for. Dates (day numbers, see
// DataTable.h) get steps of days, months or years instead (DateTicks).
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <cstddef>
#include <string>
#include <vector>

namespace lumstylemodel::chart {

// No axis gets more ticks than this; every loop over ticks stops there.
inline constexpr std::size_t s_maxTicks = 1000;

struct LUMSTYLEMODEL_CHART_API Interval {
    double min = 0;
    double max = 0;

    // May overflow to infinity for ends near the double limits; HalfSpan cannot.
    double Span() const { return max - min; }
    double HalfSpan() const { return max / 2 - min / 2; }
    bool Contains(double value) const { return value >= min && value <= max; }
};

// Maps the domain linearly onto the range (either may run downwards). A
// domain of zero span maps everything to the middle of the range. Any finite
// domain works, also one whose span exceeds the largest double.
class LUMSTYLEMODEL_CHART_API LinearScale {
public:
    LinearScale(Interval domain, Interval range);
    // Measured from the domain's start, in halves: exact for values far from
    // zero (1e20 + 1 must not round to 1e20 - 16) and finite over any domain.
    double operator()(double value) const { return m_start + (value * 0.5 - m_halfDomainMin) * m_doubleFactor; }
    Interval GetDomain() const { return m_domain; }
    Interval GetRange() const { return m_range; }

private:
    Interval m_domain;
    Interval m_range;
    double m_start; // the pixel of the domain's start
    double m_halfDomainMin;
    double m_doubleFactor;
};

// `count` equal bands across the range, each with a gap of `gapRatio` of its
// step split between its two sides (0.2 leaves a fifth of every step empty).
class LUMSTYLEMODEL_CHART_API BandScale {
public:
    BandScale(std::size_t count, Interval range, double gapRatio);
    double GetStart(std::size_t index) const;
    double GetCenter(std::size_t index) const { return GetStart(index) + m_bandwidth / 2; }
    double GetBandwidth() const { return m_bandwidth; }
    double GetStep() const { return m_step; }
    std::size_t GetCount() const { return m_count; }

private:
    std::size_t m_count;
    Interval m_range;
    double m_step;
    double m_bandwidth;
};

// The nice step for about `targetCount` ticks over `span` (> 0).
LUMSTYLEMODEL_CHART_API double NiceStep(double span, int targetCount);
// The nice step over a finite interval, also one wider than the largest double.
LUMSTYLEMODEL_CHART_API double NiceStepOver(Interval interval, int targetCount);
// The interval widened outwards to multiples of its nice step. An interval of
// zero span is first widened by one on each side (by a tenth of the value for
// large values), so a single value still gets an axis. An end that would pass
// the largest double stays where it is.
LUMSTYLEMODEL_CHART_API Interval NiceDomain(Interval interval, int targetCount);
// Multiples of the nice step that lie within the interval, at most s_maxTicks.
LUMSTYLEMODEL_CHART_API std::vector<double> NiceTicks(Interval interval, int targetCount);
// origin + k * spacing for every whole k that lands within the interval, at
// most `maxCount` of them (the first ones); none for a spacing that is not
// positive. The origin need not lie within the interval.
LUMSTYLEMODEL_CHART_API std::vector<double> TicksBySpacing(Interval interval, double origin, double spacing,
                                   std::size_t maxCount = s_maxTicks);
// How many ticks of that spacing the interval holds, without building them
// (infinity when the spacing is too fine to count).
LUMSTYLEMODEL_CHART_API double CountTicksBySpacing(Interval interval, double spacing);

// Ticks of a date axis (day numbers, the time of day as a fraction): steps
// of 1, 5, 15 or 30 seconds or minutes, 1, 3, 6 or 12 hours, 1 or 2 days, 1
// or 2 weeks (from Mondays), 1, 3 (quarters) or 6 months, or a nice number
// of years (decades, centuries...), whichever gives about `targetCount`.
// Times are those of the day numbers (no time zone). The interval is first
// narrowed to the dates a chart can show (ClampToDateLimits in DataTable.h).
struct LUMSTYLEMODEL_CHART_API DateTicks {
    enum class Unit { Second, Minute, Hour, Day, Week, Month, Year };
    Unit unit = Unit::Day;
    // Units per step: 15 (seconds), 3 (months: quarters), 10 (years: decades).
    int step = 1;
    std::vector<double> values;
};
LUMSTYLEMODEL_CHART_API DateTicks MakeDateTicks(Interval interval, int targetCount);

// Charts show dates from the first day of s_earliestDateYear to the last of
// s_latestDateYear; ClampToDateLimits narrows a date interval to them (and
// gives an empty interval at the nearer limit for one wholly outside).
inline constexpr int s_earliestDateYear = -9999;
inline constexpr int s_latestDateYear = 9999;
LUMSTYLEMODEL_CHART_API Interval ClampToDateLimits(Interval dayNumbers);

// Tick labels. Numbers show as many decimals as `step` needs, with thousands
// separated by commas, or in exponent form ("1.5e308") from s_largestPlainTick
// on. FormatTickDate gives one line for the unit: "14:30:15" (seconds),
// "14:30" (minutes, hours), "Mar 15" (days, weeks), "Mar 2024" (months),
// "2024" (years).
inline constexpr double s_largestPlainTick = 1e15;
LUMSTYLEMODEL_CHART_API std::string FormatTickDate(double dayNumber, DateTicks::Unit unit);

// Two-level labels of date ticks: each tick's own label in the unit ("14:00",
// "Mar 15", "Jul", "2024") and, under the first tick and each tick that
// starts a new day (times) or year (days, weeks, months), the larger unit
// ("Mar 15 2024", "2012"); empty elsewhere. So the year is always shown.
struct LUMSTYLEMODEL_CHART_API DateLabels {
    std::vector<std::string> labels;
    std::vector<std::string> contexts;
};
LUMSTYLEMODEL_CHART_API DateLabels LabelDateTicks(std::vector<double> const &values, DateTicks::Unit unit);
// The unit that names ticks `spacing` days apart (a fixed spacing): seconds,
// minutes or hours below a day, else days.
LUMSTYLEMODEL_CHART_API DateTicks::Unit DateUnitOfSpacing(double spacingDays);
LUMSTYLEMODEL_CHART_API std::string FormatTickNumber(double value, double step);

} // namespace lumstylemodel::chart
