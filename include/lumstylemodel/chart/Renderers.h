// The renderers of a scene (Scene.h). Each only walks the scene: layout,
// colours and strokes are decided before, so the SVG and the PNG of one
// chart agree.
//
//   std::string svg = WriteSvg(scene);
//   std::string png = WritePng(scene);            // the PNG file's bytes
//   std::string big = WritePng(scene, {.scale = 2});
//
// SVG. Items keep their roles as classes and are grouped in <g> elements by
// their group; each element carries data-item, the index of its item in
// Scene::items. Marks sit in <g class="marks"> clipped to the pane, each of
// class "mark" with data-mark (its index in the mark columns) and data-row
// (its data row): a <use> of a circle defined once per radius for points
// (a circle of its own each when more than 256 radii differ or a radius is
// not finite), a rect per bar, a path per line series (data-row is then the
// series' first row).
//
// PNG. Drawn with Cairo, anti-aliased (crisp-edged shapes excepted), in 8-bit
// RGBA; text in the first font of its family list this machine has
// (InstalledFamily), with unhinted advances so that it is as wide as the
// layout measured it, placed at the same anchor points as in the SVG. Points
// are stamped: Cairo draws each radius once at a few sub-pixel offsets and
// every point blends through those masks, its centre placed to a quarter of
// a device pixel.
#pragma once

#include <lumstylemodel/chart/Export.h>
#include <lumstylemodel/chart/Scene.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace lumstylemodel::chart {

struct SvgOptions {
    // Points of one radius share one defined circle, each point a `use` of
    // it: a smaller file. A live page that repaints the marks wants plain
    // circles instead: browsers restyle and paint a `use` about twice as
    // slowly as the circle it stands for.
    bool sharePointShapes = true;
};

LUMSTYLEMODEL_CHART_API std::string WriteSvg(Scene const &scene, SvgOptions const &options = {});

struct PngOptions {
    // Device pixels per scene pixel (2 for a high-density screen).
    double scale = 1;
};

// A scene that cannot be drawn (too large a surface, Cairo failing).
class LUMSTYLEMODEL_CHART_API RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

LUMSTYLEMODEL_CHART_API std::string WritePng(Scene const &scene, PngOptions options = {});

// The installed font family the PNG draws text of this CSS font list in: the
// first of the list (with the measured families put in, TextMeasure.h) that
// this machine has, or that it replaces by a font of the same metrics; a
// generic family as the machine resolves it. Empty when fontconfig finds no
// font at all. The answer for each list is kept.
LUMSTYLEMODEL_CHART_API std::string InstalledFamily(std::string_view families);
// The advance width of a scene text as the PNG draws it (unhinted, at the
// text's size): the layout's measure when a measured family is installed.
LUMSTYLEMODEL_CHART_API double DrawnTextWidth(SceneText const &text);

} // namespace lumstylemodel::chart
