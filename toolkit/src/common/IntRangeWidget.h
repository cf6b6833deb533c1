#pragma once
// IntRangeWidget: the shared base of the controls that edit an int property inside a
// range, a step at a time (IntSlider, SpinBox). The value the widget sets always lies
// in minimum ... maximum; one the application set outside it is shown at the nearer
// end and corrected by the next change.
//
// With the keyboard focus (widgets/Focus.h) the arrow keys move by one step (Up and
// Right up, Down and Left down), Page Up and Page Down by a page, Home and End go to
// the ends. The wheel moves by one step per notch while the pointer is over the
// widget. A disabled widget takes no input.

#include "common/AbstractValueWidget.h"

namespace Tavo {

class IntRangeWidget : public AbstractValueWidget<int>
{
public:
    // A maximum below the minimum is taken as the minimum; a step or page step below 1
    // as 1.
    void setRange(int minimum, int maximum);
    void setStep(int step);
    void setPageStep(int pageStep);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int step() const { return m_step; }
    int pageStep() const { return m_pageStep; }
    // The property's value, inside the range.
    int value() const;
    // Sets the property (with setValue) to `value` brought into the range; nothing
    // when that is the value it holds.
    void setValueClamped(long long value);

    void keyEvent(KeyEvent& e) override;
    void wheelEvent(WheelEvent& e) override;
    bool acceptsFocus() override { return !m_disabled.get(); }
    void focusChanged(bool focused) override;

    Property<bool> m_disabled;
    Property<bool> m_focus; // shows the focus look

protected:
    IntRangeWidget(Widget* parent, AbstractProperty<int>& property, int minimum, int maximum, int step, int pageStep);

    // Whether keys are for this widget: it has the focus and is enabled.
    bool takesKeys();
    // One step up (n > 0) or down, n times.
    void stepBy(long long n) { setValueClamped(static_cast<long long>(value()) + n * m_step); }

private:
    int m_minimum;
    int m_maximum;
    int m_step = 1;
    int m_pageStep = 1;
    int m_wheelRest = 0; // wheel motion short of a notch
};

} // namespace Tavo
