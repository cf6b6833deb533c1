// Painter state, rectangles, lines, focus rectangles and pixel blocks. Ellipses and
// gradients are in their own files; text goes through the platform's rasteriser.
//
// Every operation follows the same shape: scale to target pixels, clip to the buffer
// once, then loop over scan lines by stride with no bounds test inside the loops.

#include "paint/Painter.h"

#include "paint/Colour.h"
#include "paint/PainterScale.h"
#include "paint/PixelRows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tavo {

using paint::ClippedRect;
using paint::clipToBuffer;

Painter::Painter(PaintTargetInterface* target)
{
    if (!target)
        return;
    m_buffer = target->targetBuffer();
    if (m_buffer && (!m_buffer->pixels || m_buffer->width <= 0 || m_buffer->height <= 0))
        m_buffer = nullptr;
    if (m_buffer) {
        m_originX = m_buffer->originX;
        m_originY = m_buffer->originY;
    }
    float const scale = target->targetScale();
    // A scale that is not a positive, finite number would make every size meaningless.
    if (scale > 0.0f && std::isfinite(scale))
        m_scale = scale;
}

Painter::Painter() = default;

void Painter::setFontFamily(char const* family)
{
    if (family)
        m_fontFamily = family;
}

void Painter::drawRectangle(int x, int y, int w, int h, bool blend)
{
    if (!m_buffer || w <= 0 || h <= 0)
        return;
    paint::ScaledRect const rect = paint::shiftRect(paint::scaleRect(m_scale, x, y, w, h), m_originX, m_originY);
    ClippedRect const clip = clipToBuffer(*m_buffer, rect.x0, rect.y0, rect.x1, rect.y1);
    if (clip.empty())
        return;

    // A full-width opaque fill of a contiguous buffer is one run.
    if (!blend && clip.left == 0 && clip.right == m_buffer->width && m_buffer->stride == m_buffer->width * 4) {
        paint::fillRow(m_buffer->row(clip.top), clip.width() * (clip.bottom - clip.top), m_brush);
        return;
    }
    for (int row = clip.top; row < clip.bottom; ++row) {
        std::uint32_t* pixels = m_buffer->row(row) + clip.left;
        if (blend)
            paint::blendRowSolid(pixels, clip.width(), m_brush, alphaOf(m_brush));
        else
            paint::fillRow(pixels, clip.width(), m_brush);
    }
}

// The line is stepped along its longer axis with float accumulators. The accumulated
// minor coordinate has no closed form (each step rounds), so it is walked; but it only
// moves one way, so the steps inside the buffer form one run, found by skipping the
// steps before it and stopping at the first step after it.
void Painter::drawLine(int x1, int y1, int x2, int y2)
{
    if (!m_buffer)
        return;
    // The steps are worked out in the whole target's pixels, where a view cut off at
    // its corner (originX, originY) has its first pixel: the same line lands on the
    // same pixels however much of the target the view shows.
    std::int64_t const sx1 = paint::scaleCoord(m_scale, x1);
    std::int64_t const sy1 = paint::scaleCoord(m_scale, y1);
    std::int64_t const sx2 = paint::scaleCoord(m_scale, x2);
    std::int64_t const sy2 = paint::scaleCoord(m_scale, y2);
    TargetBuffer const& buffer = *m_buffer;

    std::int64_t const dx = sx2 - sx1;
    std::int64_t const dy = sy2 - sy1;
    if (dx == 0 && dy == 0) {
        std::int64_t const px = sx1 - m_originX;
        std::int64_t const py = sy1 - m_originY;
        if (px >= 0 && py >= 0 && px < buffer.width && py < buffer.height)
            buffer.at(static_cast<int>(px), static_cast<int>(py)) = m_pen;
        return;
    }

    // The longer axis is the major one; its step is exactly +-1.
    bool const xMajor = std::llabs(dx) > std::llabs(dy);
    std::int64_t count = xMajor ? dx : dy;
    float majorStep = 1.0f;
    float minorStep = xMajor ? static_cast<float>(dy) / static_cast<float>(dx)
                             : static_cast<float>(dx) / static_cast<float>(dy);
    if (count < 0) {
        count = -count;
        majorStep = -majorStep;
        minorStep = -minorStep;
    }
    std::int64_t const major1 = xMajor ? sx1 : sy1;
    std::int64_t const minor1 = xMajor ? sy1 : sx1;
    // The view's pixels along each axis: [origin, origin + size).
    std::int64_t const majorOrigin = xMajor ? m_originX : m_originY;
    std::int64_t const minorOrigin = xMajor ? m_originY : m_originX;
    std::int64_t const majorSize = xMajor ? buffer.width : buffer.height;
    std::int64_t const minorSize = xMajor ? buffer.height : buffer.width;
    std::int64_t const majorEnd = majorOrigin + majorSize;
    std::int64_t const minorEnd = minorOrigin + minorSize;
    auto plot = [&](std::int64_t major, std::int64_t minor) {
        int const a = static_cast<int>(major - majorOrigin);
        int const b = static_cast<int>(minor - minorOrigin);
        if (xMajor)
            buffer.at(a, b) = m_pen;
        else
            buffer.at(b, a) = m_pen;
    };

    float majorSum = 0.0f;
    float minorSum = 0.0f;
    float const majorStart = static_cast<float>(major1);
    float const minorStart = static_cast<float>(minor1);

    constexpr std::int64_t exactFloatLimit = std::int64_t(1) << 24;
    if (count >= exactFloatLimit || std::llabs(major1) >= exactFloatLimit) {
        // Beyond 2^24 floats no longer count whole steps exactly; walk every step as
        // the rule says. Once neither sum changes any more the remaining steps repeat
        // the same pixel, so the walk ends there (after at most about 2^24 steps).
        for (std::int64_t i = 0; i < count; ++i) {
            std::int64_t const major = static_cast<std::int64_t>(majorStart + majorSum);
            std::int64_t const minor = static_cast<std::int64_t>(minorStart + minorSum);
            if (major >= majorOrigin && major < majorEnd && minor >= minorOrigin && minor < minorEnd)
                plot(major, minor);
            float const nextMajor = majorSum + majorStep;
            float const nextMinor = minorSum + minorStep;
            if (nextMajor == majorSum && nextMinor == minorSum)
                break;
            majorSum = nextMajor;
            minorSum = nextMinor;
        }
        return;
    }

    // Clip the major axis: step i is at major1 + i * direction, exactly.
    std::int64_t first = 0;
    std::int64_t last = count; // excluded
    if (majorStep > 0) {
        first = std::max<std::int64_t>(first, majorOrigin - major1);
        last = std::min<std::int64_t>(last, majorEnd - major1);
    } else {
        first = std::max<std::int64_t>(first, major1 - (majorEnd - 1));
        last = std::min<std::int64_t>(last, major1 - majorOrigin + 1);
    }
    if (first >= last)
        return;

    // Bring the sums to the first step inside the major range.
    majorSum = static_cast<float>(majorStep > 0 ? first : -first);
    for (std::int64_t i = 0; i < first; ++i)
        minorSum += minorStep;

    // Skip the steps whose minor coordinate lies before the buffer, then draw until
    // it leaves the buffer or the major range ends.
    std::int64_t i = first;
    auto minorAt = [&] { return static_cast<std::int64_t>(minorStart + minorSum); };
    bool const minorRising = minorStep > 0;
    for (; i < last; ++i, majorSum += majorStep, minorSum += minorStep) {
        std::int64_t const minor = minorAt();
        if (minorRising ? minor >= minorOrigin : minor < minorEnd)
            break;
    }
    for (; i < last; ++i, majorSum += majorStep, minorSum += minorStep) {
        std::int64_t const minor = minorAt();
        if (minor < minorOrigin || minor >= minorEnd)
            break;
        plot(static_cast<std::int64_t>(majorStart + majorSum), minor);
    }
}

namespace {

// Sets every second pixel of a row run [from, to) of the rectangle, starting at
// column `from`; columns are relative to `x`, and the run is clipped to the buffer.
void dottedRow(TargetBuffer const& buffer, std::int64_t x, std::int64_t y, std::int64_t from, std::int64_t to,
    std::uint32_t colour)
{
    if (y < 0 || y >= buffer.height || from >= to)
        return;
    std::int64_t start = x + from;
    std::int64_t const end = std::min<std::int64_t>(x + to, buffer.width);
    if (start < 0)
        start += (-start + 1) / 2 * 2; // first dot at or after column 0, same parity
    std::uint32_t* row = buffer.row(static_cast<int>(y));
    for (std::int64_t px = start; px < end; px += 2)
        row[px] = colour;
}

// The same down a column: rows [from, to) relative to `y`, every second one.
void dottedColumn(TargetBuffer const& buffer, std::int64_t x, std::int64_t y, std::int64_t from, std::int64_t to,
    std::uint32_t colour)
{
    if (x < 0 || x >= buffer.width || from >= to)
        return;
    std::int64_t start = y + from;
    std::int64_t const end = std::min<std::int64_t>(y + to, buffer.height);
    if (start < 0)
        start += (-start + 1) / 2 * 2;
    for (std::int64_t py = start; py < end; py += 2)
        buffer.at(static_cast<int>(x), static_cast<int>(py)) = colour;
}

} // namespace

// The border pixels (x + k, y + j) with k + j even, side by side:
// 1. top row: k = 0, 2, 4, ... below w;
// 2. bottom row: k from 1 - (h mod 2), every second one, while k + (h mod 2) < w;
// 3. left column (only if h > 2): j = 2, 4, ... below h;
// 4. right column (only if h > 2): k = w - 1, j of the same parity as k, from 2 (w
//    odd) or 1 (w even), leaving the bottom row to step 2.
void Painter::drawFocusRectangle(int x, int y, int w, int h)
{
    if (!m_buffer || w <= 0 || h <= 0)
        return;
    paint::ScaledRect const rect = paint::shiftRect(paint::scaleRect(m_scale, x, y, w, h), m_originX, m_originY);
    std::int64_t const left = rect.x0;
    std::int64_t const top = rect.y0;
    std::int64_t const width = rect.x1 - rect.x0;
    std::int64_t const height = rect.y1 - rect.y0;
    if (width <= 0 || height <= 0)
        return;
    TargetBuffer const& buffer = *m_buffer;
    std::int64_t const oddHeight = height % 2;

    dottedRow(buffer, left, top, 0, width, m_pen);
    dottedRow(buffer, left, top + height - 1, 1 - oddHeight, width - oddHeight, m_pen);
    if (height > 2) {
        dottedColumn(buffer, left, top, 2, height, m_pen);
        if (width % 2 == 1)
            dottedColumn(buffer, left + width - 1, top, 2, height, m_pen);
        else
            dottedColumn(buffer, left + width - 1, top, 1, height - 1, m_pen);
    }
}

void Painter::drawPixelBuffer(int x, int y, unsigned char const* data, int w, int h, int bytesPerPixel)
{
    if (!m_buffer || !data || w <= 0 || h <= 0 || bytesPerPixel != 4)
        return;
    // The block keeps its own resolution: only its position is scaled.
    std::int64_t const left = paint::scaleCoord(m_scale, x) - m_originX;
    std::int64_t const top = paint::scaleCoord(m_scale, y) - m_originY;
    ClippedRect const clip = clipToBuffer(*m_buffer, left, top, left + w, top + h);
    if (clip.empty())
        return;

    bool const aligned = reinterpret_cast<std::uintptr_t>(data) % alignof(std::uint32_t) == 0;
    for (int row = clip.top; row < clip.bottom; ++row) {
        std::size_t const sourceRow = static_cast<std::size_t>(row - top);
        std::size_t const sourceColumn = static_cast<std::size_t>(clip.left - left);
        unsigned char const* source = data + (sourceRow * static_cast<std::size_t>(w) + sourceColumn) * 4;
        std::uint32_t* target = m_buffer->row(row) + clip.left;
        if (aligned) {
            paint::blendRowSource(target, reinterpret_cast<std::uint32_t const*>(source), clip.width());
            continue;
        }
        // Words that are not aligned are copied out in chunks first.
        std::uint32_t chunk[256];
        for (int done = 0; done < clip.width();) {
            int const n = std::min<int>(clip.width() - done, 256);
            std::memcpy(chunk, source + static_cast<std::size_t>(done) * 4, static_cast<std::size_t>(n) * 4);
            paint::blendRowSource(target + done, chunk, n);
            done += n;
        }
    }
}

} // namespace Tavo
