#pragma once
// Windows that present with OpenGL instead of copying the back buffer. A widget shown
// this way draws every frame in glPaint() with the window's context current; the
// window swaps buffers afterwards. Input, size and timer events arrive as for any
// window, and the back buffer is kept (its pixels can serve as a texture). A window
// draws a frame after every button press and release it delivers, so a program that
// compares button states from frame to frame sees each change. A repaint() asked
// for inside glPaint() is the next frame, drawn without waiting for input.
//
// Portable: the window core asks the backend for a window with a context (X11: GLX;
// Windows: WGL). A backend without OpenGL windows (the Cocoa layer) refuses the
// request with one line on standard error.

namespace Tavo {

class Widget;

// Shows a parentless widget in a new double-buffered OpenGL window (24 colour bits,
// 32 depth bits where the display has them, fewer otherwise) with a client area of
// width x height, while an Application exists. False when no such window can be made
// (no application, no suitable visual, no context): one line on standard error says
// why, and the widget stays unshown.
bool showInOpenGlWindow(Widget& widget, int width, int height);

// An OpenGL function by name ("glBegin", "glCreateShader"), for the context the
// window made current; null when the platform has none by that name, or while no
// Application exists. Some platforms answer for any name: check the context's version
// before trusting later functions.
void* openGlProcAddress(char const* name);

} // namespace Tavo
