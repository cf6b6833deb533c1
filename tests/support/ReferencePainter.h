/*
 * Paints each shape by visiting all its pixels and clipping them one at a time, which gives
 * results a faster painter can be compared with. The shapes compute 64-bit coordinates and write
 * through setPixel, or through pixelAt when the old pixel is needed for blending. Rounding,
 * truncation and the order of the float additions decide exact pixel values, so even a
 * harmless-looking rearrangement can change what the comparisons expect. Gradients get a position
 * t for each pixel and turn it into a colour with rampColour.
 */
#pragma once
// The painter's rules written the plain way: every pixel of the shape visited, each
// with its own bounds test, all arithmetic as literal as possible. Tests compare the
// fast painter against these; the benchmarks use them as the naive peer. Scale 1 only.

#include <Tavo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tavo_test::reference {

using Tavo::TargetBuffer;

inline void setPixel(TargetBuffer const& buffer, std::int64_t x, std::int64_t y, std::uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < buffer.width && y < buffer.height)
        buffer.at(static_cast<int>(x), static_cast<int>(y)) = colour;
}

inline std::uint32_t* pixelAt(TargetBuffer const& buffer, std::int64_t x, std::int64_t y)
{
    if (x >= 0 && y >= 0 && x < buffer.width && y < buffer.height)
        return &buffer.at(static_cast<int>(x), static_cast<int>(y));
    return nullptr;
}

// The shift divides by 256, not 255, so full alpha still loses a little: 255 over anything with a
// = 255 gives 255 * 255 >> 8 = 254. The result's alpha byte is 0xFF whatever the inputs hold.
inline std::uint32_t blend(std::uint32_t colour, std::uint32_t pixel, unsigned a)
{
    std::uint32_t result = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned const c = (colour >> shift) & 0xFF;
        unsigned const p = (pixel >> shift) & 0xFF;
        result |= ((c * a + p * (255 - a)) >> 8) << shift;
    }
    return result;
}

inline void rectangle(TargetBuffer const& buffer, std::uint32_t brush, int x, int y, int w, int h, bool blended)
{
    // A zero or negative width or height runs no iterations. Unblended, the brush is stored whole,
    // its alpha byte included.
    for (std::int64_t j = 0; j < h; ++j)
        for (std::int64_t i = 0; i < w; ++i)
            if (std::uint32_t* p = pixelAt(buffer, x + i, y + j))
                *p = blended ? blend(brush, *p, brush >> 24) : brush;
}

inline void line(TargetBuffer const& buffer, std::uint32_t pen, int x1, int y1, int x2, int y2)
{
    std::int64_t const dx = std::int64_t(x2) - x1;
    std::int64_t const dy = std::int64_t(y2) - y1;
    // Without this case a single point would divide 0 by 0 below and, with n = 0, draw nothing.
    if (dx == 0 && dy == 0) {
        setPixel(buffer, x1, y1, pen);
        return;
    }
    std::int64_t n;
    float stepX, stepY;
    // The longer axis advances one pixel per step and the other by the slope; a tie goes to y.
    // From (0, 0) to (4, 2), n = 4 and stepY = 0.5.
    if (dx * dx > dy * dy) {
        n = dx;
        stepX = 1.0f;
        stepY = static_cast<float>(dy) / static_cast<float>(dx);
    } else {
        n = dy;
        stepY = 1.0f;
        stepX = static_cast<float>(dx) / static_cast<float>(dy);
    }
    // The slope was computed for a step of +1, so a line running backwards flips both steps. From
    // (4, 2) to (0, 0), the steps 1 and 0.5 become -1 and -0.5.
    if (n < 0) {
        n = -n;
        stepX = -stepX;
        stepY = -stepY;
    }
    float sumX = 0.0f, sumY = 0.0f;
    // The end point is not drawn: (0, 0) to (4, 2) paints x = 0 to 3 on rows 0, 0, 1, 1. The cast
    // truncates towards zero, so a position of -0.5 lands on pixel 0.
    for (std::int64_t i = 0; i < n; ++i) {
        setPixel(buffer, static_cast<std::int64_t>(x1 + sumX), static_cast<std::int64_t>(y1 + sumY), pen);
        sumX += stepX;
        sumY += stepY;
    }
}

inline void focusRectangle(TargetBuffer const& buffer, std::uint32_t pen, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    for (std::int64_t j = 0; j < h; ++j)
        for (std::int64_t k = 0; k < w; ++k) {
            // The dots are counted from the rectangle's own corner, so the pattern moves with it.
            // A 3 x 3 rectangle gets just its four corners.
            bool const border = k == 0 || k == w - 1 || j == 0 || j == h - 1;
            if (border && (k + j) % 2 == 0)
                setPixel(buffer, x + k, y + j, pen);
        }
}

inline void ellipse(TargetBuffer const& buffer, std::uint32_t brush, int x, int y, int w, int h)
{
    unsigned const a = brush >> 24;
    if (a == 0 || w <= 0 || h <= 0)
        return;
    std::int64_t const hw = w / 2, hh = h / 2;
    // The same divisor applies to both limits and to u and v, so they stay comparable; with 64 the
    // squares are smaller but the integer divisions round more coarsely.
    std::int64_t const s = (w > 255 || h > 255) ? 64 : 1;
    // The ellipse equation is multiplied out to avoid fractions: a pixel is inside when d < outer.
    // For 4 x 4, outer is 8 * 8 = 64 and inner is 4 * 4 = 16, since 9 / 2 truncates to 4.
    std::int64_t const outer = (std::int64_t(w) * h / (2 * s)) * (std::int64_t(w) * h / (2 * s));
    std::int64_t const inner = (std::int64_t(h - 1) * (w - 1) / (2 * s)) * (std::int64_t(h - 1) * (w - 1) / (2 * s));
    for (std::int64_t r = 0; r < h; ++r)
        for (std::int64_t c = 0; c < w; ++c) {
            std::int64_t const u = (c - hw) * h / s;
            std::int64_t const v = (r - hh) * w / s;
            std::int64_t const d = u * u + v * v;
            std::uint32_t* p = pixelAt(buffer, x + c, y + r);
            if (!p)
                continue;
            // A translucent brush gets no softened edge, and the pixel ends up with the brush's
            // alpha instead of 0xFF.
            if (a < 255) {
                if (d < outer)
                    *p = (blend(brush, *p, a) & 0xFFFFFF) | (a << 24);
            } else if (d < inner) {
                *p = brush;
            } else if (d < outer) {
                *p = blend(brush, *p, static_cast<unsigned>((d - outer) * 255 / (inner - outer)) & 0xFF);
            }
        }
}

// The caller must pass at least one stop. At or before the first stop the first colour is used
// unmixed.
inline std::uint32_t rampColour(Tavo::Gradient const& g, float t)
{
    // Find the neighbouring stops around t, the plain way.
    Tavo::GradientStop from = g.stops.front(), to = g.stops.front();
    float u = 0.0f;
    if (t >= g.stops.back().position) {
        from = to = g.stops.back();
    } else if (t > g.stops.front().position) {
        // Each interval excludes its upper end, so two stops at the same position never match as a
        // pair and cannot cause a division by zero.
        for (std::size_t k = 0; k + 1 < g.stops.size(); ++k)
            if (t >= g.stops[k].position && t < g.stops[k + 1].position) {
                from = g.stops[k];
                to = g.stops[k + 1];
                u = (t - from.position) / (to.position - from.position);
            }
    }
    std::uint32_t result = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        // The cast drops the fraction: halfway from 0 to 255 is 127.5, stored as 127.
        float const value = float((from.colour >> shift) & 0xFF) * (1.0f - u) + float((to.colour >> shift) & 0xFF) * u;
        result |= (static_cast<std::uint32_t>(value) & 0xFF) << shift;
    }
    return result;
}

inline void gradient(TargetBuffer const& buffer, int x, int y, Tavo::Gradient const& g, int w, int h)
{
    if (g.stops.empty())
        return;
    for (std::int64_t j = 0; j < h; ++j)
        for (std::int64_t i = 0; i < w; ++i) {
            std::int64_t const px = x + i, py = y + j;
            float t = 1.0f;
            if (g.type == Tavo::GT_VERTICAL) {
                // These two tests also cover startY equal to endY, so the division below never has
                // a zero divisor.
                if (py <= g.startY)
                    t = 0.0f;
                else if (py >= g.endY)
                    t = 1.0f;
                else
                    t = static_cast<float>(py - g.startY) / static_cast<float>(g.endY - g.startY);
            } else if (g.type == Tavo::GT_RADIAL) {
                if (g.radius == 0) {
                    t = 0.0f;
                } else {
                    // The centre is measured from the rectangle's corner (i and j), while the
                    // vertical case compares target rows. startY holds the centre's row. With
                    // radius 10, a pixel at distance 4 gets t = 0.6; the centre gets 1, and the
                    // rim and beyond get 0.
                    float const dx = static_cast<float>(g.centerX - i);
                    float const dy = static_cast<float>(g.startY - j);
                    float o = std::sqrt(dx * dx + dy * dy) / static_cast<float>(g.radius);
                    o = o < 0.0f ? 0.0f : (o > 1.0f ? 1.0f : o);
                    t = 1.0f - o;
                }
            }
            setPixel(buffer, px, py, rampColour(g, t));
        }
}

inline void pixelBuffer(TargetBuffer const& buffer, int x, int y, std::uint32_t const* data, int w, int h)
{
    for (std::int64_t r = 0; r < h; ++r)
        for (std::int64_t c = 0; c < w; ++c) {
            // The source is read before clipping, so data must hold all w * h pixels, rows packed
            // without padding, even when part falls outside the target.
            std::uint32_t const source = data[r * w + c];
            std::uint32_t* p = pixelAt(buffer, x + c, y + r);
            // Fully transparent pixels must be skipped: blending with alpha 0 would still darken a
            // channel from 255 to 254.
            if (p && (source >> 24) != 0)
                *p = blend(source, *p, source >> 24);
        }
}

} // namespace tavo_test::reference
