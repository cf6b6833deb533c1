#pragma once
// A program an end-to-end test starts on its Xvfb display and drives as a user would:
// its window found by the program's process id (xdotool search), its place and client
// size read, the pointer moved and clicked with xdotool, the screen compared with a
// widget tree painted in memory, and the window closed as a window manager's close
// button would (tavo-close-window). Each test's own program class derives from it and
// adds what it reads from the program's output.

#include "support/XvfbDisplay.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

// A point of a window's client area.
struct Point
{
    int x, y;
};

// `program` followed by `arguments`.
std::vector<std::string> commandLine(std::string const& program, std::vector<std::string> const& arguments);

// Waits until `process` prints the line `prefix` + `value`, each line within 5 s; a
// failure lists the lines it passed over.
::testing::AssertionResult printsLine(ChildProcess& process, std::string const& prefix, std::string const& value);

class ProgramWindow
{
public:
    // Starts `argv` on `display` (with `environment` added to DISPLAY).
    ProgramWindow(XvfbDisplay const& display, std::vector<std::string> const& argv, Environment environment = {});
    // Kills the program if it still runs.
    ~ProgramWindow();

    ProgramWindow(ProgramWindow const&) = delete;
    ProgramWindow& operator=(ProgramWindow const&) = delete;

    ChildProcess& process() { return *m_process; }

    // Waits up to `timeout` for a visible window of the program (and matching
    // `criteria`, more arguments of xdotool search, when given), then locate().
    ::testing::AssertionResult findWindow(std::chrono::milliseconds timeout = 10s,
        std::vector<std::string> const& criteria = {});
    // Reads the window's place on the screen and its client size.
    ::testing::AssertionResult locate();

    // xdotool on the program's display.
    CommandResult xdotool(std::vector<std::string> arguments) const;
    // Moves the pointer to a point of the client area.
    void pointTo(int x, int y) const;
    void pointTo(Point p) const { pointTo(p.x, p.y); }
    // Moves there and clicks the first button.
    void click(int x, int y) const;
    void click(Point p) const { click(p.x, p.y); }

    // Waits (up to `attempts` tenths of a second) until the screen shows `region` of
    // `expected` exactly (RGB) in the client area.
    ::testing::AssertionResult shows(Tavo::HeadlessWindow const& expected, Tavo::Rectangle region,
        int attempts = 20) const;

    // Sends the window a close request, as a window manager's close button does.
    ::testing::AssertionResult requestClose() const;
    // A close request, then the program ends with status 0 within `timeout`.
    ::testing::AssertionResult closesCleanly(std::chrono::milliseconds timeout = 5s);

    std::string window; // the window id, as xdotool prints it
    int left = 0, top = 0, clientWidth = 0, clientHeight = 0;

protected:
    XvfbDisplay const& m_display;
    std::unique_ptr<ChildProcess> m_process;
};

// A fixture whose tests share one display, started before the suite's first test and
// stopped after its last; each test stops at once when it did not start. `Suite` is the
// fixture deriving from it (each suite gets a display of its own); it may hide
// screen() to ask for another screen size.
template <typename Suite>
class SuiteDisplay : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_display = new XvfbDisplay({}, Suite::screen()); }
    static void TearDownTestSuite()
    {
        delete s_display;
        s_display = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_display->isRunning()) << "Xvfb did not start"; }
    static XvfbDisplay const& display() { return *s_display; }
    static std::string screen() { return "1280x1024x24"; }

    static inline XvfbDisplay* s_display = nullptr;
};

} // namespace test
