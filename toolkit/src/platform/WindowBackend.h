#pragma once
// The seam between the portable window core (widgets/WindowCore.h) and a window
// system. Every top-level window is a WindowCore over one NativeSurface; a
// WindowBackend makes the surfaces and runs the window system's side of the loops.
//
// Downcalls (the core to the platform) are the virtual functions below. Upcalls (the
// platform to the core) are the core's input entry points: pointer, key, wheel,
// expose, resized, changeScale, frame, closeRequested (the user or the window manager asks for the
// window to close; the program may refuse), close. A backend translates native events into those calls
// and holds no widget logic: buffer layout, dirty region, timers, pointer records,
// scale rounding, the resize protocol, deferred deletions, the window list and the
// loops are the core's.
//
// The backends, one folder each: headless (in memory), x11, win32, cocoa.
//
// No platform header is needed to use this file.

#include "paint/TargetBuffer.h"
#include "widgets/BackBuffer.h"
#include "widgets/Rectangle.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace Tavo {

class Clipboard;
class WindowCore;

// Size limits for the window manager, in device pixels; 0 as a maximum means none in
// that direction.
struct WindowLimits
{
    int minWidth = 1;
    int minHeight = 1;
    int maxWidth = 0;
    int maxHeight = 0;
};

// One native window. Made by WindowBackend::create for a core; destroyed by the core
// when the window has closed.
class NativeSurface
{
public:
    virtual ~NativeSurface() = default;

    // Zero-filled memory for a back buffer of `layout` (layout.bytes() > 0), kept until
    // the next allocation or releaseBuffer(); null when none can be had. The pixels
    // stay valid, unmoved, while the surface exists.
    virtual std::uint32_t* allocateBuffer(BackBufferLayout const& layout) = 0;
    virtual void releaseBuffer() = 0;
    // The client area changed within the same power-of-two stride and rows: the core
    // keeps the pixels (not cleared) for `layout`. False when the surface cannot follow
    // (the core then allocates anew).
    virtual bool keepBuffer(BackBufferLayout const&) { return true; }

    virtual void setTitle(char const* utf8) = 0;
    virtual void setLimits(WindowLimits const& limits) = 0;
    // Asks the window system for a client area of width x height device pixels. The
    // core has already clamped the size and makes the buffer itself; a window system
    // that settles on another size reports it through WindowCore::resized.
    virtual void setClientSize(int width, int height) = 0;
    // The core has laid the tree out and sent the first size event: the window may
    // appear.
    virtual void show() {}

    // Whether a frame can be presented now: the window is visible and the previous
    // frame has been read.
    virtual bool canPresent() const { return true; }
    // The previous frame is still being read (shared memory): the buffer must not be
    // drawn into yet.
    virtual bool isPresentPending() const { return false; }
    // Copies a rectangle of the back buffer (device pixels) to the window.
    virtual void present(Rectangle const& rect) = 0;
    // Something is dirty. A window system that draws on its own schedule asks for a
    // frame (its drawing callback then calls the core's frame()); others do nothing,
    // and the loop paints.
    virtual void requestFrame() {}
    // The nearest timer deadline changed (none: no timer runs). Window systems whose
    // own run loop must wake for timers schedule a wake-up; others do nothing, and the
    // loop waits until the deadline.
    virtual void timersChanged(std::optional<std::chrono::steady_clock::time_point>) {}
    // A deadline of the window system's own work for this window (a paste waiting for
    // a stalled owner, given up on in time); the loop wakes for it and calls
    // deadlinePassed() with the time.
    virtual std::optional<std::chrono::steady_clock::time_point> deadline() const { return std::nullopt; }
    virtual void deadlinePassed(std::chrono::steady_clock::time_point) {}

    // The platform's clipboard for this window; null leaves widgets the in-memory one.
    virtual Clipboard* clipboard() { return nullptr; }
    // The window belongs to `owner`'s (a dialog): placed centred over it and, where
    // the window system keeps such a link, marked as its transient. Nothing by default.
    // A window made with an owner (SurfaceRequest::owner) is there already.
    virtual void placeOver(NativeSurface& owner) { (void)owner; }

    // --- OpenGL (surfaces made with openGl only) ------------------------------------
    virtual void makeCurrent() {}
    virtual void swapBuffers() {}
    virtual void setViewport(int, int) {}

    // The window goes natively (the context first). Called once, by the core's close().
    virtual void destroy() = 0;
};

// What a surface is made with.
struct SurfaceRequest
{
    char const* title = "";
    int width = 1;  // device pixels, clamped
    int height = 1;
    bool openGl = false;
    // The window it belongs to (a dialog's parent), or null: the new window is made
    // centred over the owner's and, where the window system keeps such a link, as its
    // transient, before it first appears.
    NativeSurface* owner = nullptr;
};

// A window system: makes surfaces and waits for its events.
class WindowBackend
{
public:
    virtual ~WindowBackend() = default;

    // A new native window for `core`; null (with one line on standard error) when none
    // can be made. The window is shown once the core has laid its tree out.
    virtual std::unique_ptr<NativeSurface> create(WindowCore& core, SurfaceRequest const& request) = 0;
    // Device pixels per logical unit of every window.
    virtual float scale() const { return 1.0f; }

    // Delivers every event that has arrived, without waiting.
    virtual void pollEvents() = 0;
    // Sleeps until an event arrives or, with a deadline, at most until then; delivers
    // nothing itself (the next pollEvents() does).
    virtual void waitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) = 0;
    // From any thread: makes a waitForEvents() in progress, or the next one, return
    // soon. Called when something has been posted to the UI thread.
    virtual void wake() {}
    // Sends what is buffered to the window system (the game loop, which never waits).
    virtual void flush() {}

    // An OpenGL function of the current context by name; null when there is none.
    virtual void* openGlProcAddress(char const*) { return nullptr; }
};

} // namespace Tavo
