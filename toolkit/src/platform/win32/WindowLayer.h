#pragma once
// What the application and the native windows share inside the Windows layer: the
// window procedure the class is registered with, and the main window that the game
// loop repaints.

#include "platform/win32/Windows.h"

namespace Tavo {
class Widget;
}

namespace Tavo::win32 {

// The class every top-level window is made of.
inline constexpr wchar_t c_windowClassName[] = L"MainWClass";

// Finds the window of a message in the window table and translates the message.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window has been made for `widget`: it becomes the main window when the
// application has none yet.
void windowShown(Widget* widget);
// The window of `widget` has gone natively: it is no longer the main window.
void windowGone(Widget* widget);

} // namespace Tavo::win32
