#include "common/ScrollBar.h"
#include "foundation/Diagnostics.h"

#include "common/Images.h"
#include "common/Look.h"

#include <algorithm>
#include <cstdio>
#include <memory>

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
    setDefaults();
}

ScrollBar::ScrollBar(Widget* parent, AbstractProperty<int>& property, Orientation orientation)
    : AbstractValueWidget<int>(parent, property)
    , m_horizontal(orientation == Orientation::Horizontal)
    , m_reportsSteps(false)
{
    setDefaults();
}

void ScrollBar::setDefaults()
{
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
    if (m_horizontal)
        options = {c_options.minHeight, c_options.minWidth, c_options.preferredHeight, c_options.preferredWidth,
            c_options.maxHeight, c_options.maxWidth};
}

// --- geometry ----------------------------------------------------------------------

Rectangle ScrollBar::placed(int along, int across, int alongSize, int acrossSize)
{
    if (m_horizontal)
        return {along, across, alongSize, acrossSize};
    return {across, along, acrossSize, alongSize};
}

Rectangle ScrollBar::getUpHandleRectangle()
{
    return placed(0, 0, c_buttonLength, thickness());
}

Rectangle ScrollBar::getDownHandleRectangle()
{
    return placed(length() - c_buttonLength, 0, c_buttonLength, thickness());
}

int ScrollBar::getScrollBarHandleHeight()
{
    if (!m_proportional.get())
        return c_buttonLength;
    // The handle is to the track what a page is to the whole range plus a page.
    long long const divisor = static_cast<long long>(m_maximum.get()) - m_minimum.get() + m_pageStep.get();
    if (divisor == 0)
        return c_buttonLength;
    long long const extent = (static_cast<long long>(length() - 2 * c_buttonLength) * m_pageStep.get()) / divisor;
    return extent > 16 ? clampPixels(extent) : c_buttonLength;
}

int ScrollBar::trackLength()
{
    return length() - 2 * c_buttonLength - getScrollBarHandleHeight();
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
    return placed(offset + c_buttonLength, 0, getScrollBarHandleHeight(), thickness());
}

// --- painting ----------------------------------------------------------------------

void ScrollBar::paintEvent(PaintEvent&)
{
    int const w = width();
    int const h = height();
    Painter painter(this);

    // The trough, then the arrow buttons, then the handle.
    painter.setBrush(c_troughColour);
    painter.drawRectangle(0, 0, w, h, false);
    painter.setBrush(c_buttonColour);
    Rectangle const up = getUpHandleRectangle();
    Rectangle const down = getDownHandleRectangle();
    painter.drawRectangle(up.x, up.y, up.width, up.height, false);
    painter.drawRectangle(down.x, down.y, down.width, down.height, false);
    painter.setBrush(c_handleColour);
    Rectangle const handle = getScrollHandleRectangle();
    painter.drawRectangle(handle.x, handle.y, handle.width, handle.height, false);
    if (!m_reportsSteps && m_focus.get()) {
        painter.setPen(look::c_captionText);
        painter.drawFocusRectangle(handle.x + 2, handle.y + 2, handle.width - 4, handle.height - 4);
    }

    // The arrows.
    paintArrows(painter);
}

namespace {

// A square or rectangular picture turned on its side: rows become columns.
std::unique_ptr<std::uint32_t[]> transposed(std::uint32_t const* pixels, int width, int height)
{
    auto result = std::make_unique<std::uint32_t[]>(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result[std::size_t(x) * std::size_t(height) + std::size_t(y)] = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    return result;
}

} // namespace

void ScrollBar::paintArrows(Painter& painter)
{
    int const w = width();
    int const h = height();
    auto draw = [&painter](int x, int y, std::uint32_t const* pixels, int pw, int ph) {
        painter.drawPixelBuffer(x, y, reinterpret_cast<unsigned char const*>(pixels), pw, ph, 4);
    };
    // At double resolution the down arrow is the up arrow's bitmap with its rows in
    // reverse order.
    if (look::useDoubleResolution(painter)) {
        int const side = ScrollBarArrow.width;
        auto pixels = expandBitmap(ScrollBarArrow);
        auto flipped = expandBitmap(ScrollBarArrow);
        for (int top = 0, bottom = ScrollBarArrow.height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(&flipped[std::size_t(top * side)], &flipped[std::size_t((top + 1) * side)],
                &flipped[std::size_t(bottom * side)]);
        if (m_horizontal) {
            draw(3, 3, transposed(pixels.get(), side, ScrollBarArrow.height).get(), ScrollBarArrow.height, side);
            draw(w - 10, 3, transposed(flipped.get(), side, ScrollBarArrow.height).get(), ScrollBarArrow.height, side);
        } else {
            draw(3, 3, pixels.get(), side, ScrollBarArrow.height);
            draw(3, h - 10, flipped.get(), side, ScrollBarArrow.height);
        }
        return;
    }
    auto const& upImage = g_scrollUpHandleImage;
    auto const& downImage = g_scrollDownHandleImage;
    if (m_horizontal) {
        draw(5, 5, transposed(upImage.pixels, upImage.width, upImage.height).get(), upImage.height, upImage.width);
        draw(w - 12, 5, transposed(downImage.pixels, downImage.width, downImage.height).get(), downImage.height,
            downImage.width);
    } else {
        draw(5, 5, upImage.pixels, upImage.width, upImage.height);
        draw(5, h - 12, downImage.pixels, downImage.width, downImage.height);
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
    // Every button up: a drag ends.
    if (e.buttons == 0) {
        m_dragging = false;
        return;
    }

    // Along the bar and across it (y and x, or x and y on its side).
    int const x = m_horizontal ? e.y : e.x;
    int const y = m_horizontal ? e.x : e.y;
    int const w = thickness();
    int const h = length();
    long long const position = m_property->get();
    long long const range = static_cast<long long>(m_maximum.get()) - m_minimum.get();
    bool const across = 0 < x && x < w;
    auto report = [this](char const* message) {
        if (m_reportsSteps)
            diagOut(message);
    };

    // A press acts once, in the first area that holds it; the gaps between the
    // areas do nothing.
    if (e.oldButtons == 0) {
        Rectangle const placedHandle = getScrollHandleRectangle();
        Rectangle const handle = m_horizontal
            ? Rectangle{placedHandle.y, placedHandle.x, placedHandle.height, placedHandle.width}
            : placedHandle;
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

    // The handle follows the pointer, from the press on.
    if (m_dragging && !isDegenerate())
        setPosition((range * y + m_dragOffset) / trackLength());

    // Every mouse event repaints.
    repaint();
}

} // namespace Tavo
