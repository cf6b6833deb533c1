#pragma once
// The part of a window waiting to be repainted: the bounding box of every rectangle
// invalidated since the last paint, kept inside the client area. Many requests in a
// burst thus cost one paint. Portable: the loop's bookkeeping is tested without a
// display.

#include "widgets/Rectangle.h"

namespace Tavo {

class DirtyRegion
{
public:
    // The client area; rectangles are cut to it, and what is pending already is cut
    // to a new, smaller area.
    void setBounds(int width, int height);
    // Adds a rectangle (empty or outside rectangles add nothing).
    void add(Rectangle const& rect);
    // Everything, as after a resize.
    void addAll() { add({0, 0, m_boundsWidth, m_boundsHeight}); }

    bool isEmpty() const { return m_rect.width <= 0 || m_rect.height <= 0; }
    Rectangle const& rect() const { return m_rect; }
    // The pending rectangle; the region is empty afterwards.
    Rectangle take();

private:
    Rectangle m_rect{0, 0, 0, 0};
    int m_boundsWidth = 0;
    int m_boundsHeight = 0;
};

} // namespace Tavo
