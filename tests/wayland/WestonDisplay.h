#pragma once
// A Wayland compositor for one test: weston with its X11 backend on an Xvfb display of
// its own (pixman renderer, kiosk shell: the one window fills weston's output), its
// runtime folder in the build folder. Programs started here get WAYLAND_DISPLAY (and
// DISPLAY, so a program that wrongly chose X11 would show on Xvfb instead); input goes
// to weston's X window with xdotool; screenshots of the Xvfb screen show the output.
// The X keyboard is German, so that xdotool types "ü", "ß" and "€" from keys of the
// layout weston takes over at start-up.

#include "support/XvfbDisplay.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

struct WestonOptions
{
    int width = 360; // weston's output, logical units
    int height = 200;
    int scale = 1;
    // The kiosk shell gives the one window the whole output; the desktop shell lets
    // windows keep their size and places them itself.
    bool desktop = false;
};

class WestonDisplay
{
public:
    explicit WestonDisplay(WestonOptions const& options = {});
    ~WestonDisplay();

    WestonDisplay(WestonDisplay const&) = delete;
    WestonDisplay& operator=(WestonDisplay const&) = delete;

    // Empty when running; else what went wrong.
    std::string const& failure() const { return m_failure; }
    XvfbDisplay const& x() const { return *m_xvfb; }
    // Where weston's output is on the Xvfb screen.
    int left = 0, top = 0, width = 0, height = 0;

    // WAYLAND_DISPLAY, XDG_RUNTIME_DIR and DISPLAY for a program (plus `more`).
    Environment environment(Environment more = {}) const;
    std::unique_ptr<ChildProcess> start(std::vector<std::string> const& argv, Environment more = {}) const;
    CommandResult run(std::vector<std::string> const& argv, Environment more = {}) const;

    // xdotool on the Xvfb display; positions are weston's output pixels.
    CommandResult xdotool(std::vector<std::string> arguments) const;
    void pointTo(int x, int y) const;
    void click(int x, int y) const;

    // The output's pixels now (0xRRGGBB), row by row.
    std::vector<std::uint32_t> pixels() const;

    // Where the client area of the window whose own title bar (drawn by the window,
    // not the compositor) is `width` pixels wide begins on the output; waits up to
    // about five seconds for it. False when no such title bar shows.
    bool findClientArea(int width, int& x, int& y) const;
    // Waits up to about ten seconds until the output shows something other than
    // `before` (its pixels before a program started) and two shots in a row agree:
    // the program's window is up and drawn. False when it never changes.
    bool waitForNewPicture(std::vector<std::uint32_t> const& before) const;

private:
    bool desktopReady() const;

    std::unique_ptr<XvfbDisplay> m_xvfb;
    std::unique_ptr<ChildProcess> m_weston;
    std::string m_runtime;
    std::string m_socket;
    std::string m_failure;
};

} // namespace test
