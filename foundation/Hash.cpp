/*
 * Computes a seeded 32-bit XXH32 hash of a byte range.
 */
#include <lumstylemodel/foundation/Hash.h>

#include <cstddef>

#include <xxhash.h>

unsigned int THash32(void const *data, unsigned long long byteCount, unsigned int seed) {
    return XXH32(data, static_cast<std::size_t>(byteCount), seed);
}
