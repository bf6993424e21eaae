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

struct LUMSTYLEMODEL_CHART_API Interval {
    double min = 0;
    double max = 0;

    double Span() const { return max - min; }
    bool Contains(double value) const { return value >= min && value <= max; }
};

// Maps the domain linearly onto the range (either may run downwards). A
// domain of zero span maps everything to the middle of the range.
class LUMSTYLEMODEL_CHART_API LinearScale {
public:
    LinearScale(Interval domain, Interval range);
    double operator()(double value) const { return m_offset + value * m_factor; }
    Interval GetDomain() const { return m_domain; }
    Interval GetRange() const { return m_range; }

private:
    Interval m_domain;
    Interval m_range;
    double m_factor;
    double m_offset;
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
// The interval widened outwards to multiples of its nice step. An interval of
// zero span is first widened by one on each side (by a tenth of the value for
// large values), so a single value still gets an axis.
LUMSTYLEMODEL_CHART_API Interval NiceDomain(Interval interval, int targetCount);
// Multiples of the nice step that lie within the interval.
LUMSTYLEMODEL_CHART_API std::vector<double> NiceTicks(Interval interval, int targetCount);
// origin + k * spacing for every whole k that lands within the interval, at
// most `maxCount` of them (the first ones); none for a spacing that is not
// positive. The origin need not lie within the interval.
LUMSTYLEMODEL_CHART_API std::vector<double> TicksBySpacing(Interval interval, double origin, double spacing, std::size_t maxCount = 1000);

// Ticks of a date axis (day numbers): steps of 1, 2, 7 or 14 days, 1, 3 or 6
// months, or a nice number of years, whichever gives about `targetCount`.
struct LUMSTYLEMODEL_CHART_API DateTicks {
    enum class Unit { Day, Month, Year };
    Unit unit = Unit::Day;
    std::vector<double> values;
};
LUMSTYLEMODEL_CHART_API DateTicks MakeDateTicks(Interval interval, int targetCount);

// Tick labels. Numbers show as many decimals as `step` needs, with thousands
// separated by commas; dates show the year, the year and month, or the day
// as the unit needs.
LUMSTYLEMODEL_CHART_API std::string FormatTickNumber(double value, double step);
LUMSTYLEMODEL_CHART_API std::string FormatTickDate(double dayNumber, DateTicks::Unit unit);

} // namespace lumstylemodel::chart
