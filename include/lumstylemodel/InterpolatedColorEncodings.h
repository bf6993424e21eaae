// Continuous colour encodings: a ramp named by palette id, or a ramp that owns
// its palette.
//
//   auto ramp = MakeRefCnt<InterpolatedColorEncoding>(selector, StyleAttribute(4));
//   ramp->IsCustomized();                            // false: automatic ramp, defaults
//   ramp->SetPaletteId(ColorPaletteID(u"blue_10_0"));
//   ramp->SetFixedMax(DataValue::MakeReal(100));
//   ramp->IsCustomized();                            // true
//   ramp->ResetRamp();                               // automatic again
//
// The fixed minimum, maximum and centre are optional: a value counts as fixed
// exactly when it is not a special value, so setting any special value reads
// back as not fixed.
#pragma once

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/DataValue.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstdint>

// How totals take part in a ramp's range. Only 1, the default, has a meaning here.
enum TotalsInclusion : std::int32_t {
};

class LUMSTYLEMODEL_API InterpolatedColorEncoding : public Encoding {
public:
    InterpolatedColorEncoding(StyleContext const &styleContext, StyleAttribute attribute);
    InterpolatedColorEncoding(InterpolatedColorEncoding const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeInterpolatedColor; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;
    // False for field types 1 and 2, true for every other value.
    bool IsCompatibleWithFieldType(FieldType fieldType) const override;
    // True when anything differs from the automatic ramp and the construction defaults.
    bool IsCustomized() const override;

    // Whether the ramp is left to the application: no palette id here.
    virtual bool IsRampAutomatic() const;
    virtual void ResetRamp();

    ColorPaletteID GetPaletteId() const { return m_paletteId; }
    bool HasPaletteId() const { return !m_paletteId.IsEmpty(); }
    void SetPaletteId(ColorPaletteID const &paletteId) { m_paletteId = paletteId; }

    // The unset marker when not fixed.
    DataValue GetMin() const { return m_fixedMin; }
    DataValue GetMax() const { return m_fixedMax; }
    DataValue GetCenter() const { return m_fixedCenter; }
    bool HasFixedMin() const { return !m_fixedMin.IsSpecial(); }
    bool HasFixedMax() const { return !m_fixedMax.IsSpecial(); }
    bool HasFixedCenter() const { return !m_fixedCenter.IsSpecial(); }
    void SetFixedMin(DataValue value) { m_fixedMin = std::move(value); }
    void SetFixedMax(DataValue value) { m_fixedMax = std::move(value); }
    void SetFixedCenter(DataValue value) { m_fixedCenter = std::move(value); }
    void ResetFixedMin() { m_fixedMin = DataValue::MakeSpecial(DataValueTypes::SpecialUnset, DataTypeUnknown); }
    void ResetFixedMax() { m_fixedMax = DataValue::MakeSpecial(DataValueTypes::SpecialUnset, DataTypeUnknown); }
    void ResetFixedCenter() { m_fixedCenter = DataValue::MakeSpecial(DataValueTypes::SpecialUnset, DataTypeUnknown); }

    bool IsCenterSymmetric() const { return m_centerSymmetric; }
    void SetCenterSymmetric(bool centerSymmetric) { m_centerSymmetric = centerSymmetric; }
    bool IsReversed() const { return m_reversed; }
    void SetReversed(bool reversed) { m_reversed = reversed; }
    // Any value is stored; 0 or less means a smooth ramp.
    int GetNumSteps() const { return m_numSteps; }
    void SetNumSteps(int numSteps) { m_numSteps = numSteps; }
    bool IsStepped() const { return m_numSteps > 0; }
    TotalsInclusion GetTotalsInclusion() const { return m_totalsInclusion; }
    void SetTotalsInclusion(TotalsInclusion totalsInclusion) { m_totalsInclusion = totalsInclusion; }

protected:
    ~InterpolatedColorEncoding() override;

    // Copies reversal, steps, totals inclusion, the fixed values this encoding
    // has (an unset one here leaves target's alone), centre symmetry, the
    // important flag and the rule ID onto target. Not the palette id, an owned
    // palette, the rest of the selector or the collation record.
    void CloneHelper(InterpolatedColorEncoding *target) const;

private:
    bool m_reversed = false;
    TotalsInclusion m_totalsInclusion = TotalsInclusion(1);
    int m_numSteps = 0;
    DataValue m_fixedMin;
    DataValue m_fixedMax;
    DataValue m_fixedCenter;
    bool m_centerSymmetric = true;
    ColorPaletteID m_paletteId;
};

// A ramp with a palette of its own; the inherited palette id plays no part.
// Visitors reach it only through VisitCustomInterpolatedColor.
class LUMSTYLEMODEL_API CustomInterpolatedColorEncoding : public InterpolatedColorEncoding {
public:
    // Starts with an empty (automatic) palette.
    CustomInterpolatedColorEncoding(StyleContext const &styleContext, StyleAttribute attribute);
    CustomInterpolatedColorEncoding(CustomInterpolatedColorEncoding const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeCustomInterpolatedColor; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;
    // A custom and a plain ramp are interchangeable from this side.
    bool HasCompatibleType(Encoding *other) override;

    // Automatic while the owned palette has no colours.
    bool IsRampAutomatic() const override;
    void ResetRamp() override;

    LumoraColorPalette const &GetPalette() const { return m_palette; }
    void SetPalette(LumoraColorPalette const &palette) { m_palette = palette; }

protected:
    ~CustomInterpolatedColorEncoding() override;

private:
    LumoraColorPalette m_palette;
};
