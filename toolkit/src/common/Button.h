#pragma once
// Button: a push button with a centred caption. A click - press and release with the
// pointer over the enabled button - emits m_clicked with true. Changing the caption
// or any of the three state properties repaints the button.

#include "object/Property.h"
#include "object/Signal.h"
#include "widgets/Widget.h"

namespace Tavo {

class Button : public Widget
{
public:
    // The caption is taken literally; null is the empty caption.
    Button(Widget* parent, char const* text);

    void refresh() { repaint(); }

    // From the caption width a: a + 8 by 20, preferred 2a + 8 by 21, at most 3a + 8 by 24.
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
    // Space when focused, Return when the default button: the click.
    bool activate() override;
    bool isDefaultWidget() override { return m_default.get() && !m_disabled.get(); }

    Signal<bool> m_clicked; // value delegates receive true
    Property<String> m_text;
    Property<bool> m_disabled;
    Property<bool> m_focus;   // shows the focus mark and highlights the frame
    Property<bool> m_default; // highlights the frame
    bool m_down;   // pressed on the button, not yet released
    bool m_inside; // the pointer is over the button

private:
    void click();
};

} // namespace Tavo
