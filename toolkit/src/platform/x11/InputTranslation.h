#pragma once
// X input to the toolkit's event records: pointer buttons to button bits or wheel
// notches, the pointer's state mask to the buttons held, and a key's keysyms to the
// key code. Only the protocol's constants are needed here (X11/X.h, no connection),
// so the translation is tested without a display.

#include "widgets/Event.h"

#include <string>

namespace Tavo::x11 {

// LeftButton, MiddleButton or RightButton for X buttons 1, 2 and 3; 0 for the rest
// (the wheel, horizontal scrolling, back and forward).
int buttonBit(unsigned int xButton);

// +120 for X button 4 (wheel turned away from the user), -120 for button 5; 0 else.
int wheelDelta(unsigned int xButton);

// The button bits held according to an X state mask (Button1Mask ... Button3Mask).
int buttonsFromState(unsigned int state);

// The key code of a key event: the keysym with Shift (and Caps Lock) applied, as
// XLookupString chooses it; the unshifted keysym when that gives none.
int keyCode(unsigned long typedKeysym, unsigned long unshiftedKeysym);

// The character a keysym stands for, as UTF-8 (Latin-1 keysyms, the Unicode keysyms
// 0x01000000 + code point, and the euro sign); empty for keys that type nothing.
// For windows without an input method.
std::string keysymText(unsigned long keysym);

// KeyModifier bits from an X state mask (Shift, Control, Mod1 as Alt).
int modifiersFromState(unsigned int state);

// The pointer as the window last reported it: every mouse record carries the old and
// the new position and buttons.
class MouseRecord
{
public:
    // X reports the state before the event in its state mask; a press or release of
    // buttons 1 to 3 changes it by that button's bit.
    MouseEvent motion(int x, int y, unsigned int state);
    MouseEvent press(int x, int y, unsigned int state, unsigned int xButton);
    MouseEvent release(int x, int y, unsigned int state, unsigned int xButton);

    int x() const { return m_x; }
    int y() const { return m_y; }
    int buttons() const { return m_buttons; }

private:
    MouseEvent record(int x, int y, int buttons, unsigned int state);

    int m_x = 0;
    int m_y = 0;
    int m_buttons = 0;
};

} // namespace Tavo::x11
