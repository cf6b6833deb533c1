#include "TestWindow.h"
#include "widgets/HeadlessWindow.h"

#include "support/Golden.h"

#if defined(TAVO_PLATFORM_WIN32)
#include "Scene.h"
#include "win32/SceneContextWin32.h"

#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Tavo;

namespace {

#if defined(TAVO_PLATFORM_WIN32)
// The test window as the Windows test application holds it: the top-level native
// window itself, given an 800 x 600 client area.
struct Shown
{
    explicit Shown(char const* path = TAVO_TESTUI_PATH)
    {
        ::testing::internal::CaptureStdout();
        window = std::make_unique<TestWindow>("Test Window", path);
        window->setNewSize(800, 600);
        echo = ::testing::internal::GetCapturedStdout();
    }
    int clientWidth() const { return window->clientWidth() - 1; }
    int clientHeight() const { return window->clientHeight() - 1; }

    Application application;
    std::unique_ptr<TestWindow> window;
    std::string echo;
};
#else
// The test window inside a top-level box with a headless window, as the test
// application holds it (without the scroll bar).
struct Shown
{
    explicit Shown(char const* path = TAVO_TESTUI_PATH)
    {
        ::testing::internal::CaptureStdout();
        window = new TestWindow(&box, "Test Window", path);
        echo = ::testing::internal::GetCapturedStdout();
        host = std::make_unique<HeadlessWindow>(box, 800, 600);
    }
    int clientWidth() const { return host->clientWidth(); }
    int clientHeight() const { return host->clientHeight(); }

    HBox box{nullptr};
    TestWindow* window;
    std::string echo;
    std::unique_ptr<HeadlessWindow> host;
};
#endif

std::string writeDescription(std::string const& body)
{
    std::string const path = ::testing::TempDir() + "tavo_testui_" + std::to_string(::getpid()) + ".xml";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n" << body;
    return path;
}

} // namespace

TEST(TestWindow, EchoesTheDescriptionAndBindsItsProperties)
{
    Shown s;
    // The echo writes the root element's children, indented.
    EXPECT_NE(s.echo.find("\n<GroupBox name=\"options\" property=\"m_groupBoxTitle\">\n  <HBox>\n"), std::string::npos)
        << s.echo;
    EXPECT_EQ(s.window->m_vbox->m_scale.get(), 1.0f);

    // Setting the slider's property: the line on standard error, the box's scale.
    ::testing::internal::CaptureStderr();
    s.window->m_sliderValue.setValue(50);
    s.window->m_sliderValue.setValue(65536);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "slider val: 50\nslider val: 65536\n");
    EXPECT_FLOAT_EQ(s.window->m_vbox->m_scale.get(), 1310.72f);
    ::testing::internal::CaptureStderr();
    s.window->m_sliderValue.set(7); // no notification, no handler
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(TestWindow, RadioButtonsAreExclusive)
{
    Shown s;
    Property<bool>* radios[4] = {&s.window->m_radioButtonChecked1, &s.window->m_radioButtonChecked2,
                                 &s.window->m_radioButtonChecked3, &s.window->m_radioButtonChecked4};
    radios[1]->setValue(true);
    radios[2]->setValue(true);
    EXPECT_FALSE(radios[0]->get());
    EXPECT_FALSE(radios[1]->get());
    EXPECT_TRUE(radios[2]->get());
    EXPECT_FALSE(radios[3]->get());
}

TEST(TestWindow, WithoutOneRadioButtonNoSetIsMade)
{
    std::string const path = writeDescription(
        "<VBox name=\"vbox1\">"
        "<RadioButton name=\"rb1\" property=\"m_radioButtonChecked1\"/>"
        "<RadioButton name=\"rb2\" property=\"m_radioButtonChecked2\"/>"
        "<RadioButton name=\"rb4\" property=\"m_radioButtonChecked4\"/></VBox>");
    Shown s(path.c_str());
    s.window->m_radioButtonChecked1.setValue(true);
    s.window->m_radioButtonChecked2.setValue(true);
    s.window->m_radioButtonChecked4.setValue(true);
    EXPECT_TRUE(s.window->m_radioButtonChecked1.get() && s.window->m_radioButtonChecked2.get()
                && s.window->m_radioButtonChecked4.get());
    std::remove(path.c_str());
}

TEST(TestWindow, ButtonAndRetinaHandlers)
{
    Shown s;
    ::testing::internal::CaptureStdout();
    s.window->buttonPressed(1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "button pressed\n");

    // The first check box's property drives the double-resolution switch and nudges
    // the window one pixel wider each time.
    s.window->m_checkBoxChecked1.setValue(true);
    EXPECT_TRUE(c_useRetina);
    EXPECT_EQ(s.clientWidth(), 801);
    EXPECT_EQ(s.clientHeight(), 600);
    s.window->m_checkBoxChecked1.setValue(false);
    EXPECT_FALSE(c_useRetina);
    EXPECT_EQ(s.clientWidth(), 802);
}

TEST(TestWindow, AMissingDescriptionLeavesTheWindowEmpty)
{
    ::testing::internal::CaptureStderr();
    Shown s("/nonexistent/TestUI.xml");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Problem openning file /nonexistent/TestUI.xml"),
              std::string::npos);
    EXPECT_TRUE(s.window->children().empty());
    EXPECT_EQ(s.window->m_vbox, nullptr);
    ::testing::internal::CaptureStderr();
    s.window->m_sliderValue.setValue(3); // the handler is registered all the same
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "slider val: 3\n");
}

#if defined(TAVO_PLATFORM_WIN32)
namespace {

Button* findButton(Object* object)
{
    for (Object* child : object->children()) {
        if (auto* button = dynamic_cast<Button*>(child))
            return button;
        if (Button* found = findButton(child))
            return found;
    }
    return nullptr;
}

} // namespace

// The window shows the node-graph scene, not its widgets; a click where the button is
// laid out still reaches the widget tree after the scene has seen it.
TEST(TestWindow, PresentsTheSceneAndGivesTheWidgetsTheMouse)
{
    Shown s;
    ASSERT_TRUE(hasOpenGlContext());
    Button* const button = findButton(s.window.get());
    ASSERT_NE(button, nullptr);
    int const x = button->worldX() + button->width() / 2;
    int const y = button->worldY() + button->height() / 2;
    auto* const hwnd = static_cast<HWND__*>(s.window->nativeHandle());
    ::testing::internal::CaptureStdout();
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "button pressed\n");
    // The scene had the pointer first, in its own units (scale 1: client pixels).
    EXPECT_EQ(g_scene.m_mouseX, x);
    EXPECT_EQ(g_scene.m_mouseY, y);
}
#else
// The whole window as the test application shows it at 800 x 600, with some state set
// (the golden image holds the text of the fontconfig engine, which Windows has not).
TEST(TestWindow, LooksAsDesigned)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "the golden image was made with other fonts";
    Shown s;
    Property<int> scroll;
    auto* scrollBar = new ScrollBar(&s.box, scroll);
    (void)scrollBar;
    s.window->m_groupBoxTitle.setValue("Options");
    s.window->m_labelText.setValue("Hello");
    s.window->m_checkBoxChecked2.setValue(true);
    s.window->m_radioButtonChecked3.setValue(true);
    s.window->m_comboValue.setValue(1);
    s.box.setNewSize(800, 600);
    s.host->paint();
    EXPECT_TRUE(golden::matches(s.host->buffer(), {0, 0, 800, 600}, "testapp-window"));
}
#endif
