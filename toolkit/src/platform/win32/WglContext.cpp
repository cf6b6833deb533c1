/*
 * Binds one OpenGL context to a window's device context: create() obtains both, makeCurrent() and
 * swapBuffers() use them and do nothing without a context, and destroy() resets every handle so
 * that create() can run again.
 */
#include "platform/win32/WglContext.h"

namespace Tavo::win32 {

bool WglContext::create(HWND window)
{
    // Frees what an earlier create() left, even a failed one, before its handles are overwritten.
    destroy();
    m_window = window;
    m_deviceContext = window ? GetDC(window) : nullptr;
    if (!m_deviceContext)
        return false;
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor; // 40
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cDepthBits = 32;
    int const format = ChoosePixelFormat(m_deviceContext, &descriptor);
    // Must precede wglCreateContext, which needs a device context with its pixel format set.
    SetPixelFormat(m_deviceContext, format, &descriptor);
    m_context = wglCreateContext(m_deviceContext);
    if (!m_context)
        return false;
    wglMakeCurrent(m_deviceContext, m_context);
    return wglGetCurrentContext() == m_context;
}

void WglContext::destroy()
{
    // Unbinds only this object's context; another window's stays current.
    if (m_context && wglGetCurrentContext() == m_context)
        wglMakeCurrent(nullptr, nullptr);
    if (m_deviceContext && m_window)
        ReleaseDC(m_window, m_deviceContext);
    if (m_context)
        wglDeleteContext(m_context);
    m_deviceContext = nullptr;
    m_context = nullptr;
    m_window = nullptr;
}

void WglContext::makeCurrent()
{
    // Skips a needless switch, which would flush the outgoing context.
    if (m_context && wglGetCurrentContext() != m_context)
        wglMakeCurrent(m_deviceContext, m_context);
}

void WglContext::swapBuffers()
{
    if (m_context)
        SwapBuffers(m_deviceContext);
}

} // namespace Tavo::win32
