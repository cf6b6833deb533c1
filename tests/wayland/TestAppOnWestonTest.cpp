// testapp under weston's desktop shell (nested on Xvfb): its window, found by the title
// bar it draws itself, shows exactly what the same tree paints in memory; a drag on the
// slider reports rising values; typed keys reach the line edit; and the close box
// ends the program with status 0.
#include "WestonDisplay.h"

#include "support/Golden.h"
#include "support/TestAppReference.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace test;
using namespace std::chrono_literals;
using Tavo::Widget;

namespace {

class TestAppOnWeston : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(golden::fontsArePinned()) << "the comparison needs the fonts the build pins";
        WestonOptions options;
        options.width = 1000;
        options.height = 720;
        options.desktop = true;
        weston = std::make_unique<WestonDisplay>(options);
        ASSERT_EQ(weston->failure(), "");
        app = weston->start({TESTAPP});
        ASSERT_TRUE(app->readLineStartingWith("null object in ObjectPtrCast", 10s))
            << "no start-up output; stderr: " << app->standardError();
        ASSERT_TRUE(weston->findClientArea(800, left, top)) << "no window; stderr: " << app->standardError();
        // The pointer in, and a click on empty space: the window is the compositor's
        // active one, with the pointer, before a test acts.
        pointAway();
        std::this_thread::sleep_for(200ms);
        weston->xdotool({"click", "1"});
        std::this_thread::sleep_for(200ms);
    }

    void pointTo(int x, int y) const { weston->pointTo(left + x, top + y); }
    void click(int x, int y) const { weston->click(left + x, top + y); }
    // Over the empty space at the bottom of the window, hovering nothing.
    void pointAway() const { pointTo(400, 560); }

    TestAppReference reference;
    std::unique_ptr<WestonDisplay> weston;
    std::unique_ptr<ChildProcess> app;
    int left = 0, top = 0;
};

} // namespace

TEST_F(TestAppOnWeston, ShowsEveryWidgetOfTheDescription)
{
    // The compositor's cursor in the output's corner farthest from the window.
    weston->pointTo(left > (weston->width - 800) / 2 ? 0 : weston->width - 1,
        top > (weston->height - 600) / 2 ? 33 : weston->height - 1);
    EXPECT_TRUE(screenShows(weston->x(), weston->left + left, weston->top + top, *reference.host, {0, 0, 800, 600}));
}

TEST_F(TestAppOnWeston, DraggingTheSliderReportsRisingValues)
{
    Tavo::Slider* slider = widgetsOf<Tavo::Slider>(reference.window)[0];
    int const x = slider->worldX() + 4, y = slider->worldY() + slider->height() / 2;
    pointTo(x, y);
    weston->xdotool({"mousedown", "1"});
    for (int step = 1; step <= 5; ++step) {
        pointTo(x + step * 40, y);
        std::this_thread::sleep_for(150ms);
    }
    weston->xdotool({"mouseup", "1"});
    app->readLinesFor(1000ms);
    EXPECT_TRUE(reportsRisingSliderValues(app->standardError()));
}

TEST_F(TestAppOnWeston, TypingShowsTheText)
{
    Tavo::LineEdit* edit = widgetsOf<Tavo::LineEdit>(reference.window)[0];
    int const x = edit->worldX() + edit->width() / 2, y = edit->worldY() + edit->height() / 2;
    click(x, y); // the window takes the keyboard
    weston->xdotool({"type", "--delay", "50", "ab"});
    reference.host->click(x, y);
    reference.host->key('a');
    reference.host->key('b');
    reference.host->paint();
    EXPECT_EQ(reference.window->m_labelText.get(), "ab");
    EXPECT_TRUE(screenShows(weston->x(), weston->left + left, weston->top + top, *reference.host,
        {edit->worldX(), edit->worldY(), edit->width(), edit->height()}));
}

TEST_F(TestAppOnWeston, TheCloseBoxEndsTheProgramCleanly)
{
    // The pointer over the close box first: the compositor gives the title bar the
    // pointer before the press.
    pointTo(800 - 12, -12);
    std::this_thread::sleep_for(200ms);
    weston->xdotool({"click", "1"});
    std::optional<int> const status = app->wait(10s);
    ASSERT_TRUE(status.has_value()) << "testapp did not end";
    EXPECT_EQ(*status, 0);
    std::string const err = app->standardError();
    EXPECT_NE(err.find("Total test results, Pass/Fail: "), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}
