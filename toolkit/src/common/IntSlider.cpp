/*
 * Draws an int range as a horizontal slider and turns mouse presses and drags into values. handleX
 * maps the value to a pixel and valueAtHandle maps a pixel back, over the same track, the width
 * less the handle. Changes go through setValueClamped of the base.
 */
#include "common/IntSlider.h"

#include "common/SliderBase.h"

#include <algorithm>

namespace Tavo {

IntSlider::IntSlider(Widget* parent, AbstractProperty<int>& property, int minimum, int maximum, int step, int pageStep)
    : IntRangeWidget(parent, property, minimum, maximum, step, pageStep)
{
}

// With a track of 100 and a range of 0 to 10, value 3 lies at 30. The guard avoids dividing by an
// empty span.
int IntSlider::handleX()
{
    long long const track = width() - c_handleWidth;
    long long const span = static_cast<long long>(maximum()) - minimum();
    if (track <= 0 || span <= 0)
        return 0;
    return static_cast<int>(track * (static_cast<long long>(value()) - minimum()) / span);
}

long long IntSlider::valueAtHandle(int x)
{
    long long const track = width() - c_handleWidth;
    long long const span = static_cast<long long>(maximum()) - minimum();
    if (track <= 0 || span <= 0)
        return minimum();
    long long const at = std::clamp<long long>(x, 0, track);
    // The nearest whole step: round the position, then the step count.
    long long const offset = (at * span + track / 2) / track;
    // On that track, x = 34 gives offset 3, and with step 2 that is 2 steps, so 4. With step 4 the
    // far end rounds to 12, which the minimum below cuts to 10.
    long long const steps = (offset + step() / 2) / step();
    return std::min<long long>(minimum() + steps * step(), maximum());
}

Rectangle IntSlider::sliderHandleRectangle()
{
    return {handleX(), 0, c_handleWidth, height()};
}

void IntSlider::sizeOptions(SizeOptions& options)
{
    options = {32, 21, 128, 21, c_noSizeLimit, 21};
}

void IntSlider::paintEvent(PaintEvent&)
{
    VisualState const state = look::controlState(m_disabled.get(), m_overHandle, m_dragging, m_focus.get());
    look::paintSlider(*this, handleX(), state);
}

void IntSlider::mouseEvent(MouseEvent& e)
{
    int const hx = handleX();
    bool const over = e.x > hx && e.x < hx + c_handleWidth && e.y > 0 && e.y < height();
    bool const wasOver = m_overHandle;
    bool const wasDragging = m_dragging;
    m_overHandle = over;
    if (e.buttons == 0)
        m_dragging = false;

    if (!m_disabled.get()) {
        if (e.oldButtons == 0 && e.buttons != 0) {
            // A press on the handle takes it; one beside it moves a page that way.
            if (over) {
                m_dragging = true;
                // Remembers where the handle was gripped, so it does not jump under the pointer on
                // the first move.
                m_grab = e.x - hx;
            } else {
                setValueClamped(static_cast<long long>(value()) + (e.x < hx ? -pageStep() : pageStep()));
            }
        } else if (e.buttons != 0 && m_dragging) {
            // Tests m_dragging, not `over`, so a drag goes on when the pointer slips off the
            // handle.
            setValueClamped(valueAtHandle(e.x - m_grab));
        }
    }
    if (over != wasOver || m_dragging != wasDragging)
        repaint();
}

// Ends only the hover look; a drag ends with a mouse event that has no buttons down.
void IntSlider::mouseLeaveEvent(MouseEvent&)
{
    if (m_overHandle) {
        m_overHandle = false;
        repaint();
    }
}

} // namespace Tavo
