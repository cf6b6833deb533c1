#pragma once
// NativeWindow: the X window of a top-level window, the x11 backend's surface under a
// WindowCore (widgets/WindowCore.h). It turns the window's X events into the core's
// input calls and carries out the core's requests: the back buffer in MIT-SHM shared
// memory or plain memory, presenting it, the title, size hints, the client size, the
// clipboard and, for an OpenGL window, its GLX context.
//
// Supported: title in UTF-8 (_NET_WM_NAME), MIT-SHM or plain back buffers, resize,
// Expose, buttons 1-3, the wheel (buttons 4 and 5), motion (consecutive motions
// merged), keys as keysyms with Shift applied (auto-repeat without the fake
// releases) with the typed text as UTF-8 and the modifiers held, minimum and maximum
// size hints, the arrow cursor, WM_DELETE_WINDOW (a close request the program may
// refuse), dialogs made transient for their owner and centred over it. Where the widget tree enabled
// keyboard focus, key presses go through an input method (Xutf8LookupString with an
// input context; composed characters). Not supported: horizontal scrolling (buttons 6
// and 7), input method pre-edit and status areas. A window made with a GlxContext
// presents with OpenGL (widgets/OpenGlWindow.h).

#include "platform/x11/Connection.h"
#include "platform/x11/FrameBuffer.h"
#include "platform/x11/GlxContext.h"
#include "platform/x11/InputTranslation.h"
#include "platform/x11/SelectionClipboard.h"
#include "platform/WindowBackend.h"
#include "widgets/WindowCore.h"

#include <X11/Xlib.h>

#include <array>
#include <memory>
#include <string>

namespace Tavo::x11 {

class NativeWindow final : public NativeSurface
{
public:
    // Creates a window with a client area of the request's size for `core` (mapped by
    // show()). With `gl` the window is made with its visual and its context is made
    // current; check isFailed() afterwards: a window whose context failed is gone.
    NativeWindow(Connection& connection, WindowCore& core, SurfaceRequest const& request,
        std::unique_ptr<GlxContext> gl = nullptr);
    ~NativeWindow() override;

    NativeWindow(NativeWindow const&) = delete;
    NativeWindow& operator=(NativeWindow const&) = delete;

    bool isFailed() const { return m_failed; }
    ::Window id() const { return m_window; }
    WindowCore& core() const { return m_core; }

    // One X event for this window.
    void handleEvent(XEvent& event);

    Display* display() const { return m_connection.display; }
    bool isSharedMemory() const { return m_buffer.isShared(); }

    // --- NativeSurface --------------------------------------------------------------
    std::uint32_t* allocateBuffer(BackBufferLayout const& layout) override;
    void releaseBuffer() override;
    void setTitle(char const* utf8) override;
    void setLimits(WindowLimits const& limits) override;
    void setClientSize(int width, int height) override;
    void show() override;
    bool canPresent() const override { return m_mapped; }
    bool isPresentPending() const override { return m_presentPending; }
    // Copies a rectangle of the back buffer to the window now. With shared memory the
    // buffer must not be drawn into until isPresentPending() is false again.
    void present(Rectangle const& rect) override;
    // CLIPBOARD and PRIMARY, made the first time the tree copies or pastes.
    Clipboard* clipboard() override;
    // WM_TRANSIENT_FOR the owner's window, and centred over it.
    void placeOver(NativeSurface& owner) override;
    // A paste waiting for a stalled owner is given up on in time, key or no key.
    std::optional<std::chrono::steady_clock::time_point> deadline() const override;
    void deadlinePassed(std::chrono::steady_clock::time_point now) override;
    void makeCurrent() override;
    void swapBuffers() override;
    void setViewport(int width, int height) override;
    void destroy() override;

private:
    // Where a width x height window stands centred over `owner` (root coordinates, not
    // above or left of the screen); false when the owner cannot be asked.
    bool centreOver(NativeWindow const& owner, int width, int height, int& x, int& y) const;
    void handleKey(XKeyEvent& event);
    // The text a key press typed, as UTF-8, through the input context when there is
    // one. Empty for keys that type nothing.
    std::string typedText(XKeyEvent& event);
    // True when the input method swallowed the event (part of a composed character).
    bool filterThroughInputMethod(XEvent& event);
    void handleButton(XButtonEvent& event);
    void pointer(MouseEvent const& record);
    void destroyNatively();

    Connection& m_connection;
    WindowCore& m_core;
    ::Window m_window = 0;
    GC m_gc = nullptr;
    XIC m_inputContext = nullptr; // made with the first key in a text-editing window
    std::unique_ptr<SelectionClipboard> m_clipboard;
    Time m_lastEventTime = CurrentTime; // of the latest key or button event
    FrameBuffer m_buffer;
    std::unique_ptr<GlxContext> m_gl;
    MouseRecord m_mouse;
    // The key each held X key code reported when it went down.
    std::array<int, 256> m_pressedKeys{};
    bool m_placed = false; // made centred over an owner
    bool m_mapped = false;
    bool m_presentPending = false;
    bool m_failed = false;
    bool m_destroyed = false;
};

} // namespace Tavo::x11
