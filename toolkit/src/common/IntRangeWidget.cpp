/*
 * Turns keys and wheel motion into changes of an int property held inside a range. Keys and wheel
 * notches work out a target from value() and pass it to setValueClamped, which limits it and
 * writes the property. Changing the range only repaints; the property keeps its number until the
 * next change.
 */
#include "common/IntRangeWidget.h"

#include "widgets/Focus.h"
#include "widgets/KeyCodes.h"

#include <algorithm>

namespace Tavo {

IntRangeWidget::IntRangeWidget(Widget* parent, AbstractProperty<int>& property, int minimum, int maximum, int step,
    int pageStep)
    : AbstractValueWidget<int>(parent, property), m_minimum(minimum), m_maximum(std::max(minimum, maximum))
{
    m_step = std::max(1, step);
    m_pageStep = std::max(1, pageStep);
    m_disabled.setValue(false);
    m_focus.setValue(false);
}

void IntRangeWidget::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    repaint();
}

void IntRangeWidget::setStep(int step)
{
    m_step = std::max(1, step);
}

void IntRangeWidget::setPageStep(int pageStep)
{
    m_pageStep = std::max(1, pageStep);
}

int IntRangeWidget::value() const
{
    return std::clamp(m_property->get(), m_minimum, m_maximum);
}

// The long long parameter lets callers add a step or page near the ends of int without overflow.
// The comparison is with the raw property, not value(), so a stored number outside the range is
// still corrected.
void IntRangeWidget::setValueClamped(long long value)
{
    int const v = static_cast<int>(std::clamp<long long>(value, m_minimum, m_maximum));
    if (v != m_property->get())
        m_property->setValue(v);
}

bool IntRangeWidget::takesKeys()
{
    return !m_disabled.get() && focusWidget(*this) == this;
}

void IntRangeWidget::keyEvent(KeyEvent& e)
{
    if (e.released || !takesKeys())
        return;
    int const key = e.key;
    if (key == KeyCode::Up || key == KeyCode::Right)
        stepBy(1);
    else if (key == KeyCode::Down || key == KeyCode::Left)
        stepBy(-1);
    else if (key == KeyCode::PageUp)
        setValueClamped(static_cast<long long>(value()) + m_pageStep);
    else if (key == KeyCode::PageDown)
        setValueClamped(static_cast<long long>(value()) - m_pageStep);
    else if (key == KeyCode::Home)
        setValueClamped(m_minimum);
    else if (key == KeyCode::End)
        setValueClamped(m_maximum);
    else
        return;
    // Reached only for the keys handled above; others stay unaccepted.
    e.accepted = true;
}

void IntRangeWidget::wheelEvent(WheelEvent& e)
{
    // The wheel is offered to the whole tree: only the widget under the pointer takes it.
    if (m_disabled.get() || !isHovered())
        return;
    // Small motions add up: three deltas of 50 make 150, which is one notch with 30 kept. Division
    // truncates toward zero, so -150 gives -1 and keeps -30.
    m_wheelRest += e.delta;
    int const notches = m_wheelRest / 120;
    m_wheelRest -= notches * 120;
    if (notches != 0)
        stepBy(notches);
    e.accepted = true;
}

void IntRangeWidget::focusChanged(bool focused)
{
    m_focus.setValue(focused);
    repaint();
}

} // namespace Tavo
