/*
 * Computes chart scales and their ticks: linear and band mappings from values to positions, "nice"
 * numeric steps and domains, date ticks chosen from a fixed ladder of steps from a second to whole
 * years, and the text of numeric and date labels. Numeric ticks are whole multiples k of a step,
 * turned into values through TickValue. NiceDomain and NiceTicks both take their step from
 * NiceStepOver. Dates are day numbers from 1970-01-01, with a fraction for the time of day. They
 * are clamped to the date limits before each split into a civil date and a second of the day.
 */
#include <lumstylemodel/chart/Scales.h>

#include <lumstylemodel/chart/DataTable.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace lumstylemodel::chart {

namespace {

// Tolerance of the tick arithmetic: 0.3 / 0.1 is 2.9999999999999996.
constexpr double s_tickEpsilon = 1e-9;
// Upper bound on the fixed decimals FormatTickNumber prints, however small the step.
constexpr int s_maxDecimals = 12;
// Mean Gregorian month and year in days (365.2425 / 12 = 30.436875), used only to size steps,
// never to place ticks.
constexpr double s_daysPerMonth = 30.436875;
constexpr double s_daysPerYear = 365.2425;

// The value of tick k: k / (1 / step) for steps below one, so 0.1 steps give
// 0.3 and not 0.30000000000000004. k is a whole number held in a double, so no
// conversion can overflow.
double TickValue(double k, double step) {
    // With step 0.1 the inverse is 10 and 10 * 0.1 is within tolerance of 1, so tick 3 is 3 / 10.
    // With step 0.3 the inverse rounds to 3, 3 * 0.3 misses 1 by 0.1, and the product is used.
    if (step < 1) {
        double const inverse = std::round(1 / step);
        if (std::abs(inverse * step - 1) < s_tickEpsilon)
            return k / inverse;
    }
    return k * step;
}

// The largest finite double: an end rounded outwards past it stays where it was.
constexpr double s_largest = std::numeric_limits<double>::max();

// Rounds a rough step to 1, 2, 5 or 10 times a power of ten. For rough 23, power is 10 and error
// 2.3, which lies between sqrt(2) and sqrt(10), so the step is 20.
double StepFromRough(double rough) {
    double const power = std::pow(10.0, std::floor(std::log10(rough)));
    double const error = rough / power;
    // The boundaries are the geometric means of neighbouring factors, so the
    // step chosen gives the count nearest the target on a log scale.
    double factor = 1;
    if (error >= std::sqrt(50.0))
        factor = 10;
    else if (error >= std::sqrt(10.0))
        factor = 5;
    else if (error >= std::sqrt(2.0))
        factor = 2;
    return factor * power;
}

} // namespace

// Example: domain 0..10 and range 0..200 give a half span of 5 and a factor of 100 / 5 * 2 = 40.
// That is twice the 20 positions per unit, and it is stored beside half of domain.min.
LinearScale::LinearScale(Interval domain, Interval range) : m_domain(domain), m_range(range) {
    // Halves, so that a domain such as -1e308..1e308 keeps a finite factor.
    double const halfSpan = domain.HalfSpan();
    // A zero or non-finite domain span gives a zero factor, with the start at the middle of the
    // range.
    if (halfSpan == 0 || !std::isfinite(halfSpan)) {
        m_start = (range.min + range.max) / 2;
        m_halfDomainMin = 0;
        m_doubleFactor = 0;
    } else {
        m_start = range.min;
        m_halfDomainMin = domain.min * 0.5;
        m_doubleFactor = range.HalfSpan() / halfSpan * 2;
    }
}

// Splits the range into count equal steps, each band taking the share left by gapRatio. Range
// 0..100, 4 bands and gap 0.2 give step 25 and bandwidth 20. A count of zero gives zero for both.
BandScale::BandScale(std::size_t count, Interval range, double gapRatio) : m_count(count), m_range(range) {
    m_step = count == 0 ? 0 : range.Span() / static_cast<double>(count);
    m_bandwidth = m_step * (1 - gapRatio);
}

double BandScale::GetStart(std::size_t index) const {
    // Centres the band in its step: index 1 of the example starts at 0 + 25 + 2.5 = 27.5.
    return m_range.min + m_step * static_cast<double>(index) + (m_step - m_bandwidth) / 2;
}

// A target count below 1 counts as 1.
double NiceStep(double span, int targetCount) { return StepFromRough(span / std::max(targetCount, 1)); }

double NiceStepOver(Interval interval, int targetCount) {
    // Halves before dividing and doubles after, so that a domain such as -1e308..1e308, whose full
    // span overflows, still gets a finite step.
    return StepFromRough(interval.HalfSpan() / std::max(targetCount, 1) * 2);
}

Interval NiceDomain(Interval interval, int targetCount) {
    // Non-finite ends give 0..1, and reversed ends are swapped.
    if (!std::isfinite(interval.min) || !std::isfinite(interval.max))
        return {0, 1};
    if (interval.min > interval.max)
        std::swap(interval.min, interval.max);
    if (interval.HalfSpan() == 0) { // also two neighbouring subnormals, whose half span rounds to zero
        // A single value v is padded by a tenth of itself, at least 1: 50 becomes 45..55, and 0
        // becomes -1..1.
        double const pad = interval.min == 0 ? 1 : std::max(1.0, std::abs(interval.min) / 10);
        interval = {std::max(interval.min - pad, -s_largest), std::min(interval.max + pad, s_largest)};
    }
    // Twice: widening can change the step.
    for (int pass = 0; pass < 2; ++pass) {
        double const step = NiceStepOver(interval, targetCount);
        // The epsilon keeps an end already on a tick from moving a whole step through rounding.
        // For 3..97 with target 5, the step is 20 and the ends become 0 and 100. The second pass
        // finds step 20 again.
        double const min = TickValue(std::floor(interval.min / step + s_tickEpsilon), step);
        double const max = TickValue(std::ceil(interval.max / step - s_tickEpsilon), step);
        // A tick value that overflows leaves that end as it was.
        interval = {std::isfinite(min) ? min : interval.min, std::isfinite(max) ? max : interval.max};
    }
    return interval;
}

std::vector<double> NiceTicks(Interval interval, int targetCount) {
    // A zero, negative, NaN or infinite span gives no ticks.
    if (!(interval.HalfSpan() > 0) || !std::isfinite(interval.HalfSpan()))
        return {};
    double const step = NiceStepOver(interval, targetCount);
    std::vector<double> ticks;
    // Only multiples inside the interval, within tolerance. For 0..100 with target 5, k runs 0..5
    // and gives 0, 20, ..., 100.
    double const first = std::ceil(interval.min / step - s_tickEpsilon);
    double const last = std::floor(interval.max / step + s_tickEpsilon);
    for (double k = first; k <= last && ticks.size() < s_maxTicks; ++k)
        ticks.push_back(TickValue(k, step));
    return ticks;
}

// Ticks at origin + k * spacing from the first at or above interval.min. A non-positive spacing, a
// non-finite origin or a reversed or NaN interval gives none. For 3..10 with origin 0 and spacing
// 4, firstK is 1, which gives 4 and 8.
std::vector<double> TicksBySpacing(Interval interval, double origin, double spacing, std::size_t maxCount) {
    std::vector<double> ticks;
    if (!(spacing > 0) || !std::isfinite(origin) || !(interval.HalfSpan() >= 0))
        return ticks;
    double const firstK = std::ceil((interval.min - origin) / spacing - s_tickEpsilon);
    for (double k = firstK; ticks.size() < maxCount; ++k) {
        double const value = origin + k * spacing;
        // The negated test also stops on a NaN value. The loop is otherwise bounded only by
        // maxCount.
        if (!(value <= interval.max + spacing * s_tickEpsilon))
            break;
        ticks.push_back(value);
    }
    return ticks;
}

double CountTicksBySpacing(Interval interval, double spacing) {
    if (!(spacing > 0))
        return 0;
    // Counts both ends: 0..10 at spacing 2 gives 5 / 2 * 2 + 1 = 6.
    double const count = interval.HalfSpan() / spacing * 2 + 1;
    // A spacing below the resolution of the values repeats one value.
    double const resolution = std::max(std::abs(interval.min), std::abs(interval.max)) *
                              std::numeric_limits<double>::epsilon();
    // Infinity lets a caller comparing against a limit reject a spacing that cannot separate
    // values.
    return spacing < resolution ? INFINITY : count;
}

Interval ClampToDateLimits(Interval dayNumbers) {
    static double const s_earliestDay = static_cast<double>(DaysFromCivil(s_earliestDateYear, 1, 1));
    static double const s_latestDay = static_cast<double>(DaysFromCivil(s_latestDateYear, 12, 31));
    // A NaN end goes to the earliest day. The limits are computed once, on the first call.
    auto const clamp = [](double day) { return std::isnan(day) ? s_earliestDay : std::clamp(day, s_earliestDay, s_latestDay); };
    return {clamp(dayNumbers.min), clamp(dayNumbers.max)};
}

namespace {

using Unit = DateTicks::Unit;

constexpr double s_secondsPerDay = 86400;
constexpr long long s_secondsPerDayWhole = 86400;
constexpr int s_daysPerWeek = 7;
constexpr int s_monthsPerYear = 12;
// 1970-01-05, day 4, was a Monday: weeks are counted from it.
constexpr long long s_firstMonday = 4;

// A step of count units, such as 15 minutes.
struct DateStep {
    Unit unit;
    int count;
};

// The candidate steps below a year, shortest first.
constexpr std::array<DateStep, 19> s_dateSteps{{
    {Unit::Second, 1}, {Unit::Second, 5}, {Unit::Second, 15}, {Unit::Second, 30},
    {Unit::Minute, 1}, {Unit::Minute, 5}, {Unit::Minute, 15}, {Unit::Minute, 30},
    {Unit::Hour, 1},   {Unit::Hour, 3},   {Unit::Hour, 6},    {Unit::Hour, 12},
    {Unit::Day, 1},    {Unit::Day, 2},    {Unit::Week, 1},    {Unit::Week, 2},
    {Unit::Month, 1},  {Unit::Month, 3},  {Unit::Month, 6},
}};

double SecondsOf(Unit unit) {
    switch (unit) {
    case Unit::Second:
        return 1;
    case Unit::Minute:
        return 60;
    case Unit::Hour:
        return 3600;
    case Unit::Day:
        return s_secondsPerDay;
    case Unit::Week:
        return s_secondsPerDay * s_daysPerWeek;
    case Unit::Month:
        return s_secondsPerDay * s_daysPerMonth;
    case Unit::Year:
        break;
    }
    // Year falls out of the switch to the mean year.
    return s_secondsPerDay * s_daysPerYear;
}

// Example: two weeks is 2 * 604800 / 86400 = 14 days.
double LengthInDays(DateStep step) { return step.count * SecondsOf(step.unit) / s_secondsPerDay; }

// Whole seconds since 1970-01-01 of a day number, and the day and second of
// the day they fall on (floored, so times before 1970 keep 0 to 86399).
struct DayAndSecond {
    long long day;
    long long second;
};
// Rounds to the nearest second. For day -0.25, total is -21600, and the floored split gives day
// -1, second 64800.
DayAndSecond SplitSeconds(double dayNumber) {
    long long const total = std::llround(dayNumber * s_secondsPerDay);
    long long day = total / s_secondsPerDayWhole;
    long long second = total % s_secondsPerDayWhole;
    if (second < 0)
        second += s_secondsPerDayWhole, --day;
    return {day, second};
}

// Gives two digits only for values 0..99.
std::string TwoDigits(long long value) {
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

constexpr std::array<char const *, 12> s_monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

DateTicks MakeDateTicks(Interval interval, int targetCount) {
    interval = ClampToDateLimits(interval);
    // At least one second, so that the logarithms below stay finite.
    double const span = std::max(interval.Span(), 1 / s_secondsPerDay);
    double const wanted = std::max(targetCount, 1);
    // At most the span of the date limits in years, so the count fits an int.
    DateStep best{Unit::Year,
                  static_cast<int>(std::max(1.0, std::round(NiceStep(span / s_daysPerYear, targetCount))))};
    // The miss is the distance on a log scale between the step's tick count and the target. A
    // candidate replaces the best only if strictly nearer, so ties keep the year step or the
    // shorter step. A 10-day span with target 5 picks two days, at miss 0.
    double bestMiss = std::abs(std::log(span / LengthInDays(best) / wanted));
    for (DateStep const candidate : s_dateSteps) {
        double const miss = std::abs(std::log(span / LengthInDays(candidate) / wanted));
        if (miss < bestMiss)
            best = candidate, bestMiss = miss;
    }

    DateTicks ticks;
    ticks.unit = best.unit;
    ticks.step = best.count;
    switch (best.unit) {
    case Unit::Second:
    case Unit::Minute:
    case Unit::Hour: {
        // Whole steps from midnight, counted in seconds (exact in a double).
        double const stepSeconds = best.count * SecondsOf(best.unit);
        // Every step of these units divides 86400, so multiples counted from second 0 fall on the
        // same times each day.
        double const first = std::ceil(interval.min * s_secondsPerDay / stepSeconds - s_tickEpsilon);
        double const last = std::floor(interval.max * s_secondsPerDay / stepSeconds + s_tickEpsilon);
        for (double k = first; k <= last && ticks.values.size() < s_maxTicks; ++k)
            ticks.values.push_back(k * stepSeconds / s_secondsPerDay);
        break;
    }
    case Unit::Day:
    case Unit::Week: {
        // Days start at the first day; weeks on Mondays.
        auto const firstDay = static_cast<long long>(std::ceil(interval.min - s_tickEpsilon));
        auto const lastDay = static_cast<long long>(std::floor(interval.max + s_tickEpsilon));
        long long const stepDays = best.unit == Unit::Week ? best.count * s_daysPerWeek : best.count;
        long long const anchor = best.unit == Unit::Week ? s_firstMonday : firstDay;
        // The first day on or after firstDay that is congruent to the anchor, kept non-negative
        // for days before 1970. For weekly steps from firstDay 10, (4 - 10) % 7 + 7 gives 1, so
        // day 11, a Monday.
        long long day = firstDay + ((anchor - firstDay) % stepDays + stepDays) % stepDays;
        for (; day <= lastDay && ticks.values.size() < s_maxTicks; day += stepDays)
            ticks.values.push_back(static_cast<double>(day));
        break;
    }
    case Unit::Month:
    case Unit::Year: {
        auto const firstDay = static_cast<long long>(std::ceil(interval.min - s_tickEpsilon));
        auto const lastDay = static_cast<long long>(std::floor(interval.max + s_tickEpsilon));
        long long const monthsPerStep = best.unit == Unit::Month ? best.count : best.count * 12LL;
        CivilDate const start = CivilFromDays(firstDay);
        // Months are counted from year 0. A start past the 1st moves on to the next month, so no
        // tick falls before the interval.
        long long month = static_cast<long long>(start.year) * s_monthsPerYear + (start.month - 1);
        if (DaysFromCivil(start.year, start.month, 1) < firstDay)
            ++month;
        // Rounds up to a multiple of the step. Quarterly ticks land in Jan, Apr, Jul and Oct, and
        // year steps land on January of years divisible by the count.
        month += ((-month) % monthsPerStep + monthsPerStep) % monthsPerStep;
        for (; ticks.values.size() < s_maxTicks; month += monthsPerStep) {
            // Floored, so that months before year 0 keep a month from 1 to 12.
            long long const monthOfYear = (month % s_monthsPerYear + s_monthsPerYear) % s_monthsPerYear;
            long long const day = DaysFromCivil(static_cast<int>((month - monthOfYear) / s_monthsPerYear),
                                                static_cast<int>(monthOfYear) + 1, 1);
            if (day > lastDay)
                break;
            ticks.values.push_back(static_cast<double>(day));
        }
        break;
    }
    }
    return ticks;
}

std::string FormatTickNumber(double value, double step) {
    // Example: 1.5e308 with step 5e307 differs by one in the floored logarithms, so two
    // significant digits print as "1.5e+308". That becomes "1.5e308".
    if (std::abs(value) >= s_largestPlainTick) {
        // As many significant digits as the step needs: 1.5e308 for steps of 5e307.
        int digits = 1;
        if (step > 0 && std::isfinite(step))
            digits = std::clamp(static_cast<int>(std::floor(std::log10(std::abs(value))) -
                                                 std::floor(std::log10(step))) + 1,
                                1, std::numeric_limits<double>::max_digits10);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        std::string text = buffer;
        std::size_t const e = text.find('e');
        if (e != std::string::npos) { // "1.5e+308" -> "1.5e308", "2e-05" never arises here
            std::size_t digitsAt = e + 1;
            if (digitsAt < text.size() && text[digitsAt] == '+')
                text.erase(digitsAt, 1);
            // Strips leading exponent zeros but keeps the last digit.
            while (digitsAt + 1 < text.size() && text[digitsAt] == '0')
                text.erase(digitsAt, 1);
        }
        return text;
    }
    int decimals = 0;
    if (step > 0 && std::isfinite(step))
        decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - s_tickEpsilon)), 0, s_maxDecimals);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    bool const negative = text.starts_with('-');
    if (negative)
        text.erase(0, 1);
    std::size_t const point = text.find('.');
    std::size_t const integerDigits = point == std::string::npos ? text.size() : point;
    std::string grouped;
    // Inserts a comma before every third digit counted from the point: 1234567.5 becomes
    // "1,234,567.5".
    for (std::size_t i = 0; i < integerDigits; ++i) {
        if (i != 0 && (integerDigits - i) % 3 == 0)
            grouped += ',';
        grouped += text[i];
    }
    grouped += text.substr(integerDigits);
    // A value that prints as zero drops its sign, so -0.04 with one decimal shows "0.0".
    bool const zero = grouped.find_first_not_of("0.,") == std::string::npos;
    return negative && !zero ? "-" + grouped : grouped;
}

std::string FormatTickDate(double dayNumber, DateTicks::Unit unit) {
    Interval const limited = ClampToDateLimits({dayNumber, dayNumber});
    DayAndSecond const at = SplitSeconds(limited.min);
    CivilDate const date = CivilFromDays(at.day);
    // Hours and minutes of the second of the day, used by the three time units.
    std::string const hoursAndMinutes = TwoDigits(at.second / 3600) + ":" + TwoDigits(at.second / 60 % 60);
    switch (unit) {
    case Unit::Second:
        return hoursAndMinutes + ":" + TwoDigits(at.second % 60);
    case Unit::Minute:
    case Unit::Hour:
        return hoursAndMinutes;
    case Unit::Year:
        return std::to_string(date.year);
    case Unit::Month:
        return std::string(s_monthNames[date.month - 1]) + " " + std::to_string(date.year);
    case Unit::Day:
    case Unit::Week:
        break;
    }
    return std::string(s_monthNames[date.month - 1]) + " " + std::to_string(date.day);
}

// The context names the day for time units and the year otherwise. It is kept only on the first
// tick and where that key changes. Monthly ticks across a year end get the year under the first
// tick and the first January, and empty strings between. Year ticks always get an empty context.
DateLabels LabelDateTicks(std::vector<double> const &values, DateTicks::Unit unit) {
    DateLabels out;
    out.labels.reserve(values.size());
    out.contexts.reserve(values.size());
    long long previousKey = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        DayAndSecond const at = SplitSeconds(ClampToDateLimits({values[i], values[i]}).min);
        CivilDate const date = CivilFromDays(at.day);
        std::string const monthName = s_monthNames[date.month - 1];
        std::string label;
        std::string context;
        long long key = date.year; // what the context names: the day for times, else the year
        switch (unit) {
        case Unit::Second:
        case Unit::Minute:
        case Unit::Hour:
            label = FormatTickDate(values[i], unit);
            context = monthName + " " + std::to_string(date.day) + " " + std::to_string(date.year);
            key = at.day;
            break;
        case Unit::Day:
        case Unit::Week:
            label = monthName + " " + std::to_string(date.day);
            context = std::to_string(date.year);
            break;
        case Unit::Month:
            label = monthName;
            context = std::to_string(date.year);
            break;
        case Unit::Year:
            label = std::to_string(date.year);
            break;
        }
        out.labels.push_back(std::move(label));
        out.contexts.push_back(i == 0 || key != previousKey ? std::move(context) : std::string());
        previousKey = key;
    }
    return out;
}

// A spacing under a minute names seconds, under an hour minutes, and under a day hours. For
// example, 0.5 days gives Hour and 2 days gives Day.
DateTicks::Unit DateUnitOfSpacing(double spacingDays) {
    // Ticks a fixed number of days apart fall on any day, so from a day on
    // they are named by their day (and year).
    if (spacingDays < SecondsOf(Unit::Minute) / s_secondsPerDay)
        return Unit::Second;
    if (spacingDays < SecondsOf(Unit::Hour) / s_secondsPerDay)
        return Unit::Minute;
    if (spacingDays < 1)
        return Unit::Hour;
    return Unit::Day;
}

} // namespace lumstylemodel::chart
