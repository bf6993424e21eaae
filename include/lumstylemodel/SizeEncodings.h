// Mark-size encodings: for a discrete field, for a continuous field, and the
// continuous field's range and centre forms.
//
//   auto sizes = MakeRefCnt<CategoricalSizeEncoding>(selector, StyleAttributeLineSize, std::pair{4, 1});
//   sizes->GetMinToMaxRatio();     // 0.25; twice that for any property but StyleAttributeLineSize
//   auto range = MakeRefCnt<RangeSizeEncoding>(selector, StyleAttribute(7));
//   range->SetCustomized(false);   // RangeSizeEncoding's own flag
//
// Every size encoding starts customized; only SetCustomized(false) clears it.
// RangeSizeEncoding and CenterSizeEncoding keep a customized flag of their own:
// the inherited QuantitativeSizeEncoding::SetCustomized does not reach it.
#pragma once

#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/DataValue.h>

#include <utility>

class LUMSTYLEMODEL_API CategoricalSizeEncoding : public Encoding {
public:
    // The ratio is range.second / range.first in single precision when
    // range.first is 1 or more, else 0.1; doubled unless the property is StyleAttributeLineSize.
    CategoricalSizeEncoding(StyleContext const &styleContext, StyleAttribute attribute,
                            std::pair<int, int> const &range);
    CategoricalSizeEncoding(CategoricalSizeEncoding const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeCategoricalSize; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;
    bool IsCustomized() const override { return m_customized; }
    void SetCustomized(bool customized) { m_customized = customized; }

    double GetMinToMaxRatio() const { return m_minToMaxRatio; }
    void SetMinToMaxRatio(double ratio) { m_minToMaxRatio = ratio; }
    bool IsReversed() const { return m_reversed; }
    void SetReversed(bool reversed) { m_reversed = reversed; }

private:
    ~CategoricalSizeEncoding() override;

    bool m_customized = true;
    bool m_reversed = false;
    double m_minToMaxRatio;
};

class LUMSTYLEMODEL_API QuantitativeSizeEncoding : public Encoding {
public:
    // The ratio starts at 0.005 for StyleAttributeLineSize, else 0.01.
    QuantitativeSizeEncoding(StyleContext const &styleContext, StyleAttribute attribute);
    QuantitativeSizeEncoding(QuantitativeSizeEncoding const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeQuantitativeSize; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;
    bool IsCustomized() const override { return m_customized; }
    void SetCustomized(bool customized) { m_customized = customized; }

    // A value is fixed exactly when it is not a special value.
    DataValue GetFixedMin() const { return m_fixedMin; }
    DataValue GetFixedMax() const { return m_fixedMax; }
    bool HasFixedMin() const { return !m_fixedMin.IsSpecial(); }
    bool HasFixedMax() const { return !m_fixedMax.IsSpecial(); }
    void SetFixedMin(DataValue value) { m_fixedMin = std::move(value); }
    void SetFixedMax(DataValue value) { m_fixedMax = std::move(value); }
    void ResetFixedMin() { m_fixedMin = DataValue::MakeSpecial(DataValueTypes::SpecialUnset, DataTypeUnknown); }
    void ResetFixedMax() { m_fixedMax = DataValue::MakeSpecial(DataValueTypes::SpecialUnset, DataTypeUnknown); }

    double GetMinToMaxRatio() const { return m_minToMaxRatio; }
    void SetMinToMaxRatio(double ratio) { m_minToMaxRatio = ratio; }
    bool IsFromZero() const { return m_fromZero; }
    void SetFromZero(bool fromZero) { m_fromZero = fromZero; }
    bool IsReversed() const { return m_reversed; }
    void SetReversed(bool reversed) { m_reversed = reversed; }

protected:
    ~QuantitativeSizeEncoding() override;

private:
    bool m_customized = true;
    bool m_reversed = false;
    DataValue m_fixedMin;
    DataValue m_fixedMax;
    double m_minToMaxRatio;
    bool m_fromZero = false;
};

class LUMSTYLEMODEL_API RangeSizeEncoding : public QuantitativeSizeEncoding {
public:
    RangeSizeEncoding(StyleContext const &styleContext, StyleAttribute attribute);
    RangeSizeEncoding(RangeSizeEncoding const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeRangeSize; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;
    // This class's own flag, not the inherited one.
    bool IsCustomized() const override { return m_ownCustomized; }
    void SetCustomized(bool customized) { m_ownCustomized = customized; }

private:
    ~RangeSizeEncoding() override;

    bool m_ownCustomized = true;
};

class LUMSTYLEMODEL_API CenterSizeEncoding : public QuantitativeSizeEncoding {
public:
    CenterSizeEncoding(StyleContext const &styleContext, StyleAttribute attribute);
    CenterSizeEncoding(CenterSizeEncoding const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeCenterSize; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;
    // This class's own flag, not the inherited one.
    bool IsCustomized() const override { return m_ownCustomized; }
    void SetCustomized(bool customized) { m_ownCustomized = customized; }

private:
    ~CenterSizeEncoding() override;

    bool m_ownCustomized = true;
};
