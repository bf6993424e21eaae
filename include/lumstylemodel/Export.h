// Symbol visibility for the lumstylemodel shared library.
//
// The library builds with hidden visibility; everything a user may call is
// marked LUMSTYLEMODEL_API.
#pragma once

#define LUMSTYLEMODEL_API __attribute__((visibility("default")))
