// tavo-close-window WINDOW_ID: asks a window to close, as a window manager's close
// button does: a WM_DELETE_WINDOW client message. (Destroying the window outright
// would not let the program end cleanly.) WINDOW_ID is decimal or 0x-hexadecimal, as
// xdotool and xwininfo print it. Exit status 0 when the message was sent.
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool s_failed = false;

int noteError(Display*, XErrorEvent*)
{
    s_failed = true;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavo-close-window WINDOW_ID\n");
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    unsigned long const id = std::strtoul(argv[1], &end, 0);
    if (errno || end == argv[1] || *end || id == 0) {
        std::fprintf(stderr, "tavo-close-window: \"%s\" is not a window id\n", argv[1]);
        return 2;
    }
    Display* const display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tavo-close-window: cannot open the X display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    XSetErrorHandler(&noteError);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(id);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, Window(id), False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    if (s_failed) {
        std::fprintf(stderr, "tavo-close-window: no window 0x%lx\n", id);
        return 1;
    }
    return 0;
}
