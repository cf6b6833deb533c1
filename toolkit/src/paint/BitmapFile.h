#pragma once
// decodeBitmapFile: a Windows bitmap file in memory to 32-bit pixels.
//
// Supported: BITMAPFILEHEADER followed by BITMAPINFOHEADER (or a later, longer info
// header, read as one); 1, 4 and 8-bit palettes; 16, 24 and 32-bit BI_RGB; 16 and
// 32-bit BI_BITFIELDS (masks after a 40-byte header or inside a longer one, an alpha
// mask from a header of 56 bytes or more); bottom-up and top-down rows.
// Not supported (refused): run-length and embedded JPEG/PNG compression, the 12-byte
// OS/2 core header.
//
// Bitmaps carry no alpha unless a mask gives one: their pixels are opaque. A 32-bit
// BI_RGB bitmap whose fourth bytes are all 0 (the usual "reserved" byte) is opaque
// too; if any is not 0 they are its alpha. The same holds for an alpha mask. Palette
// indices beyond the palette are black.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavo {

// What reading a bitmap file came to.
enum class BitmapResult
{
    Decoded,
    Refused,  // not a bitmap this reader supports, or a malformed one
    TooLarge, // width x height above the pixel budget (setBitmapPixelBudget)
};

// The most pixels one bitmap may have: 2^26 (8192 x 8192, 256 MiB of pixel words)
// unless setBitmapPixelBudget changed it. A compressed bitmap can declare any size in
// a few bytes, so the size is checked against the budget before anything is
// allocated, on every build.
inline constexpr std::uint64_t c_defaultBitmapPixelBudget = std::uint64_t(1) << 26;

// Applies to every later read, on any thread.
void setBitmapPixelBudget(std::uint64_t pixels);
std::uint64_t bitmapPixelBudget();

// Whether a bitmap of `width` x `height` pixels (a negative height: top-down) fits
// the budget.
bool bitmapWithinBudget(std::int64_t width, std::int64_t height);

// Decodes the `size` bytes at `data` into width x height words 0xAARRGGBB, rows from
// the top. On any result but Decoded the outputs are empty and 0: for a file it does
// not support or whose header or size is malformed, and for one over the pixel
// budget (its size is checked first). Nothing outside `data` is read.
[[nodiscard]] BitmapResult decodeBitmap(unsigned char const* data, std::size_t size, std::vector<std::uint32_t>& pixels,
                                        int& width, int& height);

// decodeBitmap(...) == BitmapResult::Decoded.
[[nodiscard]] bool decodeBitmapFile(unsigned char const* data, std::size_t size, std::vector<std::uint32_t>& pixels,
                                    int& width, int& height);

} // namespace Tavo
