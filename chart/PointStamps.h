// Draws the point marks of a scene into a Cairo image surface by stamping:
// Cairo draws each distinct circle (radius, outline) once into coverage masks,
// at a few sub-pixel offsets, and every point blends its colour through the
// mask of its radius and offset straight into the surface's pixels. Drawing a
// path per point cost about 3 µs; a stamp costs a few nanoseconds per pixel.
//
//   cairo_rectangle(cairo, clip.x, clip.y, clip.w, clip.h);   // user space: scene pixels
//   cairo_clip(cairo);
//   DrawPoints(cairo, scene.marks, scale);     // in row order, clipped to marks.clip
//
// The picture is Cairo's own: the masks are Cairo's coverage of the same
// circle and outline, and the blend is Cairo's (source over, premultiplied
// 8-bit channels). Centres are placed to a quarter of a device pixel
// (s_subpixelSteps), which moves no edge by more than an eighth of a pixel.
// Drawn as paths instead: points whose stamp meets a pixel that the clip's
// edge cuts, and radii beyond the cache (more than s_maxCachedRadii distinct
// radii, or masks over s_maxStampSide pixels a side). Points whose position
// or radius is not finite are not drawn.
#pragma once

#include <lumstylemodel/chart/Scene.h>

#include <cairo.h>

namespace lumstylemodel::chart {

// Sub-pixel positions per device pixel and axis for which masks are made.
inline constexpr int s_subpixelSteps = 4;
// Distinct radii whose masks are kept for the whole drawing.
inline constexpr std::size_t s_maxCachedRadii = 256;
// Masks wider than this (device pixels) are made for each point instead.
inline constexpr int s_maxStampSide = 96;

// `cairo` draws on an ARGB32 image surface, scaled by `scale` (device pixels
// per scene pixel) and clipped to marks.clip; points beyond the cache are
// drawn through it. Uses marks.x, y, w (the radius), fill and paint.
void DrawPoints(cairo_t *cairo, MarkColumns const &marks, double scale);

// The outline's width, dashes, caps and joins of a paint, in user space.
void SetStrokeShape(cairo_t *cairo, Paint const &paint);

} // namespace lumstylemodel::chart
