#include "common/Button.h"

#include "common/Caption.h"
#include "common/Look.h"

namespace Tavo {

Button::Button(Widget* parent, char const* text)
    : Widget(parent, "Button", LayoutVertical, 0, 0, 100, 32), m_down(false), m_inside(false)
{
    m_text.setValue(text);
    m_disabled.setValue(false);
    m_default.setValue(false);
    m_focus.setValue(false);
    // Laid out first, so that the repaint covers the button at its new size.
    m_text.connect(this, &Button::textChanged);
    m_text.connect(this, &Button::refresh);
    m_disabled.connect(this, &Button::refresh);
    m_default.connect(this, &Button::refresh);
    m_focus.connect(this, &Button::refresh);
}

void Button::sizeOptions(SizeOptions& options)
{
    // A caption 40 pixels wide gives 48 by 20, preferred 88 by 21 and at most 128 by 24.
    int const a = look::captionExtents(*this, m_text.get()).width;
    options = {a + 8, 20, 2 * a + 8, 21, 3 * a + 8, 24};
}

void Button::paintEvent(PaintEvent&)
{
    // The visual state.
    bool const disabled = m_disabled.get();
    bool const focusMark = !disabled && m_focus.get();
    // Focus highlights the frame just as being the default button does; the dotted mark is decided
    // separately and is left out while disabled.
    VisualState const state = look::controlState(disabled, m_inside, m_down, m_default.get() || m_focus.get());

    Painter painter(this);
    // A face gradient inside a one-pixel frame.
    painter.setBrush(look::edgeCols[state]);
    painter.drawRectangle(0, 0, width(), height(), false);
    painter.drawGradient(1, 1, look::faceGradient(look::bgA1Cols[state], look::bgB1Cols[state], height()),
                         width() - 2, height() - 2);

    // The caption, centred.
    String const& text = m_text.get();
    painter.setPen(look::textCols[state]);
    look::setCaptionFont(painter);
    TextExtents const extents = painter.textExtents(text.c_str());
    // In a button 100 wide, a caption of 40 starts at x = 30. A caption wider than the button gets
    // a negative x and overhangs on both sides.
    painter.drawText((width() - extents.width) / 2, (height() - extents.height) / 2, text);

    // The focus mark.
    if (focusMark)
        painter.drawFocusRectangle(2, 2, width() - 4, height() - 4);
}

void Button::mouseEvent(MouseEvent& e)
{
    handleClick(*this, e, m_down, m_inside, m_disabled.get(), [this] { click(); });
}

void Button::mouseEnterEvent(MouseEvent&)
{
    m_inside = true;
    repaint();
}

void Button::mouseLeaveEvent(MouseEvent&)
{
    m_inside = false;
    repaint();
}

bool Button::activate()
{
    // A disabled button emits nothing, yet the result is still true.
    if (!m_disabled.get())
        click();
    return true;
}

void Button::click()
{
    // A listener that clicks the button again while it is emitting is not re-entered:
    // the signal ignores an emit during its own pass.
    m_clicked.emit(true);
}

} // namespace Tavo
