#pragma once
// WindowCore: the portable part of every top-level window, whatever shows it (a
// native window of a platform backend, or HeadlessWindow in memory). It is the
// WindowHost at the end of the widget tree's requests and owns everything about a
// window that is not the window system's:
//
// - the back buffer, in the layout of backBufferLayout(), in memory the surface hands
//   out (shared memory, a DIB section or plain memory);
// - the dirty region (the bounding box of the requests, cut to the client area);
// - the timers (ids from 1, never reused) and their deadlines;
// - the pointer record (every mouse event carries the previous position and buttons;
//   a record that changes nothing is not sent);
// - the scale: sizes in device pixels are floor(logical x scale), positions in
//   logical units floor(device / scale), repaint rectangles cover every device pixel
//   they touch;
// - the client-size rule: a native window is 1 to 32767 device pixels each way;
// - the resize protocol: the old size, a new buffer (the same one while the layout's
//   stride and rows stay), every view recomputed, the size event with the old and the
//   new buffer sizes;
// - deferred deletions after each delivered event.
//
// WindowSystem holds the open windows, the main-window rule and the two loops, as
// policy over the backend's "deliver what has arrived" and "wait until a deadline".

#include "paint/TargetBuffer.h"
#include "widgets/BackBuffer.h"
#include "widgets/DirtyRegion.h"
#include "widgets/Event.h"
#include "widgets/PostQueue.h"
#include "widgets/TimerQueue.h"
#include "widgets/WindowHost.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace Tavo {

class NativeSurface;
class Widget;
class WindowBackend;
class WindowSystem;

// The client-size rule of native windows: at least 1, at most 32767 device pixels (the
// largest extent every window system takes).
int clientExtent(int devicePixels);

class WindowCore : public WindowHost
{
public:
    // A window for `widget` at `scale` device pixels per logical unit, without a
    // surface yet. `system` (may be null) is told about Escape and lists the window.
    WindowCore(Widget& widget, float scale, WindowSystem* system = nullptr);
    ~WindowCore() override;

    WindowCore(WindowCore const&) = delete;
    WindowCore& operator=(WindowCore const&) = delete;

    // Makes the native window with a client area of width x height logical units
    // (clamped by the client-size rule unless `clamp` is false), gives the widget its
    // buffer, lays the tree out, sends the first size event and shows the window.
    // False when the backend could make no window: the core is closed then and the
    // widget stays unshown.
    // With an `owner` (an open window) the new one is made belonging to it: centred
    // over it and, where the window system has the notion, its transient.
    bool open(WindowBackend& backend, int width, int height, bool openGl = false, bool clamp = true,
        WindowCore const* owner = nullptr);
    // The same over a surface made elsewhere (the in-memory one).
    void open(std::unique_ptr<NativeSurface> surface, int deviceWidth, int deviceHeight);

    // --- what the window system reports (upcalls) --------------------------------
    // The pointer at (x, y) logical units with `buttons` held and the KeyModifier bits
    // `modifiers` down (carried by the record; a change of modifiers alone sends none).
    void pointer(int x, int y, int buttons, int modifiers = 0);
    // A wheel step with the pointer at (x, y) logical units, or where the last pointer
    // record left it.
    void wheel(int delta, int x, int y);
    void wheel(int delta);
    void key(int key, bool released, char const* text = nullptr, int modifiers = 0);
    // A part of the window (device pixels) must be drawn again.
    void expose(Rectangle const& rect);
    // The window system gave the window another client area (device pixels): the
    // resize protocol, then the deferred deletions.
    void resized(int width, int height);
    // The window's density changed (it moved to a monitor of another density, or the
    // system's setting changed): `scale` device pixels per logical unit from now on,
    // unless TAVO_SCALE forces one (then nothing changes). The client area keeps its
    // logical size: the device size follows by the scale rule and is asked of the
    // surface, the buffer follows its layout, the tree is laid out again at the new
    // scale and repainted whole, the size event sent, then the deferred deletions. A
    // window system that settles on another client area reports it through resized().
    virtual void changeScale(float scale);
    // One frame: a paint event for the dirty rectangle (or glPaint() for an OpenGL
    // window), then the frame presented (or the buffers swapped). A window that paints
    // only what shows, asked only by the window system, presents the dirty rectangle
    // from its buffer without a paint event.
    void frame();
    // Delivers a timer event for every timer due at `now`.
    void fireTimers(TimerQueue::Clock::time_point now);
    // Delivers an event, then (unless told not to) runs the deferred deletions.
    void deliver(Event& e, bool runDeletions = true);
    // The user or the window manager asks for the window to close (its close button,
    // WM_DELETE_WINDOW, WM_CLOSE, the application's Quit): true when it may, false when
    // one of the window's filters keeps it open (WindowFilter::closeRequested). Closes
    // nothing itself: the backend closes the window its usual way when allowed.
    bool closeRequested();
    // Destroys the window natively and detaches the widget (which lives on).
    void close();

    // --- state --------------------------------------------------------------------
    bool isClosed() const { return m_closed; }
    // The widget shown; null once the window has closed.
    Widget* widget() const { return m_widget; }
    // The widget the window was made for, kept as an identity only (it may be gone).
    Widget const* shownWidget() const { return m_shownWidget; }
    NativeSurface* surface() const { return m_surface.get(); }
    bool isOpenGl() const { return m_openGl; }
    TargetBuffer const& buffer() const { return m_target; }
    BackBufferLayout const& layout() const { return m_layout; }
    // The client area in device pixels.
    int deviceWidth() const { return m_deviceWidth; }
    int deviceHeight() const { return m_deviceHeight; }
    float scale() const { return m_scale; }
    bool isDirty() const { return !m_dirty.isEmpty(); }
    // Something to paint, a surface that can show it, and the previous frame read.
    bool canPaint() const;
    std::optional<TimerQueue::Clock::time_point> nextTimerDeadline() const;
    int pointerX() const { return m_pointerX; }
    int pointerY() const { return m_pointerY; }
    int pointerButtons() const { return m_pointerButtons; }

    // --- the scale rule -------------------------------------------------------------
    int toDevice(int logical) const;
    int toLogical(int device) const;
    // Outward: the device rectangle covers every pixel the logical one touches.
    Rectangle toDevice(Rectangle const& logical) const;
    Rectangle toLogical(Rectangle const& device) const;

    // --- WindowHost ------------------------------------------------------------------
    void invalidate(Rectangle const& rect) override;
    unsigned long startTimer(int interval) override;
    void killTimer(unsigned long id) override;
    void resize(int width, int height) override;
    void widgetDestroyed() override;
    Clipboard* clipboard() override;
    // Over another core: the surface places itself over the owner's.
    void placeOver(WindowHost& owner) override;

protected:
    // The resize protocol for a client area of width x height device pixels; the size
    // event is delivered without running the deferred deletions.
    void applySize(int width, int height);
    // The size limits of the widget's size options, to the surface.
    void updateLimits();
    // For a window with a resize protocol of its own: the surface is taken unsized;
    // makeBuffer() and attachAndLayout() are the protocol's steps.
    void adopt(std::unique_ptr<NativeSurface> surface);
    // The buffer for a client area of width x height device pixels, in the layout of
    // backBufferLayout() (the one in place while stride and rows stay). False when none
    // can be had: "error making back buffer" is printed and the buffer is empty.
    bool makeBuffer(int width, int height);
    // Gives the widget the buffer and recomputes every view.
    void attachAndLayout();
    TimerQueue& timers() { return m_timers; }

private:
    void timersChanged();

    Widget* m_widget;
    Widget const* m_shownWidget;
    WindowSystem* m_system;
    std::unique_ptr<NativeSurface> m_surface;
    TargetBuffer m_target{nullptr, 0, 0, 0, 32};
    BackBufferLayout m_layout{0, 0, 0, 0};
    DirtyRegion m_dirty;
    // The tree asked for a repaint (or the buffer or scale is new) since the last
    // frame: the next frame paints and presents the whole window. Otherwise the buffer
    // holds the last frame, which a window that paints only what shows presents again.
    bool m_wholeFrame = true;
    TimerQueue m_timers;
    float m_scale = 1.0f;
    int m_deviceWidth = 0;
    int m_deviceHeight = 0;
    int m_pointerX = 0;
    int m_pointerY = 0;
    int m_pointerButtons = 0;
    // The tree has been given a scale other than 1 (it must be told when 1 comes back).
    bool m_treeScaled = false;
    bool m_clamp = true;
    bool m_openGl = false;
    bool m_closed = false;
};

// The windows of an application over one backend: the window list, the main window,
// and the loops. While one exists, a parentless widget's first setNewSize shows it.
class WindowSystem
{
public:
    explicit WindowSystem(WindowBackend& backend);
    // Windows still open are closed: their widgets are detached, not destroyed.
    ~WindowSystem();

    WindowSystem(WindowSystem const&) = delete;
    WindowSystem& operator=(WindowSystem const&) = delete;

    // The system the window factory shows widgets with; null when none exists.
    static WindowSystem* current();

    WindowBackend& backend() const { return m_backend; }

    // Shows a parentless widget in a new window; the first widget shown becomes the
    // main window. Null when no window could be made.
    // With an `owner` (one of these windows) the new window belongs to it.
    WindowCore* show(Widget& widget, int width, int height, bool openGl = false, WindowHost* owner = nullptr);

    bool hasOpenWindows() const;
    // The open windows, oldest first.
    std::vector<WindowCore*> openWindows() const;
    // Frees the windows that have closed (never while one of their events is being
    // delivered); the main window is forgotten with its window.
    void freeClosedWindows();

    // Delivers events, timer ticks and paints, sleeping while there is nothing to do,
    // until no window is open.
    void normalLoop();
    // Delivers what is pending, then repaints the main window, over and over, never
    // sleeping (except for a frame still being read). Returns when Escape is pressed in
    // one of the windows, or when no window is open.
    void gameLoop();

    // Runs `callable` on the UI thread at the loop's next pass; from any thread.
    void post(std::function<void()> callable) { m_posted.post(std::move(callable)); }
    // Runs what has been posted; the loops do this on every pass. True when any ran.
    bool runPosted() { return m_posted.runPending() > 0; }
    // Ends the loop that runs (or the next one) after its current pass; from any
    // thread. The windows stay open. The request holds until quitDone(), which the
    // Application calls as its loop returns.
    void quit();
    bool isQuitting() const { return m_quit.load(); }
    void quitDone() { m_quit = false; }

    // One pass of the loops' steps, for backends that drive them from elsewhere.
    void fireTimers();
    // Paints every window that can; true when some window could not because its last
    // frame is still being read.
    bool paintDirtyWindows();
    std::optional<TimerQueue::Clock::time_point> nextTimerDeadline() const;
    // An OpenGL window is dirty and can draw now.
    bool hasOpenGlFrameDue() const;

    void setMainWindow(Widget* widget) { m_mainWindow = widget; }
    Widget* mainWindow() const { return m_mainWindow; }

    // Escape went down in one of the windows (the game loop reads and clears it).
    void escapePressed() { m_escapePressed = true; }

    // The processor clock at the game loop's last idle pass.
    std::clock_t ticks() const { return m_ticks; }

private:
    WindowBackend& m_backend;
    std::vector<std::unique_ptr<WindowCore>> m_windows;
    Widget* m_mainWindow = nullptr;
    WindowSystem* m_previous = nullptr;
    bool m_escapePressed = false;
    std::clock_t m_ticks = 0;
    std::atomic<bool> m_quit{false};
    PostQueue m_posted;
    PostQueue* m_previousQueue = nullptr;
};

} // namespace Tavo
