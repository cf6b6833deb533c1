/*
 * Splits mouse message numbers into a button bit and an action, folds that pair into a button
 * mask, and pulls a dragged frame back to its size options, working from the arguments alone.
 */
#include "platform/win32/WindowRules.h"

#include "widgets/Event.h"

#include <optional>

namespace Tavo::win32 {

namespace {

// Where a size outside [minimum, maximum] must go; nothing when it is inside.
std::optional<int> limitTarget(int size, int minimum, int maximum)
{
    std::optional<int> target;
    if (size > maximum)
        target = maximum;
    // Tested last so that it overrides the maximum: size 250 with minimum 300 and maximum 200
    // gives 300.
    if (size < minimum)
        target = minimum;
    return target;
}

} // namespace

MouseAction mouseAction(int number)
{
    static constexpr int buttonBits[4] = {0, LeftButton, MiddleButton, RightButton};
    int const entry = number / 3;
    // Number 7 gives entry 2 and action 1, a middle press; from 12 up the button is 0.
    return {entry >= 0 && entry < 4 ? buttonBits[entry] : 0, number % 3};
}

int buttonsAfter(int buttons, MouseAction const& mouse)
{
    return mouse.action == 0 ? buttons & ~mouse.button : buttons | mouse.button;
}

void limitDrag(Frame& frame, int edge, SizeOptions const& options)
{
    if (std::optional<int> const width = limitTarget(frame.right - frame.left, options.minWidth, options.maxWidth)) {
        // With right at 600, a width of 500 and a maximum of 400, left becomes 199 and the width
        // 401.
        bool const leftEdge = edge == 1 || edge == 4 || edge == 7;
        if (leftEdge)
            frame.left = frame.right - 1 - *width;
        else
            frame.right = frame.left + *width + 1;
    }
    if (std::optional<int> const height = limitTarget(frame.bottom - frame.top, options.minHeight, options.maxHeight)) {
        bool const topEdge = edge == 3 || edge == 4 || edge == 5;
        if (topEdge)
            frame.top = frame.bottom - *height - 1;
        else
            frame.bottom = frame.top + *height + 1;
    }
}

} // namespace Tavo::win32
