// The backend contract (support/BackendContract.h) on the x11 backend: a window of
// this process on an Xvfb server of its own, the script as real input (xdotool), the
// resize and the expose by the window system, the close request as a window manager
// sends it, and the presented pixels read back from the screen.
#include "platform/WindowBackend.h"
#include "support/BackendContract.h"
#include "support/PumpEvents.h"
#include "support/XvfbDisplay.h"
#include "widgets/Application.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

// Last: Xlib's macros would clash with names in the headers above.
#include "platform/x11/NativeWindow.h"

using namespace contract;
using namespace std::chrono_literals;

using test::pumpUntil;

TEST(BackendContract, X11)
{
    test::XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    setenv("DISPLAY", display.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY"); // the x11 backend, also under a Wayland session
    Tavo::Application application;
    Probe probe("Tavo contract");
    probe.setNewSize(c_width, c_height);
    ASSERT_TRUE(pumpUntil([&] { return probe.paints > 0; }));

    test::CommandResult const found = display.run({"xdotool", "search", "--name", "^Tavo contract$"});
    ASSERT_EQ(found.status, 0);
    std::string const window = found.out.substr(0, found.out.find('\n'));
    auto const geometry = test::shellValues(display.run({"xdotool", "getwindowgeometry", "--shell", window}).out);
    int const left = std::stoi(geometry.at("X"));
    int const top = std::stoi(geometry.at("Y"));
    auto xdotool = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return display.run(arguments).status;
    };
    auto pointTo = [&](int x, int y) {
        return xdotool({"mousemove", std::to_string(left + x), std::to_string(top + y)});
    };

    // The pointer to the press point, the press, the drag and the release.
    ASSERT_EQ(pointTo(c_pressX, c_pressY), 0);
    pumpUntil([&] { return !probe.mice.empty() && probe.mice.back().x == c_pressX; });
    ASSERT_EQ(xdotool({"mousedown", "1"}), 0);
    pumpUntil([&] { return probe.mice.back().buttons == Tavo::LeftButton; });
    ASSERT_EQ(pointTo(c_dragX, c_dragY), 0);
    pumpUntil([&] { return probe.mice.back().x == c_dragX; });
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    // A wheel notch, then the Left key.
    ASSERT_EQ(xdotool({"click", "4"}), 0);
    ASSERT_EQ(xdotool({"key", "Left"}), 0);
    ASSERT_TRUE(pumpUntil([&] { return hasInput(probe); }));
    // The window system resizes the window.
    ASSERT_EQ(xdotool({"windowsize", window, std::to_string(c_resizedWidth), std::to_string(c_resizedHeight)}), 0);
    ASSERT_TRUE(pumpUntil([&] { return probe.sizes.back().newWidth == c_resizedWidth + 1; }));
    // Unmapped and mapped again: the server reports the whole window exposed.
    int const paints = probe.paints;
    ASSERT_EQ(xdotool({"windowunmap", "--sync", window}), 0);
    ASSERT_EQ(xdotool({"windowmap", "--sync", window}), 0);
    EXPECT_TRUE(pumpUntil([&] { return probe.paints > paints; }));

    expectPointerContract(probe);
    expectWheelAndKeyContract(probe);
    expectResizeContract(probe);
    test::Screenshot const shot = display.screenshot();
    expectPresentedContract([&](int x, int y) { return shot.pixel(left + x, top + y); });

    // A close request.
    ASSERT_EQ(display.run({TAVO_CLOSE_WINDOW, window}).status, 0);
    EXPECT_TRUE(pumpUntil([&] { return !Tavo::WindowSystem::current()->hasOpenWindows(); }));
    EXPECT_EQ(probe.host(), nullptr);
}

// A window that paints only what shows answers an expose from its last frame: the
// server's copy is scribbled over, the whole window exposed, and the probe's halves
// come back on the screen without a paint event.
TEST(BackendContract, X11ExposeShowsTheLastFrameAgain)
{
    test::XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    setenv("DISPLAY", display.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    Tavo::Application application;
    Probe probe("Tavo kept frame");
    Tavo::paintOnlyWhatShows(probe);
    probe.setNewSize(c_width, c_height);
    auto* const core = static_cast<Tavo::WindowCore*>(probe.host());
    ASSERT_NE(core, nullptr);
    auto* const native = static_cast<Tavo::x11::NativeWindow*>(core->surface());
    ASSERT_TRUE(pumpUntil([&] { return probe.paints > 0 && !core->isDirty() && core->surface()->canPresent(); }));

    Display* const x = native->display();
    GC const gc = XCreateGC(x, native->id(), 0, nullptr);
    XSetForeground(x, gc, 0x00FF00);
    XFillRectangle(x, native->id(), gc, 0, 0, c_width, c_height);
    XFreeGC(x, gc);
    XSync(x, False);
    test::Screenshot const scribbled = display.screenshot();
    auto const geometry = test::shellValues(
        display.run({"xdotool", "getwindowgeometry", "--shell", std::to_string(native->id())}).out);
    int const left = std::stoi(geometry.at("X"));
    int const top = std::stoi(geometry.at("Y"));
    ASSERT_EQ(scribbled.pixel(left + 10, top + 10), 0x00FF00u);

    int const paints = probe.paints;
    XClearArea(x, native->id(), 0, 0, 0, 0, True);
    XSync(x, False);
    ASSERT_TRUE(pumpUntil([&] {
        XSync(x, False);
        return display.screenshot().pixel(left + 10, top + 10) == c_left;
    }));
    EXPECT_EQ(probe.paints, paints);
    test::Screenshot const shot = display.screenshot();
    expectProbeHalves([&](int x, int y) { return shot.pixel(left + x, top + y); }, c_width, c_height);
}
