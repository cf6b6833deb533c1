// The examples under a real Wayland compositor (weston, nested on Xvfb): the window
// appears with the pixels the same tree paints in memory and takes the compositor's
// size; clicks, keys (typed non-ASCII text, a dead key, Tab, Return) and the clipboard
// shared with wl-copy and wl-paste; the window's own border and title bar; text twice
// as large at twice the output scale; an OpenGL window through EGL; and the choice
// between Wayland and X11 at start-up.
#include "WestonDisplay.h"

#include "support/ScreenMatch.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace test;
using namespace std::chrono_literals;
using Tavo::Widget;

namespace {

// The greeting window of the hello example, painted in memory at width x height.
struct HelloReference
{
    HelloReference(int width, int height)
    {
        new Tavo::Label(&window, greeting);
        new Tavo::VSpace(&window);
        host = std::make_unique<Tavo::HeadlessWindow>(window, width, height);
        window.updateLayout();
        host->paint();
    }
    ~HelloReference() { host.reset(); }

    Tavo::Property<Tavo::String> greeting{Tavo::String("Hello from Tavo")};
    Widget window{nullptr, "Hello", Tavo::LayoutVertical, 0, 0, 10, 10};
    std::unique_ptr<Tavo::HeadlessWindow> host;
};

// The program has no X window: it shows through the compositor.
bool hasXWindow(WestonDisplay const& weston, ChildProcess const& program)
{
    CommandResult const found = weston.x().run({"xdotool", "search", "--pid", std::to_string(program.pid())});
    return found.status == 0 && !found.out.empty();
}

// The bounding box of the pixels that differ from the top-left one (the background).
Tavo::Rectangle inkBox(std::vector<std::uint32_t> const& pixels, int width, int height)
{
    int left = width, top = height, right = -1, bottom = -1;
    // Short of the far corner, where the cursor is.
    for (int y = 0; y < height - 8; ++y)
        for (int x = 0; x < width - 8; ++x)
            if (pixels[std::size_t(y * width + x)] != pixels[0]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? Tavo::Rectangle{0, 0, 0, 0} : Tavo::Rectangle{left, top, right - left + 1, bottom - top + 1};
}

class OnWeston : public ::testing::Test
{
protected:
    void start(WestonOptions const& options = {})
    {
        weston = std::make_unique<WestonDisplay>(options);
        ASSERT_EQ(weston->failure(), "");
    }
    std::unique_ptr<WestonDisplay> weston;
};

} // namespace

TEST_F(OnWeston, HelloShowsItsGreetingAtTheSizeTheCompositorGivesIt)
{
    // The kiosk shell gives the window its whole output, larger than the 240 x 60 it
    // asks for: the tree is laid out again at that size.
    ASSERT_NO_FATAL_FAILURE(start({400, 300, 1}));
    HelloReference const reference(400, 300);
    auto hello = weston->start({TAVO_EXAMPLE_HELLO});
    // The cursor, drawn by the compositor, out of the way: in the far corner, where
    // the arrow points off the output.
    weston->pointTo(weston->width - 1, weston->height - 1);
    EXPECT_TRUE(screenShows(weston->x(), weston->left, weston->top, *reference.host, {0, 0, 392, 292}))
        << hello->standardError();
    EXPECT_FALSE(hasXWindow(*weston, *hello));
    EXPECT_FALSE(hello->wait(0ms)) << "the program ended: " << hello->standardError();
}

TEST_F(OnWeston, TheWindowsOwnBorderResizesItAndItsTitleBarMovesIt)
{
    WestonOptions options;
    options.width = 640;
    options.height = 480;
    options.desktop = true;
    ASSERT_NO_FATAL_FAILURE(start(options));
    auto hello = weston->start({TAVO_EXAMPLE_HELLO});
    int left = 0, top = 0;
    ASSERT_TRUE(weston->findClientArea(240, left, top)) << hello->standardError();

    // The bottom-right corner of the border, dragged 40 left and 40 down (the
    // greeting's size options allow at most 233 across, at least 75 down).
    auto drag = [&](int x, int y, int dx, int dy) {
        weston->pointTo(x, y);
        std::this_thread::sleep_for(100ms);
        weston->xdotool({"mousedown", "1"});
        for (int step = 1; step <= 4; ++step) {
            weston->pointTo(x + step * dx / 4, y + step * dy / 4);
            std::this_thread::sleep_for(60ms);
        }
        weston->xdotool({"mouseup", "1"});
    };
    drag(left + 240 + 3, top + 60 + 3, -40, 40);
    int resizedLeft = 0, resizedTop = 0;
    ASSERT_TRUE(weston->findClientArea(200, resizedLeft, resizedTop)) << "the window did not become 200 wide";
    EXPECT_EQ(resizedLeft, left);
    EXPECT_EQ(resizedTop, top);
    HelloReference const reference(200, 100);
    weston->pointTo(0, weston->height - 1);
    EXPECT_TRUE(screenShows(weston->x(), weston->left + left, weston->top + top, *reference.host, {0, 0, 200, 100}));

    // Dragged far right: no wider than the size options allow.
    drag(left + 200 + 3, top + 100 + 3, 150, 0);
    int widestLeft = 0, widestTop = 0;
    EXPECT_TRUE(weston->findClientArea(233, widestLeft, widestTop)) << "the window is not 233 wide";

    // The title bar, dragged 50 left and 30 down, moves the window as far.
    drag(left + 100, top - 12, -50, 30);
    int movedLeft = 0, movedTop = 0;
    ASSERT_TRUE(weston->findClientArea(233, movedLeft, movedTop));
    EXPECT_EQ(movedLeft, left - 50);
    EXPECT_EQ(movedTop, top + 30);

    // The close box ends the program.
    weston->click(movedLeft + 233 - 12, movedTop - 12);
    std::optional<int> const status = hello->wait(5s);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_EQ(*status, 0);
}

TEST_F(OnWeston, FormTakesClicksAndTypedKeys)
{
    ASSERT_NO_FATAL_FAILURE(start());
    auto const background = weston->pixels();
    auto form = weston->start({TAVO_EXAMPLE_FORM});
    ASSERT_TRUE(weston->waitForNewPicture(background)) << "no window; stderr: " << form->standardError();
    std::this_thread::sleep_for(300ms); // the compositor gives the new window the keyboard
    // The line edit, then Copy (their places in the example's layout).
    weston->click(40, 56);
    weston->xdotool({"type", "--delay", "30", "ok"});
    weston->click(134, 56);
    std::optional<std::string> const copied = form->readLineStartingWith("copied: ");
    ASSERT_TRUE(copied) << form->standardError();
    EXPECT_NE(copied->find("ok"), std::string::npos) << *copied;
    // The check box greys the progress bar.
    weston->click(19, 92);
    EXPECT_TRUE(form->readLineStartingWith("progress greyed")) << form->standardError();
}

TEST_F(OnWeston, FormFromTheDescriptionTypesCopiesAndPastesThroughTheClipboard)
{
    if (std::string(TAVO_WL_COPY).empty() || std::string(TAVO_WL_PASTE).empty())
        GTEST_SKIP() << "wl-clipboard is not installed";
    ASSERT_NO_FATAL_FAILURE(start());
    auto const background = weston->pixels();
    auto form = weston->start({TAVO_EXAMPLE_FORM_UI});
    ASSERT_TRUE(weston->waitForNewPicture(background)) << "no window; stderr: " << form->standardError();
    std::this_thread::sleep_for(300ms); // the compositor gives the new window the keyboard
    // The pointer over the window: weston's X window has the X keyboard then.
    weston->pointTo(300, 150);

    // The line edit has the focus from the start: typed text replaces its selection,
    // Return presses Copy.
    weston->xdotool({"key", "ctrl+a"});
    weston->xdotool({"type", "--delay", "40", "Grüße €"});
    // A dead key and the letter after it type one character.
    weston->xdotool({"key", "--delay", "40", "space", "dead_circumflex", "e"});
    weston->xdotool({"key", "Return"});
    std::optional<std::string> const copied = form->readLineStartingWith("copied: ");
    ASSERT_TRUE(copied) << form->standardError();
    EXPECT_EQ(*copied, "copied: Grüße € ê");
    CommandResult const served = weston->run({TAVO_WL_PASTE, "--no-newline"});
    EXPECT_EQ(served.out, "Grüße € ê") << served.err;

    // Another program's text pasted with Ctrl+V.
    CommandResult const offered = weston->run({TAVO_WL_COPY, "Hallo, Welt"});
    ASSERT_EQ(offered.status, 0) << offered.err;
    weston->pointTo(300, 150);
    weston->xdotool({"key", "ctrl+a", "ctrl+v", "Return"});
    std::optional<std::string> const pasted = form->readLineStartingWith("copied: ");
    ASSERT_TRUE(pasted) << form->standardError();
    EXPECT_EQ(*pasted, "copied: Hallo, Welt");

    // Tab moves the focus on to the button, and Space presses it.
    weston->xdotool({"key", "Tab", "space"});
    EXPECT_TRUE(form->readLineStartingWith("copied: Hallo, Welt")) << form->standardError();
}

TEST_F(OnWeston, AHeldKeyRepeatsAtTheCompositorsRate)
{
    ASSERT_NO_FATAL_FAILURE(start());
    auto const background = weston->pixels();
    auto form = weston->start({TAVO_EXAMPLE_FORM_UI});
    ASSERT_TRUE(weston->waitForNewPicture(background)) << "no window; stderr: " << form->standardError();
    std::this_thread::sleep_for(300ms); // the compositor gives the new window the keyboard
    weston->pointTo(300, 150);
    weston->xdotool({"key", "ctrl+a"});
    weston->xdotool({"type", "--delay", "20", "abcdefghijklmnop"});
    // Held for a second and a half: weston repeats after 400 ms, 40 times a second,
    // far more than the sixteen letters need.
    weston->xdotool({"keydown", "BackSpace"});
    std::this_thread::sleep_for(1500ms);
    weston->xdotool({"keyup", "BackSpace"});
    weston->xdotool({"key", "Return"});
    std::optional<std::string> const copied = form->readLineStartingWith("copied: ");
    ASSERT_TRUE(copied) << form->standardError();
    EXPECT_EQ(*copied, "copied: ");
}

TEST_F(OnWeston, AtTwiceTheOutputScaleTheTextIsTwiceAsLarge)
{
    Tavo::Rectangle boxes[2];
    for (int scale : {1, 2}) {
        ASSERT_NO_FATAL_FAILURE(start({400, 200, scale}));
        ASSERT_EQ(weston->width, 400 * scale);
        auto hello = weston->start({TAVO_EXAMPLE_HELLO});
        weston->pointTo(weston->width - 1, weston->height - 1);
        Tavo::Rectangle box{0, 0, 0, 0};
        for (int attempt = 0; attempt < 30 && box.width == 0; ++attempt) {
            std::this_thread::sleep_for(100ms);
            box = inkBox(weston->pixels(), weston->width, weston->height);
        }
        boxes[scale - 1] = box;
        hello.reset();
        weston.reset();
    }
    ASSERT_GT(boxes[0].width, 0);
    // The greeting's ink, measured in device pixels: twice the size, give or take the
    // pixels hinting moves.
    EXPECT_NEAR(boxes[1].width, 2 * boxes[0].width, 4);
    EXPECT_NEAR(boxes[1].height, 2 * boxes[0].height, 3);
    EXPECT_NEAR(boxes[1].x, 2 * boxes[0].x, 3);
}

TEST_F(OnWeston, TheNodeGraphDrawsThroughEglAndZoomsWithTheWheel)
{
    ASSERT_NO_FATAL_FAILURE(start({800, 600, 1}));
    auto graph = weston->start({TAVO_NODEGRAPH});
    auto grey = [](std::uint32_t p) { return int((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3; };
    auto at = [&](std::vector<std::uint32_t> const& shot, int x, int y) { return shot[std::size_t(y * weston->width + x)]; };
    // The ink (node titles and labels) of the left half, below the menu bar: its
    // centre, or x < 0 when there is none.
    auto inkCentre = [&](std::vector<std::uint32_t> const& shot) {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 25; y < 600; ++y)
            for (int x = 0; x < 400; ++x)
                if (grey(at(shot, x, y)) < 35) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        return n ? std::pair{sx / n, sy / n} : std::pair{-1.0, -1.0};
    };
    std::vector<std::uint32_t> shot;
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::this_thread::sleep_for(100ms);
        shot = weston->pixels();
        if (std::abs(grey(at(shot, 37, 512)) - 64) <= 6)
            break;
    }
    // The grid: between lines the cleared grey, on a line every 25 pixels darker; the
    // menu bar a darker band; the object explorer a light panel.
    int const between = grey(at(shot, 37, 512));
    EXPECT_NEAR(between, 64, 6) << graph->standardError();
    EXPECT_LT(grey(at(shot, 50, 512)), between - 2);
    EXPECT_LT(grey(at(shot, 700, 10)), between);
    EXPECT_GT(grey(at(shot, 700, 500)), 180);

    auto const [x0, y0] = inkCentre(shot);
    ASSERT_GT(x0, 0);
    weston->pointTo(400, 300);
    weston->xdotool({"click", "5"}); // towards the user: zoom out
    std::pair<double, double> now{x0, y0};
    for (int attempt = 0; attempt < 30 && std::abs(now.first - x0) <= 10; ++attempt) {
        std::this_thread::sleep_for(100ms);
        now = inkCentre(weston->pixels());
    }
    EXPECT_LT(std::hypot(now.first - 400, now.second - 300), std::hypot(x0 - 400, y0 - 300) * 0.85)
        << "the scene did not zoom towards the centre";
    EXPECT_FALSE(graph->wait(0ms)) << graph->standardError();
}

TEST_F(OnWeston, AtTwiceTheOutputScaleClicksLandOnTheirWidgets)
{
    // The output is 720 x 400 device pixels; the check box is at (19, 92) in the
    // window's logical units, (38, 184) on the output.
    ASSERT_NO_FATAL_FAILURE(start({360, 200, 2}));
    auto form = weston->start({TAVO_EXAMPLE_FORM});
    ASSERT_TRUE(form->readLineStartingWith("progress shown")) << form->standardError();
    std::this_thread::sleep_for(500ms);
    weston->click(2 * 19, 2 * 92);
    EXPECT_TRUE(form->readLineStartingWith("progress greyed")) << form->standardError();
}

TEST(WaylandChoice, AForcedWaylandWithoutACompositorFailsClearly)
{
    XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    CommandResult const run = runCommand({TAVO_EXAMPLE_HELLO},
        display.environment({{"TAVO_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "tavo-nowhere"},
            {"XDG_RUNTIME_DIR", ::testing::TempDir()}}),
        5s);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tavo-example-hello: cannot connect to the Wayland display \"tavo-nowhere\"\n");
}

TEST(WaylandChoice, AnUnknownPlatformIsRefused)
{
    XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    CommandResult const run = runCommand({TAVO_EXAMPLE_HELLO}, display.environment({{"TAVO_PLATFORM", "beos"}}), 5s);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tavo-example-hello: TAVO_PLATFORM is \"beos\"; it can be x11 or wayland\n");
}

TEST(WaylandChoice, AWaylandDisplayThatIsNotThereFallsBackToX11)
{
    XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    auto hello = display.start({TAVO_EXAMPLE_HELLO},
        {{"WAYLAND_DISPLAY", "tavo-nowhere"}, {"XDG_RUNTIME_DIR", ::testing::TempDir()}});
    CommandResult const found = display.run({"xdotool", "search", "--sync", "--onlyvisible", "--pid",
        std::to_string(hello->pid())}, 10s);
    EXPECT_EQ(found.status, 0) << hello->standardError();
    EXPECT_FALSE(hello->wait(300ms)); // reads what it wrote, while it still runs
    EXPECT_EQ(hello->standardError(),
        "tavo-example-hello: cannot connect to the Wayland display \"tavo-nowhere\"; using X11\n");
}
