// The test window on every build, as the test application holds it (ShownTestWindow.h,
// the build's own); what only one build shows is in the platform's folder beside it.
#include "ShownTestWindow.h"

#include "support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Tavo;

namespace {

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

// The window as the test application shows it, resized a thousand times: on Windows
// each resize sets the scene's OpenGL state up again for the new buffer, in the
// context that lives as long as the window, with the font lists made once.
TEST(TestWindow, MemoryStaysFlatOverAThousandResizes)
{
    if (!test::residentBytesTellLeaks())
        GTEST_SKIP() << "freed memory stays in the sanitizer's quarantine";
    Shown s;
    ::testing::internal::CaptureStdout(); // the Windows window's "WM_SIZE" lines
    long long const growth = test::growthOverAThousandSteps([&](int n) {
        auto const [width, height] = test::resizeStep(n);
        s.resize(width, height);
    });
    ::testing::internal::GetCapturedStdout();
    ASSERT_GE(growth, 0) << "the process's memory cannot be read";
    EXPECT_LT(growth, test::c_flatGrowth) << "grew by " << growth / 1000 << " bytes per resize";
    auto const [width, height] = test::resizeStep(1199);
    EXPECT_EQ(s.clientWidth(), width);
    EXPECT_EQ(s.clientHeight(), height);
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

