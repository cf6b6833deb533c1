#pragma once
// CheckBox: a square mark with a tick when the bound bool property is true, and a
// caption to its right. A click flips the property. Creating a check box sets its
// property to false (notifying the property's delegates); m_text, m_disabled,
// m_focus and m_default show at the next repaint.

#include "common/CheckableWidget.h"

namespace Tavo {

class CheckBox : public CheckableWidget
{
public:
    // The caption is taken literally; null is the empty caption.
    CheckBox(Widget* parent, AbstractProperty<bool>& property, char const* text);

    // From the caption width a: 2a + 32 by 20, preferred 2a + 32 by 21, at most 3a + 32 by 24.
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

    // The click action: reports itself on standard output and flips the property.
    virtual void toggle();

    // Does nothing.
    void onTextChanged(String text);

    Property<String> m_text;
    Property<bool> m_disabled;
    Property<bool> m_focus;   // a focus mark around the caption
    Property<bool> m_default; // accepted from UI descriptions; not drawn
    bool m_down;   // pressed on the check box, not yet released
    bool m_inside; // the pointer is over the check box
};

} // namespace Tavo
