#pragma once
// Internal: the painter's inner loops over one run of pixels in a row, and the
// clipping every operation does once before it loops. Not part of the public API.

#include "paint/TargetBuffer.h"

#include <cstdint>

namespace Tavo::paint {

// The part of a rectangle that lies inside a buffer, as half-open target ranges
// [left, right) x [top, bottom). Computed in 64 bits, so any int rectangle is safe.
struct ClippedRect
{
    int left;
    int top;
    int right;
    int bottom;

    bool empty() const { return left >= right || top >= bottom; }
    int width() const { return right - left; }
};

// Clips the rectangle with corners (x0, y0) and (x1, y1), x1 and y1 excluded.
ClippedRect clipToBuffer(TargetBuffer const& buffer, std::int64_t x0, std::int64_t y0, std::int64_t x1,
    std::int64_t y1);

// Stores `colour` into `count` pixels.
void fillRow(std::uint32_t* row, int count, std::uint32_t colour);

// Each pixel becomes blendPixel(colour, pixel, alpha), its alpha byte then `resultAlpha`.
void blendRowSolid(std::uint32_t* row, int count, std::uint32_t colour, unsigned alpha, unsigned resultAlpha = 0xFF);

// Each pixel becomes blendPixel(source, pixel, source alpha); sources with alpha 0 leave
// their pixel as it is.
void blendRowSource(std::uint32_t* row, std::uint32_t const* source, int count);

} // namespace Tavo::paint
