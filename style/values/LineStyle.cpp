/*
 * Defines a value type for stroke settings: width, color, dash pattern, cap, join and alignment.
 * The shorter constructors delegate down to the full one, using width 1, centered alignment and
 * the border color read from preferences. Equality compares every field.
 */
#include <lumstylemodel/LineStyle.h>

#include <lumstylemodel/foundation/Preferences.h>

namespace {
ColorObject PreferredBorderColor() { return iprefs().GetColorPreference(u"color.black.border"); }
} // namespace

LineStyle::LineStyle() : LineStyle(LinePatternSolid, LineCapButt, LineJoinMiter) {}

LineStyle::LineStyle(LinePattern pattern, LineCap cap, LineJoin join)
    : LineStyle(1.0f, PreferredBorderColor(), pattern, cap, join, LineAlignmentCenter) {}

LineStyle::LineStyle(float strokeWidth, ColorObject const &color, LinePattern pattern, LineCap cap, LineJoin join,
                     LineAlignment alignment)
    : m_strokeWidth(strokeWidth), m_color(color), m_pattern(pattern), m_cap(cap), m_join(join), m_alignment(alignment) {
}

int LineStyle::GetPatternRepeatRate() const {
    switch (m_pattern) {
    // Patterns with no repeat give 0, as does any value outside the listed cases.
    case LinePatternDashed: return 4;
    case LinePatternDotted: return 2;
    case LinePatternNone:
    case LinePatternSolid: break;
    }
    return 0;
}

bool LineStyle::operator==(LineStyle const &other) const {
    return m_color == other.m_color && m_strokeWidth == other.m_strokeWidth && m_pattern == other.m_pattern &&
           m_cap == other.m_cap && m_join == other.m_join && m_alignment == other.m_alignment;
}
