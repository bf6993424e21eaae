// Adds the chart's parts to a scene: boxes, lines and texts with the values
// the cascade resolved turned into paint (dash lengths from the width, border
// styles to line patterns, caps and joins).
//
//   SceneBuilder build(scene);
//   build.SetGroup("axis x", "x axis line");               // group and styled part of what follows
//   Rect const pane = WithoutMargin(area, style.pane);      // the pane's own edge
//   build.Box(pane, style.pane, "pane-box");                // fill, radius, border
//   build.Line(x1, y, x2, y, style.x.line, "axis-line");
//   build.Text(x, y, "sales", style.x.title, TextAnchor::Middle, "axis-title");
//
// Lines of width 0, pattern none or a transparent colour are left out.
// Borders are drawn inside the box's edge; a box whose four sides agree is
// one rect, else each visible side is a line of its own.
#pragma once

#include <lumstylemodel/chart/ChartStyle.h>
#include <lumstylemodel/chart/Scene.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::chart {

// Shared spacing of the layout: a text line is 1.25 font sizes high, and
// neighbouring parts stand s_gap pixels apart.
inline constexpr double s_lineHeightRatio = 1.25;
inline constexpr double s_gap = 6;
// The angle of upright text, reading upwards.
inline constexpr double s_uprightDegrees = 90;

// Never negative in size.
Rect Inset(Rect r, double top, double right, double bottom, double left);
// The box's content: inside its border and padding (and margin when asked).
Rect Content(Rect r, StyledBox const &box, bool withMargin = false);
// The box's own edge inside its margin.
Rect WithoutMargin(Rect r, StyledBox const &box);

bool IsVisible(LineStyle const &line);
// The stroke of a line: colour, width, and dash and gap lengths for dashed
// and dotted patterns (from the width, so thick dashes stay in proportion).
Paint StrokePaint(ColorObject color, double width, LinePattern pattern);

inline double LineHeight(TextStyle const &style) { return style.fontSize * s_lineHeightRatio; }
// The width of text as the layout measures it (TextMeasure.h).
double EstimateTextWidth(std::string_view utf8, double fontSize);
double TextWidth(std::string_view utf8, TextStyle const &style);

class SceneBuilder {
public:
    explicit SceneBuilder(Scene &scene) : m_scene(scene) {}

    // The group and styled part of the items added next.
    void SetGroup(std::string group, std::string part);
    void SetPart(std::string part) { m_part = std::move(part); }

    void Line(double x1, double y1, double x2, double y2, LineStyle const &line, char const *role);
    void Box(Rect r, StyledBox const &box, char const *role);
    void Fill(Rect r, ColorObject color, char const *role);
    void Gradient(Rect r, std::vector<ColorObject> colors, char const *role);
    void Circle(double x, double y, double radius, Paint const &paint, char const *role);
    // Text with its baseline at y; vertical text is turned a quarter to the
    // left about (x, y).
    void Text(double x, double y, std::string_view text, TextStyle const &style, TextAnchor anchor, char const *role);
    // Text turned `angle` degrees to the left about (x, y), whatever the
    // style's orientation.
    void TurnedText(double x, double y, std::string_view text, TextStyle const &style, TextAnchor anchor,
                    char const *role, double angle);
    // The marks are drawn here.
    void MarksHere();

private:
    SceneItem &Add(ItemShape shape, char const *role);

    Scene &m_scene;
    std::string m_group;
    std::string m_part;
};

} // namespace lumstylemodel::chart
