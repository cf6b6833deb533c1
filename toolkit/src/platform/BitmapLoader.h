#pragma once
// Platform seam: picture files that are not PNG, read as Windows bitmap files.
// Windows loads them with the system's own bitmap loading; every other build decodes
// them with the toolkit's decoder (paint/BitmapFile.h).

#include "paint/BitmapFile.h"

#include <cstdint>
#include <vector>

namespace Tavo::platform {

// Reads the bitmap file `fileName` into width x height words 0xAARRGGBB, rows from the
// top; the size comes from the bitmap. A bitmap without alpha is opaque. On any
// result but Decoded the outputs are empty and 0: Refused when the file cannot be
// opened or read, TooLarge when its size is over the pixel budget (checked from its
// header before the picture is made, on every build).
[[nodiscard]] BitmapResult loadBitmapFile(char const* fileName, std::vector<std::uint32_t>& pixels, int& width,
                                          int& height);

} // namespace Tavo::platform
