#pragma once
// Gradient fills for Painter::drawGradient.

#include <vector>

namespace Tavo {

// The kind of ramp. Any value other than these two (1 included) fills with the last
// stop's colour.
enum GradientType : int {
    GT_RADIAL = 0,
    GT_VERTICAL = 2,
};

struct GradientStop
{
    unsigned colour; // 0xAARRGGBB; the alpha byte is not used, gradient pixels are opaque
    float position;  // 0.0 at the start of the ramp, 1.0 at its end
};

struct Gradient
{
    GradientType type;
    std::vector<GradientStop> stops; // in increasing position; between neighbours the ramp is linear
    int originX;                     // not read by drawing; set it to 0
    int centerX;                     // radial: x of the centre, relative to the drawn rectangle
    int startY;                      // vertical: first row of the ramp, in target coordinates;
                                     // radial: y of the centre, relative to the drawn rectangle
    int radius;                      // radial: distance from the centre at which the ramp ends
    int endY;                        // vertical: last row of the ramp, in target coordinates
};

} // namespace Tavo
