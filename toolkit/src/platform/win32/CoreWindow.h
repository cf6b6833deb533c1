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
// Copy and paste go through the system clipboard (SystemClipboard.h). Windows open at
// the backend's scale (TAVO_SCALE, else the primary monitor's density); WM_DPICHANGED
// (a monitor of another density) gives a window the new density's scale, with the
// rectangle the system suggests, unless TAVO_SCALE forces one. Mouse records carry
// Shift and Control from the messages' key-state flags and Alt from GetKeyState.
//
// Not supported: mouse capture.
//
// The NativeWindow widget (NativeWindow.h) is another kind of window of the same class
// over the same core (NativeWindowCore.h); the window procedure tells the two apart by
// their tables.

#include "platform/WindowBackend.h"
#include "platform/win32/Windows.h"

#include "platform/win32/DibSection.h"
#include "platform/win32/InputTranslation.h"
#include "platform/win32/SystemClipboard.h"
#include "platform/win32/WglContext.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Tavo {
class WindowSystem;
}

namespace Tavo::win32 {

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
    // The system clipboard (SystemClipboard.h).
    Clipboard* clipboard() override;
    void destroy() override;

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // The outer size of a window whose client area is width x height.
    SIZE outerSize(int width, int height) const;
    // The characters queued for the key being handled, as UTF-8.
    std::string takeTypedText();
    // A key record with the modifiers held now.
    void keyRecord(int key, bool released, std::string const& typed);

    WindowCore& m_core;
    HWND m_window = nullptr;
    DibSection m_section;
    WindowLimits m_limits;
    std::unique_ptr<SystemClipboard> m_clipboard;
    // WM_CHAR units that came without a key-down (a surrogate pair waits here).
    TypedText m_stray;
    // The OpenGL context (OpenGL windows only).
    WglContext m_gl;
    bool m_resizing = false;
    bool m_dpiChanging = false;
    bool m_failed = false;
};

// The win32 backend: makes CoreWindows and runs the thread's message queue for the
// core's loops.
class Backend final : public WindowBackend
{
public:
    // On the thread whose message queue the loops run.
    Backend();
    std::unique_ptr<NativeSurface> create(WindowCore& core, SurfaceRequest const& request) override;
    // Dispatches every queued message; the quit message is noted for the loop of the
    // NativeWindow widgets (takeQuit()).
    void pollEvents() override;
    void waitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) override;
    // wglGetProcAddress, else opengl32.dll's own export (the 1.1 functions).
    void* openGlProcAddress(char const* name) override;
    void wake() override;
    // TAVO_SCALE, else the primary monitor's density over 96 (the process is made
    // aware of each monitor's density first).
    float scale() const override { return m_scale; }

    // Whether the quit message came since the last call.
    bool takeQuit() { return std::exchange(m_quit, false); }

private:
    DWORD m_thread;
    float m_scale;
    bool m_quit = false;
};

} // namespace Tavo::win32
