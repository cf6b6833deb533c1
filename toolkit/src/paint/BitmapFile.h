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

// Decodes the `size` bytes at `data` into width x height words 0xAARRGGBB, rows from
// the top. Returns false, leaving the outputs empty and 0, for a file it does not
// support or whose header or size is malformed; nothing outside `data` is read.
[[nodiscard]] bool decodeBitmapFile(unsigned char const* data, std::size_t size, std::vector<std::uint32_t>& pixels,
                                    int& width, int& height);

} // namespace Tavo
