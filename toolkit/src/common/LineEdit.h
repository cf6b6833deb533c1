#pragma once
// LineEdit: edits a String property in place. Letters and digits typed are inserted
// at the caret, the delete keys remove the byte before or at the caret, the arrow
// keys move it; every change is written to the property with setValue, so the
// application sees each keystroke. No selection, no clipboard, no scrolling.
//
// The caret is a byte index. The editor only inserts ASCII letters and digits, so
// for text it typed that is a character index. The index is not adjusted when the
// application changes the text; the next key press clamps it.

#include "common/AbstractValueWidget.h"

namespace Tavo {

class LineEdit : public AbstractValueWidget<String>
{
public:
    // Adds a second repaint delegate to the property, one to m_disabled and one to
    // m_focus, then starts the caret's 500 ms timer (never stopped).
    LineEdit(Widget* parent, AbstractProperty<String>& property);

    void refresh2() { repaint(); }

    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent&) override;
    void timerEvent(TimerEvent& e) override;
    void keyEvent(KeyEvent& e) override;
    void mouseEvent(MouseEvent& e) override;
    void mouseEnterEvent(MouseEvent&) override;
    void mouseLeaveEvent(MouseEvent&) override;

    // Keyboard focus (widgets/Focus.h): taken while enabled; shown through m_focus.
    bool acceptsFocus() override { return !m_disabled.get(); }
    void focusChanged(bool focused) override
    {
        m_focus.setValue(focused);
        repaint();
    }

    AbstractProperty<String>* m_textProperty; // the same property as m_property
    Property<bool> m_disabled;
    Property<bool> m_focus; // set by a press on the widget, never cleared by it
    bool m_inside = false;
    unsigned long m_timerId = 0; // the caret timer
    bool m_caretVisible = false;
    unsigned m_caret = 0; // a byte index: 0 is before the first byte
};

} // namespace Tavo
