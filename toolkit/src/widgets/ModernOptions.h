#pragma once
// The options a new program should use, turned on for a window with one call:
//
//     Tavo::enableModernOptions(window);   // window: the top-level widget
//
// They are, for that window:
//   - keyboard focus (widgets/Focus.h): a click or Tab chooses the widget keys go to;
//     Space presses the focused button, Return the default one; the wheel goes to
//     the widget under the pointer; the focused line edit takes typed UTF-8 text,
//     selects, and copies and pastes through the clipboard, and it alone shows a
//     caret;
//   - line edits that keep a field of a fixed size when their text grows long: the
//     window's layout gives them no more than it gives a 16-byte text as their least
//     and usual width (wider windows still widen them), so the widgets beside them
//     stay in the window;
//   - painting only what shows (paintOnlyWhatShows in widgets/Widget.h): the same
//     pixels, without calling paintEvent for widgets outside the window; an expose
//     that no repaint request accompanies presents the last frame again, painting
//     nothing.
// A window without the call keeps the toolkit's base behaviour. Turning keyboard
// focus off (enableKeyboardFocus(window, false)) turns the whole set off.

namespace Tavo {

class Widget;

void enableModernOptions(Widget& window);
// Whether the window of `widget` turned the set on.
bool hasModernOptions(Widget& widget);

} // namespace Tavo
