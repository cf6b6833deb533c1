#pragma once
// CocoaWindow: the NSWindow a parentless widget is shown in, and the window class
// behind it. RegisterWindowClass() creates, at run time, a view class whose instances
// fill such windows: the view presents the widget's back buffer when Cocoa asks it to
// draw, and turns Cocoa's mouse, key, wheel and resize messages into the toolkit's
// event records. The CocoaWindow is the WindowHost at the end of the tree's requests
// (repaints become invalidations of the view, timers NSTimers on the run loop, size
// requests a new content size).
//
// Supported: title, resize (layout, then a size event), drawing through an
// NSBitmapImageRep (red and blue swapped, rows flipped for the flipped view), the
// left, right and middle buttons, motion and drags, the pointer entering and leaving,
// the vertical wheel (120 per line),
// keys as the first character Cocoa reports (arrows 0xF700-0xF703), timers, close.
// Not supported: horizontal scrolling, text input methods, OpenGL, size hints from
// the widget's size options.

#include "paint/TargetBuffer.h"
#include "platform/cocoa/Runtime.h"
#include "widgets/BackBuffer.h"
#include "widgets/Event.h"
#include "widgets/WindowHost.h"

#include <map>
#include <vector>

namespace Tavo {

class Application;
class Widget;

// Registers the delegate class of the application ("AppDelegate") and the window
// class with the Objective-C run time; each does its work once per process.
void RegisterAppDelegateClass();
void RegisterWindowClass();

namespace cocoa {

class CocoaWindow final : public WindowHost
{
public:
    // Creates and shows a window with a client area of width x height for `widget`,
    // attaches the widget to its buffer, lays the tree out and sends the first size
    // event.
    CocoaWindow(Widget& widget, int width, int height);
    ~CocoaWindow() override;

    CocoaWindow(CocoaWindow const&) = delete;
    CocoaWindow& operator=(CocoaWindow const&) = delete;

    bool isClosed() const { return m_closed; }
    Widget* widget() const { return m_widget; }
    id window() const { return m_window; }
    id view() const { return m_view; }
    TargetBuffer const& buffer() const { return m_buffer.target(); }
    int clientWidth() const { return m_clientWidth; }
    int clientHeight() const { return m_clientHeight; }

    // --- what the view class calls ------------------------------------------------
    void draw();
    void viewResized(int width, int height);
    void mouse(int x, int y, int pressed, int released);
    void key(int key, bool released, int modifiers = 0);
    void wheel(double lines);
    void timerFired(id timer);
    // The window is closing (by the user or by close()): detaches the widget.
    void closed();

    // Closes the window natively and detaches the widget (which lives on).
    void close();

    // --- WindowHost -----------------------------------------------------------------
    void invalidate(Rectangle const& rect) override;
    unsigned long startTimer(int interval) override;
    void killTimer(unsigned long id) override;
    void resize(int width, int height) override;
    void widgetDestroyed() override;

private:
    // 1. old size, 2. new buffer, 3. every view recomputed, 4. the size event.
    void resizeBuffer(int width, int height);
    void deliver(Event& e, bool runDeletions = true);
    void present();

    Widget* m_widget;
    // The widget the window was made for, kept as an identity only (it may be gone).
    Widget* m_shownWidget;
    id m_window = nil;
    id m_view = nil;
    BackBuffer m_buffer;
    // The client area as red, green, blue and alpha bytes, as NSBitmapImageRep takes it.
    std::vector<unsigned char> m_rgba;
    std::map<id, unsigned long> m_timers;
    unsigned long m_nextTimerId = 1;
    ObjectiveC::Integer m_trackingTag = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_mouseButtons = 0;
    bool m_dirtyAll = true;
    Rectangle m_dirty{0, 0, 0, 0};
    bool m_closed = false;
    bool m_resizing = false;
};

// The application whose windows these are: installs the window factory (or, with
// null, removes it and closes what is still open).
void setCocoaApplication(Application* application);
bool hasOpenWindows();
// Frees the hosts of windows that have closed (never while one of their messages is
// being handled).
void freeClosedWindows();
// The open windows, oldest first.
std::vector<CocoaWindow*> openWindows();

// The client area for a width or height a widget asks for: at least 1, at most 8192
// (wider than any screen; the back buffer's power-of-two layout for 8192 x 8192 is
// already 1 GiB).
int windowExtent(int n);

// The key code of a key message: the first UTF-16 unit of its characters (the arrow
// keys arrive as 0xF700-0xF703), 0 when there is none.
int keyFromCharacters(unsigned short const* units, unsigned long length);

} // namespace cocoa

} // namespace Tavo
