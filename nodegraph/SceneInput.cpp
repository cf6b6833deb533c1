/*
 * Translates one toolkit mouse record into one to three scene messages by comparing the buttons
 * held before and after it; sceneMouseFlags supplies the flags of each message.
 */
#include "SceneInput.h"

#include <initializer_list>

namespace Tavo {

int sceneMouseFlags(int buttons)
{
    int flags = 0;
    if (buttons & LeftButton)
        flags |= 0x1;
    if (buttons & RightButton)
        flags |= 0x2;
    if (buttons & MiddleButton)
        flags |= 0x10;
    return flags;
}

int sceneMouseMessages(MouseEvent const& e, SceneMouseMessage out[3])
{
    int const changed = (e.buttons ^ e.oldButtons) & (LeftButton | MiddleButton | RightButton);
    if (!changed) {
        out[0] = {e.x, e.y, sceneMouseFlags(e.buttons), 0, 0};
        return 1;
    }
    // Buttons one at a time, each message with the flags as they are after it.
    int held = e.oldButtons;
    int n = 0;
    for (int bit : {int(LeftButton), int(MiddleButton), int(RightButton)}) {
        if (!(changed & bit))
            continue;
        // If one record releases left and presses right, held goes from left to none to right, so
        // the messages carry flags 0 and then 0x2.
        held ^= bit;
        bool const pressed = (e.buttons & bit) != 0;
        out[n++] = {e.x, e.y, sceneMouseFlags(held), bit, pressed ? 1 : 0};
    }
    return n;
}

} // namespace Tavo
