#pragma once
// decodePng: a PNG file in memory to pixels, in one call (PNG: ISO/IEC 15948; zlib
// and deflate: RFC 1950 and 1951).
//
//     std::vector<unsigned char> rgba;
//     std::uint32_t width, height;
//     if (decodePng(rgba, width, height, file.data(), file.size(), true) == 0)
//         ... width * height pixels of red, green, blue, alpha ...
//
// Supported: every colour type and bit depth of the format, Adam7 interlacing, PLTE and
// tRNS (palette alpha, grey and RGB colour keys). Ancillary chunks are skipped; gamma,
// colour spaces and the like are not applied. CRCs and the Adler-32 trailer are not
// examined. Safe on any input: nothing outside `data`, the output or the decoder's
// tables is read or written.

#include "paint/PngError.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavo {

// Decodes the `size` bytes at `data`. Returns 0 or the code of the first problem
// (paint/PngError.h); on failure `out` is empty.
//
// `width` and `height` receive the IHDR values, or 0 when decoding stopped before IHDR
// was read or when either does not fit an int (then the code is ImageTooLarge). With `convertToRgba` `out` receives width x height pixels, rows from the top,
// 4 bytes each: red, green, blue, alpha (16-bit samples keep their high byte, 1, 2 and
// 4-bit grey is scaled to 0-255, a tRNS colour key gives alpha 0 where it matches at the
// image's own depth). Without it, or for an image that is already 8-bit RGBA, `out`
// receives the samples in the file's own layout (big-endian 16-bit samples, palette
// indices, packed sub-byte samples), unfiltered and de-interlaced, rows packed back to
// back without padding: (width x height x bits per pixel + 7) / 8 bytes.
//
// Memory: a non-interlaced image converted to RGBA or kept in whole bytes per row is
// decoded in one buffer of the larger of the output and the scanlines, plus a few
// hundred bytes; interlaced images and rows of sub-byte samples kept as they are need
// the scanlines and the output side by side. A file whose image data is split over
// several IDAT chunks adds a copy of that data. An image whose buffer would exceed the budget
// (setPngMemoryBudget) is refused with OutOfMemory before anything is allocated.
[[nodiscard]] int decodePng(std::vector<unsigned char>& out, std::uint32_t& width, std::uint32_t& height,
                            unsigned char const* data, std::size_t size, bool convertToRgba = true);

// The most bytes one decodePng may set aside for the decoded image: the larger of its
// output and its scanlines, interlaced images counting both. No budget by default (the
// largest size_t); maxPngPixels still bounds every image. Applies to every later call,
// on any thread.
void setPngMemoryBudget(std::size_t bytes);
std::size_t pngMemoryBudget();

} // namespace Tavo
