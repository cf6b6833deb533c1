#pragma once
// Keyboard focus: an opt-in layer over the key delivery of the widget base.
//
//     enableKeyboardFocus(topLevel);
//
// Without it (the default) every key is offered to the whole tree, children first,
// until a widget accepts it. In a window that enabled it:
//   - a press on a widget that takes keys (acceptsFocus()) gives it the focus;
//   - Tab and Shift+Tab move the focus through those widgets in tree order;
//   - while a widget has the focus, keys go to it and then up its ancestors until one
//     accepts, instead of to the whole tree; with no focus, delivery is unchanged;
//   - Space activates the focused widget (click, toggle); Return or Enter activates
//     the default widget (a button whose m_default is set);
//   - the focused widget shows its focus look (focusChanged), and line edits edit text
//     (typed UTF-8, whole characters, selection, clipboard);
//   - the wheel goes to the widget under the pointer, then up its ancestors until one
//     accepts, instead of to the whole tree (a drop-down that is open comes first).
//     The top-level widget is the last to be asked.
// The layer lives here, apart from any platform: a platform layer only has to deliver
// key events with their text and modifiers.

namespace Tavo {

class Widget;
struct KeyEvent;
struct WheelEvent;

// Turns the focus layer on or off for the window of `widget` (its top-level widget).
// Turning it off takes the focus away first.
void enableKeyboardFocus(Widget& widget, bool enabled = true);
bool isKeyboardFocusEnabled(Widget& widget);

// The widget with the focus in `widget`'s window, or null.
Widget* focusWidget(Widget& widget);
// Gives `widget` the focus. False (and nothing changes) when its window has not
// enabled the layer or the widget does not take the focus.
bool setFocus(Widget& widget);
// Takes the focus away from whichever widget of `widget`'s window has it.
void clearFocus(Widget& widget);
// The next (or previous) widget in tree order that takes the focus, wrapping around;
// from no focus, the first (or last). False when no widget takes it.
bool moveFocus(Widget& widget, bool forward);

namespace details {

// For the widget base: a key reaching a top-level widget. True when the focus layer
// delivered (or used) it, so the ordinary delivery must not run.
bool deliverFocusedKey(Widget& topLevel, KeyEvent& e);
// A wheel step reaching a top-level widget. True when the layer delivered it.
bool deliverPointerWheel(Widget& topLevel, WheelEvent& e);
// The deepest widget under the point (top-level coordinates) in `topLevel`'s tree: an
// open drop-down first, then the earliest child in tree order that holds the point;
// `topLevel` itself when no child does.
Widget& widgetAt(Widget& topLevel, int x, int y);
// A button went down inside `widget`, which takes the focus.
void focusOnPress(Widget& widget);
// `widget` is being destroyed: no window may keep it as its focus or its top.
void forgetFocus(Widget& widget);
// The modern options (widgets/ModernOptions.h) ride on the window's focus record:
// marks the window of `widget`, which enabled keyboard focus, and reads the mark.
void setModernOptions(Widget& widget);
bool isModernWindow(Widget& widget);

} // namespace details

} // namespace Tavo
