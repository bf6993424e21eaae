// The palette gallery: one self-contained page (inline SVG, no scripts, no
// network) showing every palette as a swatch strip, grouped by the lookup's
// lists, with the theme's defaults marked and the colours as seen with
// protanopia, deuteranopia and tritanopia under each strip.
//
//   lumstyle::PaletteSession session({});
//   std::string page = lumstyle::RenderGallery(session, {.format = GalleryFormat::Html});
#pragma once

#include "tools/lumstyle/PaletteSession.h"

#include <string>

namespace lumstyle {

enum class GalleryFormat { Html, Svg };

struct GalleryRequest {
    GalleryFormat format = GalleryFormat::Html;
    StyleTheme theme = StyleTheme4;
};

// Categorical palettes whose closest pair, under any of the three simulated
// deficiencies, differs by less than this (CIEDE2000) are marked.
inline constexpr double MinimumDistinguishableDeltaE = 10.0;

// The page. Shows a progress line on a terminal's stderr when it is slow.
std::string RenderGallery(PaletteSession const &session, GalleryRequest const &request);

} // namespace lumstyle
