/*
 * Keeps one pending repaint rectangle, cut to the client area on every change. The bounds start at
 * 0 x 0, so add() drops everything until setBounds() has run. Larger bounds add no area by
 * themselves; addAll() does that.
 */
#include "widgets/DirtyRegion.h"

#include <algorithm>

namespace Tavo {

namespace {

// The part of `rect` inside width x height; empty rectangles come back as 0 x 0.
Rectangle clipped(Rectangle const& rect, int width, int height)
{
    // 64-bit ends: x + width of two large ints must not wrap.
    long long const left = std::max<long long>(rect.x, 0);
    long long const top = std::max<long long>(rect.y, 0);
    long long const right = std::min<long long>((long long)rect.x + rect.width, width);
    long long const bottom = std::min<long long>((long long)rect.y + rect.height, height);
    if (right <= left || bottom <= top)
        return {0, 0, 0, 0};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

} // namespace

void DirtyRegion::setBounds(int width, int height)
{
    m_boundsWidth = std::max(0, width);
    m_boundsHeight = std::max(0, height);
    m_rect = clipped(m_rect, m_boundsWidth, m_boundsHeight);
}

void DirtyRegion::add(Rectangle const& rect)
{
    Rectangle const r = clipped(rect, m_boundsWidth, m_boundsHeight);
    if (r.width == 0)
        return;
    if (isEmpty()) {
        m_rect = r;
        return;
    }
    // Both boxes already lie inside the bounds, so these sums cannot overflow. The union also
    // covers the gap between them: 10 x 10 boxes at (0, 0) and (90, 90) become one of 100 x 100.
    int const left = std::min(m_rect.x, r.x);
    int const top = std::min(m_rect.y, r.y);
    int const right = std::max(m_rect.x + m_rect.width, r.x + r.width);
    int const bottom = std::max(m_rect.y + m_rect.height, r.y + r.height);
    m_rect = {left, top, right - left, bottom - top};
}

Rectangle DirtyRegion::take()
{
    Rectangle const r = isEmpty() ? Rectangle{0, 0, 0, 0} : m_rect;
    m_rect = {0, 0, 0, 0};
    return r;
}

} // namespace Tavo
