#pragma once

namespace Tavo {

// A rectangle of pixels: columns x to x + width - 1, rows y to y + height - 1.
struct Rectangle
{
    int x;
    int y;
    int width;
    int height;

    friend bool operator==(Rectangle const& a, Rectangle const& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(Rectangle const& a, Rectangle const& b) { return !(a == b); }
};

} // namespace Tavo
