#pragma once
// The scene's OpenGL context on Windows: WGL around the test window, set up on
// WM_CREATE and after every resize, torn down before every resize and on
// WM_DESTROY. No Windows header is needed to call these.

struct HWND__;

namespace Tavo {

struct TargetBuffer;

// Takes the window's device context, chooses and sets a double-buffered pixel format
// (24 colour bits, 32 depth bits), creates the context and makes it current, then
// fetches the functions, builds the font lists from "Segoe UI" outlines, makes the
// back-buffer texture and both programs, and places the panels. When no context can
// be made, nothing else is set up and frames draw nothing.
void setUpOpenGl(HWND__* window, TargetBuffer const& backBuffer);
// Deletes what the set-up made, makes no context current, releases the device
// context and deletes the context.
void tearDownOpenGl(HWND__* window);
// One frame of the scene for a back buffer of width x height and the buffer swap;
// nothing without a context.
void drawOpenGlScene(int width, int height);
// Whether the last set-up made a context.
bool hasOpenGlContext();
// Invalidates the whole window: WM_PAINT draws the next frame.
void askForOpenGlFrame(HWND__* window);

} // namespace Tavo
