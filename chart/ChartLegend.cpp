/*
 * Measures and draws one boxed legend in one of three kinds: colour swatches, size circles or a
 * colour ramp. MeasureLegend works out the box's width and height and, for swatches and circles,
 * how many entries fit in the height it is given. DrawLegend then draws into a rectangle of that
 * size and relies on that layout: it draws `layout.shown` rows and the "+N more" line that
 * MeasureLegend decided on. Both build the ramp's ticks with MakeRampTicks from the ramp's height,
 * so the labels that were measured are the ones drawn only when DrawLegend gets the measured size.
 */
#include "chart/ChartLegend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumstylemodel::chart {

namespace {

// Marks, ramp and gaps, in pixels.
constexpr double s_swatchSize = 10;
constexpr double s_rampWidth = 12;
constexpr double s_rampMaxHeight = 160;
constexpr double s_rampTickLength = 4;
constexpr double s_rowGap = 2;
// The ramp's labels stand at least two lines apart.
constexpr double s_rampLinesPerTick = 2;
// The baseline of a label centred on a point sits this share of its size below it.
constexpr double s_middleToBaseline = 0.35;
constexpr double s_titleBaseline = 0.9;
// Size legend circles: filled with the entry colour at this opacity, outlined in it.
constexpr unsigned char s_sizeFillAlpha = 64;
constexpr double s_sizeOutline = 1;

// The radius of a circle with this area: 314.16 square pixels gives 10. A negative area gives 0
// rather than NaN.
double RadiusOfArea(double area) { return std::sqrt(std::max(area, 0.0) / std::numbers::pi); }

// The taller of the mark and one line of text, plus the gap between rows. For sizes the mark is
// the circle's diameter, so a large circle makes its row taller. MeasureLegend and DrawLegend both
// use this, which keeps the drawn rows where they were measured.
double RowHeight(Legend const &legend, std::size_t i, TextStyle const &entry) {
    double const mark = legend.kind == Legend::Kind::Sizes ? 2 * RadiusOfArea(legend.sizes[i]) : s_swatchSize;
    return std::max(mark, LineHeight(entry)) + s_rowGap;
}

// The width the entries' marks take: swatches, or the largest circle.
double MarkWidth(Legend const &legend) {
    if (legend.kind != Legend::Kind::Sizes)
        return s_swatchSize;
    double widest = 0;
    for (double const size : legend.sizes)
        widest = std::max(widest, 2 * RadiusOfArea(size));
    return widest;
}

// For example, 3 hidden entries give "+3 more".
std::string MoreText(std::size_t hidden) { return "+" + std::to_string(hidden) + " more"; }

// Round values across the ramp, about one per two lines of its height.
struct RampTicks {
    std::vector<double> values;
    std::vector<std::string> labels;
};

RampTicks MakeRampTicks(Legend const &legend, double height, TextStyle const &entry) {
    // Aims for at least 2 ticks. A 160-pixel ramp with 16-pixel lines asks for 160 / 32 = 5.
    int const target = std::max(2, static_cast<int>(height / (s_rampLinesPerTick * LineHeight(entry))));
    RampTicks ticks;
    Interval const domain = legend.domain;
    if (legend.dates) {
        DateTicks dates = MakeDateTicks(domain, target);
        for (double const value : dates.values) {
            // Nice date ticks may fall outside the domain; only those inside it are kept.
            if (value >= domain.min && value <= domain.max) {
                ticks.values.push_back(value);
                ticks.labels.push_back(FormatTickDate(value, dates.unit));
            }
        }
        return ticks;
    }
    double const step = NiceStep(domain.Span(), target);
    for (double const value : NiceTicks(domain, target)) {
        // Allows a billionth of a step of rounding, so ticks that land on the domain's ends are
        // not lost.
        if (value >= domain.min - step * 1e-9 && value <= domain.max + step * 1e-9) {
            ticks.values.push_back(value);
            ticks.labels.push_back(FormatTickNumber(value, step));
        }
    }
    return ticks;
}

} // namespace

LegendLook ColorLegendLook(ChartStyle const &style) {
    return {&style.legend, &style.legendTitle, &style.legendEntry, "legend", "legend"};
}

LegendLook SizeLegendLook(ChartStyle const &style) {
    return {&style.sizeLegend, &style.sizeLegendTitle, &style.sizeLegendEntry, "size-legend", "size legend"};
}

LegendLayout MeasureLegend(Legend const &legend, LegendLook const &look, double maxHeight) {
    LegendLayout layout;
    if (legend.kind == Legend::Kind::None)
        return layout;
    // The chrome is the width and height that the box's margin, border and padding take away from
    // a 1000-pixel probe box.
    constexpr double s_probe = 1000;
    Rect const probe = Content({0, 0, s_probe, s_probe}, *look.box, true);
    double const chromeW = s_probe - probe.w;
    double const chromeH = s_probe - probe.h;
    TextStyle const &entry = *look.entry;
    double inner = TextWidth(legend.title, *look.title);
    // The title's line and half a gap come before the entries; DrawLegend starts its entries at
    // the same offset.
    double contentHeight = LineHeight(*look.title) + s_gap / 2;
    if (legend.kind == Legend::Kind::Ramp) {
        // The ramp takes what is left of `maxHeight`, between 0 and s_rampMaxHeight.
        double const height = std::min(s_rampMaxHeight, std::max(0.0, maxHeight - chromeH - contentHeight));
        double labels = 0;
        for (std::string const &label : MakeRampTicks(legend, height, entry).labels)
            labels = std::max(labels, TextWidth(label, entry));
        inner = std::max(inner, s_rampWidth + s_rampTickLength + s_gap + labels);
        contentHeight += height;
    } else {
        // Entries while they fit; when some do not, the last row that fits
        // says how many are left out.
        double const room = std::max(0.0, maxHeight - chromeH - contentHeight);
        double used = 0;
        std::size_t fit = 0;
        // Rows are added in order while they fit, so the entries shown are always the first ones.
        while (fit < legend.labels.size() && used + RowHeight(legend, fit, entry) <= room)
            used += RowHeight(legend, fit++, entry);
        layout.shown = fit;
        if (fit < legend.labels.size()) {
            layout.more = true;
            double const moreHeight = LineHeight(entry) + s_rowGap;
            // Rows are dropped until the "+N more" line fits as well. With 14-pixel rows and 50
            // pixels of room, 3 rows fit (42 pixels), but the more line would need 56. Dropping to
            // 2 rows (28) plus the more line gives 42.
            while (layout.shown > 0 && used + moreHeight > room)
                used -= RowHeight(legend, --layout.shown, entry);
            used += moreHeight;
            inner = std::max(inner, TextWidth(MoreText(legend.labels.size() - layout.shown), entry));
        }
        double const markWidth = MarkWidth(legend);
        for (std::size_t i = 0; i < layout.shown; ++i)
            inner = std::max(inner, markWidth + s_gap + TextWidth(legend.labels[i], entry));
        contentHeight += used;
    }
    layout.width = inner + chromeW;
    layout.height = contentHeight + chromeH;
    return layout;
}

void DrawLegend(SceneBuilder &build, Legend const &legend, LegendLayout const &layout, LegendLook const &look,
                Rect at) {
    build.SetGroup(look.group, look.part);
    // The margin lies outside the drawn box; `inner` lies inside its border and padding.
    Rect const box = WithoutMargin(at, *look.box);
    build.Box(box, *look.box, "legend-box");
    Rect const inner = Content(box, *look.box);
    TextStyle const &entry = *look.entry;
    build.SetPart(look.part + " title");
    build.Text(inner.x, inner.y + look.title->fontSize * s_titleBaseline, legend.title, *look.title, TextAnchor::Start,
               "legend-title");
    double y = inner.y + LineHeight(*look.title) + s_gap / 2;
    build.SetPart(look.part + " entries");
    if (legend.kind == Legend::Kind::Ramp) {
        // The ramp fills the box down to its content's bottom. It is only as tall as measured when
        // `at` has the measured size.
        double const height = inner.Bottom() - y;
        build.Gradient({inner.x, y, s_rampWidth, height}, legend.colors, "legend-ramp");
        RampTicks const ticks = MakeRampTicks(legend, height, entry);
        LineStyle const tick = MakeLine(1, entry.color);
        double const span = legend.domain.Span();
        for (std::size_t i = 0; i < ticks.values.size(); ++i) {
            // The largest value sits at the top. A domain with zero span puts every tick at the
            // bottom rather than dividing by zero.
            double const at_y = span > 0 ? y + height * (1 - (ticks.values[i] - legend.domain.min) / span) : y + height;
            build.Line(inner.x + s_rampWidth, at_y, inner.x + s_rampWidth + s_rampTickLength, at_y, tick, "legend-tick");
            build.Text(inner.x + s_rampWidth + s_rampTickLength + s_gap / 2, at_y + entry.fontSize * s_middleToBaseline,
                       ticks.labels[i], entry, TextAnchor::Start, "legend-entry");
        }
        return;
    }
    double const markWidth = MarkWidth(legend);
    for (std::size_t i = 0; i < layout.shown; ++i) {
        double const rowHeight = RowHeight(legend, i, entry);
        double const middle = y + rowHeight / 2;
        if (legend.kind == Legend::Kind::Sizes) {
            Paint paint;
            // The circle's fill is the entry colour made translucent, and its outline is the
            // opaque colour.
            paint.fill = ColorObject::FromRGBA(entry.color.Red(), entry.color.Green(), entry.color.Blue(), s_sizeFillAlpha);
            paint.stroke = entry.color;
            paint.strokeWidth = s_sizeOutline;
            build.Circle(inner.x + markWidth / 2, middle, RadiusOfArea(legend.sizes[i]), paint, "legend-size");
        } else {
            build.Fill({inner.x, middle - s_swatchSize / 2, s_swatchSize, s_swatchSize}, legend.colors[i],
                       "legend-swatch");
        }
        build.Text(inner.x + markWidth + s_gap, middle + entry.fontSize * s_middleToBaseline, legend.labels[i], entry,
                   TextAnchor::Start, "legend-entry");
        y += rowHeight;
    }
    if (layout.more) {
        // The "+N more" line is centred in a row one line plus a row gap tall, the same height
        // MeasureLegend allowed for it.
        double const middle = y + (LineHeight(entry) + s_rowGap) / 2;
        build.Text(inner.x, middle + entry.fontSize * s_middleToBaseline, MoreText(legend.labels.size() - layout.shown),
                   entry, TextAnchor::Start, "legend-more");
    }
}

} // namespace lumstylemodel::chart
