#pragma once
// RadioButton: a round mark with a dot when the bound bool property is true, and a
// caption to its right. A click turns the property on, never off. The button does
// not know its siblings: a group is made exclusive by tying the properties into a
// one-of-many set (makeExclusiveBoolPropertySet). Creating a radio button sets its
// property to false; m_text, m_disabled, m_focus and m_default show at the next
// repaint.

#include "common/CheckableWidget.h"

namespace Tavo {

class RadioButton : public CheckableWidget
{
public:
    // The caption is taken literally; null is the empty caption.
    RadioButton(Widget* parent, AbstractProperty<bool>& property, char const* text);

    // From the caption width a: a + 32 by 20, preferred 2a + 32 by 21, at most 3a + 32 by 24.
    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent& e) override;
    void mouseEvent(MouseEvent& e) override;
    void mouseEnterEvent(MouseEvent& e) override;
    void mouseLeaveEvent(MouseEvent& e) override;

    // Keyboard focus (widgets/Focus.h): taken while enabled; shown through m_focus.
    bool acceptsFocus() override { return !m_disabled.get(); }
    void focusChanged(bool focused) override
    {
        m_focus.setValue(focused);
        repaint();
    }
    // Space when focused: toggle().
    bool activate() override;

    // The click action: reports itself on standard output and sets the property to
    // true if it is false.
    virtual void toggle();

    Property<String> m_text;
    Property<bool> m_disabled;
    Property<bool> m_focus;   // a focus mark around the caption
    Property<bool> m_default; // accepted from UI descriptions; not drawn
    bool m_down;   // pressed on the radio button, not yet released
    bool m_inside; // the pointer is over the radio button
};

} // namespace Tavo
