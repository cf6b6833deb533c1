#include "common/SliderBase.h"

#include "common/Look.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace Tavo {

namespace {

constexpr long long c_fullScale = 65536; // a position of 1.0 in 16.16 fixed point

// All position arithmetic is done in 64 bits, so that positions and ranges the
// application sets, however large, cannot overflow; wherever 32 bits would not
// have overflowed the results are the same.
long long clampToInt(long long v)
{
    return std::clamp<long long>(v, INT_MIN, INT_MAX);
}

// The property's value as a 16.16 position; false when it has none.
bool positionOf(int value, long long& p)
{
    p = value;
    return true;
}

// Where value lies between minimum and maximum. A range whose maximum is not above
// its minimum has no position: there is nothing to divide by.
bool positionOf(Range const& range, long long& p)
{
    long long const span = static_cast<long long>(range.maximum) - range.minimum;
    if (span <= 0)
        return false;
    p = clampToInt((static_cast<long long>(range.value) - range.minimum) * c_fullScale / span);
    return true;
}

// The value for position n (0 ... 65536), keeping what else the current value holds.
int valueAt(int, long long n)
{
    return static_cast<int>(n);
}

Range valueAt(Range const& range, long long n)
{
    long long const span = static_cast<long long>(range.maximum) - range.minimum;
    return {static_cast<int>(range.minimum + n * span / c_fullScale), range.minimum, range.maximum};
}

} // namespace

template <typename T>
SliderBase<T>::SliderBase(Widget* parent, AbstractProperty<T>& property) : AbstractValueWidget<T>(parent, property)
{
}

template <typename T>
int SliderBase<T>::handleX()
{
    // A value with no position: the handle sits at the start. A plain slider narrower
    // than its handle has a negative track and draws its handle left of the groove
    // (the formula divides by nothing); the range slider, whose position is a
    // quotient, keeps a track of no length at the start as well.
    long long const track = this->width() - c_handleWidth;
    long long p = 0;
    if (!positionOf(this->m_property->get(), p) || (track <= 0 && !std::is_same_v<T, int>))
        return 0;
    // Far outside any buffer either way; kept small enough that hx + 10 is an int.
    return static_cast<int>(std::clamp<long long>((track * p) >> 16, -(1 << 30), 1 << 30));
}

template <typename T>
Rectangle SliderBase<T>::sliderHandleRectangle()
{
    return {handleX(), 0, c_handleWidth, this->height()};
}

template <typename T>
void SliderBase<T>::sizeOptions(SizeOptions& options)
{
    options = {32, 21, 128, 21, c_noSizeLimit, 21};
}

void look::paintSlider(Widget& widget, int hx, VisualState state)
{
    Painter painter(&widget);
    int const w = widget.width();
    int const h = widget.height();
    int const handleWidth = 10;

    // The groove: a light line in a darker frame, centred vertically.
    int const grooveY = (h - 4) / 2;
    painter.setBrush(look::c_grooveDark);
    painter.drawRectangle(0, grooveY, w, 4, false);
    painter.setBrush(look::c_grooveLight);
    painter.drawRectangle(1, grooveY + 1, w - 2, 2, false);

    // The handle: the edge colour, then the face gradient inside a one-pixel frame.
    painter.setBrush(look::edgeCols[state]);
    painter.drawRectangle(hx, 0, handleWidth, h, false);
    painter.drawGradient(hx + 1, 1, look::faceGradient(look::bgA1Cols[state], look::bgB1Cols[state], h),
        handleWidth - 2, h - 2);
}

template <typename T>
void SliderBase<T>::paintEvent(PaintEvent&)
{
    // The handle's state: pressed while dragging over it, hovered with one of the two,
    // highlighted once the slider has the focus.
    VisualState const state = look::controlState(m_disabled.get(), m_overHandle, m_dragging, m_focus.get());
    look::paintSlider(*this, handleX(), state);
}

template <typename T>
void SliderBase<T>::mouseEvent(MouseEvent& e)
{
    // Over the handle: strictly inside it.
    int const hx = handleX();
    m_overHandle = e.x > hx && e.x < hx + c_handleWidth && e.y > 0 && e.y < this->height();

    // Every button up ends a drag.
    if (e.buttons == 0)
        m_dragging = false;

    // A press anywhere focuses the slider; only a press on the handle drags it.
    if (e.oldButtons == 0 && e.buttons != 0) {
        m_dragging = m_overHandle;
        m_focus.setValue(true);
    }

    // A drag moves the position by the pointer's motion since the last event, in
    // track pixels, clamped to the ends. With no track, or a value that has no
    // position, there is nothing to move along and nothing is set.
    if (e.oldButtons != 0 && e.buttons != 0 && m_dragging) {
        T const current = this->m_property->get();
        long long const track = this->width() - c_handleWidth;
        long long p = 0;
        if (track > 0 && positionOf(current, p)) {
            long long const motion = static_cast<long long>(e.x) - e.oldX;
            long long const n = std::clamp((motion * c_fullScale + track * p) / track, 0LL, c_fullScale);
            this->m_property->setValue(valueAt(current, n));
        }
    }

    // Every mouse event repaints: the hover and drag flags may have changed.
    this->repaint();
}

template <typename T>
void SliderBase<T>::mouseLeaveEvent(MouseEvent&)
{
    m_overHandle = false;
    this->repaint();
}

template class SliderBase<int>;
template class SliderBase<Range>;

} // namespace Tavo
