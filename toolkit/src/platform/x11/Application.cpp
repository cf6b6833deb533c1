// Application on X11: one display connection, the windows shown on it, and the
// event loop that feeds them.
//
// The loop, one pass:
//   1. drain every event Xlib has or can read without waiting, delivering each;
//   2. deliver the ticks of every timer that is due;
//   3. paint every window that is dirty, mapped and not waiting for its last frame
//      to be read, and present what was painted;
//   4. flush, then sleep in poll() until the connection has input or the nearest
//      timer is due; an OpenGL window that asked for a frame while it drew one
//      (and can draw it now) skips the sleep.
// Deferred deletions run after every event delivered, closed windows are freed
// between events, and the loop ends when no window is open.

#include "widgets/Application.h"
#include "widgets/OpenGlWindow.h"
#include "foundation/Diagnostics.h"

#include "platform/x11/Connection.h"
#include "platform/x11/NativeWindow.h"
#include "platform/x11/ScreenScale.h"
#include "widgets/Widget.h"
#include "widgets/WindowHost.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace Tavo {

struct Application::Platform
{
    x11::Connection connection;
    std::vector<std::unique_ptr<x11::NativeWindow>> windows;
    Widget* mainWindow = nullptr;
    bool launched = false;
    // The processor clock at the game loop's last idle pass.
    std::clock_t ticks = 0;

    bool hasOpenWindows() const;
    x11::NativeWindow* find(::Window id) const;
    void freeClosedWindows();
    void drainEvents();
    void fireTimers();
    // True when some window could not paint because its last frame is still read.
    bool paintDirtyWindows();
    // True when an OpenGL window is dirty and can draw now.
    bool hasOpenGlFrameDue() const;
    // Sleeps until the connection has input, or at most until `limit` (no limit:
    // until input arrives).
    void wait(std::optional<std::chrono::steady_clock::time_point> limit);
    std::optional<std::chrono::steady_clock::time_point> nextTimerDeadline() const;
};

namespace {

Application::Platform* s_platform = nullptr;

// Protocol errors are reported on one line and the program goes on: a request about
// a window that has just gone is no reason to end it.
int reportError(Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    diagErr("X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
        error->minor_code, error->resourceid);
    return 0;
}

char const* programName()
{
    return program_invocation_short_name && *program_invocation_short_name ? program_invocation_short_name : "tavo";
}

// Xlib ends the process once this returns; the line goes through the diagnostic sink
// instead of Xlib's own message on standard error.
int reportLostConnection(Display* display)
{
    diagErr("%s: lost the connection to the X display \"%s\"\n", programName(), DisplayString(display));
    return 0;
}

// A depth-24 TrueColor visual with red, green and blue in the low three bytes, the
// layout of the toolkit's pixels; the default visual when it is one.
bool chooseVisual(x11::Connection& c)
{
    Visual* const preferred = DefaultVisual(c.display, c.screen);
    XVisualInfo wanted{};
    wanted.screen = c.screen;
    wanted.depth = 24;
    wanted.c_class = TrueColor;
    wanted.red_mask = 0xff0000;
    wanted.green_mask = 0xff00;
    wanted.blue_mask = 0xff;
    int count = 0;
    XVisualInfo* const found = XGetVisualInfo(c.display,
        VisualScreenMask | VisualDepthMask | VisualClassMask | VisualRedMaskMask | VisualGreenMaskMask
            | VisualBlueMaskMask,
        &wanted, &count);
    if (!found)
        return false;
    XVisualInfo const* chosen = &found[0];
    for (int i = 0; i < count; ++i) {
        if (found[i].visual == preferred)
            chosen = &found[i];
    }
    c.visual = chosen->visual;
    c.depth = chosen->depth;
    XFree(found);
    if (c.visual == preferred) {
        c.colormap = DefaultColormap(c.display, c.screen);
    } else {
        c.colormap = XCreateColormap(c.display, c.root, c.visual, AllocNone);
        c.ownColormap = true;
    }
    return true;
}

// Shows a parentless widget in a new window while an Application exists.
WindowHost* makeWindow(Widget& widget, int width, int height)
{
    if (!s_platform)
        return nullptr;
    auto window = std::make_unique<x11::NativeWindow>(s_platform->connection, widget, width, height);
    x11::NativeWindow* const host = window.get();
    s_platform->windows.push_back(std::move(window));
    if (!s_platform->mainWindow)
        s_platform->mainWindow = &widget;
    return host;
}

} // namespace

bool showInOpenGlWindow(Widget& widget, int width, int height)
{
    if (!s_platform) {
        diagErr("OpenGL: no application to show a window with\n");
        return false;
    }
    if (widget.parent() || widget.host()) {
        diagErr("OpenGL: only a parentless widget not shown yet can have an OpenGL window\n");
        return false;
    }
    auto gl = x11::GlxContext::choose(s_platform->connection);
    if (!gl)
        return false;
    auto window = std::make_unique<x11::NativeWindow>(s_platform->connection, widget, width, height, std::move(gl));
    if (window->isClosed())
        return false;
    s_platform->windows.push_back(std::move(window));
    if (!s_platform->mainWindow)
        s_platform->mainWindow = &widget;
    return true;
}

Application::Application() : m_platform(std::make_unique<Platform>())
{
    x11::Connection& c = m_platform->connection;

    // 1. The display; without one there is nothing this program can show.
    char const* const name = XDisplayName(nullptr);
    c.display = XOpenDisplay(nullptr);
    if (!c.display) {
        if (name && *name)
            diagErr("%s: cannot open the X display \"%s\"\n", programName(), name);
        else
            diagErr("%s: cannot open an X display: DISPLAY is not set\n", programName());
        std::exit(1);
    }
    XSetErrorHandler(&reportError);
    XSetIOErrorHandler(&reportLostConnection);
    c.screen = DefaultScreen(c.display);
    c.root = RootWindow(c.display, c.screen);
    if (!chooseVisual(c)) {
        diagErr("%s: the X display \"%s\" has no 24-bit TrueColor visual\n", programName(),
            DisplayString(c.display));
        std::exit(1);
    }

    // 2. The atoms every window uses, in one round trip.
    char* atomNames[] = {const_cast<char*>("WM_PROTOCOLS"), const_cast<char*>("WM_DELETE_WINDOW"),
        const_cast<char*>("_NET_WM_NAME"), const_cast<char*>("_NET_WM_PID"), const_cast<char*>("UTF8_STRING")};
    Atom atoms[5] = {};
    XInternAtoms(c.display, atomNames, 5, False, atoms);
    c.atoms = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4]};

    // 3. Shared-memory images, when the server offers them (asked by name first:
    //    Xlib complains on standard error when an extension call finds none).
    int opcode = 0, firstEvent = 0, firstError = 0;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (XQueryExtension(c.display, "MIT-SHM", &opcode, &firstEvent, &firstError)
        && XShmQueryVersion(c.display, &major, &minor, &pixmaps)) {
        c.shm = true;
        c.shmCompletionEvent = XShmGetEventBase(c.display) + ShmCompletion;
    }

    // 4. Held keys repeat as presses alone, as on the other platforms, without the
    //    release X would otherwise put before each repeat.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(c.display, True, &supported);

    c.arrow = XCreateFontCursor(c.display, XC_left_ptr);
    c.scale = x11::screenScale(std::getenv("TAVO_SCALE"), XResourceManagerString(c.display));

    s_platform = m_platform.get();
    WindowHost::setFactory(&makeWindow);
}

Application::~Application()
{
    Platform& p = *m_platform;
    if (s_platform == &p) {
        WindowHost::setFactory(nullptr);
        s_platform = nullptr;
    }
    // Windows still open are closed: their widgets must not keep a host whose
    // connection is about to go.
    for (auto& window : p.windows)
        window->close();
    p.windows.clear();
    x11::Connection& c = p.connection;
    if (c.inputMethod)
        XCloseIM(c.inputMethod);
    XFreeCursor(c.display, c.arrow);
    if (c.ownColormap)
        XFreeColormap(c.display, c.colormap);
    XCloseDisplay(c.display);
}

int Application::exec()
{
    normalLoop();
    return 0;
}

void Application::normalLoop()
{
    Platform& p = *m_platform;
    while (p.hasOpenWindows()) {
        p.drainEvents();
        p.fireTimers();
        p.paintDirtyWindows();
        p.freeClosedWindows();
        if (!p.hasOpenWindows())
            break;
        // A repaint() asked for from inside an OpenGL frame is the next frame, drawn
        // without waiting for input.
        if (!p.hasOpenGlFrameDue())
            p.wait(p.nextTimerDeadline());
    }
}

void Application::gameLoop()
{
    Platform& p = *m_platform;
    p.connection.escapePressed = false;
    while (p.hasOpenWindows()) {
        // 1. Everything pending.
        p.drainEvents();
        p.fireTimers();
        // 2.
        p.ticks = std::clock();
        // 3.
        if (p.connection.escapePressed)
            return;
        // 4. The main window again, as fast as the server takes frames: when the last
        //    one is still being read, wait for it (or for input) instead of spinning.
        if (Widget* const main = p.mainWindow)
            main->repaint();
        bool const waiting = p.paintDirtyWindows();
        p.freeClosedWindows();
        if (waiting && p.hasOpenWindows())
            p.wait(p.nextTimerDeadline());
        else
            XFlush(p.connection.display);
    }
}

void Application::start()
{
    m_platform->launched = true;
}

bool Application::isLaunched() const
{
    return m_platform->launched;
}

void Application::setMainWindow(Widget* widget)
{
    m_platform->mainWindow = widget;
}

Widget* Application::mainWindow() const
{
    return m_platform->mainWindow;
}

// --- the loop's steps ---------------------------------------------------------------------

bool Application::Platform::hasOpenWindows() const
{
    return std::any_of(windows.begin(), windows.end(), [](auto const& w) { return !w->isClosed(); });
}

x11::NativeWindow* Application::Platform::find(::Window id) const
{
    for (auto const& window : windows) {
        if (!window->isClosed() && window->id() == id)
            return window.get();
    }
    return nullptr;
}

void Application::Platform::freeClosedWindows()
{
    std::erase_if(windows, [this](auto const& window) {
        if (!window->isClosed())
            return false;
        if (window->shownWidget() == mainWindow)
            mainWindow = nullptr;
        return true;
    });
}

void Application::Platform::drainEvents()
{
    Display* const display = connection.display;
    // XPending reads what has arrived without waiting; the windows' handlers may
    // free windows only through freeClosedWindows, between events.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // The keyboard's mapping changed (a tool remapped a key to type a character
        // the layout lacks): Xlib's copy must follow, or keys look up stale symbols.
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (x11::NativeWindow* const window = find(event.xany.window))
            window->handleEvent(event);
        freeClosedWindows();
    }
}

void Application::Platform::fireTimers()
{
    auto const now = std::chrono::steady_clock::now();
    // By index: a tick's handler may show a new window.
    for (std::size_t i = 0; i < windows.size(); ++i)
        windows[i]->fireTimers(now);
    freeClosedWindows();
}

bool Application::Platform::paintDirtyWindows()
{
    bool waiting = false;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        x11::NativeWindow& window = *windows[i];
        if (window.canPaint())
            window.paint();
        else if (window.isDirty() && window.isPresentPending())
            waiting = true;
    }
    return waiting;
}

bool Application::Platform::hasOpenGlFrameDue() const
{
    return std::any_of(windows.begin(), windows.end(), [](auto const& w) { return w->isOpenGl() && w->canPaint(); });
}

std::optional<std::chrono::steady_clock::time_point> Application::Platform::nextTimerDeadline() const
{
    std::optional<std::chrono::steady_clock::time_point> nearest;
    for (auto const& window : windows) {
        auto const deadline = window->nextTimerDeadline();
        if (deadline && (!nearest || *deadline < *nearest))
            nearest = deadline;
    }
    return nearest;
}

void Application::Platform::wait(std::optional<std::chrono::steady_clock::time_point> limit)
{
    Display* const display = connection.display;
    XFlush(display);
    // Events Xlib has already read would not wake poll().
    if (XEventsQueued(display, QueuedAlready) > 0)
        return;
    int timeout = -1;
    if (limit) {
        auto const left = *limit - std::chrono::steady_clock::now();
        // Rounded up: waking a little early would only spin until the deadline.
        auto const ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        timeout = int(std::clamp<long long>(ms, 0, 24 * 60 * 60 * 1000));
        if (timeout == 0)
            return;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (poll(&fd, 1, timeout) < 0 && errno == EINTR) {
    }
}

} // namespace Tavo
