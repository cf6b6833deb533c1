#pragma once
// Tooltips: a small text near the pointer after it has rested on a widget for a
// moment (c_toolTipDelay), hidden when the pointer leaves the widget, on a click and
// on a key. A widget without a text of its own shows its nearest ancestor's.
//
//     setToolTip(*saveButton, "Save the note (Ctrl+S)");
//
// Set the text once the widget is in its window's tree; an empty text removes it.
// The tip is a popup over the window (widgets/PopupWindow.h) that takes no input.

#include "foundation/String.h"

namespace Tavo {

class PopupWindow;
class Widget;

inline constexpr int c_toolTipDelay = 600; // ms

void setToolTip(Widget& widget, String text);
// The widget's own text ("" for none).
String toolTip(Widget& widget);
// The tip shown in the window of `anyWidget`, or null.
PopupWindow* shownToolTip(Widget& anyWidget);

} // namespace Tavo
