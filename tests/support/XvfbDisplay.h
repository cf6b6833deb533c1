#pragma once
// A virtual X display for one test program: Xvfb on a display number it picks itself
// (-displayfd), stopped when the object goes. Programs run "on" it get DISPLAY set;
// screenshots of the root window come back as pixels.

#include "support/ChildProcess.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

// NAME=value lines, as `xdotool getwindowgeometry --shell` prints them.
std::map<std::string, std::string> shellValues(std::string const& text);

class Screenshot
{
public:
    bool isValid() const { return m_width > 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // 0xRRGGBB; 0xFF000000 outside the picture.
    std::uint32_t pixel(int x, int y) const;
    // Reads a binary PPM (P6, 8 bits) as ImageMagick writes it.
    static Screenshot fromPpm(std::string const& data);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_rgb;
};

class XvfbDisplay
{
public:
    // `extraArguments` go to Xvfb, e.g. {"-extension", "MIT-SHM"} for a server
    // without shared memory.
    explicit XvfbDisplay(std::vector<std::string> const& extraArguments = {}, std::string const& screen = "1280x1024x24");
    ~XvfbDisplay();

    XvfbDisplay(XvfbDisplay const&) = delete;
    XvfbDisplay& operator=(XvfbDisplay const&) = delete;

    // False when Xvfb could not be started or did not report its display in time.
    bool isRunning() const { return !m_name.empty(); }
    // ":N"
    std::string const& name() const { return m_name; }
    // The server's process (its CPU time is in /proc), or -1.
    pid_t pid() const { return m_pid; }
    // DISPLAY=name() (plus `more`), for programs to run on this display.
    Environment environment(Environment more = {}) const;

    // A program run to its end on this display.
    CommandResult run(std::vector<std::string> const& argv, std::chrono::milliseconds timeout = 10s) const;
    // A program started on this display.
    std::unique_ptr<ChildProcess> start(std::vector<std::string> const& argv, Environment more = {}) const;
    // The whole screen (ImageMagick's import).
    Screenshot screenshot() const;
    // Whether the clipboard, read with `xclip` (its path), serves `text` within about
    // 5 s: once a program that was just started owns it. Each attempt is one request.
    bool clipboardServes(std::string const& xclip, std::string const& text) const;

private:
    pid_t m_pid = -1;
    std::string m_name;
};

} // namespace test
