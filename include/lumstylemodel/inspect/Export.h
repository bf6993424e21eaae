// Symbol visibility for the lumstylemodel_inspect shared library
// (lumstylemodel::inspect).
//
// The library builds with hidden visibility; everything a user may call is
// marked LUMSTYLEMODEL_INSPECT_API.
#pragma once

#define LUMSTYLEMODEL_INSPECT_API __attribute__((visibility("default")))
