#pragma once
// What every window of a process shares: the display connection, the visual the back
// buffers are made for, the atoms, the arrow cursor and whether the server offers
// MIT-SHM. The Application opens it and outlives every window that uses it.

#include <X11/Xlib.h>

namespace Tavo::x11 {

struct Atoms
{
    Atom wmProtocols;
    Atom wmDeleteWindow;
    Atom netWmName;
    Atom netWmPid;
    Atom utf8String;
};

struct Connection
{
    Display* display = nullptr;
    int screen = 0;
    ::Window root = 0;
    // A TrueColor visual of depth 24 with red in 0xff0000, green in 0xff00 and blue in
    // 0xff: the toolkit's 0xAARRGGBB pixels go to the server unchanged.
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool ownColormap = false;
    Atoms atoms{};
    Cursor arrow = 0;
    // MIT-SHM: offered by the server and usable (cleared when attaching fails, as it
    // does for a server on another machine).
    bool shm = false;
    int shmCompletionEvent = -1;
    // The input method, opened the first time a window edits text (keyboard focus
    // enabled); null until then, or when none can be opened.
    XIM inputMethod = nullptr;
    bool inputMethodTried = false;
    // Device pixels per logical unit of every window: TAVO_SCALE when set, else the
    // screen's Xft.dpi over 96, rounded to a whole number; 1 without either.
    float scale = 1.0f;
};

} // namespace Tavo::x11
