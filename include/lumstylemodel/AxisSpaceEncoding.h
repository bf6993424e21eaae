// The settings of one axis: range, scale, reversal, folding, projection and
// the placement of major and minor tick marks.
//
//   auto axis = MakeRefCnt<AxisTickMarkSpaceEncoding_OrSomething>(selector, StyleAttribute(20));
//   axis->SetMajorTickInfo(lumdatamodel::TickPlacement(DataValue::MakeInt(10),   // spacing
//                                                      DataValue::MakeInt(0),    // origin
//                                                      TickSpacingUnits(0)));
//   axis->IsCustomized();   // true: a major spacing is set
//   axis->GetDataType();    // DataTypeInteger, from the first set value
//
// A value counts as set exactly when it is not a special value; the unset
// marker is DataValue() (special kind 1, data type 0).
#pragma once

#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstdint>
#include <utility>

// The units a tick spacing is counted in; 0 is the default.
enum TickSpacingUnits : std::int32_t {
};
// The period of a date value; see TickSpacingUnitsToDatePeriodType.
enum DatePeriodType : std::int32_t {
};
// Axis range, scale and fold settings; 0 is the default of each.
enum AxisRangeType : std::int32_t {
};
enum ScaleType : std::int32_t {
};
enum AxisFoldState : std::int32_t {
};

namespace lumdatamodel {

// Where ticks start and how far apart they are. Note the constructor's
// argument order: spacing first, origin second.
struct TickPlacement {
    // Unset origin and spacing, units 0.
    TickPlacement() = default;
    TickPlacement(DataValue const &spacingValue, DataValue const &originValue, TickSpacingUnits spacingUnits)
        : origin(originValue), spacing(spacingValue), units(spacingUnits) {}

    DataValue origin = DataValue(DataValueTypes::SpecialUnset, DataTypeUnknown);
    DataValue spacing = DataValue(DataValueTypes::SpecialUnset, DataTypeUnknown);
    TickSpacingUnits units = TickSpacingUnits(0);
};

} // namespace lumdatamodel

// Units 1 to 11 give period types 0 to 10; every other value gives 0.
LUMSTYLEMODEL_API DatePeriodType TickSpacingUnitsToDatePeriodType(TickSpacingUnits units);

class LUMSTYLEMODEL_API AxisTickMarkSpaceEncoding_OrSomething : public Encoding {
public:
    AxisTickMarkSpaceEncoding_OrSomething(StyleContext const &styleContext, StyleAttribute attribute);
    AxisTickMarkSpaceEncoding_OrSomething(AxisTickMarkSpaceEncoding_OrSomething const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeSpace; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;
    // True when a tick spacing is set or a show, reverse, include-zero, fold,
    // range-type or scale-type setting differs from its default. The fixed
    // range, origins, units and projection do not count.
    bool IsCustomized() const override;

    // The data type of the first set value among range start, range end,
    // major origin, minor origin, major spacing, minor spacing; 8 when none is set.
    DataType GetDataType() const;

    AxisRangeType GetRangeType() const { return m_rangeType; }
    void SetRangeType(AxisRangeType rangeType) { m_rangeType = rangeType; }
    std::pair<DataValue, DataValue> GetFixedRange() const { return m_fixedRange; }
    void SetFixedRange(std::pair<DataValue, DataValue> const &range) { m_fixedRange = range; }

    lumdatamodel::TickPlacement GetMajorTickInfo() const { return m_majorTickInfo; }
    void SetMajorTickInfo(lumdatamodel::TickPlacement const &info) { m_majorTickInfo = info; }
    lumdatamodel::TickPlacement GetMinorTickInfo() const { return m_minorTickInfo; }
    void SetMinorTickInfo(lumdatamodel::TickPlacement const &info) { m_minorTickInfo = info; }
    DataValue GetMajorOrigin() const { return m_majorTickInfo.origin; }
    void SetMajorOrigin(DataValue const &origin) { m_majorTickInfo.origin = origin; }
    DataValue GetMajorSpacing() const { return m_majorTickInfo.spacing; }
    void SetMajorSpacing(DataValue const &spacing) { m_majorTickInfo.spacing = spacing; }
    TickSpacingUnits GetMajorUnits() const { return m_majorTickInfo.units; }
    void SetMajorUnits(TickSpacingUnits units) { m_majorTickInfo.units = units; }
    DataValue GetMinorOrigin() const { return m_minorTickInfo.origin; }
    void SetMinorOrigin(DataValue const &origin) { m_minorTickInfo.origin = origin; }
    DataValue GetMinorSpacing() const { return m_minorTickInfo.spacing; }
    void SetMinorSpacing(DataValue const &spacing) { m_minorTickInfo.spacing = spacing; }
    TickSpacingUnits GetMinorUnits() const { return m_minorTickInfo.units; }
    void SetMinorUnits(TickSpacingUnits units) { m_minorTickInfo.units = units; }

    bool GetMajorShow() const { return m_majorShow; }
    void SetMajorShow(bool show) { m_majorShow = show; }
    bool GetMinorShow() const { return m_minorShow; }
    void SetMinorShow(bool show) { m_minorShow = show; }
    bool GetReverse() const { return m_reverse; }
    void SetReverse(bool reverse) { m_reverse = reverse; }
    bool GetDomainExpandIncludeZero() const { return m_domainExpandIncludeZero; }
    void SetDomainExpandIncludeZero(bool includeZero) { m_domainExpandIncludeZero = includeZero; }
    AxisFoldState GetFoldAxis() const { return m_foldAxis; }
    void SetFoldAxis(AxisFoldState foldAxis) { m_foldAxis = foldAxis; }
    ScaleType GetScaleType() const { return m_scaleType; }
    void SetScaleType(ScaleType scaleType) { m_scaleType = scaleType; }
    TString GetProjection() const { return m_projection; }
    void SetProjection(TString projection) { m_projection = std::move(projection); }

private:
    ~AxisTickMarkSpaceEncoding_OrSomething() override;

    AxisRangeType m_rangeType = AxisRangeType(0);
    std::pair<DataValue, DataValue> m_fixedRange;
    lumdatamodel::TickPlacement m_majorTickInfo;
    lumdatamodel::TickPlacement m_minorTickInfo;
    bool m_majorShow = true;
    bool m_minorShow = true;
    bool m_reverse = false;
    bool m_domainExpandIncludeZero = true;
    AxisFoldState m_foldAxis = AxisFoldState(0);
    ScaleType m_scaleType = ScaleType(0);
    TString m_projection;
};
