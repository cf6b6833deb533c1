#pragma once
// CocoaWindow: the NSWindow of a top-level window, the cocoa backend's surface under a
// WindowCore (widgets/WindowCore.h), and the view class behind it.
// RegisterWindowClass() creates, at run time, a view class whose instances fill such
// windows: the view draws the window's last frame when Cocoa asks it to (painting
// first what is dirty), and turns Cocoa's mouse, key, wheel and resize messages into
// the core's input calls. The core's timers wake the run loop through one NSTimer per
// window, set for the nearest deadline.
//
// Points and pixels: the view's frame, the content sizes and event locations are in
// points; the buffer and the core's client area in device pixels, the window's
// backing scale factor (1 where the run time has none) to a point. The core paints
// at that factor (TAVO_SCALE overriding it), read when the window opens and again
// when its backing properties or its screen change.
//
// Supported: title, resize, drawing through an NSBitmapImageRep (red and blue
// swapped, rows flipped for the flipped view), the left, right and middle buttons,
// motion and drags (every mouse record with the event's modifier flags), the pointer
// entering and leaving, the vertical wheel (120 per line), keys as the first
// character Cocoa reports (arrows 0xF700-0xF703) with the characters as typed text
// and the modifier flags, timers, close (windowShouldClose: asks the program first),
// dialogs centred over their owner as its child windows, minimum and maximum content
// sizes (GNUstep holds a window to its minimum when it orders it front: one asked
// smaller than its widget's minimum opens at the minimum). Not supported: horizontal
// scrolling, text input methods, OpenGL (an OpenGL window cannot be made: the request
// fails with one line on standard error).

#include "platform/WindowBackend.h"
#include "platform/cocoa/Pasteboard.h"
#include "platform/cocoa/Runtime.h"
#include "widgets/BackBuffer.h"
#include "widgets/WindowCore.h"

#include <string>
#include <vector>

namespace Tavo {

class Application;

// Registers the delegate class of the application ("AppDelegate") and the window
// class with the Objective-C run time; each does its work once per process.
void RegisterAppDelegateClass();
void RegisterWindowClass();

namespace cocoa {

class CocoaWindow final : public NativeSurface
{
public:
    // Creates a window with a client area of the request's size for `core`; shown
    // by show().
    CocoaWindow(WindowCore& core, SurfaceRequest const& request);
    ~CocoaWindow() override;

    CocoaWindow(CocoaWindow const&) = delete;
    CocoaWindow& operator=(CocoaWindow const&) = delete;

    WindowCore& core() const { return m_core; }
    id window() const { return m_window; }
    id view() const { return m_view; }

    // --- what the view class calls ------------------------------------------------
    // drawRect: paints what is dirty, then draws the last frame.
    void draw();
    // The view's bounds, in points, changed.
    void viewResized(double width, double height);
    // The window's backing scale factor or its screen changed.
    void backingChanged();
    // A button went down (`pressed`) or up (`released`), or neither for a move, at
    // (x, y) points in the view with the KeyModifier bits `modifiers` held.
    void mouse(double x, double y, int pressed, int released, int modifiers = 0);
    // The window is about to hand a release of `button` (0: another event) to its view,
    // and has done so.
    void releaseComing(int button);
    void releaseDelivered(int button);
    void key(int key, bool released, char const* text = nullptr, int modifiers = 0);
    void wheel(double lines);
    void wake();
    // The window is closing (by the user or by destroy()).
    void closed();

    // --- NativeSurface ----------------------------------------------------------------
    std::uint32_t* allocateBuffer(BackBufferLayout const& layout) override;
    void releaseBuffer() override;
    // The copy for Cocoa and the tracking rectangle follow the client area.
    bool keepBuffer(BackBufferLayout const& layout) override;
    void setTitle(char const* utf8) override;
    void setLimits(WindowLimits const& limits) override;
    void setClientSize(int width, int height) override;
    void show() override;
    void present(Rectangle const& rect) override;
    void requestFrame() override;
    void timersChanged(std::optional<std::chrono::steady_clock::time_point> deadline) override;
    // The general pasteboard (Pasteboard.h).
    Clipboard* clipboard() override;
    void destroy() override;

    // Device pixels per point (the window's backing scale factor).
    double backing() const { return m_backing; }

private:
    // The copy for Cocoa, drawn into the current graphics context.
    void drawCopy();
    void cancelWake();

    WindowCore& m_core;
    id m_window = nil;
    id m_view = nil;
    id m_wake = nil;
    id m_owner = nil; // the NSWindow a dialog belongs to, while it is linked
    BackBuffer m_buffer;
    Pasteboard m_pasteboard;
    // The client area as red, green, blue and alpha bytes, as NSBitmapImageRep takes it.
    std::vector<unsigned char> m_rgba;
    int m_copyWidth = 0;
    int m_copyHeight = 0;
    double m_backing = 1.0;
    ObjectiveC::Integer m_trackingTag = 0;
    // Buttons whose release arrived while they were not held: GNUstep holds back the
    // press that activates a window and delivers it after its release.
    int m_lostReleases = 0;
    // Buttons whose release event the view has handled since the window took it.
    int m_releaseReachedView = 0;
    bool m_resizing = false;
    bool m_drawing = false;
    bool m_presenting = false;
    bool m_destroyed = false;
    bool m_closedByCocoa = false;
};

// The cocoa backend: makes CocoaWindows and runs Cocoa's events for the core's loops.
class Backend final : public WindowBackend
{
public:
    Backend() = default;
    ~Backend() override;
    Backend(Backend const&) = delete;
    Backend& operator=(Backend const&) = delete;

    std::unique_ptr<NativeSurface> create(WindowCore& core, SurfaceRequest const& request) override;
    void pollEvents() override;
    void waitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) override;
    // From any thread: the main thread runs the window system's posted callables from
    // its run loop (performSelectorOnMainThread:), in Cocoa's own loop as in the
    // core's, and a quit request stops Cocoa's loop there.
    void wake() override;
    // On the main thread, once NSApp exists: the object and selectors wake() uses,
    // and the scale.
    void prepareWake();
    // TAVO_SCALE, else the main screen's backing scale factor (1 where the run time
    // has none); each window follows its own factor once open.
    float scale() const override { return m_scale; }

private:
    float m_scale = 1.0f;
    id m_wakeTarget = nil;
    id m_poolClass = nil;
    SEL m_alloc = nullptr;
    SEL m_init = nullptr;
    SEL m_release = nullptr;
    SEL m_performOnMain = nullptr;
    SEL m_runPosted = nullptr;
};

// The window system of the application that exists (null when none does).
WindowSystem* windowSystem();
void setWindowSystem(WindowSystem* system);
bool hasOpenWindows();
// The open windows, oldest first.
std::vector<WindowCore*> openWindows();

// The key code of a key message: the first UTF-16 unit of its characters (the arrow
// keys arrive as 0xF700-0xF703), 0 when there is none.
int keyFromCharacters(unsigned short const* units, unsigned long length);
// The text a key press typed: its characters as UTF-8, without the function keys'
// private-use characters (a surrogate pair is one character).
std::string textFromCharacters(unsigned short const* units, unsigned long length);
// KeyModifier bits from an event's modifier flags (Command counts as Control).
int modifiersFromFlags(unsigned long flags);
// The backing scale factor of a window or screen: 1 when it has none (a run time
// without the method) or reports nothing sensible.
double backingFactor(id windowOrScreen);
// The scale the core paints at over a backing factor (TAVO_SCALE aside): the factor
// by the scale rule, a whole number from 1 to 8.
float scaleForBacking(double factor);

} // namespace cocoa

} // namespace Tavo
