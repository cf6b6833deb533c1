#include "common/RadioButton.h"
#include "foundation/Diagnostics.h"

#include "common/Caption.h"
#include "common/Look.h"

#include <cstdio>

namespace Tavo {

namespace {
// Ellipses draw nothing with a brush of alpha 0, and the tables hold 24-bit colours.
constexpr unsigned opaque(unsigned colour)
{
    return colour | 0xFF000000u;
}
} // namespace

RadioButton::RadioButton(Widget* parent, AbstractProperty<bool>& property, char const* text)
    : CheckableWidget(parent, property), m_down(false), m_inside(false)
{
    m_text.setValue(text);
    m_disabled.setValue(false);
    m_default.setValue(false);
    m_focus.setValue(false);
    m_checked->setValue(false);
    m_text.connect(this, &RadioButton::textChanged);
}

void RadioButton::sizeOptions(SizeOptions& options)
{
    int const a = look::captionExtents(*this, m_text.get()).width;
    // A caption 50 wide gives widths of 82, 132 and 182.
    options = {a + 32, 20, 2 * a + 32, 21, 3 * a + 32, 24};
}

void RadioButton::paintEvent(PaintEvent&)
{
    bool const disabled = m_disabled.get();
    VisualState const state = look::controlState(disabled, m_inside, m_down, false);
    Painter painter(this);

    // An 11-pixel disc in a one-pixel ring.
    painter.setBrush(opaque(look::checkEdgeCols[state]));
    painter.drawEllipse(3, 3, 13, 13);
    painter.setBrush(opaque(look::checkBgA1Cols[state]));
    painter.drawEllipse(4, 4, 11, 11);

    // The dot.
    if (m_checked->get()) {
        painter.setBrush(opaque(look::textCols[state]));
        painter.drawEllipse(6, 6, 7, 7);
    }

    // The caption and the focus mark.
    look::drawMarkCaption(painter, m_text.get(), state, !disabled && m_focus.get());
}

void RadioButton::mouseEvent(MouseEvent& e)
{
    handleClick(*this, e, m_down, m_inside, m_disabled.get(), [this] { toggle(); });
}

void RadioButton::mouseEnterEvent(MouseEvent&)
{
    m_inside = true;
    repaint();
}

void RadioButton::mouseLeaveEvent(MouseEvent&)
{
    m_inside = false;
    repaint();
}

bool RadioButton::activate()
{
    if (!m_disabled.get())
        toggle();
    return true;
}

void RadioButton::toggle()
{
    diagOut("radio button toggled\n");
    // Clicking a button that is already on does not set the property again.
    if (!m_checked->get())
        m_checked->setValue(true);
}

} // namespace Tavo
