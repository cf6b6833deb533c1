/*
 * Turns the option set on for a window and tells whether a widget's window has it on.
 */
#include "widgets/ModernOptions.h"

#include "widgets/Focus.h"
#include "widgets/Widget.h"

namespace Tavo {

void enableModernOptions(Widget& window)
{
    enableKeyboardFocus(window);
    paintOnlyWhatShows(window);
    details::setModernOptions(window);
}

bool hasModernOptions(Widget& widget)
{
    return details::isModernWindow(widget);
}

} // namespace Tavo
