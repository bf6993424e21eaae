// Symbol visibility for the lumstylemodel_themes shared library
// (lumstylemodel::themes).
//
// The library builds with hidden visibility; everything a user may call is
// marked LUMSTYLEMODEL_THEMES_API.
#pragma once

#define LUMSTYLEMODEL_THEMES_API __attribute__((visibility("default")))
