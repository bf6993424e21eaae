// A tool includes its own headers, never the library's private ones: the check must refuse line 3 only.
#include "tools/demo/Own.h"
#include "style/cascade/Good.cpp"
