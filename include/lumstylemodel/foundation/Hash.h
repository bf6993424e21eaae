// Hashing of bytes and order-sensitive combination of hashes.
//
//   unsigned h = THash32(text.data(), 2 * text.size(), 0xDEADBEEF);
//   h = THashCombine32(otherHash, h);
//
// Values are stable within one process run only; never persist them.
#pragma once

#include <lumstylemodel/Export.h>

// XXH32 of the bytes with the given seed.
LUMSTYLEMODEL_API unsigned int THash32(void const *data, unsigned long long byteCount, unsigned int seed);

// The hash of `hash` extended by `value`; order sensitive, so folding a list
// in another order gives another result in general.
constexpr unsigned int THashCombine32(unsigned int value, unsigned int hash) {
    return hash ^ (value + 0x9E3779B9u + (hash << 6) + (hash >> 2));
}
