#include "common/ProgressBar.h"

#include <algorithm>

namespace Tavo {

namespace {
constexpr unsigned c_frame = 0xBCBCBC;
constexpr unsigned c_filled = 0x06B025;
constexpr unsigned c_empty = 0xE6E6E6;
} // namespace

ProgressBar::ProgressBar(Widget* parent, AbstractProperty<int>& property)
    : AbstractValueWidget<int>(parent, property), m_valueProperty(&property)
{
    // Bound above, so this first value already repaints. Then the starting value,
    // and a second repaint delegate: every setValue asks twice.
    property.setValue(30);
    connectBound(this, &ProgressBar::refresh2);
}

void ProgressBar::sizeOptions(SizeOptions& options)
{
    options = {64, 26, 128, 26, c_noSizeLimit, 26};
}

void ProgressBar::paintEvent(PaintEvent&)
{
    int const w = width();
    int const h = height();
    // The filled width, in 64 bits so that no value overflows. Any width below 0
    // draws as -1 and any above w as w: the pixels are the same.
    long long const exact = static_cast<long long>(w) * m_valueProperty->get() / 100;
    int const filled = static_cast<int>(std::clamp<long long>(exact, -1, w));

    Painter painter(this);
    // The frame colour over the whole area, then the filled part, then the rest.
    painter.setBrush(c_frame);
    painter.drawRectangle(0, 0, w, h, false);
    painter.setBrush(c_filled);
    painter.drawRectangle(1, 1, filled, h - 2, false);
    painter.setBrush(c_empty);
    painter.drawRectangle(filled + 1, 1, w - 2 - filled, h - 2, false);
}

} // namespace Tavo
