// The backend contract (support/BackendContract.h) on the cocoa backend: a window of
// this process on the test's Xvfb display, the script as real input (xdotool), the
// resize and the expose by the window system, the close request as a window manager
// sends it, and the presented pixels read back from the screen.
#include "CocoaTestSupport.h"

#include "support/BackendContract.h"

#include <gtest/gtest.h>

#include <string>

using namespace contract;
using namespace std::chrono_literals;

TEST(BackendContract, Cocoa)
{
    ASSERT_TRUE(cocoatest::display().isRunning());
    cocoatest::application();
    Probe probe("TavoContract");
    probe.setNewSize(c_width, c_height);
    cocoatest::Placement const at = cocoatest::locate("TavoContract");
    ASSERT_TRUE(at.found);
    cocoatest::pump(200ms);
    test::CommandResult const found = cocoatest::xdotool({"search", "--name", "^TavoContract$"});
    ASSERT_EQ(found.status, 0);
    std::string const window = found.out.substr(0, found.out.find('\n'));
    auto pointTo = [&](int x, int y) {
        return cocoatest::xdotool({"mousemove", std::to_string(at.left + x), std::to_string(at.top + y)}).status;
    };

    // The pointer to the press point, the press, the drag and the release.
    ASSERT_EQ(pointTo(c_pressX, c_pressY), 0);
    cocoatest::pump(5000ms, [&] { return !probe.mice.empty() && probe.mice.back().x == c_pressX; });
    ASSERT_EQ(cocoatest::xdotool({"mousedown", "1"}).status, 0);
    cocoatest::pump(5000ms, [&] { return probe.mice.back().buttons == Tavo::LeftButton; });
    ASSERT_EQ(pointTo(c_dragX, c_dragY), 0);
    cocoatest::pump(5000ms, [&] { return probe.mice.back().x == c_dragX; });
    ASSERT_EQ(cocoatest::xdotool({"mouseup", "1"}).status, 0);
    cocoatest::pump(5000ms, [&] { return probe.mice.back().buttons == 0; });
    // A wheel notch, then the Left key.
    ASSERT_EQ(cocoatest::xdotool({"click", "4"}).status, 0);
    ASSERT_EQ(cocoatest::xdotool({"key", "Left"}).status, 0);
    cocoatest::pump(5000ms, [&] { return hasInput(probe); });
    // The window system resizes the window.
    ASSERT_EQ(cocoatest::xdotool({"windowsize", window, std::to_string(c_resizedWidth),
                  std::to_string(c_resizedHeight)}).status,
        0);
    cocoatest::pump(5000ms, [&] { return probe.sizes.back().newWidth == c_resizedWidth + 1; });
    // The window is buffered: Cocoa shows the exposed part again from its own copy
    // of the last frame, without asking the view; the pixels below must be right.
    ASSERT_EQ(cocoatest::xdotool({"windowunmap", "--sync", window}).status, 0);
    ASSERT_EQ(cocoatest::xdotool({"windowmap", "--sync", window}).status, 0);
    cocoatest::pump(300ms);

    expectPointerContract(probe);
    expectWheelAndKeyContract(probe);
    expectResizeContract(probe);
    test::Screenshot const shot = cocoatest::display().screenshot();
    expectPresentedContract([&](int x, int y) { return shot.pixel(at.left + x, at.top + y); });

    // A close request.
    ASSERT_EQ(cocoatest::display().run({TAVO_CLOSE_WINDOW, window}).status, 0);
    cocoatest::pump(5000ms, [] { return !Tavo::cocoa::hasOpenWindows(); });
    EXPECT_FALSE(Tavo::cocoa::hasOpenWindows());
    EXPECT_EQ(probe.host(), nullptr);
}

// A window that paints only what shows, asked by Cocoa to draw its view again with
// nothing changed, shows its last frame from the buffer without a paint event.
TEST(BackendContract, CocoaDrawRectShowsTheLastFrameAgain)
{
    ASSERT_TRUE(cocoatest::display().isRunning());
    cocoatest::application();
    Probe probe("TavoKeptFrame");
    Tavo::paintOnlyWhatShows(probe);
    probe.setNewSize(c_width, c_height);
    cocoatest::Placement const at = cocoatest::locate("TavoKeptFrame");
    ASSERT_TRUE(at.found);
    cocoatest::pump(200ms);
    auto* const core = static_cast<Tavo::WindowCore*>(probe.host());
    ASSERT_NE(core, nullptr);
    ASSERT_GT(probe.paints, 0);

    int const paints = probe.paints;
    static_cast<Tavo::cocoa::CocoaWindow*>(core->surface())->requestFrame();
    cocoatest::pump(300ms);
    EXPECT_EQ(probe.paints, paints);
    EXPECT_FALSE(core->isDirty());
    test::Screenshot const shot = cocoatest::display().screenshot();
    expectProbeHalves([&](int x, int y) { return shot.pixel(at.left + x, at.top + y); }, c_width, c_height);
}
