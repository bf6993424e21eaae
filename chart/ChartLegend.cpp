#include "chart/ChartLegend.h"

#include <algorithm>

namespace lumstylemodel::chart {

namespace {

constexpr double s_swatchSize = 10;
constexpr double s_rampWidth = 12;
constexpr double s_rampMaxHeight = 160;

// The label of a value at an end of a colour ramp: dates by day, month or
// year as the ramp's span needs.
std::string RampLabel(Legend const &legend, double value) {
    constexpr double s_daysShownByMonth = 60;
    constexpr double s_daysShownByYear = 730;
    if (!legend.dates)
        return FormatTickNumber(value, legend.domain.Span() / 10);
    double const span = legend.domain.Span();
    return FormatTickDate(value, span > s_daysShownByYear  ? DateTicks::Unit::Year
                                 : span > s_daysShownByMonth ? DateTicks::Unit::Month
                                                             : DateTicks::Unit::Day);
}

} // namespace

LegendLayout MeasureLegend(Legend const &legend, ChartStyle const &style, double maxHeight) {
    LegendLayout layout;
    if (legend.kind == Legend::Kind::None)
        return layout;
    Rect const probe = Content({0, 0, 1000, 1000}, style.legend, true);
    double const chromeW = 1000 - probe.w;
    double const chromeH = 1000 - probe.h;
    double const rowHeight = std::max(s_swatchSize, LineHeight(style.legendEntry)) + 2;
    double inner = EstimateTextWidth(legend.title, style.legendTitle.fontSize);
    double contentHeight = LineHeight(style.legendTitle) + s_gap / 2;
    if (legend.kind == Legend::Kind::Categories) {
        double const room = std::max(0.0, maxHeight - chromeH - contentHeight);
        layout.shown = std::min(legend.labels.size(), static_cast<std::size_t>(room / rowHeight));
        for (std::size_t i = 0; i < layout.shown; ++i)
            inner = std::max(inner, s_swatchSize + s_gap + EstimateTextWidth(legend.labels[i], style.legendEntry.fontSize));
        contentHeight += static_cast<double>(layout.shown) * rowHeight;
    } else {
        double const labels = std::max(EstimateTextWidth(RampLabel(legend, legend.domain.min), style.legendEntry.fontSize),
                                       EstimateTextWidth(RampLabel(legend, legend.domain.max), style.legendEntry.fontSize));
        inner = std::max(inner, s_rampWidth + s_gap + labels);
        contentHeight += std::min(s_rampMaxHeight, std::max(0.0, maxHeight - chromeH - contentHeight));
    }
    layout.width = inner + chromeW;
    layout.height = contentHeight + chromeH;
    return layout;
}

void DrawLegend(SceneBuilder &build, Legend const &legend, LegendLayout const &layout, ChartStyle const &style,
                Rect at) {
    build.SetGroup("legend", "legend");
    Rect const box = WithoutMargin(at, style.legend);
    build.Box(box, style.legend, "legend-box");
    Rect const inner = Content(box, style.legend);
    build.SetPart("legend title");
    build.Text(inner.x, inner.y + style.legendTitle.fontSize * 0.9, legend.title, style.legendTitle, TextAnchor::Start,
               "legend-title");
    double y = inner.y + LineHeight(style.legendTitle) + s_gap / 2;
    TextStyle const &entry = style.legendEntry;
    build.SetPart("legend entries");
    if (legend.kind == Legend::Kind::Categories) {
        double const rowHeight = std::max(s_swatchSize, LineHeight(entry)) + 2;
        for (std::size_t i = 0; i < layout.shown; ++i, y += rowHeight) {
            double const middle = y + rowHeight / 2;
            build.Fill({inner.x, middle - s_swatchSize / 2, s_swatchSize, s_swatchSize}, legend.colors[i],
                       "legend-swatch");
            build.Text(inner.x + s_swatchSize + s_gap, middle + entry.fontSize * 0.35, legend.labels[i], entry,
                       TextAnchor::Start, "legend-entry");
        }
    } else {
        double const height = inner.Bottom() - y;
        build.Gradient({inner.x, y, s_rampWidth, height}, legend.colors, "legend-ramp");
        double const x = inner.x + s_rampWidth + s_gap;
        build.Text(x, y + entry.fontSize * 0.8, RampLabel(legend, legend.domain.max), entry, TextAnchor::Start,
                   "legend-entry");
        build.Text(x, y + height, RampLabel(legend, legend.domain.min), entry, TextAnchor::Start, "legend-entry");
    }
}

} // namespace lumstylemodel::chart
