// Application on Linux: one display connection and the x11 backend of the window core
// (widgets/WindowCore.h), or the wayland backend (platform/wayland) when the program
// runs under a Wayland compositor: WAYLAND_DISPLAY set, or TAVO_PLATFORM=wayland;
// TAVO_PLATFORM=x11 keeps X11. The loops are the core's; the X11 backend drains the
// events Xlib has or can read without waiting, delivering each to its window, and
// sleeps in poll() until the connection has input or the loop's deadline has come.

#include "widgets/Application.h"
#include "foundation/Diagnostics.h"

#include "platform/x11/Connection.h"
#include "platform/x11/NativeWindow.h"
#include "platform/x11/ScreenScale.h"
#include "platform/posix/WakePipe.h"
#include "platform/wayland/Connection.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"
#include "platform/WindowBackend.h"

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
#include <string>
#include <vector>

namespace Tavo {

namespace x11 {

class Backend final : public WindowBackend
{
public:
    Connection connection;
    WindowSystem* system = nullptr;

    std::unique_ptr<NativeSurface> create(WindowCore& core, SurfaceRequest const& request) override;
    float scale() const override { return connection.scale; }
    void pollEvents() override;
    void waitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) override;
    void wake() override { m_wake.wake(); }
    void flush() override { XFlush(connection.display); }
    void* openGlProcAddress(char const* name) override { return GlxContext::procAddress(name); }

private:
    NativeWindow* find(::Window id) const;

    // What wake() writes to; waitForEvents() watches it beside the connection.
    posix::WakePipe m_wake;
};

} // namespace x11

struct Application::Platform
{
    std::unique_ptr<x11::Backend> x11;
    std::unique_ptr<wayland::Backend> wayland;
    std::unique_ptr<WindowSystem> system;
    bool launched = false;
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

} // namespace

namespace {

// The Wayland backend when the program is to use it: null for X11.
std::unique_ptr<wayland::Backend> chooseWayland()
{
    char const* const forced = std::getenv("TAVO_PLATFORM");
    std::string const choice = forced ? forced : "";
    if (choice == "x11")
        return nullptr;
    if (!choice.empty() && choice != "wayland") {
        diagErr("%s: TAVO_PLATFORM is \"%s\"; it can be x11 or wayland\n", programName(), forced);
        std::exit(1);
    }
    char const* const display = std::getenv("WAYLAND_DISPLAY");
    if (choice.empty() && !(display && *display))
        return nullptr;
    auto backend = std::make_unique<wayland::Backend>();
    std::string why;
    if (backend->connect(why))
        return backend;
    if (!choice.empty()) {
        diagErr("%s: %s\n", programName(), why.c_str());
        std::exit(1);
    }
    diagErr("%s: %s; using X11\n", programName(), why.c_str());
    return nullptr;
}

} // namespace

Application::Application() : m_platform(std::make_unique<Platform>())
{
    m_platform->wayland = chooseWayland();
    if (m_platform->wayland) {
        s_platform = m_platform.get();
        m_platform->system = std::make_unique<WindowSystem>(*m_platform->wayland);
        m_platform->wayland->system = m_platform->system.get();
        return;
    }
    m_platform->x11 = std::make_unique<x11::Backend>();
    x11::Connection& c = m_platform->x11->connection;

    // The display; without one there is nothing this program can show.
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

    // The atoms every window uses, in one round trip.
    char* atomNames[] = {const_cast<char*>("WM_PROTOCOLS"), const_cast<char*>("WM_DELETE_WINDOW"),
        const_cast<char*>("_NET_WM_NAME"), const_cast<char*>("_NET_WM_PID"), const_cast<char*>("UTF8_STRING")};
    Atom atoms[5] = {};
    XInternAtoms(c.display, atomNames, 5, False, atoms);
    c.atoms = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4]};

    // Shared-memory images, when the server offers them (asked by name first:
    // Xlib complains on standard error when an extension call finds none).
    int opcode = 0, firstEvent = 0, firstError = 0;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (XQueryExtension(c.display, "MIT-SHM", &opcode, &firstEvent, &firstError)
        && XShmQueryVersion(c.display, &major, &minor, &pixmaps)) {
        c.shm = true;
        c.shmCompletionEvent = XShmGetEventBase(c.display) + ShmCompletion;
    }

    // Held keys repeat as presses alone, as on the other platforms, without the
    // release X would otherwise put before each repeat.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(c.display, True, &supported);

    c.arrow = XCreateFontCursor(c.display, XC_left_ptr);
    c.scale = x11::screenScale(std::getenv("TAVO_SCALE"), XResourceManagerString(c.display));

    s_platform = m_platform.get();
    m_platform->system = std::make_unique<WindowSystem>(*m_platform->x11);
    m_platform->x11->system = m_platform->system.get();
}

Application::~Application()
{
    Platform& p = *m_platform;
    if (s_platform == &p)
        s_platform = nullptr;
    // Windows still open are closed: their widgets must not keep a host whose
    // connection is about to go.
    p.system.reset();
    if (!p.x11)
        return;
    x11::Connection& c = p.x11->connection;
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
    m_platform->system->normalLoop();
    m_platform->system->quitDone();
}

void Application::gameLoop()
{
    m_platform->system->gameLoop();
    m_platform->system->quitDone();
}

void Application::quit()
{
    m_platform->system->quit();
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
    m_platform->system->setMainWindow(widget);
}

Widget* Application::mainWindow() const
{
    return m_platform->system->mainWindow();
}

// --- the backend -----------------------------------------------------------------------------

namespace x11 {

std::unique_ptr<NativeSurface> Backend::create(WindowCore& core, SurfaceRequest const& request)
{
    std::unique_ptr<GlxContext> gl;
    if (request.openGl) {
        gl = GlxContext::choose(connection);
        if (!gl)
            return nullptr;
    }
    auto window = std::make_unique<NativeWindow>(connection, core, request, std::move(gl));
    if (window->isFailed())
        return nullptr;
    return window;
}

NativeWindow* Backend::find(::Window id) const
{
    if (!system)
        return nullptr;
    for (WindowCore* const core : system->openWindows()) {
        auto* const window = static_cast<NativeWindow*>(core->surface());
        if (window->id() == id)
            return window;
    }
    return nullptr;
}

void Backend::pollEvents()
{
    Display* const display = connection.display;
    // XPending reads what has arrived without waiting; closed windows are freed only
    // between events.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // The keyboard's mapping changed (a tool remapped a key to type a character
        // the layout lacks): Xlib's copy must follow, or keys look up stale symbols.
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (NativeWindow* const window = find(event.xany.window))
            window->handleEvent(event);
        // A window closed from outside delivers no event of its own, but what it
        // closed with it (its dialogs) waits for the deferred deletions.
        runDeferredDeletions();
        if (system)
            system->freeClosedWindows();
    }
}

void Backend::waitForEvents(std::optional<std::chrono::steady_clock::time_point> limit)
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
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wake.readEnd(), POLLIN, 0}};
    nfds_t const count = m_wake.readEnd() >= 0 ? 2 : 1;
    while (poll(fds, count, timeout) < 0 && errno == EINTR) {
    }
    if (count == 2 && (fds[1].revents & POLLIN))
        m_wake.drain();
}

} // namespace x11

} // namespace Tavo
