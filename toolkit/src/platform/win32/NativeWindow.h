#pragma once
// NativeWindow: the top-level widget on Windows. It owns an overlapped window of the
// class "MainWClass" (registered by Application), the 32-bit back buffer the whole
// widget tree paints into, and the translation of window messages into the toolkit's
// events. It is the end of every request that travels up its tree: repaints become
// InvalidateRect, timers SetTimer, size requests a resized window, and its size
// options (plus the window frame) bound the size the user can drag it to.
//
// It is a window of the same core as every other (widgets/WindowCore.h): the buffer's
// layout, its attachment to the tree, the delivery of events and the detachment when
// the window goes are the core's; the message handling is in NativeWindowCore.h.
//
// Supported: title in UTF-16, the back buffer as a power-of-two DIB section one pixel
// larger than the client area, WM_SIZE / WM_SIZING / WM_PAINT (software presentation
// of the widget tree, or OpenGL frames of the widget's glPaint()), keys as virtual-key
// codes (WM_CHAR is not translated), the three buttons (no mouse capture: outside the
// client area no moves arrive), the wheel, timers, the arrow cursor everywhere,
// closing.
// Not supported: input methods, horizontal wheel, per-monitor scaling.
//
// Native handles never cross this header: it needs no Windows header.

#include "widgets/Widget.h"

#include <memory>

namespace Tavo {

namespace win32 {
class NativeWindowCore;
}

class NativeWindow : public Widget
{
public:
    // How the window shows itself: its widget tree copied to the window on WM_PAINT,
    // or OpenGL frames (a WGL context from WM_CREATE until WM_DESTROY, kept across
    // resizes; each frame is the widget's glPaint() with the context current, then
    // the buffers swapped; the widgets are laid out and given the input, not shown).
    enum class Presentation { Software, OpenGl };

    // Creates and shows the window, presenting its widget tree; the first WM_SIZE makes
    // the real back buffer, lays the tree out and sends the first size event. The
    // Application must exist. A window that cannot be created leaves a null handle
    // (one line on standard error says so); the object stays usable and every native
    // call on it does nothing.
    explicit NativeWindow(char const* title);
    // Destroys the native window if it still exists (without posting the quit
    // message), then the widget part.
    ~NativeWindow() override;

    // --- Widget ------------------------------------------------------------------
    // InvalidateRect of (x, y) to (x + width - 1, y + height - 1), no erasing. An
    // OpenGL window takes only a request for the whole window.
    void update(Rectangle& rect) override;
    // SetTimer with the next id (from 1, never reused); the id, or 0 on failure.
    unsigned long startTimer(int interval) override;
    void killTimer(unsigned long id) override;
    TargetBuffer* targetBuffer() override;
    // Widget::sizeOptions plus the window frame, in outer-window pixels.
    void sizeOptions(SizeOptions& options) override;

    // --- the native side ---------------------------------------------------------
    // The HWND (null when creation failed or the window has been destroyed natively).
    void* nativeHandle() const;
    // The window exists natively and is in the window table.
    bool isCreated() const;
    // The client area plus one in each direction, as of the last resize.
    int clientWidth() const;
    int clientHeight() const;
    // The DIB section behind the back buffer: its width and height in pixels (powers
    // of two), 0 x 0 when none could be made.
    int sectionWidth() const;
    int sectionHeight() const;
    Presentation presentation() const;

    // Copies the widget tree to the screen: a paint event for the update rectangle,
    // BitBlt of the back buffer, then the rectangle validated. WM_PAINT does this for a
    // window that presents its widgets.
    void presentSoftware();

    // How many NativeWindow objects exist and have not been destroyed natively.
    static int openWindowCount();

protected:
    // For a subclass whose handlers (size event, glPaint(), input) must be in place
    // when the window first sizes and draws: nothing native is made here; the subclass
    // calls create() at the end of its constructor.
    NativeWindow(char const* title, Presentation presentation);
    // Creates and shows the window (once).
    void create();

private:
    std::unique_ptr<win32::NativeWindowCore> m_core;
    bool m_createAsked = false;
};

} // namespace Tavo
