// The fast form of lumstylemodel::detail::InterpolateChannels used by
// LumoraColorPalette::GetColorNormalized. Private: compiled only into the
// library (never with a caller's flags), so its product and sum stay two
// roundings.
#pragma once

#include <lumstylemodel/detail/PaletteInterpolation.h>
#include <lumstylemodel/foundation/Color.h>

#if defined(__SSE2__)
#include <bit>
#include <emmintrin.h>
#include <type_traits>
#endif

namespace lumstylemodel::detail {

// InterpolateChannels(pair[0], pair[1], fraction) for a fraction in [0, 1],
// faster. Each channel value then lies between the two ends' channels, so the
// limits to [0, 255] change nothing and are left out. For every float v in
// [0, 255], ColorObject's float constructor turns v / 255 into v rounded half
// up (the division and its scaling back move v by less than 3.1e-5, and an
// exhaustive check over all floats in the range finds no tie they tip over),
// so the channels are rounded here directly.
inline ColorObject InterpolateChannelsFast(ColorObject const *pair, float fraction) {
#if defined(__SSE2__)
    static_assert(sizeof(ColorObject) == 4 && std::is_trivially_copyable_v<ColorObject>);
    __m128i const zero = _mm_setzero_si128();
    __m128i const words = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<__m128i const *>(pair)), zero);
    __m128i const from = _mm_unpacklo_epi16(words, zero);
    __m128i const to = _mm_unpackhi_epi16(words, zero);
    __m128 const value =
        _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(to, from)), _mm_set1_ps(fraction)), _mm_cvtepi32_ps(from));
    // Half up: for every float v in [0, 255], trunc(v + 0.49999997f) with the
    // sum rounded to float is v rounded half up. The constant is just below
    // one half, so a sum reaches the next whole number only from a tie or
    // above; plain "+ 0.5" would round 0.49999997 up to 1.
    __m128i const rounded = _mm_cvttps_epi32(_mm_add_ps(value, _mm_set1_ps(0.49999997f)));
    // Every lane is in 0..255, so the saturating packs keep it; alpha is opaque.
    __m128i const bytes = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), rounded);
    return std::bit_cast<ColorObject>((_mm_cvtsi128_si32(bytes) & 0x00FFFFFF) | static_cast<int>(0xFF000000u));
#else
    return InterpolateChannels(pair[0], pair[1], fraction);
#endif
}

} // namespace lumstylemodel::detail
