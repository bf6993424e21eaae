/*
 * Axis tick-mark and space encoding methods, plus the conversion from tick spacing units to date
 * periods.
 */
#include <lumstylemodel/AxisSpaceEncoding.h>

DatePeriodType TickSpacingUnitsToDatePeriodType(TickSpacingUnits units) {
    // Units 1 to 11 shift down by one, so unit 1 gives period 0 and unit 11 gives period 10; 0 and
    // any value above 11 also fall to period 0.
    return units >= 1 && units <= 11 ? DatePeriodType(units - 1) : DatePeriodType(0);
}

AxisTickMarkSpaceEncoding_OrSomething::AxisTickMarkSpaceEncoding_OrSomething(StyleContext const &styleContext,
                                                                             StyleAttribute attribute)
    : Encoding(styleContext, attribute) {}

AxisTickMarkSpaceEncoding_OrSomething::AxisTickMarkSpaceEncoding_OrSomething(
    AxisTickMarkSpaceEncoding_OrSomething const &other) = default;

AxisTickMarkSpaceEncoding_OrSomething::~AxisTickMarkSpaceEncoding_OrSomething() = default;

Attribute *AxisTickMarkSpaceEncoding_OrSomething::Clone() const {
    return new AxisTickMarkSpaceEncoding_OrSomething(*this);
}

void AxisTickMarkSpaceEncoding_OrSomething::Accept(ConstEncodingVisitor &visitor) const { visitor.VisitSpace(*this); }

void AxisTickMarkSpaceEncoding_OrSomething::Accept(EncodingVisitor &visitor) { visitor.VisitSpace(*this); }

bool AxisTickMarkSpaceEncoding_OrSomething::IsCustomized() const {
    // Automatic only when every setting holds its default: both spacings special, both tick sets
    // shown, no reversal, zero included, and the fold, range and scale types all 0; any one change
    // makes the encoding customized.
    bool const automatic = m_majorTickInfo.spacing.IsSpecial() && m_minorTickInfo.spacing.IsSpecial() && m_majorShow &&
                           m_minorShow && !m_reverse && m_domainExpandIncludeZero && m_foldAxis == 0 &&
                           m_rangeType == 0 && m_scaleType == 0;
    return !automatic;
}

DataType AxisTickMarkSpaceEncoding_OrSomething::GetDataType() const {
    // The first non-special value, checked in the order fixed-range ends, origins, spacings, gives
    // the type; when all six are special the type is unspecified.
    for (DataValue const *value : {&m_fixedRange.first, &m_fixedRange.second, &m_majorTickInfo.origin,
                                   &m_minorTickInfo.origin, &m_majorTickInfo.spacing, &m_minorTickInfo.spacing})
        if (!value->IsSpecial())
            return value->GetDataType();
    return DataTypeUnspecified;
}
