#pragma once
// Application: the one object a program creates before its first window and keeps
// until the end. It connects to the platform's window system, lets parentless
// widgets be shown in native windows while it exists, and runs the event loop that
// feeds every window. Each platform layer implements this class in its own folder.

#include "object/Object.h"

#include <functional>
#include <memory>

namespace Tavo {

class Widget;

class Application : public Object
{
public:
    // Prepares the platform. X11: connects to the display; when that is impossible
    // the program cannot do anything useful: one line on standard error says why, and
    // the process ends with a non-zero status. Windows: registers the window class
    // "MainWClass" that every top-level window is made of.
    Application();
    // X11: closes whatever windows are still open (their widgets are detached, not
    // destroyed) and disconnects. Windows: closes no window. Destroy the windows'
    // widgets first.
    ~Application() override;

    Application(Application const&) = delete;
    Application& operator=(Application const&) = delete;

    // Runs normalLoop() until the last window has closed; returns 0.
    int exec();
    // The blocking loop: delivers events, timer ticks and paints, and sleeps while
    // there is nothing to do. Returns when no window is open (on Windows: at the quit
    // message, posted when the last window has been destroyed).
    void normalLoop();
    // For programs that redraw continuously: delivers what is pending, then repaints
    // the main window, over and over, never sleeping. Returns when Escape is pressed
    // (in one of the windows; on Windows anywhere), or when no window is open.
    void gameLoop();
    // Runs `callable` on the UI thread soon, at the running loop's next pass (a waiting
    // loop wakes for it). Safe from any thread, many at once: the callables of one
    // thread run in the order it posted them, each once. False when no Application
    // exists (or it is going): the callable is dropped, never run. The way for a
    // worker thread to touch widgets.
    static bool post(std::function<void()> callable);
    // Ends exec() (status 0), or the loop that runs, after its current pass; the
    // windows stay open until the Application goes. Safe from any thread.
    void quit();
    // Marks the platform's launch as finished.
    void start();
    bool isLaunched() const;

    // The window gameLoop() repaints: by default the first widget shown in a window;
    // not owned. Cleared when its window closes.
    void setMainWindow(Widget* widget);
    Widget* mainWindow() const;

    // The platform layer's own record.
    struct Platform;

private:
    std::unique_ptr<Platform> m_platform;
};

} // namespace Tavo
