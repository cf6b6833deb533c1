/*
 * Gives an OpenGL window its GLX visual, colormap and context in two stages. choose() finds the
 * visual before the window exists, because X fixes a window's visual when it is created; attach()
 * then makes a context for the finished window. Outside the span from attach() to detach() the
 * context handle is null, and makeCurrent(), setViewport() and swapBuffers() do nothing.
 * NativeWindow calls detach() before it destroys the window.
 */
#include "platform/x11/GlxContext.h"

#include "foundation/Diagnostics.h"

namespace Tavo::x11 {

std::unique_ptr<GlxContext> GlxContext::choose(Connection& connection)
{
    Display* const display = connection.display;
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase)) {
        diagErr("OpenGL: the X display \"%s\" has no GLX extension\n", DisplayString(display));
        return nullptr;
    }
    // The deepest depth buffer the display has, up to 32 bits.
    for (int depthBits : {32, 24, 16, 0}) {
        // GLX_DEPTH_SIZE is a minimum: a display with at most 24 bits fails the first round and
        // matches the second, and 0 accepts a visual without depth.
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
            GLX_DEPTH_SIZE, depthBits, None};
        if (XVisualInfo* const info = glXChooseVisual(display, connection.screen, attributes))
            return std::unique_ptr<GlxContext>(new GlxContext(connection, info));
    }
    diagErr("OpenGL: the X display \"%s\" has no double-buffered RGBA visual\n", DisplayString(display));
    return nullptr;
}

GlxContext::GlxContext(Connection& connection, XVisualInfo* info) : m_connection(connection), m_info(info)
{
    // X refuses a window whose colormap belongs to another visual, so this one is made for the
    // chosen visual.
    m_colormap = XCreateColormap(connection.display, connection.root, info->visual, AllocNone);
}

GlxContext::~GlxContext()
{
    detach();
    XFreeColormap(m_connection.display, m_colormap);
    XFree(m_info);
}

bool GlxContext::attach(::Window window)
{
    Display* const display = m_connection.display;
    m_context = glXCreateContext(display, m_info, nullptr, True);
    if (!m_context || !glXMakeCurrent(display, window, m_context)) {
        diagErr("OpenGL: no context could be made for the window\n");
        if (m_context)
            glXDestroyContext(display, m_context);
        m_context = nullptr;
        return false;
    }
    m_window = window;
    return true;
}

void GlxContext::detach()
{
    if (!m_context)
        return;
    Display* const display = m_connection.display;
    // Another window's context may be current by now; it then stays current.
    if (glXGetCurrentContext() == m_context)
        glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, m_context);
    m_context = nullptr;
    m_window = 0;
}

void GlxContext::makeCurrent()
{
    if (m_context && glXGetCurrentContext() != m_context)
        glXMakeCurrent(m_connection.display, m_window, m_context);
}

void GlxContext::setViewport(int width, int height)
{
    if (!m_context)
        return;
    // glViewport acts on whichever context is current, which may be another window's.
    makeCurrent();
    glViewport(0, 0, width, height);
}

void GlxContext::swapBuffers()
{
    if (m_context)
        glXSwapBuffers(m_connection.display, m_window);
}

void* GlxContext::procAddress(char const* name)
{
    return reinterpret_cast<void*>(glXGetProcAddress(reinterpret_cast<GLubyte const*>(name)));
}

} // namespace Tavo::x11
