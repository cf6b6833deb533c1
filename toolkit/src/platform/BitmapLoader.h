#pragma once
// Platform seam: picture files that are not PNG, read as Windows bitmap files.
// Windows loads them with the system's own bitmap loading; every other build decodes
// them with the toolkit's decoder (paint/BitmapFile.h).

#include <cstdint>
#include <vector>

namespace Tavo::platform {

// Reads the bitmap file `fileName` into width x height words 0xAARRGGBB, rows from the
// top; the size comes from the bitmap. A bitmap without alpha is opaque. Returns
// false, with the outputs empty and 0, when the file cannot be opened or read.
[[nodiscard]] bool loadBitmapFile(char const* fileName, std::vector<std::uint32_t>& pixels, int& width, int& height);

} // namespace Tavo::platform
