/*
 * Builds and draws chart axes. MakeAxis turns a column and its style into a domain, tick values,
 * labels and date contexts; a text column becomes a categorical axis, one tick per category.
 * ChooseCategoryLabelAngle levels, slants or stands category labels upright and shortens any that
 * are too deep. ThinCategoryLabels reads that angle to set labelStride, and Axis::Thin drops
 * numeric ticks that sit too close in pixels. DrawAxis and DrawGridlines then emit lines and text
 * into the SceneBuilder, with DrawAxis reading the stride and angle set by the earlier steps.
 */
#include "chart/ChartAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace lumstylemodel::chart {

namespace {

// Clamps the margin-widened domain so it stays finite when data lie near the limits of double.
constexpr double s_largestValue = std::numeric_limits<double>::max();

// Every k-th label, so that labels along a horizontal axis do not touch.
std::size_t LabelStride(Axis const &x, double plotWidth) {
    // Categorical axes use the stride that ThinCategoryLabels chose.
    if (x.categorical)
        return x.labelStride;
    // With fewer than two labels, or with vertical labels, every label is shown.
    if (x.labels.size() < 2 || x.style->tickLabel.orientation == OrientationVertical)
        return 1;
    // A 400-pixel plot with 10 labels gives 40 pixels of room; if the widest label plus the gap is
    // 90, the stride is ceil(90/40) = 3. Room is kept at 1 pixel or more so a tiny plot cannot
    // divide by almost nothing.
    double const room = plotWidth / static_cast<double>(x.labels.size());
    double const stride = std::ceil((x.MaxLabelWidth() + s_gap) / std::max(room, 1.0));
    // Compared as doubles: a label wider than the largest size_t must not wrap.
    return stride < static_cast<double>(x.labels.size()) ? static_cast<std::size_t>(std::max(stride, 1.0))
                                                          : x.labels.size();
}

// Dates print as day then year; numbers print through FormatTickNumber with a zero step.
std::string Describe(Interval interval, bool dates) {
    auto const text = [&](double value) {
        return dates ? FormatTickDate(value, DateTicks::Unit::Day) + " " +
                           FormatTickDate(value, DateTicks::Unit::Year)
                     : FormatTickNumber(value, 0);
    };
    return text(interval.min) + " to " + text(interval.max);
}

} // namespace

// Drops one whole character at a time from the end until the text plus an ellipsis fits within
// widest. If even one character is too wide, the result is the ellipsis alone.
std::string ShortenText(std::string_view text, double fontSize, double widest) {
    static constexpr std::string_view s_ellipsis = "\u2026";
    // Whole UTF-8 characters only: cut before a continuation byte never.
    std::size_t end = text.size();
    // The inner do-while steps back over UTF-8 continuation bytes (10xxxxxx), so each cut lands on
    // a character's lead byte.
    while (end > 0) {
        do
            --end;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
        std::string candidate = std::string(text.substr(0, end)) + std::string(s_ellipsis);
        if (EstimateTextWidth(candidate, fontSize) <= widest)
            return candidate;
    }
    return std::string(s_ellipsis);
}

// The vertical reach of the widest label turned by angle degrees. At 45 degrees, a 100-pixel label
// in a 10-point font reaches 70.7 + 7.1 = 77.8.
double Axis::TurnedDepth(double angle) const {
    double const radians = angle * std::numbers::pi / 180;
    double const fontSize = style->tickLabel.fontSize;
    return MaxLabelWidth() * std::sin(radians) + fontSize * std::cos(radians);
}

// The order of tests sets the preference. Vertical orientation always stands the labels upright.
// Otherwise level is chosen if the widest label fits its step, then slanted if a step holds a line
// times sqrt 2 and the depth stays within the height share, and upright as the last resort.
void ChooseCategoryLabelAngle(Axis &axis, double length, double height) {
    if (!axis.categorical || axis.categories.empty())
        return;
    TextStyle const &label = axis.style->tickLabel;
    double const step = length / static_cast<double>(axis.categories.size());
    double const line = LineHeight(label);
    if (label.orientation == OrientationVertical)
        axis.labelAngle = s_uprightDegrees;
    else if (axis.MaxLabelWidth() + s_gap <= step)
        axis.labelAngle = 0;
    else if (step >= line * std::numbers::sqrt2 && axis.TurnedDepth(s_slantDegrees) <= s_maxLabelDepthShare * height)
        axis.labelAngle = s_slantDegrees;
    else
        axis.labelAngle = s_uprightDegrees;
    if (axis.labelAngle == 0)
        return;
    // Turned labels take at most their share of the height: longer ones are
    // shortened, with an ellipsis, and the notes say how many.
    double const radians = axis.labelAngle * std::numbers::pi / 180;
    // Solves TurnedDepth for the width, width * sin + fontSize * cos <= share * height. At 90
    // degrees the cosine is 0, so the widest label equals share * height.
    double const widest = (s_maxLabelDepthShare * height - label.fontSize * std::cos(radians)) / std::sin(radians);
    std::size_t shortened = 0;
    for (std::string &text : axis.labels) {
        if (EstimateTextWidth(text, label.fontSize) <= widest)
            continue;
        text = ShortenText(text, label.fontSize, widest);
        ++shortened;
    }
    if (shortened > 0)
        axis.notes.push_back("the " + axis.column->name + " axis shortens " + std::to_string(shortened) + " of its " +
                             std::to_string(axis.labels.size()) + " category labels to fit the chart's height");
}

// The stride is reset to 1 first, so a stale stride never survives. Level labels on a horizontal
// axis are never thinned here, because they were turned when they did not fit.
void ThinCategoryLabels(Axis &axis, bool horizontal, double length) {
    axis.labelStride = 1;
    std::size_t const count = axis.categories.size();
    if (!axis.categorical || count < 2)
        return;
    double const step = length / static_cast<double>(count);
    // Labels across the axis need a line each; level ones along the x axis
    // were turned when they did not fit.
    TextStyle const &label = axis.style->tickLabel;
    double needed = LineHeight(label);
    if (horizontal && axis.labelAngle == s_slantDegrees)
        needed *= std::numbers::sqrt2;
    else if (!horizontal && label.orientation == OrientationVertical) // upright along the y axis
        needed = axis.MaxLabelWidth() + s_gap;
    if (!horizontal || axis.labelAngle != 0) {
        if (step >= needed)
            return;
        // Compared as doubles: a step of almost nothing must not overflow.
        double const stride = step > 0 ? std::ceil(needed / step) : static_cast<double>(count);
        axis.labelStride = stride < static_cast<double>(count) ? static_cast<std::size_t>(stride) : count;
    }
    if (axis.labelStride > 1) {
        // Ceiling division: 10 labels at stride 3 show 4 (indices 0, 3, 6, 9), matching i % stride
        // == 0 in DrawAxis.
        std::size_t const shown = (count + axis.labelStride - 1) / axis.labelStride;
        axis.notes.push_back("the " + axis.column->name + " axis shows " + std::to_string(shown) + " of its " +
                             std::to_string(count) + " category labels (every " + std::to_string(axis.labelStride) +
                             (axis.labelStride == 2 ? "nd" : axis.labelStride == 3 ? "rd" : "th") +
                             "): the others do not fit " +
                             (horizontal ? "even upright" : "one line apart") + "; a larger chart shows them all");
    }
}

// Only numeric axes with a fixed spacing and two or more ticks are thinned. The pixel distance
// between the first two ticks stands for all the others.
void Axis::Thin(double minPixels) {
    if (categorical || !fixedSpacing || ticks.size() < 2)
        return;
    double const distance = std::abs(Pixel(ticks[1]) - Pixel(ticks[0]));
    if (!(distance > 0) || distance >= minPixels)
        return;
    // The smallest 1, 2, 5 times a power of ten that spaces the kept ticks
    // at least minPixels apart; past the count of ticks only one would stay.
    double const limit = static_cast<double>(ticks.size());
    double factor = 1;
    // For a distance of 7 and a minimum of 30, the factors tried are 1, 2 and 5 (35 >= 30), so 5
    // is kept. For a distance of 1 the search runs into the next decade and stops at 50. The
    // search also stops once the factor reaches the tick count.
    for (double decade = 1; distance * factor < minPixels && factor < limit; decade *= 10) {
        for (double const multiple : {1.0, 2.0, 5.0, 10.0}) {
            factor = multiple * decade;
            if (distance * factor >= minPixels)
                break;
        }
    }
    std::vector<double> keptTicks;
    std::vector<std::string> keptLabels;
    std::vector<std::string> keptContexts;
    std::string pending; // the context of a dropped tick goes to the next kept one
    auto const keep = [&](std::size_t i) {
        keptTicks.push_back(ticks[i]);
        keptLabels.push_back(labels[i]);
        if (!contexts.empty())
            keptContexts.push_back(contexts[i].empty() ? std::exchange(pending, {}) : contexts[i]);
        pending.clear();
    };
    // A factor at or past the tick count keeps no tick in the loop, and only the first tick
    // survives.
    if (factor < limit) {
        double const origin = style->ticks.majorOrigin;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // The place is the tick's index in spacings from the origin, rounded against float
            // drift. With spacing 0.5 and factor 2, the ticks at 0, 1, 2 and so on are kept.
            double const place = std::round((ticks[i] - origin) / *fixedSpacing);
            if (std::fmod(place, factor) == 0)
                keep(i);
            else if (!contexts.empty() && !contexts[i].empty())
                pending = contexts[i];
        }
    }
    // At least one tick always remains.
    if (keptTicks.empty())
        keep(0);
    ticks = std::move(keptTicks);
    labels = std::move(keptLabels);
    contexts = std::move(keptContexts);
}

Axis MakeAxis(Column const &column, AxisStyle const &style, Interval data, bool isBarHeight, int tickTarget,
              double margin) {
    // The data's extent before zero is taken in, so the margin pads the real data rather than
    // zero.
    Interval const values = data; // before zero is taken in
    Axis axis;
    axis.column = &column;
    axis.style = &style;
    AxisTicks const &settings = style.ticks;
    // A categorical axis gets ticks 0 to n-1 and its categories as labels, and returns without a
    // domain or margin.
    if (column.type == ColumnType::Text) {
        axis.categorical = true;
        axis.categories = FindCategories(column, axis.categoryOfRow, style.categoryOrder);
        for (std::size_t i = 0; i < axis.categories.size(); ++i)
            axis.ticks.push_back(static_cast<double>(i));
        axis.labels = axis.categories;
        return axis;
    }
    bool const dates = column.type == ColumnType::Date;
    // A fixed range is used as given. For dates it is clamped to the drawable dates, with a note
    // when that changes it.
    if (settings.fixedRange) {
        axis.domain = *settings.fixedRange;
        if (dates) {
            Interval const limited = ClampToDateLimits(axis.domain);
            if (limited.min != axis.domain.min || limited.max != axis.domain.max) {
                axis.notes.push_back("the " + column.name + " axis's fixed range reaches past the dates a chart shows;"
                                     " it is drawn from " + Describe(limited, true));
                axis.domain = limited;
            }
        }
    } else {
        // Zero is taken in for bar heights always, and for other numeric axes when the style asks;
        // date axes are never stretched to zero.
        if ((settings.includeZero && !dates) || isBarHeight)
            data = {std::min(data.min, 0.0), std::max(data.max, 0.0)};
        if (dates)
            axis.domain = data;
        else if (settings.majorSpacing && *settings.majorSpacing > 0) { // whole spacings from the origin
            double const spacing = *settings.majorSpacing;
            double const origin = settings.majorOrigin;
            // With origin 0 and spacing 25, data [3, 88] become [0, 100]. The min and max keep the
            // data inside, and a non-finite rounding falls back to the data.
            Interval const whole{origin + std::floor((data.min - origin) / spacing) * spacing,
                                 origin + std::ceil((data.max - origin) / spacing) * spacing};
            axis.domain = {std::isfinite(whole.min) ? std::min(whole.min, data.min) : data.min,
                           std::isfinite(whole.max) ? std::max(whole.max, data.max) : data.max};
        } else
            axis.domain = NiceDomain(data, tickTarget);
        // A zero-width domain such as [5, 5] widens to [4, 6] so pixels can be computed.
        if (axis.domain.Span() == 0)
            axis.domain = {axis.domain.min - 1, axis.domain.max + 1};
    }
    // Ticks stay within the domain before the margin: no tick past the data's sign.
    Interval const tickDomain = axis.domain;
    // The margin only widens the domain and never narrows it, and a fixed range ignores it.
    if (margin > 0 && !settings.fixedRange)
        axis.domain = {std::min(axis.domain.min, std::max(values.min - margin, -s_largestValue)),
                       std::max(axis.domain.max, std::min(values.max + margin, s_largestValue))};
    DateTicks::Unit unit = DateTicks::Unit::Day;
    double step = 0;
    // A spacing that would give more than s_maxTicks ticks is ignored with a note, and automatic
    // ticks take over.
    if (settings.majorSpacing && CountTicksBySpacing(tickDomain, *settings.majorSpacing) > s_maxTicks) {
        axis.notes.push_back("the " + column.name + " axis's tick spacing " +
                             FormatTickNumber(*settings.majorSpacing, *settings.majorSpacing) + " gives more than " +
                             std::to_string(s_maxTicks) + " ticks from " + Describe(tickDomain, dates) +
                             "; automatic ticks are drawn instead");
    } else if (settings.majorSpacing) {
        axis.fixedSpacing = settings.majorSpacing;
    }
    // The step sets the label precision. For automatic date ticks it stays 0 and the date unit
    // chooses the format instead.
    if (axis.fixedSpacing) {
        axis.ticks = TicksBySpacing(tickDomain, settings.majorOrigin, *axis.fixedSpacing);
        step = *axis.fixedSpacing;
    } else if (dates) {
        DateTicks dateTicks = MakeDateTicks(tickDomain, tickTarget);
        axis.ticks = std::move(dateTicks.values);
        unit = dateTicks.unit;
    } else {
        axis.ticks = NiceTicks(tickDomain, tickTarget);
        step = NiceStepOver(tickDomain, tickTarget);
    }
    if (settings.minorSpacing && CountTicksBySpacing(tickDomain, *settings.minorSpacing) <= s_maxTicks)
        axis.minorTicks = TicksBySpacing(tickDomain, settings.minorOrigin, *settings.minorSpacing);
    else if (settings.minorSpacing)
        axis.notes.push_back("the " + column.name + " axis's minor tick spacing " +
                             FormatTickNumber(*settings.minorSpacing, *settings.minorSpacing) + " gives more than " +
                             std::to_string(s_maxTicks) + " ticks; no minor ticks are drawn");
    if (dates) {
        // A fixed spacing chooses the date unit of the labels; otherwise the unit MakeDateTicks
        // picked is used.
        DateLabels named = LabelDateTicks(axis.ticks, axis.fixedSpacing ? DateUnitOfSpacing(*axis.fixedSpacing) : unit);
        axis.labels = std::move(named.labels);
        axis.contexts = std::move(named.contexts);
    } else {
        for (double const tick : axis.ticks)
            axis.labels.push_back(FormatTickNumber(tick, step));
    }
    return axis;
}

// NaNs are skipped. An empty or all-NaN column gives [0, 0] rather than an inverted interval.
Interval Extent(Column const &column) {
    Interval extent{INFINITY, -INFINITY};
    for (double const value : column.values) {
        if (!std::isnan(value))
            extent = {std::min(extent.min, value), std::max(extent.max, value)};
    }
    return extent.min <= extent.max ? extent : Interval{0, 0};
}

// Returns half of the smallest gap between distinct values, or 0.5 when fewer than two distinct
// values exist. For [1, 4, 5] it is 0.5. Halving before subtracting keeps values near plus or
// minus the largest double finite.
double SmallestHalfGap(Column const &column) {
    std::vector<double> values;
    for (double const value : column.values)
        if (!std::isnan(value))
            values.push_back(value);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    double halfGap = values.size() < 2 ? 0.5 : INFINITY;
    for (std::size_t i = 1; i < values.size(); ++i)
        halfGap = std::min(halfGap, values[i] / 2 - values[i - 1] / 2);
    return halfGap;
}

void DrawAxis(SceneBuilder &build, Axis const &axis, bool horizontal, Rect pane, Rect plot) {
    AxisStyle const &style = *axis.style;
    std::string const name = horizontal ? "x" : "y";
    build.SetGroup("axis " + name, name + " axis line");
    double const edge = horizontal ? pane.Bottom() : pane.x;
    // The sign that points minor ticks away from the plot: down for x, left for y.
    double const out = horizontal ? 1 : -1; // outwards from the pane
    // When tick marks are hidden, labels and title move in by the tick length.
    double const tick = style.ticks.showMajor && IsVisible(style.tickMark) ? style.tickLength : 0;
    if (horizontal)
        build.Line(pane.x, edge, pane.Right(), edge, style.line, "axis-line");
    else
        build.Line(edge, pane.y, edge, pane.Bottom(), style.line, "axis-line");
    build.SetPart(name + " tick marks");
    if (style.ticks.showMinor) {
        for (double const value : axis.minorTicks) {
            double const p = axis.Pixel(value);
            double const half = style.tickLength / 2 * out;
            if (horizontal)
                build.Line(p, edge, p, edge + half, style.tickMark, "minor-tick-mark");
            else
                build.Line(edge, p, edge + half, p, style.tickMark, "minor-tick-mark");
        }
    }
    // Vertical numeric axes draw every label; only categorical ones use the stride.
    std::size_t const stride = horizontal ? LabelStride(axis, plot.w) : axis.categorical ? axis.labelStride : 1;
    TextStyle const &label = style.tickLabel;
    bool const turned = label.orientation == OrientationVertical;
    std::string pendingContext;
    for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
        double const p = axis.Pixel(axis.ticks[i]);
        if (style.ticks.showMajor) {
            build.SetPart(name + " tick marks");
            if (horizontal)
                build.Line(p, edge, p, edge + style.tickLength, style.tickMark, "tick-mark");
            else
                build.Line(edge, p, edge - style.tickLength, p, style.tickMark, "tick-mark");
        }
        // A context (the year, the day) of a hidden label goes to the next shown one.
        if (!axis.contexts.empty() && !axis.contexts[i].empty())
            pendingContext = axis.contexts[i];
        if (i % stride != 0)
            continue;
        build.SetPart(name + " tick labels");
        double const away = tick + s_gap / 2;
        // A turned label ends at its tick. The 0.35-font-size shift across the turned baseline
        // puts the glyphs' middle over the tick.
        if (horizontal && axis.categorical && axis.labelAngle != 0) {
            // Ending at the tick, the glyphs' middle on it.
            double const radians = axis.labelAngle * std::numbers::pi / 180;
            double const centre = label.fontSize * 0.35;
            build.TurnedText(p + centre * std::sin(radians), edge + away + centre * std::cos(radians), axis.labels[i],
                             label, TextAnchor::End, "tick-label", axis.labelAngle);
        } else if (horizontal && axis.categorical)
            build.TurnedText(p, edge + away + label.fontSize * 0.8, axis.labels[i], label, TextAnchor::Middle,
                             "tick-label", 0);
        else if (horizontal && turned)
            build.Text(p + label.fontSize * 0.35, edge + away, axis.labels[i], label, TextAnchor::End, "tick-label");
        else if (horizontal) {
            double const baseline = edge + away + label.fontSize * 0.8;
            build.Text(p, baseline, axis.labels[i], label, TextAnchor::Middle, "tick-label");
            if (!pendingContext.empty())
                build.Text(p, baseline + LineHeight(label), std::exchange(pendingContext, {}), label,
                           TextAnchor::Middle, "tick-label-context");
        }
        else if (turned)
            build.Text(edge - away, p, axis.labels[i], label, TextAnchor::Middle, "tick-label");
        else
            build.Text(edge - away, p + label.fontSize * 0.35, axis.labels[i], label, TextAnchor::End, "tick-label");
    }
    std::string const title = style.titleText.value_or(axis.column->name);
    if (!title.empty()) {
        build.SetPart(name + " axis title");
        // The title sits past the tick, a gap, the depth of the labels and a second gap.
        double const depth = tick + s_gap + axis.LabelDepth(horizontal) + s_gap;
        TextStyle const &t = style.title;
        if (horizontal)
            build.Text(plot.x + plot.w / 2, edge + depth + t.fontSize * 0.8, title, t, TextAnchor::Middle, "axis-title");
        else if (t.orientation == OrientationVertical)
            build.Text(edge - depth - t.fontSize * 0.2, plot.y + plot.h / 2, title, t, TextAnchor::Middle, "axis-title");
        else
            build.Text(edge - depth, pane.y - s_gap, title, t, TextAnchor::Start, "axis-title");
    }
}

void DrawGridlines(SceneBuilder &build, Axis const &axis, bool horizontal, Rect plot) {
    LineStyle const &line = axis.style->gridline;
    // No grid lines are drawn for categorical axes, for hidden lines, or when major ticks are off.
    if (!IsVisible(line) || !axis.style->ticks.showMajor || axis.categorical)
        return;
    std::string const name = horizontal ? "x" : "y";
    build.SetGroup("gridlines " + name, name + " grid lines");
    for (double const value : axis.ticks) {
        double const p = axis.Pixel(value);
        if (horizontal)
            build.Line(p, plot.y, p, plot.Bottom(), line, "gridline");
        else
            build.Line(plot.x, p, plot.Right(), p, line, "gridline");
    }
}

} // namespace lumstylemodel::chart
