/*
 * Turns X button numbers, state masks and keysyms into the toolkit's own values, and keeps the
 * little state a mouse record needs. motion(), press() and release() work out the buttons held
 * after the event and hand them to record(), which pairs them with the previous position and
 * buttons. Input that has no counterpart comes out as 0 or an empty string.
 */
#include "platform/x11/InputTranslation.h"

#include "foundation/Unicode.h"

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

std::string keysymText(unsigned long keysym)
{
    char32_t codePoint = 0;
    // The gap from 0x7F to 0x9F holds control codes, and keys such as Return (0xFF0D) lie outside
    // all the ranges; both leave the code point 0, which means no text.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        codePoint = char32_t(keysym); // Latin-1 keysyms are their code points
    else if (keysym >= 0x01000100 && keysym <= 0x0110FFFF)
        codePoint = char32_t(keysym - 0x01000000);
    else if (keysym == 0x20AC) // XK_EuroSign
        codePoint = 0x20AC;
    std::string text;
    if (codePoint)
        unicode::appendUtf8(text, codePoint);
    return text;
}

int modifiersFromState(unsigned int state)
{
    int modifiers = 0;
    if (state & ShiftMask)
        modifiers |= ShiftModifier;
    if (state & ControlMask)
        modifiers |= ControlModifier;
    if (state & Mod1Mask)
        modifiers |= AltModifier;
    return modifiers;
}

MouseEvent MouseRecord::record(int x, int y, int buttons, unsigned int state)
{
    // Built before the members are overwritten, since it carries the old position and buttons.
    MouseEvent const e{false, m_x, m_y, m_buttons, x, y, buttons, modifiersFromState(state)};
    m_x = x;
    m_y = y;
    m_buttons = buttons;
    return e;
}

MouseEvent MouseRecord::motion(int x, int y, unsigned int state)
{
    return record(x, y, buttonsFromState(state), state);
}

MouseEvent MouseRecord::press(int x, int y, unsigned int state, unsigned int xButton)
{
    return record(x, y, buttonsFromState(state) | buttonBit(xButton), state);
}

MouseEvent MouseRecord::release(int x, int y, unsigned int state, unsigned int xButton)
{
    // With buttons 1 and 3 in the state, releasing 3 leaves LeftButton; a button without a bit
    // changes nothing.
    return record(x, y, buttonsFromState(state) & ~buttonBit(xButton), state);
}

} // namespace Tavo::x11
