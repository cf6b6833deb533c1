#include "common/ScrollBar.h"
#include "foundation/Diagnostics.h"

#include "common/Images.h"
#include "common/Look.h"

#include <algorithm>
#include <cstdio>

namespace Tavo {

namespace {

constexpr int c_buttonLength = 17; // each arrow button, and the fixed handle
constexpr SizeOptions c_options{17, 64, 17, 128, 17, c_noSizeLimit};

constexpr unsigned c_troughColour = 0xF0F0F0;
constexpr unsigned c_buttonColour = 0xE8E8E8;
constexpr unsigned c_handleColour = 0xD9D9D9;

// Positions, ranges and steps are any ints the application sets: their sums and
// products are formed in 64 bits, and a result that leaves the int range is clamped
// to the range (a pixel length or offset to far outside any buffer, yet small enough
// that adding a bar's length to it is still an int). Wherever 32 bits did not
// overflow the results are the same.
int clampPixels(long long v)
{
    return int(std::clamp<long long>(v, -(1 << 30), 1 << 30));
}

} // namespace

ScrollBar::ScrollBar(Widget* parent, AbstractProperty<int>& property) : AbstractValueWidget<int>(parent, property)
{
    // Every value is stored with notification, the application's position first.
    property.setValue(50);
    m_minimum.setValue(0);
    m_maximum.setValue(100);
    m_proportional.setValue(true);
    m_pageStep.setValue(20);
    m_lineStep.setValue(1);
    m_disabled.setValue(false);
    m_focus.setValue(false);
}

void ScrollBar::sizeOptions(SizeOptions& options)
{
    options = c_options;
}

// --- geometry ----------------------------------------------------------------------

Rectangle ScrollBar::getUpHandleRectangle()
{
    return {0, 0, width(), c_buttonLength};
}

Rectangle ScrollBar::getDownHandleRectangle()
{
    return {0, height() - c_buttonLength, width(), c_buttonLength};
}

int ScrollBar::getScrollBarHandleHeight()
{
    if (!m_proportional.get())
        return c_buttonLength;
    // The handle is to the track what a page is to the whole range plus a page.
    long long const divisor = static_cast<long long>(m_maximum.get()) - m_minimum.get() + m_pageStep.get();
    if (divisor == 0)
        return c_buttonLength;
    long long const length = (static_cast<long long>(height() - 2 * c_buttonLength) * m_pageStep.get()) / divisor;
    return length > 16 ? clampPixels(length) : c_buttonLength;
}

int ScrollBar::trackLength()
{
    return height() - 2 * c_buttonLength - getScrollBarHandleHeight();
}

bool ScrollBar::isDegenerate()
{
    return static_cast<long long>(m_maximum.get()) - m_minimum.get() <= 0 || trackLength() <= 0;
}

Rectangle ScrollBar::getScrollHandleRectangle()
{
    int offset = 0;
    if (!isDegenerate())
        offset = clampPixels((static_cast<long long>(m_property->get()) - m_minimum.get()) * trackLength()
            / (static_cast<long long>(m_maximum.get()) - m_minimum.get()));
    return {0, offset + c_buttonLength, width(), getScrollBarHandleHeight()};
}

// --- painting ----------------------------------------------------------------------

void ScrollBar::paintEvent(PaintEvent&)
{
    int const w = width();
    int const h = height();
    Painter painter(this);

    // 1. The trough, 2. the arrow buttons, 3. the handle.
    painter.setBrush(c_troughColour);
    painter.drawRectangle(0, 0, w, h, false);
    painter.setBrush(c_buttonColour);
    painter.drawRectangle(0, 0, w, c_buttonLength, false);
    painter.drawRectangle(0, h - c_buttonLength, w, c_buttonLength, false);
    painter.setBrush(c_handleColour);
    Rectangle const handle = getScrollHandleRectangle();
    painter.drawRectangle(handle.x, handle.y, handle.width, handle.height, false);

    // 4. The arrows. At double resolution the down arrow is the up arrow's bitmap
    //    with its rows in reverse order.
    if (c_useRetina) {
        int const side = ScrollBarArrow.width;
        auto pixels = expandBitmap(ScrollBarArrow);
        auto const* data = reinterpret_cast<unsigned char const*>(pixels.get());
        painter.drawPixelBuffer(3, 3, data, side, ScrollBarArrow.height, 4);
        for (int top = 0, bottom = ScrollBarArrow.height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(&pixels[std::size_t(top * side)], &pixels[std::size_t((top + 1) * side)],
                &pixels[std::size_t(bottom * side)]);
        painter.drawPixelBuffer(3, h - 10, data, side, ScrollBarArrow.height, 4);
    } else {
        painter.drawPixelBuffer(5, 5, g_scrollUpHandleImage.data(), g_scrollUpHandleImage.width,
            g_scrollUpHandleImage.height, 4);
        painter.drawPixelBuffer(5, h - 12, g_scrollDownHandleImage.data(), g_scrollDownHandleImage.width,
            g_scrollDownHandleImage.height, 4);
    }
}

// --- input ---------------------------------------------------------------------------

void ScrollBar::setPosition(long long position)
{
    if (isDegenerate())
        return;
    m_property->setValue(int(std::clamp<long long>(position, m_minimum.get(), m_maximum.get())));
}

void ScrollBar::mouseEvent(MouseEvent& e)
{
    // 1. Every button up: a drag ends.
    if (e.buttons == 0) {
        m_dragging = false;
        return;
    }

    int const x = e.x;
    int const y = e.y;
    int const w = width();
    int const h = height();
    long long const position = m_property->get();
    long long const range = static_cast<long long>(m_maximum.get()) - m_minimum.get();
    bool const across = 0 < x && x < w;

    // 2. A press acts once, in the first area that holds it; the gaps between the
    //    areas do nothing.
    if (e.oldButtons == 0) {
        Rectangle const handle = getScrollHandleRectangle();
        if (across && 1 <= y && y <= 16) {
            diagOut("line up\n");
            setPosition(position - m_lineStep.get());
        } else if (across && h - c_buttonLength < y && y < h) {
            diagOut("line down\n");
            setPosition(position + m_lineStep.get());
        } else if (handle.x < x && x < handle.x + handle.width && handle.y < y && y < handle.y + handle.height) {
            // Keeps the grab point: position = (range * y + offset) / track.
            m_dragOffset = trackLength() * position - range * y;
            m_dragging = true;
        } else if (across && 19 <= y && y < handle.y) {
            diagOut("page up\n");
            setPosition(position - m_pageStep.get());
        } else if (across && handle.y + handle.height + 1 < y && y < h - 18) {
            diagOut("page down\n");
            setPosition(position + m_pageStep.get());
        }
    }

    // 3. The handle follows the pointer, from the press on.
    if (m_dragging && !isDegenerate())
        setPosition((range * y + m_dragOffset) / trackLength());

    // 4.
    repaint();
}

} // namespace Tavo
