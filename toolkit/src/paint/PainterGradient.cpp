// Painter::drawGradient: a factor t from 0 to 1 per pixel (per row for vertical
// gradients, which are then plain row fills), and a colour per t from the stops.

#include "paint/Painter.h"

#include "paint/PainterScale.h"
#include "paint/PixelRows.h"

#include <algorithm>
#include <cmath>

namespace Tavo {

namespace {

unsigned channel(unsigned colour, int shift) { return (colour >> shift) & 0xFFu; }

// Mixes two colours by u in single precision, truncating each channel; opaque.
std::uint32_t mix(unsigned a, unsigned b, float u)
{
    std::uint32_t result = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        float const value = static_cast<float>(channel(a, shift)) * (1.0f - u) + static_cast<float>(channel(b, shift)) * u;
        result |= (static_cast<std::uint32_t>(value) & 0xFFu) << shift;
    }
    return result;
}

// The ramp's colour at t: the first stop's colour up to its position, the last's from
// its position on, and a linear mix between the two neighbouring stops in between.
// With two stops at 0 and 1 this is exactly first * (1 - t) + last * t.
std::uint32_t colourAt(std::vector<GradientStop> const& stops, float t)
{
    GradientStop const& first = stops.front();
    GradientStop const& last = stops.back();
    if (stops.size() == 1 || t <= first.position)
        return mix(first.colour, first.colour, 0.0f);
    if (t >= last.position)
        return mix(last.colour, last.colour, 0.0f);
    std::size_t k = 0;
    while (k + 2 < stops.size() && t >= stops[k + 1].position)
        ++k;
    GradientStop const& from = stops[k];
    GradientStop const& to = stops[k + 1];
    float const span = to.position - from.position;
    float const u = span > 0.0f ? (t - from.position) / span : 1.0f;
    return mix(from.colour, to.colour, u);
}

} // namespace

void Painter::drawGradient(int x, int y, Gradient const& gradient, int w, int h)
{
    if (!m_buffer || w <= 0 || h <= 0 || gradient.stops.empty())
        return;
    paint::ScaledRect const rect = paint::shiftRect(paint::scaleRect(m_scale, x, y, w, h), m_originX, m_originY);
    paint::ClippedRect const clip = paint::clipToBuffer(*m_buffer, rect.x0, rect.y0, rect.x1, rect.y1);
    if (clip.empty())
        return;

    if (gradient.type == GT_VERTICAL) {
        std::int64_t const startY = paint::scaleCoord(m_scale, gradient.startY) - m_originY;
        std::int64_t const endY = paint::scaleCoord(m_scale, gradient.endY) - m_originY;
        for (int py = clip.top; py < clip.bottom; ++py) {
            float t = 1.0f;
            if (py <= startY)
                t = 0.0f;
            else if (py < endY)
                t = static_cast<float>(py - startY) / static_cast<float>(endY - startY);
            paint::fillRow(m_buffer->row(py) + clip.left, clip.width(), colourAt(gradient.stops, t));
        }
        return;
    }

    if (gradient.type != GT_RADIAL) {
        std::uint32_t const colour = colourAt(gradient.stops, 1.0f);
        for (int py = clip.top; py < clip.bottom; ++py)
            paint::fillRow(m_buffer->row(py) + clip.left, clip.width(), colour);
        return;
    }

    // Radial: t = 1 - distance / radius, clamped; the centre is relative to the
    // rectangle. A radius of 0 gives t = 0 everywhere and a negative one t = 1.
    std::int64_t const centerX = paint::scaleCoord(m_scale, gradient.centerX);
    std::int64_t const centerY = paint::scaleCoord(m_scale, gradient.startY);
    std::int64_t const radius = paint::scaleCoord(m_scale, gradient.radius);
    if (radius <= 0) {
        std::uint32_t const colour = colourAt(gradient.stops, radius == 0 ? 0.0f : 1.0f);
        for (int py = clip.top; py < clip.bottom; ++py)
            paint::fillRow(m_buffer->row(py) + clip.left, clip.width(), colour);
        return;
    }
    float const radiusF = static_cast<float>(radius);
    for (int py = clip.top; py < clip.bottom; ++py) {
        float const dy = static_cast<float>(centerY - (py - rect.y0));
        std::uint32_t* row = m_buffer->row(py);
        for (int px = clip.left; px < clip.right; ++px) {
            float const dx = static_cast<float>(centerX - (px - rect.x0));
            float const o = std::clamp(std::sqrt(dx * dx + dy * dy) / radiusF, 0.0f, 1.0f);
            row[px] = colourAt(gradient.stops, 1.0f - o);
        }
    }
}

} // namespace Tavo
