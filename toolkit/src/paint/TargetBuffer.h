#pragma once
// The pixels a Painter draws into, and the interface of anything that hands them out.
//
// Colours are 32-bit words 0xAARRGGBB (blue in the low byte). A pixel in memory is one
// such word in the machine's byte order: on little-endian machines the bytes are blue,
// green, red, alpha, the layout of a 32-bit top-down bitmap. Alpha 0xFF is opaque.

#include <cstddef>
#include <cstdint>

namespace Tavo {

static_assert(sizeof(unsigned) == 4, "colour words are 32-bit unsigned integers");

// A description of 32-bit pixels in memory; it does not own them. A widget's buffer is
// a view into its parent's: same stride, `pixels` moved to the widget's corner.
struct TargetBuffer
{
    std::uint32_t* pixels; // pixel (0, 0)
    int stride;            // bytes from the start of one row to the start of the next
    int width;             // pixels per row that may be drawn
    int height;            // rows that may be drawn
    int bitsPerPixel;      // 32 for a window's back buffer, 0 for images; not read by painting
    // A view whose corner is cut off (a widget scrolled partly out of sight): the target
    // pixels of the widget that lie left of and above pixel (0, 0). Painting shifts by
    // them, so the widget draws in its own coordinates and only the visible part lands.
    int originX = 0;
    int originY = 0;

    // Pixel (x, y) is the word at `pixels` + (y * stride) / 4 + x. No bounds test: callers clip.
    std::uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride / 4; }
    std::uint32_t& at(int x, int y) const { return row(y)[x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Anything a Painter can draw into: a widget, an image.
class PaintTargetInterface
{
public:
    virtual ~PaintTargetInterface() = default;

    // The buffer to draw into, or null for a target that has none (nothing is drawn).
    virtual TargetBuffer* targetBuffer() = 0;

    // Target pixels per logical unit: 1 for ordinary targets, 2 for a double-resolution
    // one. The painter multiplies positions, sizes and the font size by it.
    virtual float targetScale() = 0;
};

} // namespace Tavo
