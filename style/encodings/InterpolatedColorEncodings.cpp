/*
 * Defines the interpolated color encoding and a custom variant whose ramp is an explicit palette
 * rather than a palette id. Each instance starts with an automatic ramp. IsCustomized reports
 * whether any setting has left its automatic default. CloneHelper carries the user-visible
 * settings onto another encoding, and ResetRamp returns the ramp to automatic. The custom variant
 * replaces only the ramp test and reset, and it accepts the plain interpolated type as compatible.
 */
#include <lumstylemodel/InterpolatedColorEncodings.h>

InterpolatedColorEncoding::InterpolatedColorEncoding(StyleContext const &styleContext, StyleAttribute attribute)
    : Encoding(styleContext, attribute) {
    // With the id cleared, IsRampAutomatic is true for a fresh encoding.
    m_paletteId.Clear();
}

InterpolatedColorEncoding::InterpolatedColorEncoding(InterpolatedColorEncoding const &other) = default;

InterpolatedColorEncoding::~InterpolatedColorEncoding() = default;

Attribute *InterpolatedColorEncoding::Clone() const { return new InterpolatedColorEncoding(*this); }

void InterpolatedColorEncoding::Accept(ConstEncodingVisitor &visitor) const { visitor.VisitInterpolatedColor(*this); }

void InterpolatedColorEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitInterpolatedColor(*this); }

bool InterpolatedColorEncoding::IsCompatibleWithFieldType(FieldType fieldType) const {
    // Every field type is accepted except the two values tested here.
    return fieldType != 1 && fieldType != 2;
}

bool InterpolatedColorEncoding::IsCustomized() const {
    // Automatic means every setting sits at its default: no ramp chosen, not reversed, a step
    // count of zero or below, no fixed min, max or center, symmetric about the center, and totals
    // inclusion 1. Setting m_numSteps to 5, for example, makes IsCustomized return true.
    bool const automatic = IsRampAutomatic() && !m_reversed && m_numSteps <= 0 && !HasFixedMin() && !HasFixedMax() &&
                           !HasFixedCenter() && m_centerSymmetric && m_totalsInclusion == 1;
    return !automatic;
}

bool InterpolatedColorEncoding::IsRampAutomatic() const { return m_paletteId.IsEmpty(); }

void InterpolatedColorEncoding::ResetRamp() { m_paletteId.Clear(); }

// Copies the settings but leaves the target's ramp alone. Fixed bounds go through the setters only
// when this encoding has them, so an unset bound here leaves the target's own bound in place.
void InterpolatedColorEncoding::CloneHelper(InterpolatedColorEncoding *target) const {
    target->m_reversed = m_reversed;
    target->m_numSteps = m_numSteps;
    target->m_totalsInclusion = m_totalsInclusion;
    if (HasFixedMin())
        target->SetFixedMin(m_fixedMin);
    if (HasFixedMax())
        target->SetFixedMax(m_fixedMax);
    if (HasFixedCenter())
        target->SetFixedCenter(m_fixedCenter);
    target->m_centerSymmetric = m_centerSymmetric;
    target->SetImportant(GetImportant());
    target->SetID(GetID());
}

CustomInterpolatedColorEncoding::CustomInterpolatedColorEncoding(StyleContext const &styleContext,
                                                                 StyleAttribute attribute)
    : InterpolatedColorEncoding(styleContext, attribute) {
    m_palette.Reset();
}

CustomInterpolatedColorEncoding::CustomInterpolatedColorEncoding(CustomInterpolatedColorEncoding const &other) =
    default;

CustomInterpolatedColorEncoding::~CustomInterpolatedColorEncoding() = default;

Attribute *CustomInterpolatedColorEncoding::Clone() const { return new CustomInterpolatedColorEncoding(*this); }

void CustomInterpolatedColorEncoding::Accept(ConstEncodingVisitor &visitor) const {
    visitor.VisitCustomInterpolatedColor(*this);
}

void CustomInterpolatedColorEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitCustomInterpolatedColor(*this); }

// The other encoding must be non-null, since its type is read without a check. Either interpolated
// color type counts as compatible.
bool CustomInterpolatedColorEncoding::HasCompatibleType(Encoding *other) {
    return other->GetType() == StyleEncodingTypeCustomInterpolatedColor ||
           other->GetType() == StyleEncodingTypeInterpolatedColor;
}

// For this variant the ramp is automatic when the palette holds no colors. m_paletteId plays no
// part in the test.
bool CustomInterpolatedColorEncoding::IsRampAutomatic() const { return m_palette.GetNumColors() == 0; }

void CustomInterpolatedColorEncoding::ResetRamp() { m_palette.Reset(); }
