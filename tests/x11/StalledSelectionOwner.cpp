// A hostile clipboard owner for the end-to-end tests: it takes the CLIPBOARD selection
// and leaves the first requests it gets unanswered, as a hung program would; later
// ones get TEXT as UTF-8. It prints, flushed at once:
//
//   owner ready           once it owns the clipboard
//   request N TARGET      every conversion request, numbered from 1
//
//     tavo_x11_stalled_owner UNANSWERED TEXT
//
// It ends when it loses the clipboard or is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s UNANSWERED TEXT\n", argv[0]);
        return 2;
    }
    long const unanswered = std::strtol(argv[1], nullptr, 10);
    char const* const text = argv[2];
    Display* const display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    Atom const clipboard = XInternAtom(display, "CLIPBOARD", False);
    Atom const utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom const targets = XInternAtom(display, "TARGETS", False);
    ::Window const window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        std::fprintf(stderr, "could not take the clipboard\n");
        return 1;
    }
    std::printf("owner ready\n");
    std::fflush(stdout);

    long requests = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionClear)
            return 0;
        if (event.type != SelectionRequest)
            continue;
        XSelectionRequestEvent const& request = event.xselectionrequest;
        char* const targetName = XGetAtomName(display, request.target);
        std::printf("request %ld %s\n", ++requests, targetName ? targetName : "?");
        std::fflush(stdout);
        if (targetName)
            XFree(targetName);
        if (requests <= unanswered)
            continue; // hung: no answer at all

        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property != None ? request.property : request.target;
        if (request.target == targets) {
            Atom const offered[] = {targets, utf8};
            XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<unsigned char const*>(offered), 2);
        } else if (request.target == utf8 || request.target == XA_STRING) {
            XChangeProperty(display, request.requestor, reply.property, request.target, 8, PropModeReplace,
                reinterpret_cast<unsigned char const*>(text), int(std::strlen(text)));
        } else {
            reply.property = None;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }
}
