// The log viewer example end to end: 100,000 lines from a file, scrolled with the
// wheel, the handle and Page Down, narrowed by a typed filter, lines selected (with
// Shift and Control clicks too) and copied, the window resized. The screen is compared with the same viewer built and
// driven in memory (same fonts, same layout), so no golden picture is involved.
#include "LogView.h"
#include "widgets/HeadlessWindow.h"

#include "support/ProgramWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

using namespace test;
using namespace std::chrono_literals;

namespace {

constexpr int c_width = 640;
constexpr int c_height = 480;

std::string logPath()
{
    return ::testing::TempDir() + "tavo_logview_" + std::to_string(::getpid()) + ".log";
}

std::string lineText(int n)
{
    return "2027-01-02 12:00:00 worker " + std::to_string(n % 17) + ": request " + std::to_string(n) + " done";
}

void writeLog(std::string const& path, int lines)
{
    std::ofstream out(path);
    for (int n = 0; n < lines; ++n)
        out << lineText(n) << '\n';
}

// The clipboard as xclip reads it, read again (for up to about 5 s) until it holds
// `expected`: the program serves the copy only once it has handled the keys.
CommandResult clipboardOnceItIs(XvfbDisplay const& display, std::string const& expected)
{
    CommandResult read;
    for (int attempt = 0; attempt < 50; ++attempt) {
        read = display.run({TAVO_XCLIP, "-o", "-selection", "clipboard"});
        if (read.status == 0 && read.out == expected)
            break;
        std::this_thread::sleep_for(100ms);
    }
    return read;
}

Tavo::Rectangle areaOf(Tavo::Widget* w)
{
    return {w->worldX(), w->worldY(), w->width(), w->height()};
}

// The viewer as the program builds it, in memory at the same size.
struct Reference
{
    explicit Reference(std::string const& path) : window(path), host(window, c_width, c_height)
    {
        window.updateLayout();
        host.paint();
    }
    void paint() { host.paint(); }

    LogWindow window;
    Tavo::HeadlessWindow host;
};

class LogViewOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display->isRunning()) << "Xvfb did not start";
        writeLog(path, 100000);
        ::testing::internal::CaptureStdout();
        reference = std::make_unique<Reference>(path);
        ::testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        reference.reset();
        std::remove(path.c_str());
    }

    // Starts the program and waits for its window and its first load.
    std::unique_ptr<ProgramWindow> start()
    {
        auto program = std::make_unique<ProgramWindow>(*display, std::vector<std::string>{TAVO_EXAMPLE_LOGVIEW, path});
        if (!program->process().readLineStartingWith("loaded 100000 lines"))
            return nullptr;
        if (!program->findWindow())
            return nullptr;
        return program;
    }

    std::string path = logPath();
    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<Reference> reference;
};

} // namespace

TEST_F(LogViewOnX11, ScrollsWithTheWheelTheHandleAndPageDownAndFollowsAResize)
{
    auto viewer = start();
    ASSERT_TRUE(viewer) << "the viewer did not show its window";
    EXPECT_EQ(viewer->clientWidth, c_width);
    EXPECT_EQ(viewer->clientHeight, c_height);
    Tavo::ListBox* list = reference->window.m_list;
    Tavo::Rectangle const rows = areaOf(list);
    EXPECT_TRUE(viewer->shows(reference->host, rows));

    // Two notches of the wheel over the list: six rows down.
    viewer->pointTo(rows.x + 100, rows.y + 100);
    viewer->xdotool({"click", "5"});
    viewer->xdotool({"click", "5"});
    list->setTopRow(6);
    reference->paint();
    EXPECT_TRUE(viewer->shows(reference->host, rows)) << "after the wheel";

    // The handle dragged 100 pixels down.
    Tavo::ScrollBar* bar = list->verticalBar();
    Tavo::Rectangle const handle = bar->getScrollHandleRectangle();
    int const x = bar->worldX() + 8;
    int const y = bar->worldY() + handle.y + handle.height / 2;
    viewer->pointTo(x, y);
    viewer->xdotool({"mousedown", "1"});
    viewer->pointTo(x, y + 50);
    viewer->pointTo(x, y + 100);
    viewer->xdotool({"mouseup", "1"});
    reference->host.mouseMove(x, y);
    reference->host.mousePress(Tavo::LeftButton);
    reference->host.mouseMove(x, y + 50);
    reference->host.mouseMove(x, y + 100);
    reference->host.mouseRelease(Tavo::LeftButton);
    reference->paint();
    EXPECT_GT(list->topRow(), 20000) << "100 of some 300 pixels of track";
    EXPECT_TRUE(viewer->shows(reference->host, rows)) << "after the drag, at row " << list->topRow();

    // A click selects a row and gives the list the focus; Page Down moves a page on.
    viewer->click(rows.x + 100, rows.y + 30);
    viewer->xdotool({"key", "Next"});
    reference->host.click(rows.x + 100, rows.y + 30);
    Tavo::Event down = Tavo::Event::makeKey(Tavo::KeyCode::PageDown, 0);
    reference->host.send(down);
    reference->paint();
    EXPECT_EQ(list->currentRow(), list->topRow() + list->visibleRows() - 1);
    EXPECT_TRUE(viewer->shows(reference->host, rows)) << "after Page Down, at row " << list->currentRow();

    // A smaller window: the list follows, the count stays below it.
    viewer->xdotool({"windowsize", viewer->window, "500", "300"});
    ASSERT_TRUE(viewer->locate());
    reference->host.resize(500, 300);
    reference->paint();
    EXPECT_EQ(viewer->clientWidth, 500);
    EXPECT_EQ(viewer->clientHeight, 300);
    EXPECT_TRUE(viewer->shows(reference->host, {0, list->worldY(), 500, 300 - list->worldY()})) << "after the resize";
    EXPECT_TRUE(viewer->closesCleanly());
}

TEST_F(LogViewOnX11, AFilterNarrowsTheListAndALineIsCopied)
{
    if (std::string(TAVO_XCLIP).empty())
        GTEST_SKIP() << "xclip is not installed";
    auto viewer = start();
    ASSERT_TRUE(viewer) << "the viewer did not show its window";

    // The filter has the focus from the start: typing narrows as it goes.
    viewer->pointTo(viewer->clientWidth - 2, viewer->clientHeight - 2);
    viewer->xdotool({"type", "--delay", "30", "request 4242"});
    std::optional<std::string> const narrowed = viewer->process().readLineStartingWith("filter \"request 4242\": ");
    ASSERT_TRUE(narrowed) << viewer->process().standardError();
    // request 4242 and request 42420 ... 42429.
    EXPECT_EQ(*narrowed, "filter \"request 4242\": 11 lines");
    reference->window.m_filter.setValue(Tavo::String("request 4242"));
    reference->paint();
    Tavo::ListBox* list = reference->window.m_list;
    EXPECT_TRUE(viewer->shows(reference->host, areaOf(list)));

    // Select the second row and copy it: this program serves it on the clipboard.
    Tavo::Rectangle const rows = areaOf(list);
    viewer->click(rows.x + 100, rows.y + 1 + 20 + 10);
    viewer->xdotool({"key", "ctrl+c"});
    CommandResult const served = clipboardOnceItIs(*display, lineText(42420));
    EXPECT_EQ(served.out, lineText(42420)) << served.err;

    // With Shift, Down extends the selection; the copy holds both lines.
    viewer->xdotool({"key", "shift+Down", "ctrl+c"});
    CommandResult const both = clipboardOnceItIs(*display, lineText(42420) + "\n" + lineText(42421));
    EXPECT_EQ(both.out, lineText(42420) + "\n" + lineText(42421)) << both.err;

    // Shift+click extends from the anchor to the clicked row; Ctrl+click takes one out.
    viewer->xdotool({"keydown", "shift"});
    viewer->click(rows.x + 100, rows.y + 1 + 3 * 20 + 10);
    viewer->xdotool({"keyup", "shift"});
    viewer->xdotool({"key", "ctrl+c"});
    std::string const three = lineText(42420) + "\n" + lineText(42421) + "\n" + lineText(42422);
    CommandResult const extended = clipboardOnceItIs(*display, three);
    EXPECT_EQ(extended.out, three) << extended.err;
    viewer->xdotool({"keydown", "ctrl"});
    viewer->click(rows.x + 100, rows.y + 1 + 2 * 20 + 10);
    viewer->xdotool({"keyup", "ctrl"});
    viewer->xdotool({"key", "ctrl+c"});
    std::string const outer = lineText(42420) + "\n" + lineText(42422);
    CommandResult const toggled = clipboardOnceItIs(*display, outer);
    EXPECT_EQ(toggled.out, outer) << toggled.err;
    EXPECT_TRUE(viewer->closesCleanly());
}

TEST_F(LogViewOnX11, ReloadsTheFileEverySecond)
{
    auto viewer = start();
    ASSERT_TRUE(viewer) << "the viewer did not show its window";
    {
        std::ofstream more(path, std::ios::app);
        more << "one more line\n";
    }
    std::optional<std::string> const loaded = viewer->process().readLineStartingWith("loaded ", 5s);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, "loaded 100001 lines");
    EXPECT_TRUE(viewer->closesCleanly());
}
