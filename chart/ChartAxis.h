// One axis of a chart: how a column's values become pixels (a linear scale
// for numbers and dates, bands for text), its ticks where the axis settings
// put them (or nice ones), and their labels; and drawing it.
//
//   Axis y = MakeAxis(*column, style.y, Extent(*column), false, 5);
//   y.SetRange({plot.Bottom(), plot.y});                  // after the layout
//   y.Thin(labelHeight);
//   DrawAxis(build, y, false, pane, plot);
#pragma once

#include <lumstylemodel/chart/ChartStyle.h>
#include <lumstylemodel/chart/DataTable.h>
#include <lumstylemodel/chart/MarkEncodings.h>
#include <lumstylemodel/chart/Scales.h>
#include "chart/SceneShapes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumstylemodel::chart {

// The share of a band left empty between neighbouring bars.
inline constexpr double s_bandGapRatio = 0.2;

// One axis: from the column's values to pixels, with its ticks and labels.
struct Axis {
    Column const *column = nullptr;
    AxisStyle const *style = nullptr;
    bool categorical = false;
    std::vector<std::string> categories;
    std::vector<std::size_t> categoryOfRow;
    Interval domain;
    std::vector<double> ticks;
    std::vector<double> minorTicks;
    std::vector<std::string> labels;
    // Date axes: the larger unit under a tick's label ("2012" under "Jul",
    // the day under an hour), empty where it has not changed
    // (LabelDateTicks); one per tick.
    std::vector<std::string> contexts;
    LinearScale linear{{0, 1}, {0, 1}};
    BandScale band{0, {0, 1}, 0};
    // The spacing of the ticks when the settings fix one and it is used.
    std::optional<double> fixedSpacing;
    // What the axis draws other than the settings or the data ask, in words
    // for the user (a range narrowed, a spacing too fine replaced).
    std::vector<std::string> notes;
    // Category labels: the degrees they are turned to the left (0, 45 or
    // 90; LayOutCategoryLabels) and every how many'th is shown.
    double labelAngle = 0;
    std::size_t labelStride = 1;

    double Value(std::size_t row) const {
        return categorical ? static_cast<double>(categoryOfRow[row]) : column->values[row];
    }
    bool IsMissing(std::size_t row) const { return !categorical && std::isnan(column->values[row]); }
    double Pixel(double value) const {
        return categorical ? band.GetCenter(static_cast<std::size_t>(value)) : linear(value);
    }
    // The pixels the axis spans; a number or date axis keeps `padding`
    // pixels at either end free (at most a quarter of the span each).
    void SetRange(Interval range, double padding = 0) {
        if (!categorical && padding > 0) {
            double const direction = range.max >= range.min ? 1 : -1;
            double const inset = std::min(padding, std::abs(range.Span()) / 4) * direction;
            range = {range.min + inset, range.max - inset};
        }
        if (style->ticks.reverse)
            std::swap(range.min, range.max);
        if (categorical)
            band = BandScale(categories.size(), range, s_bandGapRatio);
        else
            linear = LinearScale(domain, range);
    }
    double MaxLabelWidth() const {
        double widest = 0;
        for (std::string const &label : labels)
            widest = std::max(widest, EstimateTextWidth(label, style->tickLabel.fontSize));
        for (std::string const &context : contexts)
            widest = std::max(widest, EstimateTextWidth(context, style->tickLabel.fontSize));
        return widest;
    }
    bool HasContexts() const {
        return std::any_of(contexts.begin(), contexts.end(), [](std::string const &c) { return !c.empty(); });
    }
    // One line per label, for an axis that stacks its labels: "Jul 2012".
    void JoinContexts() {
        for (std::size_t i = 0; i < contexts.size(); ++i) {
            if (!contexts[i].empty())
                labels[i] += " " + contexts[i];
        }
        contexts.clear();
    }
    // Ticks of a fixed spacing closer than `minPixels` are thinned to every
    // 2nd, 5th, 10th, 20th... place of the spacing's grid, so that they stay
    // where the settings put them and their labels stay apart. When no such
    // place keeps two labels apart, the first tick alone stays.
    void Thin(double minPixels);
    // The extent a tick label takes across the axis line.
    double LabelDepth(bool horizontalAxis) const {
        if (horizontalAxis && categorical)
            return TurnedDepth(labelAngle);
        bool const turned = style->tickLabel.orientation == OrientationVertical;
        if (horizontalAxis && !turned && HasContexts()) // the context on a second line
            return style->tickLabel.fontSize + LineHeight(style->tickLabel);
        return horizontalAxis == turned ? MaxLabelWidth() : style->tickLabel.fontSize;
    }
    // The depth below a horizontal axis of its widest label turned so.
    double TurnedDepth(double angle) const;
};

// How the labels of a category axis fit their bands, as a stated rule:
//   along the x axis: level when the widest label fits its band; else turned
//   45 degrees when neighbours stay a line apart (the band is at least
//   sqrt(2) lines wide) and the turned labels take at most s_maxLabelDepthShare
//   of `height`; else upright (90 degrees); a sheet that turns the labels
//   upright (text-orientation vertical) keeps them upright;
//   along the y axis the labels stay level;
//   only when upright (or level, on the y axis) labels are still closer than
//   a line, every k-th is shown, the fewest that keep them a line apart, and
//   a note says how many are hidden.
// `length` is the pixels the axis's bands share. Nothing is thinned silently.
inline constexpr double s_maxLabelDepthShare = 0.35;
inline constexpr double s_slantDegrees = 45;
// Turned labels longer than that share are shortened with an ellipsis (and
// a note says how many).
void ChooseCategoryLabelAngle(Axis &axis, double length, double height);
// The longest start of the text that, with an ellipsis, is at most `widest`
// pixels wide (whole UTF-8 characters).
std::string ShortenText(std::string_view text, double fontSize, double widest);
void ThinCategoryLabels(Axis &axis, bool horizontal, double length);

// The axis of a column over the data's interval. A number axis takes in zero
// when the settings say so (always for the heights of bars) and widens to
// nice values, or to whole spacings when the settings fix one; a date axis
// spans the data; a fixed range replaces either. An automatic domain then
// reaches `margin` beyond the data at either end (half a bar on a number
// or date x axis of bars), without rounding that margin to nice values: a
// bar chart of ages 0 to 90 runs from -2.5 to 100, not from -20. Tick values come from the
// settings' spacing and origin, else nice numbers or dates for about
// `tickTarget` ticks. A date axis covers at most the dates of
// ClampToDateLimits, and a fixed spacing that would give more than s_maxTicks
// ticks gives way to nice ticks; both are stated in the axis's notes.
Axis MakeAxis(Column const &column, AxisStyle const &style, Interval data, bool isBarHeight, int tickTarget,
              double margin = 0);
// The smallest and largest values of a number or date column; {0, 0} when it has none.
Interval Extent(Column const &column);
// Half the smallest distance between two distinct values of a number or date
// column; 0.5 when it has fewer than two. Halved, so that it stays finite for
// any two doubles.
double SmallestHalfGap(Column const &column);

// The axis line along the pane's edge, tick marks outwards, labels (every
// k-th when they would touch) and the title.
// The x axis is the horizontal one; its items form the group "axis x".
void DrawAxis(SceneBuilder &build, Axis const &axis, bool horizontal, Rect pane, Rect plot);
// Lines across the plot at the major ticks (none for bands).
void DrawGridlines(SceneBuilder &build, Axis const &axis, bool horizontal, Rect plot);

} // namespace lumstylemodel::chart
