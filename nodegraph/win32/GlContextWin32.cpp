// WGL for the scene on Windows.
//
// Supported: one window with OpenGL at a time (the state is process-wide), the pixel
// format and context of the set-up, the 1.1 functions from opengl32.dll and the later
// entry points from wglGetProcAddress, glyph outlines from wglUseFontOutlinesW.
// Not supported: several OpenGL windows at once.
#include "win32/SceneContextWin32.h"
#include "win32/WglFontLists.h"

#include "GlApi.h"
#include "GlDraw.h"
#include "Scene.h"

#include "paint/TargetBuffer.h"

#include <windows.h>

namespace Tavo {

namespace {

HDC s_deviceContext = nullptr;
HGLRC s_context = nullptr;

void* coreFunction(char const* name)
{
    static HMODULE const s_library = LoadLibraryA("opengl32.dll");
    return s_library ? reinterpret_cast<void*>(GetProcAddress(s_library, name)) : nullptr;
}

void* entryPoint(char const* name)
{
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

// Both list blocks and the outline set's metrics, from the window's device context.
bool buildWglFontLists(GlFont& font)
{
    return buildFontListsWgl(font, s_deviceContext);
}

} // namespace

void setUpOpenGl(HWND window, TargetBuffer const& backBuffer)
{
    // The context.
    s_deviceContext = GetDC(window);
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = 40;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
    descriptor.cColorBits = 24;
    descriptor.cDepthBits = 32;
    int const format = ChoosePixelFormat(s_deviceContext, &descriptor);
    SetPixelFormat(s_deviceContext, format, &descriptor);
    s_context = wglCreateContext(s_deviceContext);
    if (s_context)
        wglMakeCurrent(s_deviceContext, s_context);
    if (!s_context || wglGetCurrentContext() != s_context) {
        // Without a context the later OpenGL calls would have no effect; the table
        // would hold no later entry points to call, so nothing is set up or drawn.
        g_scene.placePanels(backBuffer.width, backBuffer.height);
        return;
    }
    // The rest of the set-up is shared with the other platforms.
    setUpGlState(&coreFunction, &entryPoint, &buildWglFontLists, backBuffer);
}

void tearDownOpenGl(HWND window)
{
    if (s_context && wglGetCurrentContext() == s_context)
        tearDownGlState();
    if (wglGetCurrentContext()) {
        wglMakeCurrent(nullptr, nullptr);
        ReleaseDC(window, s_deviceContext);
        wglDeleteContext(s_context);
    } else if (s_deviceContext) {
        ReleaseDC(window, s_deviceContext);
    }
    s_deviceContext = nullptr;
    s_context = nullptr;
}

bool hasOpenGlContext()
{
    return s_context != nullptr;
}

void drawOpenGlScene(int width, int height)
{
    if (!s_context)
        return;
    drawScene(width, height);
    SwapBuffers(wglGetCurrentDC());
}

void askForOpenGlFrame(HWND window)
{
    if (window)
        InvalidateRect(window, nullptr, FALSE);
}

} // namespace Tavo
