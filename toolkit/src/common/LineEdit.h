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
#include "widgets/Clipboard.h"

#include <chrono>
#include <cstddef>
#include <memory>

namespace Tavo {

class LineEdit : public AbstractValueWidget<String>
{
public:
    // Adds a second repaint delegate to the property, one to m_disabled and one to
    // m_focus, then starts the caret's 500 ms timer.
    LineEdit(Widget* parent, AbstractProperty<String>& property);
    // Stops the caret timer: the window would otherwise tick it for ever.
    ~LineEdit() override;

    void refresh2() { repaint(); }

    // From the text's byte length n: least 8n, usual 12n + 16, most 12n + 32 wide. In a
    // window with the modern options (widgets/ModernOptions.h) n stops at 16 for the
    // least and usual widths.
    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent&) override;
    void timerEvent(TimerEvent& e) override;
    void keyEvent(KeyEvent& e) override;
    void mouseEvent(MouseEvent& e) override;
    void mouseEnterEvent(MouseEvent&) override;
    void mouseLeaveEvent(MouseEvent&) override;

    // Keyboard focus (widgets/Focus.h): taken while enabled; shown through m_focus.
    bool acceptsFocus() override { return !m_disabled.get(); }
    // Coming into focus, the edit starts without a selection, its caret where it was.
    void focusChanged(bool focused) override
    {
        if (focused)
            m_anchor = m_caret;
        m_focus.setValue(focused);
        repaint();
    }

    // --- text editing -------------------------------------------------------------
    // In a window that enabled keyboard focus (widgets/Focus.h), the focused line edit
    // edits text: it inserts the UTF-8 text keys type (spaces and punctuation too;
    // Ctrl and Alt chords insert nothing), Backspace and Delete remove whole
    // characters, Home and End move the caret, a click places it, Shift with the
    // arrows, Home or End selects, a double click or Ctrl+A selects everything, and
    // Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste through the window's clipboard;
    // the selection is offered as the primary selection and the middle button pastes
    // it. The caret then always stands on a character boundary. Otherwise (no keyboard
    // focus in the window, or another widget holds it) keys edit byte by byte at the
    // caret (Backspace, Delete, Left, Right, letters and digits) and a press only sets
    // the focus property.
    bool isEditingText();
    // The selection, as byte indices of the text: start <= end, equal when empty.
    std::size_t selectionStart() const;
    std::size_t selectionEnd() const;
    String selectedText() const;
    void selectAll();
    void copy();
    void cut();
    void paste();

    // Delegate of the bound text: when the text was set by someone else than the
    // line edit's own editing, the window lays out again (look::relayoutForText).
    void textChanged();
    // The smallest width the line edit asks for whatever its text; 0 (the default)
    // leaves the minimum at 8 pixels per byte of text, which is none for an empty one.
    Property<int> m_minimumWidth;

    AbstractProperty<String>* m_textProperty; // the same property as m_property
    Property<bool> m_disabled;
    Property<bool> m_focus; // set by a press on the widget, never cleared by it
    bool m_inside = false;
    unsigned long m_timerId = 0; // the caret timer
    bool m_caretVisible = false;
    unsigned m_caret = 0; // a byte index: 0 is before the first byte
    std::size_t m_anchor = 0; // the selection's other end while editing text

private:
    // Whether the caret is drawn when it is visible.
    bool showsCaret();
    void editKey(KeyEvent& e);
    void editMouse(MouseEvent& e);
    // Moves the caret; the anchor follows unless the selection is being extended.
    void moveCaret(std::size_t pos, bool extend);
    void replaceSelection(String const& with);
    // Inserts the text of the clipboard or the primary selection when it arrives.
    void pasteFrom(ClipboardKind kind);
    void offerSelection();
    // The nearest character boundary to x (widget coordinates).
    std::size_t positionAt(int x);
    // The boundary an arrow key moves the caret to from `from`: the next one to the
    // right or left on the screen (in right-to-left text the next one back or on).
    std::size_t visualStep(std::size_t from, bool right);
    // The first bytes of the text that the field shows (all of a short text).
    String shownPart(Painter& painter, String const& text);

    std::shared_ptr<int> m_pasteToken = std::make_shared<int>(0); // expires with the widget
    std::chrono::steady_clock::time_point m_lastPress{};
    int m_lastPressX = -1000;
    bool m_editing = false; // inside the line edit's own key or paste handling
};

} // namespace Tavo
