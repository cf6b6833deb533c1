#include "paint/PixelRows.h"

#include "paint/Colour.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVO_PIXEL_ROWS_SSE2 1
#endif

namespace Tavo::paint {

ClippedRect clipToBuffer(TargetBuffer const& buffer, std::int64_t x0, std::int64_t y0, std::int64_t x1,
    std::int64_t y1)
{
    ClippedRect clipped;
    clipped.left = static_cast<int>(std::clamp<std::int64_t>(x0, 0, buffer.width));
    clipped.right = static_cast<int>(std::clamp<std::int64_t>(x1, 0, buffer.width));
    clipped.top = static_cast<int>(std::clamp<std::int64_t>(y0, 0, buffer.height));
    clipped.bottom = static_cast<int>(std::clamp<std::int64_t>(y1, 0, buffer.height));
    return clipped;
}

void fillRow(std::uint32_t* row, int count, std::uint32_t colour)
{
    std::fill_n(row, count, colour);
}

#if TAVO_PIXEL_ROWS_SSE2

// The blends work on 16-bit lanes: every product and sum is at most 255 * 255, so the
// lanes never overflow and the >> 8 of each lane is the exact scalar result.

void blendRowSolid(std::uint32_t* row, int count, std::uint32_t colour, unsigned alpha, unsigned resultAlpha)
{
    __m128i const zero = _mm_setzero_si128();
    __m128i const colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    __m128i const weighted = _mm_mullo_epi16(colour16, _mm_set1_epi16(static_cast<short>(alpha)));
    __m128i const inverse = _mm_set1_epi16(static_cast<short>(255 - alpha));
    __m128i const alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i const alphaValue = _mm_set1_epi32(static_cast<int>(resultAlpha << 24));

    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(row + i));
        __m128i low = _mm_unpacklo_epi8(pixels, zero);
        __m128i high = _mm_unpackhi_epi8(pixels, zero);
        low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(low, inverse), weighted), 8);
        high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(high, inverse), weighted), 8);
        __m128i const mixed = _mm_andnot_si128(alphaMask, _mm_packus_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_or_si128(mixed, alphaValue));
    }
    for (; i < count; ++i)
        row[i] = (blendPixel(colour, row[i], alpha) & 0xFFFFFFu) | (resultAlpha << 24);
}

void blendRowSource(std::uint32_t* row, std::uint32_t const* source, int count)
{
    __m128i const zero = _mm_setzero_si128();
    __m128i const full = _mm_set1_epi16(255);
    __m128i const alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));

    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i const src = _mm_loadu_si128(reinterpret_cast<__m128i const*>(source + i));
        __m128i const srcAlpha = _mm_and_si128(src, alphaMask);
        __m128i const transparent = _mm_cmpeq_epi32(srcAlpha, zero);
        if (_mm_movemask_epi8(transparent) == 0xFFFF)
            continue;
        __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(row + i));

        // Lanes b g r a of two pixels per register; each pixel's alpha is copied into
        // its four lanes.
        __m128i const srcLow = _mm_unpacklo_epi8(src, zero);
        __m128i const srcHigh = _mm_unpackhi_epi8(src, zero);
        __m128i const alphaLow = _mm_shufflehi_epi16(_mm_shufflelo_epi16(srcLow, 0xFF), 0xFF);
        __m128i const alphaHigh = _mm_shufflehi_epi16(_mm_shufflelo_epi16(srcHigh, 0xFF), 0xFF);
        __m128i low = _mm_unpacklo_epi8(pixels, zero);
        __m128i high = _mm_unpackhi_epi8(pixels, zero);
        low = _mm_add_epi16(_mm_mullo_epi16(srcLow, alphaLow), _mm_mullo_epi16(low, _mm_sub_epi16(full, alphaLow)));
        high = _mm_add_epi16(
            _mm_mullo_epi16(srcHigh, alphaHigh), _mm_mullo_epi16(high, _mm_sub_epi16(full, alphaHigh)));
        __m128i const mixed = _mm_or_si128(
            _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8)), alphaMask);

        __m128i const result = _mm_or_si128(_mm_and_si128(transparent, pixels), _mm_andnot_si128(transparent, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), result);
    }
    for (; i < count; ++i) {
        unsigned const alpha = alphaOf(source[i]);
        if (alpha != 0)
            row[i] = blendPixel(source[i], row[i], alpha);
    }
}

#else

void blendRowSolid(std::uint32_t* row, int count, std::uint32_t colour, unsigned alpha, unsigned resultAlpha)
{
    for (int i = 0; i < count; ++i)
        row[i] = (blendPixel(colour, row[i], alpha) & 0xFFFFFFu) | (resultAlpha << 24);
}

void blendRowSource(std::uint32_t* row, std::uint32_t const* source, int count)
{
    for (int i = 0; i < count; ++i) {
        unsigned const alpha = alphaOf(source[i]);
        if (alpha != 0)
            row[i] = blendPixel(source[i], row[i], alpha);
    }
}

#endif

} // namespace Tavo::paint
