#pragma once
// The native window's arithmetic that needs no window: the numbering of mouse
// messages and the limits a drag of the window frame is held to.

#include "widgets/SizeOptions.h"

namespace Tavo::win32 {

// Mouse messages are numbered move 0; left release 3, press 4, double click 5;
// middle 6, 7, 8; right 9, 10, 11.
struct MouseAction
{
    int button; // the button bit: 0 for a move, else LeftButton, MiddleButton, RightButton
    int action; // 0 release or move, 1 press, 2 double click
};
MouseAction mouseAction(int number);

// The record's buttons after a message: cleared for action 0, set for 1 and 2.
int buttonsAfter(int buttons, MouseAction const& mouse);

// A window rectangle in screen pixels, right and bottom exclusive as RECT has them.
struct Frame
{
    int left;
    int top;
    int right;
    int bottom;
};

// Holds the dragged frame to the window's size options (outer-window pixels).
// `edge` is WM_SIZING's: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom,
// 7 bottom-left, 8 bottom-right. A size above the maximum becomes the maximum, one
// below the minimum the minimum (the minimum wins when both apply); the edge being
// dragged moves, the opposite one stays. As the window's own buffer convention has it,
// a limited frame comes out one pixel larger than the limit.
void limitDrag(Frame& frame, int edge, SizeOptions const& options);

} // namespace Tavo::win32
