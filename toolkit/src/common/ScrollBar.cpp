#include "common/ScrollBar.h"
#include "foundation/Diagnostics.h"

#include "common/Images.h"
#include "common/Look.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <vector>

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

ScrollBar::ScrollBar(Widget* parent, AbstractProperty<int>& property)
    : ScrollBar(parent, property, ScrollBarOrientation::Vertical)
{
}

ScrollBar::ScrollBar(Widget* parent, AbstractProperty<int>& property, ScrollBarOrientation orientation)
    : AbstractValueWidget<int>(parent, property), m_orientation(orientation), m_quiet(isHorizontal())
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
    if (isHorizontal())
        options = {c_options.minHeight, c_options.minWidth, c_options.preferredHeight, c_options.preferredWidth,
            c_options.maxHeight, c_options.maxWidth};
}

Rectangle ScrollBar::oriented(Rectangle upright) const
{
    if (!isHorizontal())
        return upright;
    return {upright.y, upright.x, upright.height, upright.width};
}

// --- geometry ----------------------------------------------------------------------

Rectangle ScrollBar::getUpHandleRectangle()
{
    return oriented({0, 0, across(), c_buttonLength});
}

Rectangle ScrollBar::getDownHandleRectangle()
{
    return oriented({0, along() - c_buttonLength, across(), c_buttonLength});
}

int ScrollBar::getScrollBarHandleHeight()
{
    if (!m_proportional.get())
        return c_buttonLength;
    // The handle is to the track what a page is to the whole range plus a page.
    long long const divisor = static_cast<long long>(m_maximum.get()) - m_minimum.get() + m_pageStep.get();
    if (divisor == 0)
        return c_buttonLength;
    long long const length = (static_cast<long long>(along() - 2 * c_buttonLength) * m_pageStep.get()) / divisor;
    return length > 16 ? clampPixels(length) : c_buttonLength;
}

int ScrollBar::trackLength()
{
    return along() - 2 * c_buttonLength - getScrollBarHandleHeight();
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
    return oriented({0, offset + c_buttonLength, across(), getScrollBarHandleHeight()});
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
    for (Rectangle const button : {getUpHandleRectangle(), getDownHandleRectangle()})
        painter.drawRectangle(button.x, button.y, button.width, button.height, false);
    painter.setBrush(c_handleColour);
    Rectangle const handle = getScrollHandleRectangle();
    painter.drawRectangle(handle.x, handle.y, handle.width, handle.height, false);

    if (isHorizontal()) {
        paintSidewaysArrows(painter);
        return;
    }

    // 4. The arrows. At double resolution the down arrow is the up arrow's bitmap
    //    with its rows in reverse order.
    if (look::useDoubleResolution(painter)) {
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

// The arrows of a horizontal bar: the upright pictures turned a quarter, so that the
// up arrow points left and the down arrow right.
void ScrollBar::paintSidewaysArrows(Painter& painter)
{
    auto transposed = [](std::uint32_t const* source, int w, int h) {
        std::vector<std::uint32_t> out(std::size_t(w) * std::size_t(h));
        for (int row = 0; row < w; ++row)
            for (int column = 0; column < h; ++column)
                out[std::size_t(row * h + column)] = source[column * w + row];
        return out;
    };
    int const w = width();
    if (look::useDoubleResolution(painter)) {
        int const side = ScrollBarArrow.width;
        int const rows = ScrollBarArrow.height;
        auto pixels = expandBitmap(ScrollBarArrow);
        auto const left = transposed(pixels.get(), side, rows);
        painter.drawPixelBuffer(3, 3, reinterpret_cast<unsigned char const*>(left.data()), rows, side, 4);
        for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(&pixels[std::size_t(top * side)], &pixels[std::size_t((top + 1) * side)],
                &pixels[std::size_t(bottom * side)]);
        auto const right = transposed(pixels.get(), side, rows);
        painter.drawPixelBuffer(w - 10, 3, reinterpret_cast<unsigned char const*>(right.data()), rows, side, 4);
        return;
    }
    auto const left = transposed(g_scrollUpHandleImage.pixels, g_scrollUpHandleImage.width, g_scrollUpHandleImage.height);
    auto const right =
        transposed(g_scrollDownHandleImage.pixels, g_scrollDownHandleImage.width, g_scrollDownHandleImage.height);
    painter.drawPixelBuffer(5, 5, reinterpret_cast<unsigned char const*>(left.data()), g_scrollUpHandleImage.height,
        g_scrollUpHandleImage.width, 4);
    painter.drawPixelBuffer(w - 12, 5, reinterpret_cast<unsigned char const*>(right.data()),
        g_scrollDownHandleImage.height, g_scrollDownHandleImage.width, 4);
}

// --- input ---------------------------------------------------------------------------

void ScrollBar::report(char const* step)
{
    if (!m_quiet)
        diagOut(step);
}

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

    // A horizontal bar works as an upright one with x and y exchanged.
    int const x = isHorizontal() ? e.y : e.x;
    int const y = isHorizontal() ? e.x : e.y;
    int const w = across();
    int const h = along();
    long long const position = m_property->get();
    long long const range = static_cast<long long>(m_maximum.get()) - m_minimum.get();
    bool const across = 0 < x && x < w;

    // 2. A press acts once, in the first area that holds it; the gaps between the
    //    areas do nothing.
    if (e.oldButtons == 0) {
        Rectangle const handle = oriented(getScrollHandleRectangle());
        if (across && 1 <= y && y <= 16) {
            report("line up\n");
            setPosition(position - m_lineStep.get());
        } else if (across && h - c_buttonLength < y && y < h) {
            report("line down\n");
            setPosition(position + m_lineStep.get());
        } else if (handle.x < x && x < handle.x + handle.width && handle.y < y && y < handle.y + handle.height) {
            // Keeps the grab point: position = (range * y + offset) / track.
            m_dragOffset = trackLength() * position - range * y;
            m_dragging = true;
        } else if (across && 19 <= y && y < handle.y) {
            report("page up\n");
            setPosition(position - m_pageStep.get());
        } else if (across && handle.y + handle.height + 1 < y && y < h - 18) {
            report("page down\n");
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
