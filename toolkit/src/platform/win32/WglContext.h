#pragma once
// WglContext: the OpenGL context of one window, for both kinds of window on Windows
// (CoreWindow under a portable widget, the NativeWindow widget). The window's device
// context is taken for the context's life; the pixel format is double-buffered RGBA
// with 24 colour and 32 depth bits (PIXELFORMATDESCRIPTOR size 40, version 1, every
// other field 0).
//
// Supported: one context per window, made current on creation. Not supported: shared
// contexts, context attributes (the system's default profile is what comes).

#include "platform/win32/Windows.h"

namespace Tavo::win32 {

class WglContext
{
public:
    WglContext() = default;
    ~WglContext() { destroy(); }

    WglContext(WglContext const&) = delete;
    WglContext& operator=(WglContext const&) = delete;

    // Takes the window's device context, chooses and sets the pixel format, creates the
    // context and, if that succeeded, makes it current. False when there is no context
    // (the device context is kept all the same, and released by destroy()).
    bool create(HWND window);
    // If a context is current, no context is made current; the device context is
    // released and the context deleted. Deleting the context frees everything it held.
    void destroy();

    bool exists() const { return m_context != nullptr; }
    HDC deviceContext() const { return m_deviceContext; }
    void makeCurrent();
    void swapBuffers();

private:
    HWND m_window = nullptr;
    HDC m_deviceContext = nullptr;
    HGLRC m_context = nullptr;
};

} // namespace Tavo::win32
