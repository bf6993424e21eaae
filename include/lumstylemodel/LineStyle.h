// One stroke: width, colour, dash pattern, cap, join and alignment.
//
//   LineStyle border;                       // width 1, solid, preferred border colour
//   border.SetLinePattern(LinePatternDashed);
//   border.GetPatternRepeatRate();          // 4
//
// The constructors that take no colour read "color.black.border" from iprefs()
// once, when the line style is made; later changes to the preference do not
// reach existing line styles.
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/StyleEnumerations.h>
#include <lumstylemodel/foundation/Color.h>

#include <cstdint>

enum LineCap : std::int32_t {
    LineCapButt = 0,
    LineCapRound = 1,
    LineCapSquare = 2
};
enum LineJoin : std::int32_t {
    LineJoinMiter = 0,
    LineJoinRound = 1,
    LineJoinBevel = 2
};
enum LineAlignment : std::int32_t {
    LineAlignmentCenter = 0,
    LineAlignmentInside = 1,
    LineAlignmentOutside = 2
};

class LUMSTYLEMODEL_API LineStyle {
public:
    LineStyle();
    LineStyle(LinePattern pattern, LineCap cap, LineJoin join);
    LineStyle(float strokeWidth, ColorObject const &color, LinePattern pattern, LineCap cap, LineJoin join,
              LineAlignment alignment);

    float GetStrokeWidth() const { return m_strokeWidth; }
    void SetStrokeWidth(float width) { m_strokeWidth = width; }
    ColorObject const &GetColor() const { return m_color; }
    void SetColor(ColorObject const &color) { m_color = color; }
    LinePattern GetLinePattern() const { return m_pattern; }
    void SetLinePattern(LinePattern pattern) { m_pattern = pattern; }
    LineCap GetLineCap() const { return m_cap; }
    void SetLineCapStyle(LineCap cap) { m_cap = cap; }
    LineJoin GetLineJoin() const { return m_join; }
    void SetLineJoin(LineJoin join) { m_join = join; }
    LineAlignment GetLineAlignment() const { return m_alignment; }
    void SetLineAlignment(LineAlignment alignment) { m_alignment = alignment; }

    // 4 for dashed, 2 for dotted, 0 for every other pattern.
    int GetPatternRepeatRate() const;

    // Widths compare as floats, so a NaN width is never equal.
    bool operator==(LineStyle const &other) const;
    bool operator!=(LineStyle const &other) const { return !(*this == other); }

private:
    float m_strokeWidth;
    ColorObject m_color;
    LinePattern m_pattern;
    LineCap m_cap;
    LineJoin m_join;
    LineAlignment m_alignment;
};
