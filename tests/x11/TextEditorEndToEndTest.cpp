// The text editor in a real window: the demo program (TextEditorDemo.cpp) on an Xvfb
// server of the test's own, typed into with xdotool, its clipboard read and filled by
// xclip.
#include "support/ProgramWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace test;

namespace {

class TextEditorWindow : public SuiteDisplay<TextEditorWindow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_display->isRunning()) << "Xvfb did not start";
        m_program = std::make_unique<ProgramWindow>(*s_display, std::vector<std::string>{TAVO_TEXT_EDITOR_DEMO});
        m_demo = &m_program->process();
        ASSERT_TRUE(m_demo->started());
        auto const line = m_demo->readLineStartingWith("editor ");
        ASSERT_TRUE(line) << m_demo->standardError();
        std::istringstream in(*line);
        std::string word;
        in >> word >> m_x >> m_y >> m_width >> m_height;
        ASSERT_TRUE(m_demo->readLineStartingWith("ready")) << m_demo->standardError();
        ASSERT_TRUE(m_program->findWindow());
    }

    void TearDown() override
    {
        if (m_demo)
            m_demo->kill();
    }

    CommandResult xdotool(std::vector<std::string> const& arguments) { return m_program->xdotool(arguments); }
    // Waits for the editor's text to become `value` (LF as \n, tab as \t).
    ::testing::AssertionResult becomes(std::string const& value) { return printsLine(*m_demo, "text ", value); }

    std::unique_ptr<ProgramWindow> m_program;
    ChildProcess* m_demo = nullptr;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};

} // namespace

TEST_F(TextEditorWindow, TypesLinesUndoesAndCopiesWithXclip)
{
    if (std::string(TAVO_XCLIP).empty())
        GTEST_SKIP() << "xclip is not installed";
    // A click in the editor gives it the focus (and leaves the pointer there, so the
    // keys go to the window).
    xdotool({"mousemove", std::to_string(m_program->left + m_x + 40), std::to_string(m_program->top + m_y + 20),
        "click", "1"});
    CommandResult const typed = xdotool({"type", "--delay", "30", "Grüße"});
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_TRUE(becomes("Grüße"));
    xdotool({"key", "Return", "Tab"});
    EXPECT_TRUE(becomes("Grüße\\n\\t"));
    xdotool({"type", "--delay", "30", "zwei €"});
    EXPECT_TRUE(becomes("Grüße\\n\\tzwei €"));
    xdotool({"key", "BackSpace"});
    EXPECT_TRUE(becomes("Grüße\\n\\tzwei "));

    // Ctrl+A and Ctrl+C: the program serves its clipboard to xclip.
    xdotool({"key", "ctrl+a", "ctrl+c"});
    CommandResult clipboard;
    for (int attempt = 0; attempt < 20; ++attempt) {
        clipboard = s_display->run({TAVO_XCLIP, "-o", "-selection", "clipboard", "-target", "UTF8_STRING"});
        if (clipboard.status == 0 && !clipboard.out.empty())
            break;
        usleep(100000);
    }
    EXPECT_EQ(clipboard.out, "Grüße\n\tzwei ");
    // What is selected is the primary selection too.
    CommandResult const primary = s_display->run({TAVO_XCLIP, "-o", "-selection", "primary"});
    EXPECT_EQ(primary.out, "Grüße\n\tzwei ");

    // Ctrl+Z takes back the typing of the second line; Ctrl+Y brings it again.
    xdotool({"key", "End", "ctrl+z"});
    EXPECT_TRUE(becomes("Grüße\\n\\tzwei €"));
    xdotool({"key", "ctrl+z"});
    EXPECT_TRUE(becomes("Grüße"));
    xdotool({"key", "ctrl+y"});
    EXPECT_TRUE(becomes("Grüße\\n\\tzwei €"));

    // xclip holds the clipboard; Ctrl+V pastes two lines at the caret.
    std::string const file = ::testing::TempDir() + "tavo_editor_clipboard_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(file) << "eins\nzwei";
    auto holder = s_display->start({TAVO_XCLIP, "-quiet", "-selection", "clipboard", "-i", file});
    bool const owned = s_display->clipboardServes(TAVO_XCLIP, "eins\nzwei");
    std::remove(file.c_str());
    ASSERT_TRUE(owned) << holder->standardError();
    xdotool({"key", "ctrl+End", "Return", "ctrl+v"});
    EXPECT_TRUE(becomes("Grüße\\n\\tzwei €\\neins\\nzwei"));
}
