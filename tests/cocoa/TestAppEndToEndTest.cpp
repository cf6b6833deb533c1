// testapp of the gnustep build end to end, on an Xvfb display of the test's own: the
// start-up lines in order, the window as the same tree paints it in memory, a click
// on the button, and the two ways to end (a close request, Quit).
#include "TestWindow.h"
#include "widgets/HeadlessWindow.h"

#include "support/TestAppFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace test;
using namespace std::chrono_literals;
using Tavo::Widget;

namespace {


// The first widget of class T under `from`, in document order.
template <typename T>
T* firstOf(Widget* from)
{
    if (auto* found = dynamic_cast<T*>(from))
        return found;
    for (Tavo::Object* child : from->children()) {
        if (T* found = firstOf<T>(static_cast<Widget*>(child)))
            return found;
    }
    return nullptr;
}


// GNUstep's own lines on standard error: without a window manager it cannot learn
// the sizes of the decorations the manager would draw, and while other GNUstep
// programs start at the same moment its list of launched applications is locked.
bool isGnustepOwnWarning(std::string const& line)
{
    return line.find("Failed to determine offsets for style") != std::string::npos
        || (line.find("Unable to obtain lock") != std::string::npos
            && line.find("GSLaunchedApplications") != std::string::npos);
}

class TestApp : public ProgramWindow
{
public:
    // Run from the folder it is built in: the description is "../data/TestUI.xml".
    explicit TestApp(XvfbDisplay const& display)
        : ProgramWindow(display, {"/bin/sh", "-c", std::string("cd '") + TESTAPP_DIR + "' && exec ./testapp"})
    {
    }

    ::testing::AssertionResult open()
    {
        if (!m_process->started())
            return ::testing::AssertionFailure() << "testapp did not start";
        if (!m_process->readLineStartingWith("run loop", 20s, &startup))
            return ::testing::AssertionFailure() << "no start-up output; stderr: " << m_process->standardError();
        // GNUstep shows its menu and icon windows too.
        return findWindow(10s, {"--name", "^HBox$"});
    }

    // Waits (GNUstep paints more slowly) until the screen shows what `expected` holds
    // in `region`, exactly (RGB).
    ::testing::AssertionResult shows(Tavo::HeadlessWindow const& expected, Tavo::Rectangle region) const
    {
        return ProgramWindow::shows(expected, region, 30);
    }

    // Standard error without GNUstep's own warnings.
    std::string ownErrors() const
    {
        std::istringstream in(m_process->standardError());
        std::string line, own;
        while (std::getline(in, line)) {
            if (!isGnustepOwnWarning(line))
                own += line + "\n";
        }
        return own;
    }

    std::vector<std::string> startup;
};

class CocoaTestApp : public TestAppOnXvfb<TestApp>
{
protected:
    // Ends with status 0, and standard error holds the self-test report's total
    // line (every check passed) and nothing of the toolkit's besides.
    void expectCleanEnd()
    {
        std::optional<int> const status = app->process().wait(10s);
        ASSERT_TRUE(status.has_value()) << "testapp did not end";
        EXPECT_EQ(*status, 0);
        std::smatch total;
        std::string const err = app->ownErrors();
        ASSERT_TRUE(std::regex_match(err, total, std::regex("[^\n]*UnitTest\\.cpp\\(\\d+\\): Total test results, "
                                                            "Pass/Fail: (\\d+)/(\\d+)\n")))
            << err;
        EXPECT_EQ(std::stoi(total[1]), TAVO_EXPECTED_SELF_TEST_CHECKS);
        EXPECT_EQ(total[2], "0");
    }
};

} // namespace

// Standard output up to the run loop, in order: the callable demonstration, the
// launch, the type-identity demonstration, the description echoed, the message of
// the parentless box, then "run loop".
TEST_F(CocoaTestApp, PrintsTheStartUpLinesInOrder)
{
    std::vector<std::string> lines = app->startup;
    lines.push_back("run loop");
    LinesInOrder expectNext(lines);
    expectNext("f1 args: 1 2");
    expectNext("f4 args: 7 8");
    expectNext("waiting for AppDidFinishLaunching");
    expectNext("finished waiting for AppDidFinishLaunching");
    expectNext("Object type id: \\d+");
    expectNext("Widget type id: \\d+");
    expectNext("VBox   type id: \\d+");
    expectNext("HBox   type id: \\d+");
    expectRelationTablesAndSizes(expectNext);
    // The description was found relative to the working directory.
    expectNext("<GroupBox name=\"options\" property=\"m_groupBoxTitle\">");
    expectNext("null object in ObjectPtrCast");
    expectNext("run loop");
    // The two launch lines come once each, the wait before the demonstration.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "waiting for AppDidFinishLaunching"), 1);
}

TEST_F(CocoaTestApp, ShowsTheWindowWithEveryWidget)
{
    EXPECT_EQ(app->clientWidth, 800);
    EXPECT_EQ(app->clientHeight, 600);
    EXPECT_TRUE(app->shows(*reference.host, {0, 0, 800, 600}));
}

TEST_F(CocoaTestApp, ButtonPrintsItsLine)
{
    Widget* const button = firstOf<Tavo::Button>(reference.window);
    ASSERT_NE(button, nullptr);
    app->click(button->worldX() + button->width() / 2, button->worldY() + button->height() / 2);
    EXPECT_TRUE(app->process().readLineStartingWith("button pressed"));
}

// A drag of the handle: the press stays down while the pointer moves, so the slider
// follows it and reports rising values, then the release ends the drag.
TEST_F(CocoaTestApp, DraggingTheSliderReportsRisingValues)
{
    Tavo::Slider* const slider = firstOf<Tavo::Slider>(reference.window);
    ASSERT_NE(slider, nullptr);
    // The handle sits at the start (the progress bar set the value to 30 of 65536).
    Point const start{slider->worldX() + 4, slider->worldY() + slider->height() / 2};
    app->pointTo(start);
    std::this_thread::sleep_for(150ms);
    app->xdotool({"mousedown", "1"});
    // A pause after each move: motion that queues up is merged into one record.
    for (int step = 1; step <= 5; ++step) {
        std::this_thread::sleep_for(150ms);
        app->pointTo({start.x + step * 40, start.y});
    }
    std::this_thread::sleep_for(150ms);
    app->xdotool({"mouseup", "1"});
    app->process().readLinesFor(1000ms);

    EXPECT_TRUE(reportsRisingSliderValues(app->process().standardError()));
}

TEST_F(CocoaTestApp, CloseRequestEndsTheProgramCleanly)
{
    ASSERT_EQ(display->run({TAVO_CLOSE_WINDOW, app->window}).status, 0);
    expectCleanEnd();
}

TEST_F(CocoaTestApp, QuitFromTheMenuKeyEndsTheProgramCleanly)
{
    // GNUstep's command key is the left Alt key.
    app->xdotool({"mousemove", std::to_string(app->left + 400), std::to_string(app->top + 560)});
    std::this_thread::sleep_for(200ms);
    app->xdotool({"key", "alt+q"});
    expectCleanEnd();
}
