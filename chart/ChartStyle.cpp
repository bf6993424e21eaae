/*
 * Turns the settings of an axis encoding into AxisTicks and builds the plain ChartStyle that chart
 * styling starts from. DataValueToNumber puts integer, real and date values on one number line, so
 * ReadAxisTicks can treat spacings, origins and a fixed range alike whatever the axis field's
 * type. MakeBox and MakeLine fill in the fixed parts of a box or a line, so MakePlainChartStyle
 * only picks colours, widths and text.
 */
#include <lumstylemodel/chart/ChartStyle.h>

#include <lumstylemodel/chart/DataTable.h>

namespace lumstylemodel::chart {

std::optional<double> DataValueToNumber(DataValue const &value) {
    // Special values, and data types other than integer, real and date, give no number; each
    // caller picks its own fallback.
    if (value.IsSpecial())
        return std::nullopt;
    switch (value.GetDataType()) {
    case DataTypeInteger:
        return static_cast<double>(value.GetInt());
    case DataTypeReal:
        return value.GetReal();
    case DataTypeDate: {
        DataValue::Date const date = value.GetDate();
        // A date becomes its day count from DaysFromCivil, so dates share the number line with the
        // other values they are compared with.
        return static_cast<double>(DaysFromCivil(date.year, date.month, date.day));
    }
    default:
        return std::nullopt;
    }
}

AxisTicks ReadAxisTicks(AxisTickMarkSpaceEncoding_OrSomething const *axis) {
    AxisTicks ticks;
    // A null axis leaves every field at the AxisTicks defaults.
    if (!axis)
        return ticks;
    ticks.showMajor = axis->GetMajorShow();
    ticks.showMinor = axis->GetMinorShow();
    ticks.majorSpacing = DataValueToNumber(axis->GetMajorSpacing());
    ticks.minorSpacing = DataValueToNumber(axis->GetMinorSpacing());
    // A missing major origin falls back to 0, and a missing minor origin to the major one, so
    // minor ticks start where major ticks do unless the encoding says otherwise.
    ticks.majorOrigin = DataValueToNumber(axis->GetMajorOrigin()).value_or(0);
    ticks.minorOrigin = DataValueToNumber(axis->GetMinorOrigin()).value_or(ticks.majorOrigin);
    ticks.reverse = axis->GetReverse();
    ticks.includeZero = axis->GetDomainExpandIncludeZero();
    auto const [start, end] = axis->GetFixedRange();
    std::optional<double> const min = DataValueToNumber(start);
    std::optional<double> const max = DataValueToNumber(end);
    // A fixed range needs both ends as numbers; ends given backwards, such as 10 then 2, become
    // the interval from 2 to 10.
    if (min && max)
        ticks.fixedRange = Interval{std::min(*min, *max), std::max(*min, *max)};
    return ticks;
}

// The given fill with BorderStyleNone, and the remaining integer settings left at
// StyledBox::InvalidIntValue.
StyledBox MakeBox(ColorObject fill) {
    return StyledBox(fill, BorderStyleNone, 0, ColorObject(), StyledBox::InvalidIntValue, StyledBox::InvalidIntValue,
                     StyledBox::InvalidIntValue);
}

LineStyle MakeLine(double width, ColorObject color) {
    return LineStyle(static_cast<float>(width), color, LinePatternSolid, LineCapButt, LineJoinMiter,
                     LineAlignmentCenter);
}

ChartStyle MakePlainChartStyle() {
    // Black lines and black 12-size sans-serif text, a white view box, then the y title turned
    // vertical and the chart title made bold at size 16.
    ColorObject const black(0, 0, 0);
    TextStyle const text{"sans-serif", 12, FontWeightNormal, black, OrientationHorizontal};
    AxisStyle axis{MakeLine(1, black), MakeLine(1, black), 5, MakeLine(0, black), text, text, std::nullopt, {}, {}, 0};
    TextStyle verticalTitle = text;
    verticalTitle.orientation = OrientationVertical;
    ChartStyle style{MakeBox(ColorObject(255, 255, 255)),
                     MakeBox(ColorObject()),
                     MakeBox(ColorObject()),
                     text,
                     std::nullopt,
                     axis,
                     axis,
                     text,
                     text,
                     MakeBox(ColorObject()),
                     text,
                     text,
                     MarkStyle{}};
    style.y.title = verticalTitle;
    style.title.fontSize = 16;
    style.title.weight = FontWeightBold;
    return style;
}

} // namespace lumstylemodel::chart
