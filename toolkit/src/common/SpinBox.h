#pragma once
// SpinBox: an integer in a field with two arrow buttons at its right end.
//
//     new SpinBox(row, count, 0, 99);            // step 1, page 10
//
// The arrows step the value up and down; so do the Up and Down keys once it has the
// focus (Page Up and Page Down by a page, Home and End to the ends) and the wheel over
// it. Typed digits (and a leading minus where the range has negative values) replace
// the shown number; each text that is a number inside the range sets the value at
// once, and Return, Tab or a click elsewhere settle the rest: the typed number
// brought into the range, or the value as it was when nothing was typed. BackSpace
// takes the last digit back; Escape drops the typing.
//
// Its look is the line edit's field and frame beside two small buttons with the
// scroll bar's chevrons, in the colours of the control set.

#include "common/IntRangeWidget.h"

namespace Tavo {

class SpinBox : public IntRangeWidget
{
public:
    SpinBox(Widget* parent, AbstractProperty<int>& property, int minimum = 0, int maximum = 100, int step = 1,
        int pageStep = 10);

    // The text shown: the typing while there is some, else the value.
    String text() const;
    bool isTyping() const { return m_typing; }

    // From the wider of the minimum's and the maximum's text a: a + 27 by 24,
    // preferred a + 39 by 28, at most a + 87 by 32.
    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent&) override;
    void keyEvent(KeyEvent& e) override;
    void mouseEvent(MouseEvent& e) override;
    void mouseEnterEvent(MouseEvent&) override;
    void mouseLeaveEvent(MouseEvent&) override;
    void focusChanged(bool focused) override;

private:
    enum class Part { None, Field, Up, Down };

    static constexpr int c_buttonWidth = 15;

    Part partAt(int x, int y);
    // Settles the typing (see the class comment) and ends it.
    void settle();
    void typed(String text);
    void drawButton(Painter& painter, Part part, int y, int h);

    String m_typed;
    bool m_typing = false;
    bool m_inside = false;
    Part m_pressed = Part::None;
    Part m_hover = Part::None;
};

} // namespace Tavo
