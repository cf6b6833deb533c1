// The X11 window end to end: the demo program (X11Demo.cpp) on an Xvfb server of the
// test's own, driven with xdotool, looked at with xprop and screenshots, and closed
// with tavo-close-window as a window manager's close button would.
#include "support/ProgramWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

using namespace test;

namespace {

struct Box
{
    int x, y, width, height;
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

std::vector<long> numbersIn(std::string const& line)
{
    std::istringstream in(line);
    std::vector<long> numbers;
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        long const value = std::strtol(word.c_str(), &end, 0);
        if (end != word.c_str() && *end == '\0')
            numbers.push_back(value);
    }
    return numbers;
}

std::uint32_t const c_boxColour = 0xF0F0F0;
std::map<std::string, std::uint32_t> const c_childColours = {
    {"red", 0xFF0000}, {"green", 0x00C000}, {"blue", 0x0000FF}, {"recorder", 0x808080}};

// One run of the demo program with its window found and its layout read.
class Demo : public ProgramWindow
{
public:
    Demo(XvfbDisplay const& display, std::vector<std::string> const& arguments = {}, Environment environment = {})
        : ProgramWindow(display, commandLine(TAVO_X11_DEMO, arguments), std::move(environment))
    {
    }

    // Reads the first size event and the layout that follows, waits for the first
    // paint, then looks the window up by the program's process id.
    ::testing::AssertionResult open()
    {
        if (!m_process->started())
            return ::testing::AssertionFailure() << "demo did not start";
        auto const size = m_process->readLineStartingWith("size ");
        if (!size)
            return ::testing::AssertionFailure() << "no size event; stderr: " << m_process->standardError();
        firstSize = *size;
        if (!readGeometry())
            return ::testing::AssertionFailure() << "no layout after the size event";
        if (!m_process->readLineStartingWith("paint ", 5s, &beforePaint))
            return ::testing::AssertionFailure() << "no paint event";
        return findWindow(5s);
    }

    bool readGeometry()
    {
        children.clear();
        for (std::size_t i = 0; i < c_childColours.size(); ++i) {
            auto const line = m_process->readLineStartingWith("geometry ");
            if (!line)
                return false;
            std::istringstream in(*line);
            std::string word, name;
            Box box{};
            in >> word >> name >> box.x >> box.y >> box.width >> box.height;
            children[name] = box;
        }
        return true;
    }

    // Waits for the next mouse record of the recorder: old x, y, buttons, new x, y,
    // buttons, in its coordinates.
    std::vector<long> nextMouse()
    {
        auto const line = m_process->readLineStartingWith("mouse ");
        return line ? numbersIn(*line) : std::vector<long>{};
    }

    // The colours of the children at their centres, and the box's between them, as
    // the screen shows them; retried briefly while the server catches up.
    ::testing::AssertionResult showsLayout()
    {
        std::string problem;
        for (int attempt = 0; attempt < 5; ++attempt) {
            Screenshot const shot = m_display.screenshot();
            if (!shot.isValid())
                return ::testing::AssertionFailure() << "no screenshot";
            problem.clear();
            for (auto const& [name, box] : children) {
                std::uint32_t const seen = shot.pixel(left + box.centreX(), top + box.centreY());
                if (seen != c_childColours.at(name))
                    problem += name + " shows " + std::to_string(seen) + "; ";
            }
            // The box's margin, left of the first child.
            std::uint32_t const margin = shot.pixel(left + 2, top + clientHeight / 2);
            if (margin != c_boxColour)
                problem += "margin shows " + std::to_string(margin) + "; ";
            if (problem.empty())
                return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(100ms);
        }
        return ::testing::AssertionFailure() << problem;
    }

    std::string firstSize;
    std::vector<std::string> beforePaint; // what came between the layout and the first paint
    std::map<std::string, Box> children;
};

class X11Window : public SuiteDisplay<X11Window>
{
};

} // namespace

TEST_F(X11Window, MapsAtTheRequestedClientSizeWithItsTitle)
{
    Demo demo(display());
    ASSERT_TRUE(demo.open());
    EXPECT_EQ(demo.clientWidth, 400);
    EXPECT_EQ(demo.clientHeight, 300);
    // The buffer is one pixel larger than the client area; there was none before.
    EXPECT_EQ(demo.firstSize, "size 0 0 401 301");

    CommandResult const name = display().run({"xprop", "-id", demo.window, "_NET_WM_NAME"});
    EXPECT_EQ(name.out, "_NET_WM_NAME(UTF8_STRING) = \"Tavo X11 test \xE2\x80\x93 \xC3\xBCn\xC3\xAF" "code\"\n");

    // The minimum size: four children of no minimum, margins of 5 and spacing of 5.
    CommandResult const hints = display().run({"xprop", "-id", demo.window, "WM_NORMAL_HINTS"});
    EXPECT_NE(hints.out.find("program specified minimum size: 25 by 10"), std::string::npos) << hints.out;
    EXPECT_EQ(hints.out.find("maximum size"), std::string::npos) << hints.out;
}

// At a scale that is not whole, a size in logical units becomes floor(size x scale)
// device pixels, as for a window in memory: the buffer (one pixel larger) then holds
// exactly the logical size that was asked for, not one unit more.
TEST_F(X11Window, AFractionalScaleRoundsTheClientSizeDown)
{
    Demo demo(display(), {"--size", "101", "67"}, {{"TAVO_SCALE", "1.5"}});
    ASSERT_TRUE(demo.open());
    EXPECT_EQ(demo.clientWidth, 151);
    EXPECT_EQ(demo.clientHeight, 100);
    EXPECT_EQ(demo.firstSize, "size 0 0 152 101");
}

TEST_F(X11Window, ChildrenShowTheirColoursWhereTheLayoutPutsThem)
{
    Demo demo(display());
    ASSERT_TRUE(demo.open());
    ASSERT_EQ(demo.children.size(), 4u);
    // Side by side, left to right, inside the margins.
    EXPECT_EQ(demo.children["red"].x, 5);
    EXPECT_LT(demo.children["red"].x + demo.children["red"].width, demo.children["green"].x);
    EXPECT_LT(demo.children["blue"].x + demo.children["blue"].width, demo.children["recorder"].x);
    EXPECT_TRUE(demo.showsLayout());
}

TEST(X11WindowWithoutSharedMemory, ShowsTheSameLayoutWithPlainImages)
{
    XvfbDisplay plain({"-extension", "MIT-SHM"});
    ASSERT_TRUE(plain.isRunning());
    CommandResult const extensions = plain.run({"xdpyinfo", "-queryExtensions"});
    ASSERT_EQ(extensions.out.find("MIT-SHM"), std::string::npos) << "the server still offers MIT-SHM";
    Demo demo(plain);
    ASSERT_TRUE(demo.open());
    EXPECT_TRUE(demo.showsLayout());
    // Without a word about the missing extension.
    EXPECT_EQ(demo.process().standardError(), "");
}

TEST_F(X11Window, PointerButtonsWheelAndKeysArriveAsRecords)
{
    Demo demo(display());
    ASSERT_TRUE(demo.open());
    Box const recorder = demo.children["recorder"];
    int const x = recorder.centreX();
    int const y = recorder.centreY();
    int const localX = x - recorder.x;
    int const localY = y - recorder.y;

    demo.pointTo(x, y);
    std::vector<long> move = demo.nextMouse();
    // Entering and moving may come as one or two records; the last is at the point.
    while (!move.empty() && (move[3] != localX || move[4] != localY))
        move = demo.nextMouse();
    ASSERT_EQ(move.size(), 6u);
    EXPECT_EQ(move[5], 0);

    struct Press
    {
        char const* button;
        long bit;
    };
    for (Press const press : {Press{"1", 1}, Press{"2", 2}, Press{"3", 4}}) {
        demo.xdotool({"click", press.button});
        EXPECT_EQ(demo.nextMouse(), (std::vector<long>{localX, localY, 0, localX, localY, press.bit}))
            << "press of button " << press.button;
        EXPECT_EQ(demo.nextMouse(), (std::vector<long>{localX, localY, press.bit, localX, localY, 0}))
            << "release of button " << press.button;
    }

    demo.xdotool({"click", "4"});
    EXPECT_EQ(demo.process().readLineStartingWith("wheel "), "wheel 120");
    demo.xdotool({"click", "5"});
    EXPECT_EQ(demo.process().readLineStartingWith("wheel "), "wheel -120");

    demo.xdotool({"key", "a"});
    EXPECT_EQ(demo.process().readLineStartingWith("key "), "key 97 0");
    EXPECT_EQ(demo.process().readLineStartingWith("key "), "key 97 1");

    // Shift applied: the key is 'A' (0x41), between the Shift key's own records.
    demo.xdotool({"type", "A"});
    std::vector<std::string> keys;
    for (int i = 0; i < 4; ++i) {
        auto const line = demo.process().readLineStartingWith("key ");
        ASSERT_TRUE(line);
        keys.push_back(*line);
    }
    // xdotool lets go of Shift before the key; the key's release still says 'A'.
    EXPECT_EQ(keys[0], "key 65505 0");
    EXPECT_EQ(keys[1], "key 65 0");
    EXPECT_NE(std::find(keys.begin(), keys.end(), "key 65 1"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "key 65505 1"), keys.end());

    demo.xdotool({"key", "Left", "BackSpace"});
    EXPECT_EQ(demo.process().readLineStartingWith("key "), "key 65361 0");
}

TEST_F(X11Window, APressedWidgetKeepsThePointerUntilRelease)
{
    Demo demo(display());
    ASSERT_TRUE(demo.open());
    Box const recorder = demo.children["recorder"];
    Box const blue = demo.children["blue"];
    demo.pointTo(recorder.centreX(), recorder.centreY());
    demo.xdotool({"mousedown", "1"});
    ASSERT_TRUE(demo.process().readLineStartingWith("mouse ", 5s));
    std::vector<long> press;
    do
        press = demo.nextMouse();
    while (!press.empty() && press[5] != 1);
    ASSERT_EQ(press.size(), 6u);

    // Dragged over the blue child: still the recorder's, in its coordinates.
    demo.pointTo(blue.centreX(), blue.centreY());
    std::vector<long> const drag = demo.nextMouse();
    ASSERT_EQ(drag.size(), 6u);
    EXPECT_EQ(drag[3], blue.centreX() - recorder.x);
    EXPECT_LT(drag[3], 0);
    EXPECT_EQ(drag[2], 1);
    EXPECT_EQ(drag[5], 1);
    demo.xdotool({"mouseup", "1"});
    std::vector<long> const release = demo.nextMouse();
    ASSERT_EQ(release.size(), 6u);
    EXPECT_EQ(release[2], 1);
    EXPECT_EQ(release[5], 0);

    // Released: moves over the blue child are no longer the recorder's.
    demo.pointTo(blue.centreX(), blue.centreY() + 10);
    auto const later = demo.process().readLineStartingWith("mouse ", 500ms);
    EXPECT_FALSE(later) << *later;
}

TEST_F(X11Window, ResizingLaysOutAgainAndSendsASizeEvent)
{
    Demo demo(display());
    ASSERT_TRUE(demo.open());
    Box const before = demo.children["recorder"];
    demo.xdotool({"windowsize", demo.window, "500", "350"});
    EXPECT_EQ(demo.process().readLineStartingWith("size "), "size 401 301 501 351");
    ASSERT_TRUE(demo.readGeometry());
    Box const after = demo.children["recorder"];
    EXPECT_GT(after.width, before.width);
    // The buffer's height (351) less the margins.
    EXPECT_EQ(after.height, 351 - 10);
    ASSERT_TRUE(demo.process().readLineStartingWith("paint "));
    ASSERT_TRUE(demo.locate());
    EXPECT_EQ(demo.clientWidth, 500);
    EXPECT_EQ(demo.clientHeight, 350);
    EXPECT_TRUE(demo.showsLayout());
}

TEST_F(X11Window, TimersTickUntilKilled)
{
    Demo demo(display());
    ASSERT_TRUE(demo.open());
    // Started after the window was shown: ids 1 and 2.
    std::vector<std::string> lines = demo.beforePaint;
    std::vector<std::string> const later = demo.process().readLinesFor(2000ms);
    lines.insert(lines.end(), later.begin(), later.end());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "timers 1 2");
    std::vector<std::string> ticks;
    for (auto const& line : lines) {
        if (line.rfind("timer ", 0) == 0 || line.rfind("killed ", 0) == 0)
            ticks.push_back(line);
    }
    // The 30 ms timer three times and killed, well before the 250 ms timer's first
    // tick; then only the second one.
    ASSERT_GE(ticks.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(ticks.begin(), ticks.begin() + 5),
        (std::vector<std::string>{"timer 1", "timer 1", "timer 1", "killed 1", "timer 2"}));
    for (std::size_t i = 4; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i], "timer 2");
}

TEST_F(X11Window, ABurstOfRepaintRequestsGivesOnePaint)
{
    Demo demo(display());
    ASSERT_TRUE(demo.open());
    Box const recorder = demo.children["recorder"];
    demo.pointTo(recorder.centreX(), recorder.centreY());
    demo.xdotool({"key", "b"});
    auto const burst = demo.process().readLineStartingWith("burst ");
    ASSERT_TRUE(burst);
    std::vector<std::string> const after = demo.process().readLinesFor(1500ms);
    std::vector<std::string> paints;
    for (auto const& line : after) {
        if (line.rfind("paint ", 0) == 0)
            paints.push_back(line);
    }
    // 1001 requests, one paint of their union: the recorder's view.
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0], "paint" + burst->substr(5));
}

TEST_F(X11Window, ACloseRequestEndsTheProgramWithStatusZero)
{
    Demo demo(display());
    ASSERT_TRUE(demo.open());
    CommandResult const close = display().run({TAVO_CLOSE_WINDOW, demo.window});
    ASSERT_EQ(close.status, 0) << close.err;
    EXPECT_TRUE(demo.process().readLineStartingWith("exec returned 0"));
    // The widget outlives its window, detached.
    EXPECT_EQ(demo.process().readLineStartingWith("after close"), "after close: host none, size 0x0, children 4");
    EXPECT_EQ(demo.process().wait(5s), 0);
    EXPECT_EQ(demo.process().standardError(), "");
}

TEST_F(X11Window, DeletingTheWidgetClosesItsWindow)
{
    // The box deletes itself once its first frame is painted.
    Demo demo(display(), {"--first-frame"});
    ASSERT_TRUE(demo.process().readLineStartingWith("paint "));
    EXPECT_TRUE(demo.process().readLineStartingWith("exec returned 0"));
    EXPECT_EQ(demo.process().wait(5s), 0);
    EXPECT_EQ(demo.process().standardError(), "");
}

TEST_F(X11Window, TheGameLoopRepaintsUntilEscape)
{
    Demo demo(display(), {"--game-loop"});
    ASSERT_TRUE(demo.open());
    Box const recorder = demo.children["recorder"];
    demo.pointTo(recorder.centreX(), recorder.centreY());
    // No input meanwhile: every frame is the loop's own repaint of the main window.
    std::this_thread::sleep_for(300ms);
    demo.xdotool({"key", "Escape"});
    EXPECT_EQ(demo.process().readLineStartingWith("game loop returned"),
        "game loop returned, launched 1, main window box");
    auto const frames = demo.process().readLineStartingWith("frames ");
    ASSERT_TRUE(frames);
    EXPECT_GT(numbersIn(*frames).at(0), 20) << *frames;
    EXPECT_EQ(demo.process().wait(5s), 0);
    EXPECT_EQ(demo.process().standardError(), "");
}

TEST_F(X11Window, TheCloseHelperRefusesBadWindowIds)
{
    EXPECT_EQ(display().run({TAVO_CLOSE_WINDOW}).status, 2);
    EXPECT_EQ(display().run({TAVO_CLOSE_WINDOW, "window"}).status, 2);
    CommandResult const missing = display().run({TAVO_CLOSE_WINDOW, "0x7fffffff"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no window"), std::string::npos) << missing.err;
}

TEST(X11WithoutDisplay, OneLineNamingTheDisplayAndAFailureStatus)
{
    struct Case
    {
        std::optional<std::string> display;
        char const* expected;
    };
    Case const cases[] = {
        {std::nullopt, "tavo_x11_demo: cannot open an X display: DISPLAY is not set\n"},
        {":65000", "tavo_x11_demo: cannot open the X display \":65000\"\n"},
    };
    for (Case const& c : cases) {
        // X11 even under a Wayland session.
        CommandResult const run = runCommand({TAVO_X11_DEMO}, {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", std::nullopt}});
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.status, -1) << "did not end";
        EXPECT_EQ(run.err, c.expected);
        EXPECT_EQ(run.out, "");
    }
}
