#pragma once
// Internal: from the caller's logical units to target pixels. Edges are scaled rather
// than sizes (floor of coordinate * scale), so rectangles that touch at one scale still
// touch at any other. At scale 1 every value passes through unchanged.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tavo::paint {

inline std::int64_t scaleCoord(float scale, std::int64_t value)
{
    if (scale == 1.0f)
        return value;
    // Clamped far beyond any buffer, so later 64-bit arithmetic cannot overflow.
    double const scaled = std::floor(static_cast<double>(value) * static_cast<double>(scale));
    return static_cast<std::int64_t>(std::clamp(scaled, -1e15, 1e15));
}

struct ScaledRect
{
    std::int64_t x0, y0, x1, y1; // target pixels, x1 and y1 excluded
};

inline ScaledRect scaleRect(float scale, int x, int y, int w, int h)
{
    return ScaledRect{scaleCoord(scale, x), scaleCoord(scale, y), scaleCoord(scale, std::int64_t(x) + w),
        scaleCoord(scale, std::int64_t(y) + h)};
}

// The rectangle moved by (-dx, -dy): from a view's own pixels to those of its buffer.
inline ScaledRect shiftRect(ScaledRect rect, std::int64_t dx, std::int64_t dy)
{
    return ScaledRect{rect.x0 - dx, rect.y0 - dy, rect.x1 - dx, rect.y1 - dy};
}

} // namespace Tavo::paint
