#pragma once
// CoreWindow: the window of a portable top-level widget on Windows, the win32
// backend's surface under a WindowCore (widgets/WindowCore.h). A parentless widget's
// first setNewSize shows one, as on every build. It is an overlapped window of the
// class "MainWClass"; the back buffer is a top-down DIB section in the layout of
// backBufferLayout(), copied to the window with BitBlt. Window messages become the
// core's input calls: the buttons (from the messages' key-state flags), moves, the
// wheel, keys as virtual-key codes, WM_SIZE, WM_PAINT (the part Windows reports
// uncovered), closing. The size options bound the size the user can drag it to.
//
// A window made for OpenGL (widgets/OpenGlWindow.h) has a WGL context: a double-buffered
// pixel format with 24 colour and 32 depth bits, current before the first size event.
//
// Not supported: typed text, the clipboard (widgets keep the in-memory one), mouse
// capture.
//
// The NativeWindow widget (NativeWindow.h) is another kind of window of the
// same class; the window procedure tells the two apart by their tables.

#include "platform/WindowBackend.h"
#include "platform/win32/Windows.h"

#include <optional>
#include <utility>

namespace Tavo {
class WindowSystem;
}

namespace Tavo::win32 {

// Whether GDI can be asked for a section of the layout: a non-empty layout whose rows
// and whole size stay below 2^31 bytes.
bool gdiCanMake(BackBufferLayout const& layout);

// A top-down 32-bit DIB section of columns x rows pixels, zero-filled; null (and
// `bits` null) when none can be made.
HBITMAP createTopDownSection(long columns, long rows, void*& bits);

class CoreWindow final : public NativeSurface
{
public:
    CoreWindow(WindowCore& core, SurfaceRequest const& request);
    ~CoreWindow() override;

    CoreWindow(CoreWindow const&) = delete;
    CoreWindow& operator=(CoreWindow const&) = delete;

    HWND handle() const { return m_window; }
    // The OpenGL context could not be made: the window is gone.
    bool isFailed() const { return m_failed; }

    // The window procedure's work for a message of one of these windows; false when
    // the window is not one of them.
    static bool route(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // --- NativeSurface ----------------------------------------------------------------
    std::uint32_t* allocateBuffer(BackBufferLayout const& layout) override;
    void releaseBuffer() override;
    void setTitle(char const* utf8) override;
    void setLimits(WindowLimits const& limits) override;
    void setClientSize(int width, int height) override;
    void show() override;
    bool canPresent() const override { return m_window != nullptr; }
    void present(Rectangle const& rect) override;
    void makeCurrent() override;
    void swapBuffers() override;
    void setViewport(int width, int height) override;
    void destroy() override;

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // The outer size of a window whose client area is width x height.
    SIZE outerSize(int width, int height) const;

    WindowCore& m_core;
    HWND m_window = nullptr;
    HDC m_memoryDC = nullptr;
    HBITMAP m_bitmap = nullptr;
    WindowLimits m_limits;
    // The window's own device context and its OpenGL context (OpenGL windows only).
    HDC m_windowDC = nullptr;
    HGLRC m_context = nullptr;
    bool m_resizing = false;
    bool m_failed = false;
};

// The win32 backend: makes CoreWindows and runs the thread's message queue for the
// core's loops.
class Backend final : public WindowBackend
{
public:
    std::unique_ptr<NativeSurface> create(WindowCore& core, SurfaceRequest const& request) override;
    // Dispatches every queued message; the quit message is noted for the loop of the
    // NativeWindow widgets (takeQuit()).
    void pollEvents() override;
    void waitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) override;
    // wglGetProcAddress, else opengl32.dll's own export (the 1.1 functions).
    void* openGlProcAddress(char const* name) override;

    // Whether the quit message came since the last call.
    bool takeQuit() { return std::exchange(m_quit, false); }

private:
    bool m_quit = false;
};

} // namespace Tavo::win32
