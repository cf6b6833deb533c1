#pragma once
// Colour words 0xAARRGGBB and the painter's blend.

#include <cstdint>

namespace Tavo {

constexpr unsigned alphaOf(unsigned colour) { return colour >> 24; }

// Mixes `colour` over `pixel` with weight `alpha` (0 to 255): each of red, green and
// blue becomes (colour * alpha + pixel * (255 - alpha)) >> 8, and alpha becomes 0xFF.
// The divisor is 256, so alpha 255 gives colour * 255 / 256 (255 becomes 254); the
// toolkit's look depends on exactly these values.
//
// Red and blue travel together in one word (each sum stays below 65536, so the two
// 16-bit halves never carry into each other); green is done alone.
constexpr std::uint32_t blendPixel(std::uint32_t colour, std::uint32_t pixel, unsigned alpha)
{
    unsigned const inverse = 255 - alpha;
    std::uint32_t const redBlue = (((colour & 0xFF00FFu) * alpha + (pixel & 0xFF00FFu) * inverse) >> 8) & 0xFF00FFu;
    std::uint32_t const green = (((colour & 0xFF00u) * alpha + (pixel & 0xFF00u) * inverse) >> 8) & 0xFF00u;
    return 0xFF000000u | redBlue | green;
}

} // namespace Tavo
