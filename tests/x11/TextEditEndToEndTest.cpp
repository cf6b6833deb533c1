// Text editing in a real window: the demo program (TextEditDemo.cpp) on an Xvfb
// server of the test's own, typed into with xdotool (through the X input method), and
// its clipboard and primary selection read and filled by xclip.
#include "support/Golden.h"
#include "support/ProgramWindow.h"
#include "support/WorldText.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace test;

namespace {

struct Box
{
    int x = 0, y = 0, width = 0, height = 0;
};

class TextEditing : public SuiteDisplay<TextEditing>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_display->isRunning()) << "Xvfb did not start";
        launch();
    }

    // Starts the demo and reads where its line edits are and where its window is.
    void launch(Environment environment = {})
    {
        m_program = std::make_unique<ProgramWindow>(*s_display, std::vector<std::string>{TAVO_TEXT_EDIT_DEMO},
            environment);
        m_demo = &m_program->process();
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
        ASSERT_TRUE(m_program->findWindow());
    }

    void TearDown() override
    {
        if (m_demo)
            m_demo->kill();
    }

    CommandResult xdotool(std::vector<std::string> const& arguments) { return m_program->xdotool(arguments); }
    // A click at x inside line edit n (pointer left there, so keys go to the window);
    // `scale` turns the program's logical units into the screen's pixels.
    void clickEdit(int n, int x = 10, int scale = 1)
    {
        Box const& edit = m_edits[n];
        xdotool({"mousemove", std::to_string(m_program->left + (edit.x + x) * scale),
            std::to_string(m_program->top + (edit.y + edit.height / 2) * scale), "click", "1"});
    }
    // Waits for line edit n to be set to `value`; the values passed over are kept.
    ::testing::AssertionResult becomes(int n, std::string const& value)
    {
        return printsLine(*m_demo, "text " + std::to_string(n) + " ", value);
    }

    std::unique_ptr<ProgramWindow> m_program;
    ChildProcess* m_demo = nullptr; // m_program's process
    Box m_edits[2];
};

// The demo started by each test itself, at a scale.
class TextEditingAtScale : public TextEditing
{
protected:
    void SetUp() override { ASSERT_TRUE(s_display->isRunning()) << "Xvfb did not start"; }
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
    // The process id keeps the name apart from other runs' (and other users') files.
    std::string const file = ::testing::TempDir() + "tavo_clipboard_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(file) << "från xclip ✓";
    auto holder = s_display->start({TAVO_XCLIP, "-quiet", "-selection", "clipboard", "-i", file});
    bool const owned = s_display->clipboardServes(TAVO_XCLIP, "från xclip ✓");
    std::remove(file.c_str()); // xclip has read it
    ASSERT_TRUE(owned) << holder->standardError();
    clickEdit(0);
    xdotool({"key", "ctrl+v"});
    EXPECT_TRUE(becomes(0, "från xclip ✓"));

    // Ctrl+A and Ctrl+C: this program takes the clipboard over (xclip, losing it,
    // ends) and serves it as UTF-8.
    xdotool({"key", "ctrl+a", "ctrl+c"});
    EXPECT_TRUE(holder->wait(5s).has_value()) << "xclip kept the clipboard";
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

TEST_F(TextEditingAtScale, TavoScaleDoublesThePixelsButNotTheLayout)
{
    launch({{"TAVO_SCALE", "2"}});
    EXPECT_EQ(m_program->clientWidth, 640); // the program asked for 320 x 90
    EXPECT_EQ(m_program->clientHeight, 180);
    EXPECT_EQ(m_edits[1].x, 5); // its layout is the same as at scale 1
    // Painted at twice the pixels: the line edit's one-unit frame is two pixels wide.
    Box const& edit = m_edits[1];
    int const x = m_program->left + edit.x * 2, y = m_program->top + (edit.y + edit.height / 2) * 2;
    // "ready" is printed while the first frame is painted: it may reach the screen a
    // little later.
    Screenshot shot = s_display->screenshot();
    for (int attempt = 0; attempt < 20 && shot.isValid() && shot.pixel(x - 1, y) != 0xF0F0F0u; ++attempt) {
        std::this_thread::sleep_for(100ms);
        shot = s_display->screenshot();
    }
    ASSERT_TRUE(shot.isValid());
    EXPECT_EQ(shot.pixel(x, y), 0xACACACu);
    EXPECT_EQ(shot.pixel(x + 1, y), 0xACACACu);
    EXPECT_EQ(shot.pixel(x + 2, y), 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(x - 1, y), 0xF0F0F0u);
    clickEdit(1, 10, 2);
    xdotool({"type", "--delay", "40", "2x"});
    EXPECT_TRUE(becomes(1, "2x"));
}

TEST_F(TextEditing, AStalledClipboardOwnerCostsEachPasteAtMostTheGiveUpTime)
{
    // The owner never answers its first request; three pastes wait behind it. Each is
    // asked for in turn once the one before is given up on or answered.
    auto owner = s_display->start({TAVO_STALLED_OWNER, "1", "late"});
    ASSERT_TRUE(owner->readLineStartingWith("owner ready")) << owner->standardError();
    clickEdit(0);
    xdotool({"key", "ctrl+v", "ctrl+v", "ctrl+v"});
    ASSERT_TRUE(owner->readLineStartingWith("request 1 ")) << "the first paste was never asked for";
    // The first paste is given up on after two seconds: the second is asked for then.
    EXPECT_TRUE(owner->readLineStartingWith("request 2 ", 8s)) << "no request after the give-up";
    EXPECT_TRUE(becomes(0, "late"));
    EXPECT_TRUE(owner->readLineStartingWith("request 3 ", 5s));
    EXPECT_TRUE(becomes(0, "latelate"));
    // A paste made after it all is answered as usual.
    xdotool({"key", "ctrl+v"});
    EXPECT_TRUE(becomes(0, "latelatelate"));
    owner->kill();
}

namespace {

// The demo showing the mixed-script samples (support/WorldText.h).
class WorldTextOnX11 : public TextEditing
{
protected:
    void SetUp() override { ASSERT_TRUE(s_display->isRunning()) << "Xvfb did not start"; }

    void launchWorld(Environment environment = {})
    {
        m_program = std::make_unique<ProgramWindow>(*s_display,
            std::vector<std::string>{TAVO_TEXT_EDIT_DEMO, "--world-text"}, environment);
        m_demo = &m_program->process();
        ASSERT_TRUE(m_demo->started());
        auto const line = m_demo->readLineStartingWith("edit 0 ");
        ASSERT_TRUE(line) << m_demo->standardError();
        std::istringstream in(line->substr(7));
        in >> m_edits[0].x >> m_edits[0].y >> m_edits[0].width >> m_edits[0].height;
        ASSERT_TRUE(m_demo->readLineStartingWith("ready")) << m_demo->standardError();
        ASSERT_TRUE(m_program->findWindow());
    }
};

} // namespace

TEST_F(WorldTextOnX11, ShowsTheSamplesAsTheGoldenImagesDo)
{
    ASSERT_TRUE(golden::fontsArePinned()) << "the comparison needs the fonts the tests pin";
    for (int scale : {1, 2}) {
        launchWorld({{"TAVO_SCALE", std::to_string(scale)}});
        // The same tree painted in memory, which the golden images hold.
        test::WorldTextForm form;
        Tavo::HeadlessWindow expected(form, test::c_worldWidth, test::c_worldHeight, float(scale));
        form.updateLayout();
        expected.paint();
        EXPECT_TRUE(m_program->shows(expected, {0, 0, test::c_worldWidth * scale, test::c_worldHeight * scale}))
            << "scale " << scale;
        m_demo->kill();
        m_program.reset();
        m_demo = nullptr;
    }
}

TEST_F(WorldTextOnX11, TypesArabicAndEmoji)
{
    launchWorld();
    clickEdit(0, 10);
    xdotool({"key", "ctrl+a", "BackSpace"});
    ASSERT_TRUE(becomes(0, ""));
    CommandResult const typed = xdotool({"type", "--delay", "40", "سلام 👍🏽"});
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_TRUE(becomes(0, "سلام 👍🏽"));
    // One Backspace takes the thumb with its skin tone; Home then Delete the first
    // letter read, at the right of the Arabic word.
    xdotool({"key", "BackSpace"});
    EXPECT_TRUE(becomes(0, "سلام "));
    xdotool({"key", "Home", "Delete"});
    EXPECT_TRUE(becomes(0, "لام "));
}
