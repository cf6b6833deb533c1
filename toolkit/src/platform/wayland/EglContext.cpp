/*
 * Sets up OpenGL drawing on Wayland surfaces through EGL. EglDisplay::open() runs first and picks
 * the one configuration that windows share; EglContext::create() then builds a native window, an
 * EGL surface and a context on it for one wl_surface. Each context uses the display again when it
 * is destroyed, so the EglDisplay must outlive them all.
 */
#include "platform/wayland/EglContext.h"

#include "foundation/Diagnostics.h"

#include <GL/gl.h>
#include <wayland-egl.h>

namespace Tavo::wayland {

EglDisplay::~EglDisplay()
{
    if (m_display != EGL_NO_DISPLAY)
        eglTerminate(m_display);
}

bool EglDisplay::open(wl_display* display, std::string& why)
{
    if (m_display != EGL_NO_DISPLAY)
        return true;
    // Kept in a local until a configuration is found. After a failure m_display stays unset, so
    // open() can be tried again and the destructor has nothing to terminate.
    EGLDisplay const egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
    if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr)) {
        why = "EGL has no display for the Wayland connection";
        return false;
    }
    // eglCreateContext makes a context for the API bound on the thread, which is OpenGL ES unless
    // changed.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(egl);
        why = "EGL offers no desktop OpenGL";
        return false;
    }
    // Tried in order: first with at least 24 bits of depth, then with no demand for depth.
    // EGL_NONE ends each list.
    EGLint const wanted[][15] = {
        {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
            EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE},
        {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
            EGL_BLUE_SIZE, 8, EGL_NONE},
    };
    for (EGLint const* attributes : wanted) {
        EGLint count = 0;
        // The call also succeeds when nothing matches, so count has to be checked as well.
        if (eglChooseConfig(egl, attributes, &m_config, 1, &count) && count > 0) {
            m_display = egl;
            return true;
        }
    }
    eglTerminate(egl);
    why = "EGL has no OpenGL configuration with 8 bits per colour for windows";
    return false;
}

// Each step runs only if the one before it worked, and any failure ends at the single check below.
// Returning null there destroys the half-built object, whose destructor releases just what exists.
// On success the new context is left current on the calling thread.
std::unique_ptr<EglContext> EglContext::create(EglDisplay& display, wl_surface* surface, int width, int height)
{
    std::unique_ptr<EglContext> context(new EglContext(display));
    context->m_window = wl_egl_window_create(surface, width, height);
    if (context->m_window)
        context->m_surface = eglCreateWindowSurface(
            display.display(), display.config(), reinterpret_cast<EGLNativeWindowType>(context->m_window), nullptr);
    if (context->m_surface != EGL_NO_SURFACE)
        context->m_context = eglCreateContext(display.display(), display.config(), EGL_NO_CONTEXT, nullptr);
    if (context->m_context == EGL_NO_CONTEXT
        || !eglMakeCurrent(display.display(), context->m_surface, context->m_surface, context->m_context)) {
        diagErr("OpenGL: EGL made no context for the window (error 0x%x)\n", unsigned(eglGetError()));
        return nullptr;
    }
    return context;
}

EglContext::~EglContext()
{
    EGLDisplay const egl = m_display.display();
    // Unbinds only this context, leaving another window's current one alone. EGL puts off
    // destroying a context while it is current.
    if (m_context != EGL_NO_CONTEXT && eglGetCurrentContext() == m_context)
        eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context != EGL_NO_CONTEXT)
        eglDestroyContext(egl, m_context);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(egl, m_surface);
    // Goes last, as the EGL surface was built on it.
    if (m_window)
        wl_egl_window_destroy(m_window);
}

void EglContext::makeCurrent()
{
    eglMakeCurrent(m_display.display(), m_surface, m_surface, m_context);
}

void EglContext::setViewport(int width, int height)
{
    wl_egl_window_resize(m_window, width, height, 0, 0);
    // glViewport acts on whichever context is current, which may be another window's.
    makeCurrent();
    glViewport(0, 0, width, height);
}

void EglContext::swapBuffers()
{
    eglSwapBuffers(m_display.display(), m_surface);
}

} // namespace Tavo::wayland
