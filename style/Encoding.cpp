/*
 * Defines the Encoding destructor out of line, with default behaviour.
 */
#include <lumstylemodel/Encoding.h>

Encoding::~Encoding() = default;
