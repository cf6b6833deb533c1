/*
 * Confines painting to a rectangle of one pixel buffer while a clip object lives. Construction
 * makes the clip current and destruction brings back the one before, so clips must end in reverse
 * order of creation. Views are matched to the buffer by pixel address, then tested or trimmed.
 */
#include "paint/PaintClip.h"

#include <algorithm>
#include <cstddef>

namespace Tavo::paint {

// Right and bottom are exclusive: x -5 and width 20 in a 100-wide buffer keep columns 0 to 14. The
// long long sum keeps a huge width from overflowing.
PaintClip::PaintClip(TargetBuffer const& buffer, int x, int y, int width, int height)
    : m_pixels(buffer.pixels)
    , m_stride(buffer.stride)
    , m_rows(buffer.height)
    , m_left(std::clamp(x, 0, buffer.width))
    , m_top(std::clamp(y, 0, buffer.height))
    , m_right(std::clamp(static_cast<int>(std::min<long long>(static_cast<long long>(x) + width, buffer.width)), m_left, buffer.width))
    , m_bottom(std::clamp(static_cast<int>(std::min<long long>(static_cast<long long>(y) + height, buffer.height)), m_top, buffer.height))
    , m_previous(s_current)
{
    s_current = this;
}

PaintClip::~PaintClip()
{
    s_current = m_previous;
}

bool PaintClip::locate(TargetBuffer const& view, long long& column, long long& row) const
{
    if (!m_pixels || !view.pixels || view.stride != m_stride || m_stride <= 0)
        return false;
    std::ptrdiff_t const words = m_stride / 4;
    std::ptrdiff_t const offset = view.pixels - m_pixels;
    if (offset < 0 || offset >= words * m_rows)
        return false;
    // With a stride of 400 bytes, offset 250 is row 2, column 50.
    row = offset / words;
    column = offset % words;
    return true;
}

bool PaintClip::excludes(TargetBuffer const& view) const
{
    long long column = 0;
    long long row = 0;
    if (!locate(view, column, row))
        return false;
    return column >= m_right || row >= m_bottom || column + view.width <= m_left || row + view.height <= m_top;
}

bool PaintClip::cut(TargetBuffer& view) const
{
    long long column = 0;
    long long row = 0;
    // A view outside this buffer stays unclipped; the result only tells whether it has any area.
    if (!locate(view, column, row))
        return view.width > 0 && view.height > 0;
    long long const left = std::max<long long>(column, m_left);
    long long const top = std::max<long long>(row, m_top);
    long long const right = std::min<long long>(column + view.width, m_right);
    long long const bottom = std::min<long long>(row + view.height, m_bottom);
    // Returning here leaves the view unchanged.
    if (right <= left || bottom <= top)
        return false;
    int const dx = int(left - column);
    int const dy = int(top - row);
    view.pixels += static_cast<std::ptrdiff_t>(dy) * (m_stride / 4) + dx;
    view.width = int(right - left);
    view.height = int(bottom - top);
    view.originX += dx;
    view.originY += dy;
    return true;
}

} // namespace Tavo::paint
