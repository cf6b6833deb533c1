/*
 * Turns a rectangle into ranges that lie inside a buffer, then fills or blends 32-bit pixels one
 * row at a time. Callers clip first, because the row functions take a bare pointer and a count and
 * check no bounds. The build picks either the SSE2 versions or the plain loops at the end, and a
 * processor check at run time can bring in AVX2 helpers. A blend helper returns how many pixels it
 * finished and narrower loops continue from that index. The widths must agree on the arithmetic,
 * or a pixel's colour would depend on its position in the row.
 */
#include "paint/PixelRows.h"

#include "paint/Colour.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
// 64-bit MSVC targets have SSE2 without defining __SSE2__, hence the second test.
#define TAVO_PIXEL_ROWS_SSE2 1
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
// Limited to GCC and Clang because the target attribute and __builtin_cpu_supports are their
// extensions. Nested in the SSE2 case because the blends finish their tails with the SSE2 loops.
#define TAVO_PIXEL_ROWS_AVX2 1
#endif
#endif

namespace Tavo::paint {

// Clamps each edge on its own, so a rectangle wholly outside collapses to an empty range instead
// of needing a separate test. With a width of 100, x from -10 to 5 gives [0, 5), and x from 120 to
// 150 gives [100, 100). The buffer's width and height must not be negative, since std::clamp needs
// its bounds in order. The narrowing casts lose nothing because clamping comes first.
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

#if TAVO_PIXEL_ROWS_SSE2

#if TAVO_PIXEL_ROWS_AVX2
// Wider forms of the loops below for processors that have AVX2, chosen once at run
// time. The 256-bit unpack, shuffle and pack instructions work on each 128-bit half
// separately, so the same steps give the same pixels in the same order.

__attribute__((target("avx2"))) void fillRowAvx2(std::uint32_t* row, int count, std::uint32_t colour)
{
    __m256i const value = _mm256_set1_epi32(static_cast<int>(colour));
    int i = 0;
    // Four stores per step, then single ones, then single pixels: a count of 45 is written as 32 +
    // 8 + 5. The stores are the unaligned kind because a clipped row can start at any pixel.
    for (; i + 32 <= count; i += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), value);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 8), value);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 16), value);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 24), value);
    }
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), value);
    for (; i < count; ++i)
        row[i] = colour;
}

// Blends whole groups of eight and returns the number of pixels done, a multiple of 8; the caller
// must finish the up to seven that remain.
__attribute__((target("avx2"))) int blendRowSolidAvx2(
    std::uint32_t* row, int count, std::uint32_t colour, unsigned alpha, unsigned resultAlpha)
{
    __m256i const zero = _mm256_setzero_si256();
    __m256i const colour16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
    // The colour's share is the same for the whole row, so it is multiplied once here. Products
    // above 32767 are still right: the low 16 bits do not depend on sign, and the later shift is a
    // logical one.
    __m256i const weighted = _mm256_mullo_epi16(colour16, _mm256_set1_epi16(static_cast<short>(alpha)));
    __m256i const inverse = _mm256_set1_epi16(static_cast<short>(255 - alpha));
    __m256i const alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    __m256i const alphaValue = _mm256_set1_epi32(static_cast<int>(resultAlpha << 24));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i const pixels = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(row + i));
        __m256i low = _mm256_unpacklo_epi8(pixels, zero);
        __m256i high = _mm256_unpackhi_epi8(pixels, zero);
        // Per channel this is (pixel * (255 - alpha) + colour * alpha) >> 8. For pixel 100, colour
        // 200 and alpha 128: 12700 + 25600 = 38300, which gives 149.
        low = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(low, inverse), weighted), 8);
        high = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(high, inverse), weighted), 8);
        // After the shift no lane exceeds 254, so the saturating pack never clamps. The blended
        // alpha byte is meaningless here and is cleared to make room for resultAlpha.
        __m256i const mixed = _mm256_andnot_si256(alphaMask, _mm256_packus_epi16(low, high));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), _mm256_or_si256(mixed, alphaValue));
    }
    return i;
}

// Same contract as blendRowSolidAvx2, but with a weight per pixel taken from the source's own
// alpha byte. Returns the number of pixels done, a multiple of 8.
__attribute__((target("avx2"))) int blendRowSourceAvx2(std::uint32_t* row, std::uint32_t const* source, int count)
{
    __m256i const zero = _mm256_setzero_si256();
    __m256i const full = _mm256_set1_epi16(255);
    __m256i const alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i const src = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(source + i));
        // Compares whole 32-bit pixels, so the mask is all ones or all zeros across a pixel and
        // the final select never mixes bytes of the old and new values.
        __m256i const transparent = _mm256_cmpeq_epi32(_mm256_and_si256(src, alphaMask), zero);
        __m256i const pixels = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(row + i));
        __m256i const srcLow = _mm256_unpacklo_epi8(src, zero);
        __m256i const srcHigh = _mm256_unpackhi_epi8(src, zero);
        __m256i const alphaLow = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(srcLow, 0xFF), 0xFF);
        __m256i const alphaHigh = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(srcHigh, 0xFF), 0xFF);
        __m256i low = _mm256_unpacklo_epi8(pixels, zero);
        __m256i high = _mm256_unpackhi_epi8(pixels, zero);
        // With source 240, alpha 64 and pixel 80, a channel sums to 15360 + 15280 = 30640, and the
        // shift below makes it 119.
        low = _mm256_add_epi16(
            _mm256_mullo_epi16(srcLow, alphaLow), _mm256_mullo_epi16(low, _mm256_sub_epi16(full, alphaLow)));
        high = _mm256_add_epi16(
            _mm256_mullo_epi16(srcHigh, alphaHigh), _mm256_mullo_epi16(high, _mm256_sub_epi16(full, alphaHigh)));
        __m256i const mixed = _mm256_or_si256(
            _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8)), alphaMask);
        // Transparent sources need this select: the formula at alpha 0 would still darken the
        // pixel, 200 * 255 >> 8 being 199, and would force its alpha to 255.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), _mm256_blendv_epi8(mixed, pixels, transparent));
    }
    return i;
}

// Set during this file's dynamic initialisation. A call from another file's static initialiser may
// still read it as false, which merely selects the SSE2 loops.
bool const s_haveAvx2 = __builtin_cpu_supports("avx2");
#endif

void fillRow(std::uint32_t* row, int count, std::uint32_t colour)
{
#if TAVO_PIXEL_ROWS_AVX2
    // Unlike the blend helpers, the AVX2 fill also writes the tail, so nothing is left to do here.
    if (s_haveAvx2) {
        fillRowAvx2(row, count, colour);
        return;
    }
#endif
    __m128i const value = _mm_set1_epi32(static_cast<int>(colour));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), value);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 4), value);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 8), value);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 12), value);
    }
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), value);
    for (; i < count; ++i)
        row[i] = colour;
}

// The blends work on 16-bit lanes: every product and sum is at most 255 * 255, so the
// lanes never overflow and the >> 8 of each lane is the exact scalar result.

void blendRowSolid(std::uint32_t* row, int count, std::uint32_t colour, unsigned alpha, unsigned resultAlpha)
{
    __m128i const zero = _mm_setzero_si128();
    // Unpacking the low half yields two widened copies of the colour, which therefore fit both the
    // low and the high pixel pairs below.
    __m128i const colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    __m128i const weighted = _mm_mullo_epi16(colour16, _mm_set1_epi16(static_cast<short>(alpha)));
    __m128i const inverse = _mm_set1_epi16(static_cast<short>(255 - alpha));
    __m128i const alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i const alphaValue = _mm_set1_epi32(static_cast<int>(resultAlpha << 24));

    int i = 0;
#if TAVO_PIXEL_ROWS_AVX2
    if (s_haveAvx2)
        i = blendRowSolidAvx2(row, count, colour, alpha, resultAlpha);
#endif
    // Continues where the AVX2 helper stopped, or from 0 without it. A count of 15 becomes 8
    // pixels there, 4 here and 3 in the scalar loop.
    for (; i + 4 <= count; i += 4) {
        __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(row + i));
        __m128i low = _mm_unpacklo_epi8(pixels, zero);
        __m128i high = _mm_unpackhi_epi8(pixels, zero);
        low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(low, inverse), weighted), 8);
        high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(high, inverse), weighted), 8);
        __m128i const mixed = _mm_andnot_si128(alphaMask, _mm_packus_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_or_si128(mixed, alphaValue));
    }
    // The tail goes through blendPixel, so a change to its rounding must be repeated in the vector
    // loops. Its alpha byte is masked off and replaced, as above.
    for (; i < count; ++i)
        row[i] = (blendPixel(colour, row[i], alpha) & 0xFFFFFFu) | (resultAlpha << 24);
}

void blendRowSource(std::uint32_t* row, std::uint32_t const* source, int count)
{
    __m128i const zero = _mm_setzero_si128();
    __m128i const full = _mm_set1_epi16(255);
    __m128i const alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));

    int i = 0;
#if TAVO_PIXEL_ROWS_AVX2
    if (s_haveAvx2)
        i = blendRowSourceAvx2(row, source, count);
#endif
    for (; i + 4 <= count; i += 4) {
        __m128i const src = _mm_loadu_si128(reinterpret_cast<__m128i const*>(source + i));
        __m128i const srcAlpha = _mm_and_si128(src, alphaMask);
        __m128i const transparent = _mm_cmpeq_epi32(srcAlpha, zero);
        // All 16 mask bytes set means four transparent sources, so the target is neither read nor
        // written.
        if (_mm_movemask_epi8(transparent) == 0xFFFF)
            continue;
        __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(row + i));

        // Lanes b g r a of two pixels per register; each pixel's alpha is copied into
        // its four lanes.
        __m128i const srcLow = _mm_unpacklo_epi8(src, zero);
        __m128i const srcHigh = _mm_unpackhi_epi8(src, zero);
        // The selector 0xFF picks lane 3, the alpha, for all four lanes of a pixel; one shuffle
        // handles the low pixel and the other the high one.
        __m128i const alphaLow = _mm_shufflehi_epi16(_mm_shufflelo_epi16(srcLow, 0xFF), 0xFF);
        __m128i const alphaHigh = _mm_shufflehi_epi16(_mm_shufflelo_epi16(srcHigh, 0xFF), 0xFF);
        __m128i low = _mm_unpacklo_epi8(pixels, zero);
        __m128i high = _mm_unpackhi_epi8(pixels, zero);
        low = _mm_add_epi16(_mm_mullo_epi16(srcLow, alphaLow), _mm_mullo_epi16(low, _mm_sub_epi16(full, alphaLow)));
        high = _mm_add_epi16(
            _mm_mullo_epi16(srcHigh, alphaHigh), _mm_mullo_epi16(high, _mm_sub_epi16(full, alphaHigh)));
        __m128i const mixed = _mm_or_si128(
            _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8)), alphaMask);

        // SSE2 has no byte blend instruction, so the choice between old and mixed pixels is made
        // with and, andnot and or.
        __m128i const result = _mm_or_si128(_mm_and_si128(transparent, pixels), _mm_andnot_si128(transparent, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), result);
    }
    for (; i < count; ++i) {
        unsigned const alpha = alphaOf(source[i]);
        // Matches the vector loops' mask: a transparent source must leave the pixel untouched,
        // alpha byte included.
        if (alpha != 0)
            row[i] = blendPixel(source[i], row[i], alpha);
    }
}

#else

// Plain versions for targets without SSE2, with the same contracts; a count of zero or less writes
// nothing.
void fillRow(std::uint32_t* row, int count, std::uint32_t colour)
{
    std::fill_n(row, count, colour);
}

void blendRowSolid(std::uint32_t* row, int count, std::uint32_t colour, unsigned alpha, unsigned resultAlpha)
{
    for (int i = 0; i < count; ++i)
        row[i] = (blendPixel(colour, row[i], alpha) & 0xFFFFFFu) | (resultAlpha << 24);
}

// Tests alpha for each pixel, since blendPixel must not run on a source that is to leave its
// target unchanged.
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
