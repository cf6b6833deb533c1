#include "common/CheckBox.h"
#include "foundation/Diagnostics.h"

#include "common/Caption.h"
#include "common/Images.h"
#include "common/Look.h"

#include <cstdio>

namespace Tavo {

CheckBox::CheckBox(Widget* parent, AbstractProperty<bool>& property, char const* text)
    : CheckableWidget(parent, property), m_down(false), m_inside(false)
{
    m_text.setValue(text);
    m_disabled.setValue(false);
    m_default.setValue(false);
    m_focus.setValue(false);
    m_checked->setValue(false);
    m_text.connect(this, &CheckBox::textChanged);
}

void CheckBox::sizeOptions(SizeOptions& options)
{
    // A caption 50 pixels wide gives 132 by 20, preferred 132 by 21 and at most 182 by 24.
    int const a = look::captionExtents(*this, m_text.get()).width;
    options = {2 * a + 32, 20, 2 * a + 32, 21, 3 * a + 32, 24};
}

void CheckBox::paintEvent(PaintEvent&)
{
    bool const disabled = m_disabled.get();
    VisualState const state = look::controlState(disabled, m_inside, m_down, false);
    Painter painter(this);

    // An 11 x 11 field in a one-pixel frame.
    painter.setBrush(look::checkEdgeCols[state]);
    painter.drawRectangle(3, 3, 13, 13, false);
    painter.setBrush(look::checkBgA1Cols[state]);
    painter.drawRectangle(4, 4, 11, 11, false);

    // The tick, at double resolution when asked for.
    if (m_checked->get()) {
        if (look::useDoubleResolution(painter)) {
            auto const block = expandBitmap(CheckBoxTick);
            painter.drawPixelBuffer(4, 4, reinterpret_cast<unsigned char const*>(block.get()), CheckBoxTick.width,
                                    CheckBoxTick.height, 4);
        } else {
            painter.drawPixelBuffer(4, 4, g_checkBoxTickImage.data(), g_checkBoxTickImage.width,
                                    g_checkBoxTickImage.height, 4);
        }
    }

    // The caption and the focus mark.
    look::drawMarkCaption(painter, m_text.get(), state, !disabled && m_focus.get());
}

void CheckBox::mouseEvent(MouseEvent& e)
{
    handleClick(*this, e, m_down, m_inside, m_disabled.get(), [this] { toggle(); });
}

void CheckBox::mouseEnterEvent(MouseEvent&)
{
    m_inside = true;
    repaint();
}

void CheckBox::mouseLeaveEvent(MouseEvent&)
{
    m_inside = false;
    repaint();
}

void CheckBox::toggle()
{
    diagOut("check box toggled\n");
    m_checked->setValue(!m_checked->get());
}

bool CheckBox::activate()
{
    // Being virtual, toggle() lets a derived class change the mouse and keyboard action in one
    // place.
    if (!m_disabled.get())
        toggle();
    return true;
}

void CheckBox::onTextChanged(String) {}

} // namespace Tavo
