#pragma once

namespace Tavo {

// A rectangle of pixels: columns x to x + width - 1, rows y to y + height - 1.
struct Rectangle
{
    int x;
    int y;
    int width;
    int height;

    friend bool operator==(Rectangle const&, Rectangle const&) = default;
};

} // namespace Tavo
