// The test application end to end: testapp on an Xvfb server of the test's own,
// driven with xdotool as a user would, and compared with the same widget tree laid
// out and painted in memory (the test window is built here too, from the same
// description, and must look exactly like what the screen shows).
#include "TestWindow.h"

#include "support/TestAppFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace test;
using namespace std::chrono_literals;
using Tavo::Widget;

namespace {

Point centreOf(Widget* w)
{
    return {w->worldX() + w->width() / 2, w->worldY() + w->height() / 2};
}



// One run of testapp with its window found.
class TestApp : public ProgramWindow
{
public:
    explicit TestApp(XvfbDisplay const& display) : ProgramWindow(display, {TESTAPP}) {}

    ::testing::AssertionResult open()
    {
        if (!m_process->started())
            return ::testing::AssertionFailure() << "testapp did not start";
        // The start-up output ends with the DOM echo; the window follows.
        if (!m_process->readLineStartingWith("null object in ObjectPtrCast", 10s, &startup))
            return ::testing::AssertionFailure() << "no start-up output; stderr: " << m_process->standardError();
        return findWindow();
    }

    // Somewhere over the empty space at the bottom of the window, hovering nothing.
    void pointAway() const { pointTo({400, 560}); }

    ::testing::AssertionResult close() const { return requestClose(); }

    std::vector<std::string> startup;
};

class TestAppOnX11 : public TestAppOnXvfb<TestApp>
{
protected:
    void SetUp() override
    {
        TestAppOnXvfb::SetUp();
        if (!HasFatalFailure())
            app->pointAway();
    }
};

Tavo::Rectangle areaOf(Widget* w)
{
    return {w->worldX(), w->worldY(), w->width(), w->height()};
}

} // namespace

TEST_F(TestAppOnX11, ShowsEveryWidgetOfTheDescription)
{
    EXPECT_EQ(app->clientWidth, 800);
    EXPECT_EQ(app->clientHeight, 600);
    // Every pixel of the window, as the same tree paints it in memory.
    EXPECT_TRUE(app->shows(*reference.host, {0, 0, 800, 600}));
    EXPECT_EQ(widgetsOf<Tavo::CheckBox>(reference.window).size(), 4u);
    EXPECT_EQ(widgetsOf<Tavo::RadioButton>(reference.window).size(), 4u);
}

TEST_F(TestAppOnX11, CheckBoxToggleGrowsTheWindowByOnePixel)
{
    app->click(centreOf(widgetsOf<Tavo::CheckBox>(reference.window)[0]));
    EXPECT_TRUE(app->process().readLineStartingWith("check box toggled"));
    for (int attempt = 0; attempt < 20 && app->clientWidth != 801; ++attempt) {
        std::this_thread::sleep_for(100ms);
        app->locate();
    }
    EXPECT_EQ(app->clientWidth, 801);
    EXPECT_EQ(app->clientHeight, 600);
}

TEST_F(TestAppOnX11, ButtonPrintsItsLine)
{
    app->click(centreOf(widgetsOf<Tavo::Button>(reference.window)[0]));
    EXPECT_TRUE(app->process().readLineStartingWith("button pressed"));
}

TEST_F(TestAppOnX11, DraggingTheSliderReportsRisingValues)
{
    Tavo::Slider* slider = widgetsOf<Tavo::Slider>(reference.window)[0];
    // The handle sits at the start (the progress bar set the value to 30 of 65536).
    Point const start{slider->worldX() + 4, slider->worldY() + slider->height() / 2};
    app->pointTo(start);
    app->xdotool({"mousedown", "1"});
    // A pause after each move: motion that queues up is merged into one record.
    for (int step = 1; step <= 5; ++step) {
        app->pointTo({start.x + step * 40, start.y});
        std::this_thread::sleep_for(150ms);
    }
    app->xdotool({"mouseup", "1"});
    app->process().readLinesFor(1000ms);

    EXPECT_TRUE(reportsRisingSliderValues(app->process().standardError()));
}

TEST_F(TestAppOnX11, RadioButtonsAreOneOfMany)
{
    auto radios = widgetsOf<Tavo::RadioButton>(reference.window);
    app->click(centreOf(radios[1]));
    EXPECT_TRUE(app->process().readLineStartingWith("radio button toggled"));
    app->click(centreOf(radios[2]));
    EXPECT_TRUE(app->process().readLineStartingWith("radio button toggled"));
    app->pointAway();

    reference.window->m_radioButtonChecked2.setValue(true);
    reference.window->m_radioButtonChecked3.setValue(true);
    reference.host->paint();
    for (auto* radio : radios)
        EXPECT_TRUE(app->shows(*reference.host, areaOf(radio)));
}

TEST_F(TestAppOnX11, TypingShowsTheText)
{
    Tavo::LineEdit* edit = widgetsOf<Tavo::LineEdit>(reference.window)[0];
    app->pointTo(centreOf(edit)); // keys go to the window under the pointer
    app->xdotool({"type", "--delay", "50", "ab"});
    reference.host->mouseMove(centreOf(edit).x, centreOf(edit).y);
    reference.host->key('a');
    reference.host->key('b');
    reference.host->paint();
    EXPECT_EQ(reference.window->m_labelText.get(), "ab");
    EXPECT_TRUE(app->shows(*reference.host, areaOf(edit)));
}

TEST_F(TestAppOnX11, ComboBoxOpensItsPopupAndTakesAChoice)
{
    Tavo::ComboBox* combo = widgetsOf<Tavo::ComboBox>(reference.window)[0];
    Point const at = centreOf(combo);
    app->click(at);
    reference.host->click(at.x, at.y);
    reference.host->paint();
    ASSERT_NE(combo->m_popup, nullptr);
    Tavo::Rectangle const popup = areaOf(combo->m_popup);
    EXPECT_TRUE(app->shows(*reference.host, popup));

    // The second item, in the middle of its row.
    Point const second{popup.x + popup.width / 2, popup.y + 20 + 10};
    app->click(second);
    reference.host->click(second.x, second.y);
    app->pointAway();
    reference.host->mouseMove(400, 560);
    reference.host->paint();
    EXPECT_EQ(reference.window->m_comboValue.get(), 1);
    EXPECT_TRUE(app->shows(*reference.host, areaOf(combo)));
}

TEST_F(TestAppOnX11, ScrollBarArrowsStep)
{
    Tavo::ScrollBar* bar = reference.scrollBar;
    app->click({bar->worldX() + bar->width() / 2, bar->worldY() + 5});
    EXPECT_TRUE(app->process().readLineStartingWith("line up"));
    app->click({bar->worldX() + bar->width() / 2, bar->worldY() + bar->height() - 5});
    EXPECT_TRUE(app->process().readLineStartingWith("line down"));
}

TEST_F(TestAppOnX11, CloseRequestEndsTheProgramCleanly)
{
    ASSERT_TRUE(app->close());
    std::optional<int> const status = app->process().wait(10s);
    ASSERT_TRUE(status.has_value()) << "testapp did not end";
    EXPECT_EQ(*status, 0);
    // Standard error holds the self-test report's total line and nothing else.
    std::string const err = app->process().standardError();
    EXPECT_NE(err.find("Total test results, Pass/Fail: "), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// What testapp prints before its window appears, line by line, in order: the
// callable demonstration, the hash pairs, the reflection registry, the type ids, the
// relation table three times, the sizes, the description echoed, and the message of
// the parentless box. On standard error: only the self-test total, every check passed.
TEST(TestAppStartUp, PrintsItsDemonstrationInOrder)
{
    XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    TestApp app(display);
    ASSERT_TRUE(app.open());
    std::vector<std::string> const& lines = app.startup;
    LinesInOrder expectNext(lines);
    expectNext("f1 args: 1 2");
    expectNext("f2 args: 3 4");
    expectNext("f3 args: 5 6");
    expectNext("f4 args: 7 8");
    expectNext("10:20");
    expectNext("20:30");
    expectNext("30:40");
    expectNext("Tavo::Object type id: \\d+");
    expectNext("Object type id: \\d+");
    expectNext("Widget type id: \\d+");
    expectNext("VBox   type id: \\d+");
    expectNext("HBox   type id: \\d+");
    expectRelationTablesAndSizes(expectNext);
    expectNext("<\\?xml version=\"1.0\" encoding=\"utf-8\"\\?>");
    expectNext("<GroupBox name=\"options\" property=\"m_groupBoxTitle\">");

    ASSERT_TRUE(app.close());
    ASSERT_EQ(app.process().wait(10s), std::optional<int>(0));
    std::string const err = app.process().standardError();
    std::smatch total;
    ASSERT_TRUE(std::regex_match(err, total, std::regex(".*UnitTest\\.cpp\\(\\d+\\): Total test results, "
                                                        "Pass/Fail: (\\d+)/(\\d+)\n")))
        << err;
    EXPECT_EQ(std::stoi(total[1]), TAVO_EXPECTED_SELF_TEST_CHECKS);
    EXPECT_EQ(total[2], "0");
}
