#pragma once
// NativeWindow: the X window a parentless widget is shown in. It owns the back buffer
// the whole tree paints into and turns the window's X events into the toolkit's
// event records; it is the WindowHost at the end of the tree's requests (repaints
// become a dirty rectangle, timers entries of its timer queue, size requests a
// resized window and buffer, size options the window manager's size hints).
//
// Supported: title in UTF-8 (_NET_WM_NAME), MIT-SHM or plain back buffers, resize,
// Expose, buttons 1-3, the wheel (buttons 4 and 5), motion (consecutive motions
// merged), keys as keysyms with Shift applied (auto-repeat without the fake
// releases) with the typed text as UTF-8 and the modifiers held, timers, minimum and
// maximum size hints, the arrow cursor, WM_DELETE_WINDOW, and a scale for
// high-density screens (the tree is laid out in logical units and painted at the
// scale; events and size requests arrive in logical units). Where the widget tree
// enabled keyboard focus, key presses go through an input method (Xutf8LookupString
// with an input context; composed characters). Not supported: horizontal scrolling
// (buttons 6 and 7), input method pre-edit and status areas. A window made with a
// GlxContext presents with OpenGL (widgets/OpenGlWindow.h): glPaint() and a buffer
// swap instead of the paint event and the copy of the back buffer.

#include "platform/x11/Connection.h"
#include "platform/x11/DirtyRegion.h"
#include "platform/x11/FrameBuffer.h"
#include "platform/x11/GlxContext.h"
#include "platform/x11/InputTranslation.h"
#include "platform/x11/SelectionClipboard.h"
#include "platform/x11/TimerQueue.h"
#include "widgets/WindowHost.h"

#include <X11/Xlib.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace Tavo {
class Widget;
struct Event;
} // namespace Tavo

namespace Tavo::x11 {

class NativeWindow final : public WindowHost
{
public:
    // Creates and maps a window with a client area of width x height for `widget`,
    // attaches the widget to its buffer, lays the tree out and sends the first size
    // event. With `gl` the window is made with its visual and presents with OpenGL;
    // check isClosed() afterwards: a window whose context failed is closed at once.
    NativeWindow(Connection& connection, Widget& widget, int width, int height,
        std::unique_ptr<GlxContext> gl = nullptr);
    ~NativeWindow() override;

    NativeWindow(NativeWindow const&) = delete;
    NativeWindow& operator=(NativeWindow const&) = delete;

    ::Window id() const { return m_window; }
    // Closed windows are gone natively and detached; the application frees them at
    // the next point where no event of theirs is being delivered.
    bool isClosed() const { return m_closed; }
    // The widget shown; null once the window has closed.
    Widget* widget() const { return m_widget; }
    // The widget the window was made for, kept as an identity only (it may be gone).
    Widget const* shownWidget() const { return m_shownWidget; }

    // --- the event loop's side ----------------------------------------------------
    // One X event for this window. Deferred deletions run after each delivered event.
    void handleEvent(XEvent& event);
    // Something to paint, a window to see it, and the previous frame read.
    bool canPaint() const;
    bool isDirty() const { return !m_dirty.isEmpty(); }
    bool isPresentPending() const { return m_presentPending; }
    // Presents with OpenGL: its frames are drawn as soon as they are asked for.
    bool isOpenGl() const { return m_gl != nullptr; }
    // One paint event for the dirty rectangle, then that rectangle presented.
    void paint();
    std::optional<TimerQueue::Clock::time_point> nextTimerDeadline() const;
    // Delivers a timer event for every timer due at `now`.
    void fireTimers(TimerQueue::Clock::time_point now);
    // Destroys the window natively and detaches the widget (which lives on).
    void close();

    // Copies a rectangle of the back buffer to the window now (the loop does this
    // after each paint). With shared memory the buffer must not be drawn into until
    // isPresentPending() is false again.
    void present(Rectangle const& rect);

    Display* display() const { return m_connection.display; }
    bool isSharedMemory() const { return m_buffer.isShared(); }
    TargetBuffer const& buffer() const { return m_buffer.target(); }

    // --- WindowHost ---------------------------------------------------------------
    void invalidate(Rectangle const& rect) override;
    unsigned long startTimer(int interval) override;
    void killTimer(unsigned long id) override;
    void resize(int width, int height) override;
    void widgetDestroyed() override;
    // CLIPBOARD and PRIMARY, made the first time the tree copies or pastes.
    Clipboard* clipboard() override;
    // WM_TRANSIENT_FOR the owner's window, and centred over it.
    void placeOver(WindowHost& owner) override;

private:
    void setTitle();
    void setSizeHints();
    // 1. old size, 2. new buffer, 3. every view recomputed, 4. the size event.
    void resizeBuffer(int width, int height);
    // Delivers an event, then (unless told not to) runs the deferred deletions.
    void deliver(Event& e, bool runDeletions = true);
    void deliverMouse(MouseEvent const& record);
    void handleKey(XKeyEvent& event);
    // The text a key press typed, as UTF-8, through the input context when there is
    // one. Empty for keys that type nothing.
    std::string typedText(XKeyEvent& event);
    // True when the input method swallowed the event (part of a composed character).
    bool filterThroughInputMethod(XEvent& event);
    void handleButton(XButtonEvent& event);
    void destroyNatively();
    // Between the widgets' logical units and the window's pixels (the same at scale 1).
    int toDevice(int logical) const;
    int toLogical(int device) const;
    Rectangle toDevice(Rectangle const& logical) const;

    Connection& m_connection;
    Widget* m_widget;
    Widget const* m_shownWidget;
    ::Window m_window = 0;
    GC m_gc = nullptr;
    XIC m_inputContext = nullptr; // made with the first key in a text-editing window
    std::unique_ptr<SelectionClipboard> m_clipboard;
    Time m_lastEventTime = CurrentTime; // of the latest key or button event
    FrameBuffer m_buffer;
    std::unique_ptr<GlxContext> m_gl;
    DirtyRegion m_dirty;
    TimerQueue m_timers;
    MouseRecord m_mouse;
    // The key each held X key code reported when it went down.
    std::array<int, 256> m_pressedKeys{};
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    bool m_mapped = false;
    bool m_presentPending = false;
    bool m_closed = false;
};

} // namespace Tavo::x11
