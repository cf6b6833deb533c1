#include "platform/x11/InputTranslation.h"

#include <X11/X.h>

namespace Tavo::x11 {

int buttonBit(unsigned int xButton)
{
    switch (xButton) {
    case Button1:
        return LeftButton;
    case Button2:
        return MiddleButton;
    case Button3:
        return RightButton;
    default:
        return 0;
    }
}

int wheelDelta(unsigned int xButton)
{
    if (xButton == Button4)
        return 120;
    if (xButton == Button5)
        return -120;
    return 0;
}

int buttonsFromState(unsigned int state)
{
    int buttons = 0;
    if (state & Button1Mask)
        buttons |= LeftButton;
    if (state & Button2Mask)
        buttons |= MiddleButton;
    if (state & Button3Mask)
        buttons |= RightButton;
    return buttons;
}

int keyCode(unsigned long typedKeysym, unsigned long unshiftedKeysym)
{
    return int(typedKeysym != NoSymbol ? typedKeysym : unshiftedKeysym);
}

MouseEvent MouseRecord::record(int x, int y, int buttons)
{
    MouseEvent const e{false, m_x, m_y, m_buttons, x, y, buttons};
    m_x = x;
    m_y = y;
    m_buttons = buttons;
    return e;
}

MouseEvent MouseRecord::motion(int x, int y, unsigned int state)
{
    return record(x, y, buttonsFromState(state));
}

MouseEvent MouseRecord::press(int x, int y, unsigned int state, unsigned int xButton)
{
    return record(x, y, buttonsFromState(state) | buttonBit(xButton));
}

MouseEvent MouseRecord::release(int x, int y, unsigned int state, unsigned int xButton)
{
    return record(x, y, buttonsFromState(state) & ~buttonBit(xButton));
}

} // namespace Tavo::x11
