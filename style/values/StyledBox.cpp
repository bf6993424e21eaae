/*
 * Models a box's fill, per-side border widths, styles and colors, per-corner radii, and per-side
 * paddings and margins. Each of these is kept in a LocationValues keyed by side or corner, where
 * location 0 stands for all of them. Getters read through Effective with a default, Has* tests
 * whether a value is stored at exactly that location, and Update* writes only when the effective
 * value would change. Derived widths and insets add per-side values, and the signed sums wrap
 * instead of overflowing.
 */
#include <lumstylemodel/StyledBox.h>

#include <lumstylemodel/StylesEnumEncoding.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Preferences.h>

#include "foundation/LoadTimeStatics.h"

#include <algorithm>
#include <cmath>
#include <limits>

using lumstylemodel::detail::LocationValues;

// The four sides that an update or reset of location 0 clears, in the order that they are visited.
std::vector<StyledBox::SideLocation> const StyledBox::IndividualSides LUMSTYLEMODEL_LOAD_TIME_TABLE = {
    SideTop, SideRight, SideBottom, SideLeft};
std::vector<StyledBox::CornerLocation> const StyledBox::IndividualCorners LUMSTYLEMODEL_LOAD_TIME_TABLE = {
    CornerTopLeft, CornerTopRight, CornerBottomRight, CornerBottomLeft};

namespace {
// The routine behind UpdateMargin, UpdatePadding and UpdateCornerRadius: sets
// the value and reports whether anything changed. An update of location 0
// also clears every individual location (listed in `individual`).
template <class Location, class Value>
bool UpdateValue(LocationValues<Location, Value> &values, std::vector<Location> const &individual, Location location,
                 Value value) {
    // The comparison uses the effective value at the location, so writing a value that the
    // location already shows is not counted as a change.
    bool const changed = values.Effective(location, Value()) != value;
    if (location != 0) {
        if (!changed)
            return false;
        values.Set(location, value);
        return true;
    }
    // For location 0, stored individual values also force a write, because clearing them changes
    // what those locations show. For example, with margins at location 0 equal to 5 and left equal
    // to 2, UpdateMargin(0, 5) finds no change in value but one individual, so it sets 5, removes
    // left and returns true.
    bool const anyIndividual = std::any_of(individual.begin(), individual.end(),
                                           [&values](Location each) { return values.Find(each) != nullptr; });
    if (!changed && !anyIndividual)
        return false;
    values.Set(location, value);
    for (Location each : individual)
        values.Remove(each);
    return true;
}

template <class Location, class Value>
void RemoveAll(LocationValues<Location, Value> &values, std::vector<Location> const &individual) {
    for (Location each : individual)
        values.Remove(each);
    // Individual entries are removed first and location 0 last, leaving nothing stored.
    values.Remove(Location(0));
}

// Sums modulo 2 to the power 32, so that large values wrap instead of overflowing.
int WrappingSum(int a, int b) { return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b)); }

// Truncates toward zero, saturating where the float cannot be represented.
unsigned int WidthFromFloat(float width) {
    // The negated test also catches NaN, so NaN, zero and negative widths all give 0. 4294967296
    // is 2^32, one past the largest unsigned int, and a direct cast at or above it would not be
    // defined. A width of 3.9 gives 3.
    if (!(width > 0.0f))
        return 0;
    if (width >= 4294967296.0f)
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(width);
}

constexpr StyledBox::SideLocation s_all = StyledBox::SideAll;
} // namespace


// The border style is first set to DefaultBorderStyle and is then replaced by the decoded
// "default.border-style" preference.
StyledBox::StyledBox() {
    RefCntPtr<IPreferences> const prefs = SessionContext::Get().GetIPreferences();
    SetFillColor(prefs->GetColorPreference(u"default.background.color"));
    m_borderWidths.Set(s_all, static_cast<unsigned int>(prefs->GetIntPreference(u"default.border.width")));
    m_borderColors.Set(s_all, prefs->GetColorPreference(u"default.border.color"));
    m_borderStyles.Set(s_all, DefaultBorderStyle);
    SetPrefsBorderStyle(prefs->GetStringPreference(u"default.border-style"));
}

// InvalidIntValue as corner radius, padding or margin leaves that value unset. The border width,
// style and color are always set at location 0.
StyledBox::StyledBox(ColorObject fillColor, BorderStyle borderStyle, int borderWidth, ColorObject borderColor,
                     int padding, int margin, unsigned int cornerRadius) {
    SetFillColor(fillColor);
    m_borderWidths.Set(s_all, static_cast<unsigned int>(borderWidth));
    m_borderStyles.Set(s_all, borderStyle);
    m_borderColors.Set(s_all, borderColor);
    if (cornerRadius != static_cast<unsigned int>(InvalidIntValue))
        m_cornerRadii.Set(CornerAll, cornerRadius);
    if (padding != InvalidIntValue)
        m_paddings.Set(s_all, padding);
    if (margin != InvalidIntValue)
        m_margins.Set(s_all, margin);
}

bool StyledBox::IsEqual(StyledBox const &other) const {
    return m_inner == other.m_inner && m_autoFill == other.m_autoFill && m_hasFill == other.m_hasFill &&
           !(m_fillColor != other.m_fillColor) && m_borderWidths == other.m_borderWidths &&
           m_borderStyles == other.m_borderStyles && m_borderColors == other.m_borderColors &&
           m_cornerRadii == other.m_cornerRadii && m_paddings == other.m_paddings && m_margins == other.m_margins;
}

unsigned int StyledBox::GetBorderWidth(SideLocation side) const { return m_borderWidths.Effective(side, 0); }
bool StyledBox::HasBorderWidth(SideLocation side) const { return m_borderWidths.Find(side) != nullptr; }
void StyledBox::SetBorderWidth(unsigned int width, SideLocation side) { m_borderWidths.Set(side, width); }

// The widths are set to 0 rather than removed, so HasBorderWidth stays true for every side and for
// location 0 afterward.
void StyledBox::ResetBorders() {
    for (SideLocation side : {SideTop, SideLeft, SideBottom, SideRight, SideAll})
        m_borderWidths.Set(side, 0);
}

BorderStyle StyledBox::GetBorderStyle(SideLocation side) const {
    return m_borderStyles.Effective(side, BorderStyleNone);
}
bool StyledBox::HasBorderStyle(SideLocation side) const { return m_borderStyles.Find(side) != nullptr; }
void StyledBox::SetBorderStyle(BorderStyle style, SideLocation side) { m_borderStyles.Set(side, style); }

ColorObject StyledBox::GetBorderColor(SideLocation side) const { return m_borderColors.Effective(side, ColorObject()); }
bool StyledBox::HasBorderColor(SideLocation side) const { return m_borderColors.Find(side) != nullptr; }
void StyledBox::SetBorderColor(ColorObject const &color, SideLocation side) { m_borderColors.Set(side, color); }

unsigned int StyledBox::GetCornerRadius(CornerLocation corner) const { return m_cornerRadii.Effective(corner, 0); }
bool StyledBox::HasCornerRadius(CornerLocation corner) const { return m_cornerRadii.Find(corner) != nullptr; }
void StyledBox::SetCornerRadius(unsigned int radius, CornerLocation corner) { m_cornerRadii.Set(corner, radius); }
bool StyledBox::ResetCornerRadius(CornerLocation corner) { return m_cornerRadii.Remove(corner); }
void StyledBox::ResetCornerRadii() { RemoveAll(m_cornerRadii, IndividualCorners); }
bool StyledBox::UpdateCornerRadius(CornerLocation corner, unsigned int radius) {
    return UpdateValue(m_cornerRadii, IndividualCorners, corner, radius);
}

int StyledBox::GetMargin(SideLocation side) const { return m_margins.Effective(side, 0); }
bool StyledBox::HasMargin(SideLocation side) const { return m_margins.Find(side) != nullptr; }
void StyledBox::SetMargin(int margin, SideLocation side) { m_margins.Set(side, margin); }
bool StyledBox::ResetMargin(SideLocation side) { return m_margins.Remove(side); }
void StyledBox::ResetMargins() { RemoveAll(m_margins, IndividualSides); }
bool StyledBox::UpdateMargin(SideLocation side, int margin) {
    return UpdateValue(m_margins, IndividualSides, side, margin);
}

int StyledBox::GetPadding(SideLocation side) const { return m_paddings.Effective(side, 0); }
bool StyledBox::HasPadding(SideLocation side) const { return m_paddings.Find(side) != nullptr; }
void StyledBox::SetPadding(int padding, SideLocation side) { m_paddings.Set(side, padding); }
bool StyledBox::ResetPadding(SideLocation side) { return m_paddings.Remove(side); }
void StyledBox::ResetPaddings() { RemoveAll(m_paddings, IndividualSides); }
bool StyledBox::UpdatePadding(SideLocation side, int padding) {
    return UpdateValue(m_paddings, IndividualSides, side, padding);
}

// A fully transparent color means no fill: alpha 0 sets m_hasFill to false.
void StyledBox::SetFillColor(ColorObject const &color) {
    m_fillColor = color;
    m_hasFill = color.Alpha() != 0;
}

// These sums are unsigned, so they wrap modulo 2^32 on their own. Margins and paddings are signed
// and go through WrappingSum instead.
unsigned int StyledBox::GetHorizontalBorderWidth() const {
    return GetBorderWidth(SideLeft) + GetBorderWidth(SideRight);
}
unsigned int StyledBox::GetVerticalBorderWidth() const { return GetBorderWidth(SideBottom) + GetBorderWidth(SideTop); }
int StyledBox::GetHorizontalMargins() const { return WrappingSum(GetMargin(SideLeft), GetMargin(SideRight)); }
int StyledBox::GetVerticalMargins() const { return WrappingSum(GetMargin(SideBottom), GetMargin(SideTop)); }
int StyledBox::GetHorizontalPaddings() const { return WrappingSum(GetPadding(SideLeft), GetPadding(SideRight)); }
int StyledBox::GetVerticalPaddings() const { return WrappingSum(GetPadding(SideBottom), GetPadding(SideTop)); }

// Adds margin, border width and padding for one side. For example, margin 4, border 1 and padding
// 3 give 8, and the horizontal inset adds the left and right results.
int StyledBox::GetContentInset(SideLocation side) const {
    return WrappingSum(WrappingSum(GetMargin(side), static_cast<int>(GetBorderWidth(side))), GetPadding(side));
}
int StyledBox::GetHorizontalContentInset() const {
    return WrappingSum(GetContentInset(SideLeft), GetContentInset(SideRight));
}
int StyledBox::GetVerticalContentInset() const {
    return WrappingSum(GetContentInset(SideTop), GetContentInset(SideBottom));
}

LinePattern StyledBox::GetLinePattern(SideLocation side) const {
    // Only solid, dashed and dotted have a line pattern. None, hidden, double, groove, ridge,
    // inset and outset all give LinePatternNone.
    switch (GetBorderStyle(side)) {
    case BorderStyleSolid: return LinePatternSolid;
    case BorderStyleDashed: return LinePatternDashed;
    case BorderStyleDotted: return LinePatternDotted;
    default: return LinePatternNone;
    }
}

// Maps the three drawn patterns back to border styles and everything else to BorderStyleNone. A
// double border read through GetLinePattern and written back here therefore becomes none.
void StyledBox::SetLinePattern(LinePattern pattern, SideLocation side) {
    BorderStyle style = BorderStyleNone;
    switch (pattern) {
    case LinePatternSolid: style = BorderStyleSolid; break;
    case LinePatternDashed: style = BorderStyleDashed; break;
    case LinePatternDotted: style = BorderStyleDotted; break;
    case LinePatternNone: break;
    }
    m_borderStyles.Set(side, style);
}

// Starts from the default LineStyle, so cap, join and alignment keep its values. Color, width and
// pattern come only from location 0, and the width is the value stored there directly, or 0 when
// none is stored.
LineStyle StyledBox::GetLineStyle() const {
    LineStyle lineStyle;
    lineStyle.SetColor(GetBorderColor(s_all));
    unsigned int const *width = m_borderWidths.Find(s_all);
    lineStyle.SetStrokeWidth(width ? static_cast<float>(*width) : 0.0f);
    lineStyle.SetLinePattern(GetLinePattern(s_all));
    return lineStyle;
}

// Writes location 0 only, so individual sides keep any values of their own. Cap, join and
// alignment are not stored; a stroke width of 2.7 becomes 2.
void StyledBox::SetLineStyle(LineStyle const &lineStyle) {
    SetBorderColor(lineStyle.GetColor(), s_all);
    m_borderWidths.Set(s_all, WidthFromFloat(lineStyle.GetStrokeWidth()));
    SetLinePattern(lineStyle.GetLinePattern(), s_all);
}

void StyledBox::LoadFromPrefs(TString const &first, TString const &second) {
    // Everything is read before anything is applied, so that a store that
    // raises part-way leaves the box as it was.
    RefCntPtr<IPreferences> const prefs = SessionContext::Get().GetIPreferences();
    // Keys take the form first.second.name; for first "a" and second "b", the border color is read
    // from "a.b.border.color".
    TString const prefix = first + u"." + second + u".";
    auto const read = [&prefs, &prefix](char16_t const *name, auto get) {
        TString const key = prefix + name;
        return prefs->HasPreference(key) ? std::optional(get(*prefs, key)) : std::nullopt;
    };
    std::optional<ColorObject> const fill =
        read(u"background.color", [](IPreferences const &p, TString const &k) { return p.GetColorPreference(k); });
    std::optional<ColorObject> const borderColor =
        read(u"border.color", [](IPreferences const &p, TString const &k) { return p.GetColorPreference(k); });
    std::optional<int> const borderWidth =
        read(u"border.width", [](IPreferences const &p, TString const &k) { return p.GetIntPreference(k); });
    std::optional<BorderStyle> const borderStyle = read(u"border-style", [](IPreferences const &p, TString const &k) {
        return StylesEnumEncoding::BorderStyleEncodings::sSingleton.Decode(p.GetStringPreference(k), false);
    });

    // Location 0 lives inline: none of these can fail.
    if (fill)
        SetFillColor(*fill);
    if (borderColor)
        SetBorderColor(*borderColor, s_all);
    if (borderWidth)
        m_borderWidths.Set(s_all, static_cast<unsigned int>(*borderWidth));
    if (borderStyle)
        m_borderStyles.Set(s_all, *borderStyle);
}

// Sets the style at location 0 only, decoded through the border style word table.
void StyledBox::SetPrefsBorderStyle(TString const &style) {
    m_borderStyles.Set(s_all, StylesEnumEncoding::BorderStyleEncodings::sSingleton.Decode(style, false));
}
