#pragma once
// The OpenGL side of a window on Wayland: EGL on the compositor's display (desktop
// OpenGL, 8 bits per colour, a 24-bit depth buffer where there is one), a wl_egl_window
// over the window's surface and a context current until the window goes. Swapping the
// buffers commits the surface, paced by the compositor's frame callbacks.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>

#include <memory>
#include <string>

struct wl_egl_window;

namespace Tavo::wayland {

struct Connection;

// The connection's EGL display, initialised the first time an OpenGL window is made.
class EglDisplay
{
public:
    ~EglDisplay();
    // False (with `why` set to one clause) when EGL cannot be used on this display.
    bool open(wl_display* display, std::string& why);
    EGLDisplay display() const { return m_display; }
    EGLConfig config() const { return m_config; }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
};

class EglContext
{
public:
    // A context for `surface` at width x height device pixels, made current; null
    // (with one line on standard error) when that fails.
    static std::unique_ptr<EglContext> create(EglDisplay& display, wl_surface* surface, int width, int height);
    ~EglContext();

    EglContext(EglContext const&) = delete;
    EglContext& operator=(EglContext const&) = delete;

    void makeCurrent();
    // The window's new size: the next frame is drawn at it, over all of it.
    void setViewport(int width, int height);
    void swapBuffers();

private:
    EglContext(EglDisplay& display) : m_display(display) {}

    EglDisplay& m_display;
    wl_egl_window* m_window = nullptr;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
};

} // namespace Tavo::wayland
