// Text editing in a real window: the demo program (TextEditDemo.cpp) on an Xvfb
// server of the test's own, typed into with xdotool (through the X input method), and
// its clipboard and primary selection read and filled by xclip.
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace test;

namespace {

struct Box
{
    int x = 0, y = 0, width = 0, height = 0;
};

class TextEditing : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_display = new XvfbDisplay(); }
    static void TearDownTestSuite()
    {
        delete s_display;
        s_display = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_display->isRunning()) << "Xvfb did not start";
        m_demo = s_display->start({TAVO_TEXT_EDIT_DEMO});
        ASSERT_TRUE(m_demo->started());
        for (Box& edit : m_edits) {
            auto const line = m_demo->readLineStartingWith("edit ");
            ASSERT_TRUE(line) << m_demo->standardError();
            std::istringstream in(*line);
            std::string word;
            int n = 0;
            in >> word >> n >> edit.x >> edit.y >> edit.width >> edit.height;
        }
        ASSERT_TRUE(m_demo->readLineStartingWith("ready")) << m_demo->standardError();
        CommandResult const found = xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(m_demo->pid())});
        ASSERT_EQ(found.status, 0) << found.err;
        m_window = found.out.substr(0, found.out.find('\n'));
        auto values = shellValues(xdotool({"getwindowgeometry", "--shell", m_window}).out);
        m_left = std::stoi(values["X"]);
        m_top = std::stoi(values["Y"]);
    }

    void TearDown() override
    {
        if (m_demo)
            m_demo->kill();
    }

    CommandResult xdotool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        return s_display->run(arguments);
    }
    // A click at x inside line edit n (pointer left there, so keys go to the window).
    void clickEdit(int n, int x = 10)
    {
        Box const& edit = m_edits[n];
        xdotool({"mousemove", std::to_string(m_left + edit.x + x), std::to_string(m_top + edit.y + edit.height / 2),
            "click", "1"});
    }
    // Waits for line edit n to be set to `value`; the values passed over are kept.
    ::testing::AssertionResult becomes(int n, std::string const& value)
    {
        std::string const prefix = "text " + std::to_string(n) + " ";
        std::vector<std::string> seen;
        while (auto line = m_demo->readLineStartingWith(prefix, 5s, &seen)) {
            if (*line == prefix + value)
                return ::testing::AssertionSuccess();
            seen.push_back(*line);
        }
        std::string all;
        for (auto const& line : seen)
            all += "[" + line + "] ";
        return ::testing::AssertionFailure() << "never " << prefix << value << "; saw " << all;
    }

    static inline XvfbDisplay* s_display = nullptr;
    std::unique_ptr<ChildProcess> m_demo;
    Box m_edits[2];
    std::string m_window;
    int m_left = 0, m_top = 0;
};

} // namespace

TEST_F(TextEditing, TypesUtf8AndDeletesWholeCharacters)
{
    clickEdit(0);
    CommandResult const typed = xdotool({"type", "--delay", "40", "Grüße €"});
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_TRUE(becomes(0, "Grüße €"));
    xdotool({"key", "BackSpace"});
    EXPECT_TRUE(becomes(0, "Grüße "));
    xdotool({"key", "Home", "Delete"});
    EXPECT_TRUE(becomes(0, "rüße "));
    // Ctrl chords type nothing; the second line edit heard of none of it.
    xdotool({"key", "ctrl+b", "End", "exclam"});
    EXPECT_TRUE(becomes(0, "rüße !"));
    EXPECT_EQ(m_demo->standardOutput().find("text 1"), std::string::npos);
}

TEST_F(TextEditing, TabMovesTheFocusToTheNextLineEdit)
{
    clickEdit(0);
    xdotool({"key", "a", "Tab", "b", "shift+Tab", "c"});
    EXPECT_TRUE(becomes(0, "a"));
    EXPECT_TRUE(becomes(1, "b"));
    EXPECT_TRUE(becomes(0, "ac"));
}

TEST_F(TextEditing, ClipboardRoundTripWithXclip)
{
    if (std::string(TAVO_XCLIP).empty())
        GTEST_SKIP() << "xclip is not installed";
    // xclip holds the clipboard; Ctrl+V asks it for the text.
    std::string const file = ::testing::TempDir() + "tavo-clipboard.txt";
    std::ofstream(file) << "från xclip ✓";
    auto holder = s_display->start({TAVO_XCLIP, "-quiet", "-loops", "1", "-selection", "clipboard", "-i", file});
    std::this_thread::sleep_for(300ms); // until xclip owns the selection
    clickEdit(0);
    xdotool({"key", "ctrl+v"});
    EXPECT_TRUE(becomes(0, "från xclip ✓"));
    holder->wait(5s);

    // Ctrl+A and Ctrl+C: this program owns the clipboard and serves it as UTF-8.
    xdotool({"key", "ctrl+a", "ctrl+c"});
    std::this_thread::sleep_for(200ms);
    CommandResult const clipboard
        = s_display->run({TAVO_XCLIP, "-o", "-selection", "clipboard", "-target", "UTF8_STRING"});
    EXPECT_EQ(clipboard.status, 0) << clipboard.err;
    EXPECT_EQ(clipboard.out, "från xclip ✓");
    // The selection is the primary selection too.
    CommandResult const primary = s_display->run({TAVO_XCLIP, "-o", "-selection", "primary"});
    EXPECT_EQ(primary.out, "från xclip ✓");

    // Ctrl+X empties the line edit and still serves the text.
    xdotool({"key", "ctrl+x"});
    EXPECT_TRUE(becomes(0, ""));
    CommandResult const cut = s_display->run({TAVO_XCLIP, "-o", "-selection", "clipboard"});
    EXPECT_EQ(cut.out, "från xclip ✓");

    // Pasted back, into the other line edit.
    clickEdit(1);
    xdotool({"key", "ctrl+v"});
    EXPECT_TRUE(becomes(1, "från xclip ✓"));
}
