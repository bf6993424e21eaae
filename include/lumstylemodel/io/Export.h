// Symbol visibility for the lumstylemodel_io shared library (lumstylemodel::io).
//
// The library builds with hidden visibility; everything a user may call is
// marked LUMSTYLEMODEL_IO_API.
#pragma once

#define LUMSTYLEMODEL_IO_API __attribute__((visibility("default")))
