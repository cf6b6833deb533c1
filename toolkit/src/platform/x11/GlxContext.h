#pragma once
// The OpenGL side of a window on X11: a GLX visual chosen before the window is made
// (double-buffered RGBA with 8 bits per colour, the deepest depth buffer up to 32
// bits), then a context for the window, current until the window goes.

#include "platform/x11/Connection.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <memory>

namespace Tavo::x11 {

class GlxContext
{
public:
    // A visual for an OpenGL window; null (with one line on standard error) when the
    // display has no GLX or no double-buffered RGBA visual.
    static std::unique_ptr<GlxContext> choose(Connection& connection);
    ~GlxContext();
    // An OpenGL function by name (GLX answers for any name).
    static void* procAddress(char const* name);

    GlxContext(GlxContext const&) = delete;
    GlxContext& operator=(GlxContext const&) = delete;

    Visual* visual() const { return m_info->visual; }
    int depth() const { return m_info->depth; }
    Colormap colormap() const { return m_colormap; }

    // Creates the context for `window` (made with visual()) and makes it current.
    // False, with one line on standard error, when that fails.
    bool attach(::Window window);
    // Makes no context current and destroys the context; the window may go then.
    void detach();
    void makeCurrent();
    // Keeps drawing to the whole client area after a resize.
    void setViewport(int width, int height);
    void swapBuffers();

private:
    GlxContext(Connection& connection, XVisualInfo* info);

    Connection& m_connection;
    XVisualInfo* m_info;
    Colormap m_colormap = 0;
    GLXContext m_context = nullptr;
    ::Window m_window = 0;
};

} // namespace Tavo::x11
