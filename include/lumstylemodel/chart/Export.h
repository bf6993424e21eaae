// Symbol visibility for the lumstylemodel_chart shared library
// (lumstylemodel::chart).
//
// The library builds with hidden visibility; everything a user may call is
// marked LUMSTYLEMODEL_CHART_API.
#pragma once

#define LUMSTYLEMODEL_CHART_API __attribute__((visibility("default")))
