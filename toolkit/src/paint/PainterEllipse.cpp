// Painter::drawEllipse. Per pixel the rule is: with u = (c - w/2) * h / s and
// v = (r - h/2) * w / s (integer divisions toward zero; s = 64 for rectangles larger
// than 255 on a side, else 1) and d = u^2 + v^2, a pixel is inside when d is below a
// bound. Instead of testing every pixel, each row's inside columns are solved for
// directly: |u| only grows with the distance m = |c - w/2|, as floor(m * h / s), so
// d < K holds exactly for m up to a bound computed with one integer square root.

#include "paint/Painter.h"

#include "paint/Colour.h"
#include "paint/PainterScale.h"
#include "paint/PixelRows.h"

#include <algorithm>
#include <cmath>

namespace Tavo {

namespace {

// 64-bit arithmetic keeps every square and the rim factor (d - outer) * 255 exact up
// to this size; larger rectangles would overflow even 64 bits and are not drawn.
constexpr std::int64_t maxEllipseSide = 65536;

std::int64_t integerSqrt(std::int64_t n)
{
    std::int64_t root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
    while (root > 0 && root * root > n)
        --root;
    while ((root + 1) * (root + 1) <= n)
        ++root;
    return root;
}

// The largest distance m from the centre column with floor(m * h / s)^2 < bound, or -1
// if no column qualifies. With q the largest integer whose square is below the bound,
// floor(m * h / s) <= q exactly when m * h <= (q + 1) * s - 1.
std::int64_t halfSpan(std::int64_t bound, std::int64_t h, std::int64_t s)
{
    if (bound <= 0)
        return -1;
    std::int64_t const q = integerSqrt(bound - 1);
    return ((q + 1) * s - 1) / h;
}

} // namespace

void Painter::drawEllipse(int x, int y, int w, int h)
{
    unsigned const alpha = alphaOf(m_brush);
    if (!m_buffer || alpha == 0 || w <= 0 || h <= 0)
        return;
    paint::ScaledRect const rect = paint::shiftRect(paint::scaleRect(m_scale, x, y, w, h), m_originX, m_originY);
    std::int64_t const width = rect.x1 - rect.x0;
    std::int64_t const height = rect.y1 - rect.y0;
    if (width <= 0 || height <= 0 || width > maxEllipseSide || height > maxEllipseSide)
        return;
    paint::ClippedRect const clip = paint::clipToBuffer(*m_buffer, rect.x0, rect.y0, rect.x1, rect.y1);
    if (clip.empty())
        return;

    std::int64_t const s = (width > 255 || height > 255) ? 64 : 1;
    std::int64_t const halfWidth = width / 2;
    std::int64_t const halfHeight = height / 2;
    std::int64_t const outerRoot = width * height / (2 * s);
    std::int64_t const innerRoot = (height - 1) * (width - 1) / (2 * s);
    std::int64_t const outer = outerRoot * outerRoot;
    std::int64_t const inner = innerRoot * innerRoot;
    // Inside the clip, in rectangle columns [firstColumn, lastColumn].
    std::int64_t const firstColumn = clip.left - rect.x0;
    std::int64_t const lastColumn = clip.right - 1 - rect.x0;

    for (int targetRow = clip.top; targetRow < clip.bottom; ++targetRow) {
        std::int64_t const r = targetRow - rect.y0;
        std::int64_t const v = (r - halfHeight) * width / s;
        std::int64_t const vSquared = v * v;
        std::int64_t const outerSpan = halfSpan(outer - vSquared, height, s);
        if (outerSpan < 0)
            continue;
        std::int64_t const from = std::max(halfWidth - outerSpan, firstColumn);
        std::int64_t const to = std::min(halfWidth + outerSpan, lastColumn); // included
        if (from > to)
            continue;
        std::uint32_t* row = m_buffer->row(targetRow) + rect.x0;

        if (alpha < 255) {
            // Translucent: blended without smoothing; the pixels keep the brush's alpha.
            paint::blendRowSolid(row + from, static_cast<int>(to - from + 1), m_brush, alpha, alpha);
            continue;
        }

        // Opaque: the inner span is stored, the columns between it and the outer span
        // are the rim, faded by how far d lies between the two bounds.
        std::int64_t const innerSpan = halfSpan(inner - vSquared, height, s);
        std::int64_t innerFrom = halfWidth - innerSpan;
        std::int64_t innerTo = halfWidth + innerSpan;
        if (innerSpan < 0) {
            innerFrom = halfWidth + 1;
            innerTo = halfWidth;
        }
        auto rim = [&](std::int64_t c0, std::int64_t c1) {
            for (std::int64_t c = c0; c <= c1; ++c) {
                std::int64_t const u = (c - halfWidth) * height / s;
                std::int64_t const d = u * u + vSquared;
                unsigned const fade = static_cast<unsigned>((d - outer) * 255 / (inner - outer)) & 0xFFu;
                row[c] = blendPixel(m_brush, row[c], fade);
            }
        };
        rim(from, std::min(innerFrom - 1, to));
        std::int64_t const solidFrom = std::max(innerFrom, from);
        std::int64_t const solidTo = std::min(innerTo, to);
        if (solidFrom <= solidTo)
            paint::fillRow(row + solidFrom, static_cast<int>(solidTo - solidFrom + 1), m_brush);
        rim(std::max(innerTo + 1, from), to);
    }
}

} // namespace Tavo
