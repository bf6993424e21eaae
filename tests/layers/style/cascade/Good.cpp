#include <lumstylemodel/Cascade.h>
#include "foundation/Bad.cpp"
