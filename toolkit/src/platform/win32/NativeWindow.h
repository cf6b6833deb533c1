#pragma once
// NativeWindow: the top-level widget on Windows. It owns an overlapped window of the
// class "MainWClass" (registered by Application), the 32-bit back buffer the whole
// widget tree paints into, and the translation of window messages into the toolkit's
// events. It is the end of every request that travels up its tree: repaints become
// InvalidateRect, timers SetTimer, size requests a resized window, and its size
// options (plus the window frame) bound the size the user can drag it to.
//
// Supported: title in UTF-16, the back buffer as a power-of-two DIB section one pixel
// larger than the client area, WM_SIZE / WM_SIZING / WM_PAINT (software presentation
// of the widget tree, or an OpenGL scene, see GlScene.h), keys as virtual-key codes
// (WM_CHAR is not translated), the three buttons (no mouse capture: outside the client
// area no moves arrive), the wheel, timers, the arrow cursor everywhere, closing.
// Not supported: input methods, horizontal wheel, per-monitor scaling.
//
// Native handles never cross this header: it needs no Windows header.

#include "widgets/Widget.h"
#include "widgets/WindowHost.h"

#include <memory>

namespace Tavo {

class GlScene;

class NativeWindow : public Widget, private WindowHost
{
public:
    // Creates and shows the window; the first WM_SIZE makes the real back buffer, lays
    // the tree out and sends the first size event. The Application must exist. A
    // window that cannot be created leaves a null handle (one line on standard error
    // says so); the object stays usable and every native call on it does nothing.
    // With a `scene` the window presents it with OpenGL instead of the widget tree.
    explicit NativeWindow(char const* title, std::unique_ptr<GlScene> scene = nullptr);
    // Destroys the native window if it still exists (without OpenGL teardown and
    // without posting the quit message), then the widget part.
    ~NativeWindow() override;

    // --- Widget ------------------------------------------------------------------
    // InvalidateRect of (x, y) to (x + width - 1, y + height - 1), no erasing. A
    // window with a scene takes only a request for the whole window (see GlScene.h).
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

    // Copies the widget tree to the screen: a paint event for the update rectangle,
    // BitBlt of the back buffer, then the rectangle validated. WM_PAINT does this for a
    // window without a scene.
    void presentSoftware();

    // How many NativeWindow objects exist and have not been destroyed natively.
    static int openWindowCount();

    // The window procedure's work for a message of this window.
    struct Platform;

private:
    // --- WindowHost: requests that arrive through Widget's base operations --------
    void invalidate(Rectangle const& rect) override;
    void resize(int width, int height) override;
    void widgetDestroyed() override {}

    std::unique_ptr<Platform> m_platform;
};

} // namespace Tavo
