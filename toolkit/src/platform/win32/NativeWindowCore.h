#pragma once
// NativeWindowCore: the window core (widgets/WindowCore.h) under a NativeWindow widget,
// with the message handling that widget is specified with. The core makes the back
// buffer (the one layout function, the memory from this window's section), attaches
// the tree and lays it out, delivers the events and detaches the tree when the window
// goes; this file adds what is particular to the NativeWindow:
//
// - the window table (handle to window, from just after creation until the window is
//   destroyed natively) and the open-window count, process-wide;
// - the record: the pointer of the last mouse message, the client area plus one, the
//   created flag and the next timer id;
// - the window procedure's work message by message: WM_CREATE (the WGL context of an
//   OpenGL window), WM_SIZE ("WM_SIZE  w  h", the resize protocol below), WM_PAINT
//   (the software presentation, or one OpenGL frame), WM_SETCURSOR, the keys as
//   virtual-key codes, WM_TIMER, the mouse messages as numbered moves, presses and
//   releases, WM_MOUSEWHEEL, WM_SIZING (the drag held to the size options),
//   WM_DESTROY (the quit message after the last window);
// - requests from the tree: repaints as InvalidateRect (right and bottom exclusive),
//   timers as SetTimer with ids from 1, size requests as SetWindowPos.
//
// Resize protocol: the old size is the record's; the client rectangle wins over the
// message ("resizing to" when they differ); the core's buffer for it; a new memory
// device context with the section selected; the views recomputed; the size event
// with the old and the new client size plus one (even when no buffer could be made).
//
// An OpenGL window (NativeWindow::Presentation::OpenGl) has its WGL context from
// WM_CREATE until WM_DESTROY, across every resize; what it shows is the widget's
// glPaint(), drawn on WM_PAINT, after the wheel and after each button change, and the
// buffers swapped. The widgets' repaint requests for a part of the window ask for no
// frame (they are not shown); a request for the whole window does.
//
// Not supported: several threads, input methods, horizontal wheel, mouse capture.

#include "platform/win32/Windows.h"

#include "platform/WindowBackend.h"
#include "platform/win32/DibSection.h"
#include "platform/win32/WglContext.h"
#include "widgets/WindowCore.h"

namespace Tavo {
class NativeWindow;
struct SizeOptions;
}

namespace Tavo::win32 {

// The native window of a NativeWindow: the HWND, the section behind the back buffer
// with its memory device context, and the OpenGL context.
class NativeWindowSurface final : public NativeSurface
{
public:
    NativeWindowSurface() = default;
    ~NativeWindowSurface() override;

    HWND window() const { return m_window; }
    void setWindow(HWND window) { m_window = window; }
    // The window is being destroyed by the system already: destroy() leaves it.
    void forgetWindow() { m_window = nullptr; }
    // The section's size in pixels (powers of two); 0 x 0 without one.
    int sectionWidth() const { return m_section.columns(); }
    int sectionHeight() const { return m_section.rows(); }
    // A new memory device context compatible with the window, the section selected.
    void makeMemoryDC();
    WglContext& openGl() { return m_gl; }

    // --- NativeSurface -----------------------------------------------------------------
    // The section only: the memory device context is made by makeMemoryDC().
    std::uint32_t* allocateBuffer(BackBufferLayout const& layout) override;
    void releaseBuffer() override;
    // Every resize makes a section of its own.
    bool keepBuffer(BackBufferLayout const&) override { return false; }
    void setTitle(char const* utf8) override;
    void setLimits(WindowLimits const&) override {}
    void setClientSize(int width, int height) override;
    bool canPresent() const override { return m_window != nullptr; }
    void present(Rectangle const& rect) override;
    void makeCurrent() override { m_gl.makeCurrent(); }
    void swapBuffers() override { m_gl.swapBuffers(); }
    void destroy() override;

private:
    HWND m_window = nullptr;
    DibSection m_section;
    WglContext m_gl;
};

class NativeWindowCore final : public WindowCore
{
public:
    NativeWindowCore(NativeWindow& owner, bool openGl);
    ~NativeWindowCore() override;

    // Construction's native steps: the 1 x 1 buffer (no device context), the open
    // window counted, the window created (WM_CREATE inside), entered into the table,
    // shown (the first WM_SIZE inside) and updated, the arrow cursor.
    void create(char const* title);
    // The owner is being destroyed: the window goes natively, without the OpenGL
    // teardown, the quit message or a layout pass.
    void ownerGoing();

    HWND window() const { return m_native->window(); }
    bool isCreated() const { return m_created; }
    int clientWidth() const { return m_clientWidth; }
    int clientHeight() const { return m_clientHeight; }
    NativeWindowSurface& native() const { return *m_native; }
    bool presentsOpenGl() const { return m_openGl; }

    // The requests of the tree, as NativeWindow's overrides make them.
    void update(Rectangle const& rect);
    void addFrame(SizeOptions& options) const;
    void presentSoftware();

    static int openWindowCount();
    // The window procedure: the portable windows' (CoreWindow), then this table's.
    static LRESULT route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // --- WindowHost ------------------------------------------------------------------
    void invalidate(Rectangle const& rect) override { update(rect); }
    unsigned long startTimer(int interval) override;
    void killTimer(unsigned long id) override;
    void resize(int width, int height) override;

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void resizeTo(int width, int height);
    void destroyNatively(bool fromDestroyMessage, bool layOut);
    void mouse(int number, WPARAM wParam, LPARAM lParam);
    void limitDrag(WPARAM edge, RECT* dragged);
    // One OpenGL frame: glPaint() with the context current, then the swap.
    void drawOpenGl();
    // The next OpenGL frame: the whole window asks for WM_PAINT.
    void askForFrame();

    NativeWindow& m_owner;
    NativeWindowSurface* m_native;
    bool const m_openGl;
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_mouseButtons = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    bool m_created = false;
    unsigned int m_nextTimerId = 1;
};

} // namespace Tavo::win32
