#pragma once
// The toolkit's mouse records as the scene's mouse messages: which button changed and
// how, and the button-state flags a Windows mouse message carries (left 0x1, right
// 0x2, middle 0x10), so the scene behaves the same on every platform.

#include "widgets/Event.h"

namespace Tavo {

struct SceneMouseMessage
{
    int x;
    int y;
    int flags;  // the buttons held after the message, as message flags
    int button; // 0 for a move, else the bit of the button that changed
    int action; // 0 release or move, 1 press
};

// One message per changed button (a record in which two buttons changed gives two);
// a record with no change is one move.
int sceneMouseMessages(MouseEvent const& e, SceneMouseMessage out[3]);

// The message flags for the toolkit's button bits.
int sceneMouseFlags(int buttons);

} // namespace Tavo
