// The example programs end to end, as a new user would meet them: each one started on
// an Xvfb server of the test's own, its window found, looked at and used with xdotool.
// What the screen shows is compared with the same widget tree painted in memory.
#include "../../examples/grid-form/GridForm.h"
#include "Form.h"
#include "widgets/HeadlessWindow.h"

#include "support/Golden.h"
#include "support/ProgramWindow.h"
#include "support/XvfbComparison.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace test;
using namespace std::chrono_literals;
using Tavo::Widget;

namespace {

Tavo::Rectangle areaOf(Widget* w)
{
    return {w->worldX(), w->worldY(), w->width(), w->height()};
}

// One run of an example program with its window found.
class Example : public ProgramWindow
{
public:
    Example(XvfbDisplay const& display, std::vector<std::string> const& argv) : ProgramWindow(display, argv) {}

    ::testing::AssertionResult open()
    {
        if (!m_process->started())
            return ::testing::AssertionFailure() << "the example did not start";
        ::testing::AssertionResult const found = findWindow();
        if (!found)
            return found;
        // Keys go to the window under the pointer (there is no window manager).
        pointTo({clientWidth - 2, clientHeight - 2});
        return ::testing::AssertionSuccess();
    }

    using ProgramWindow::click;
    void click(Widget* w) const { click({w->worldX() + w->width() / 2, w->worldY() + w->height() / 2}); }

    // The pixels of `region` as the screen shows them now.
    std::vector<std::uint32_t> pixels(Tavo::Rectangle region) const
    {
        Screenshot const shot = m_display.screenshot();
        std::vector<std::uint32_t> result;
        for (int y = region.y; y < region.y + region.height; ++y)
            for (int x = region.x; x < region.x + region.width; ++x)
                result.push_back(shot.pixel(left + x, top + y));
        return result;
    }
};

using ExampleOnX11 = XvfbComparison;

// The form built in code, in memory, as the example's main() sets it up (its output
// is not the test's).
struct FormInCode
{
    FormInCode()
    {
        ::testing::internal::CaptureStdout();
        Tavo::enableModernOptions(window);
        widgets = buildForm(window, state);
        window.updateLayout();
        host.paint();
        ::testing::internal::GetCapturedStdout();
    }

    FormState state;
    Widget window{nullptr, "Tavo form", Tavo::LayoutVertical, 0, 0, 10, 10};
    FormWidgets widgets{};
    Tavo::HeadlessWindow host{window, 360, 200};
};

// The form from form.xml, built in memory with the example's properties.
struct FormFromDescription
{
    explicit FormFromDescription(char const* path)
    {
        Tavo::UiBuilder builder(&window);
        builder.addGenericProperty("label", &label);
        builder.addGenericProperty("edit", &edit);
        builder.addGenericProperty("showProgress", &showProgress);
        builder.addGenericProperty("level", &level);
        builder.addGenericProperty("fruit", &fruit);
        builder.addGenericProperty("clock", &clock);
        read = Tavo::XmlParser().parseXmlFile(path, builder);
        clean = builder.errors().empty();
        clockLabel = builder.findWidget("clock").second;
        editor = builder.findWidget("edit").second;
        showProgress.setValue(true);
        Tavo::enableModernOptions(window);
        if (editor)
            Tavo::setFocus(*editor);
        host = std::make_unique<Tavo::HeadlessWindow>(window, 360, 200);
        window.updateLayout();
        host->paint();
    }
    ~FormFromDescription() { host.reset(); }

    Tavo::Property<Tavo::String> label{Tavo::String("Type or paste, then press Return")};
    Tavo::Property<Tavo::String> edit{Tavo::String("Tavo")};
    Tavo::Property<bool> showProgress;
    Tavo::Property<int> level;
    Tavo::Property<int> fruit;
    Tavo::Property<Tavo::String> clock{Tavo::String("0 s")};
    Widget window{nullptr, "Tavo form from a description", Tavo::LayoutVertical, 0, 0, 10, 10};
    bool read = false;
    bool clean = false;
    Widget* clockLabel = nullptr;
    Widget* editor = nullptr;
    std::unique_ptr<Tavo::HeadlessWindow> host;
};

std::string scratchPath(char const* name)
{
    return ::testing::TempDir() + "tavo_examples_" + std::to_string(::getpid()) + "_" + name;
}

} // namespace

TEST_F(ExampleOnX11, HelloShowsItsGreetingAndEndsWhenClosed)
{
    Tavo::Property<Tavo::String> greeting(Tavo::String("Hello from Tavo"));
    Widget reference(nullptr, "Hello", Tavo::LayoutVertical, 0, 0, 10, 10);
    new Tavo::Label(&reference, greeting);
    new Tavo::VSpace(&reference);
    Tavo::HeadlessWindow host(reference, 240, 60);
    reference.updateLayout();
    host.paint();

    Example hello(*display, {TAVO_EXAMPLE_HELLO});
    ASSERT_TRUE(hello.open());
    EXPECT_EQ(hello.clientWidth, 240);
    EXPECT_EQ(hello.clientHeight, 60);
    EXPECT_EQ(display->run({"xdotool", "getwindowname", hello.window}).out, "Hello\n");
    EXPECT_TRUE(hello.shows(host, {0, 0, 240, 60}));
    EXPECT_TRUE(hello.closesCleanly());
}

TEST_F(ExampleOnX11, FormInCodeCopiesTheEditIntoTheLabelAndGreysTheProgressBar)
{
    FormInCode reference;
    FormState& state = reference.state;
    FormWidgets const& widgets = reference.widgets;
    Tavo::HeadlessWindow& host = reference.host;

    Example form(*display, {TAVO_EXAMPLE_FORM});
    ASSERT_TRUE(form.open());
    EXPECT_EQ(form.clientWidth, 360);
    EXPECT_EQ(form.clientHeight, 200);
    EXPECT_TRUE(form.shows(host, {0, 0, 360, 200}));

    // Type into the line edit, then press Copy: the label shows the edit's text.
    form.click(widgets.edit);
    form.xdotool({"type", "--delay", "30", "ok"});
    form.click(widgets.copy);
    std::optional<std::string> const copied = form.process().readLineStartingWith("copied: ");
    ASSERT_TRUE(copied) << form.process().standardError();
    std::string const text = copied->substr(8);
    EXPECT_NE(text.find("ok"), std::string::npos) << text;
    EXPECT_NE(text.find("Tavo"), std::string::npos) << text;
    state.m_label.setValue(Tavo::String(text));
    host.paint();
    EXPECT_TRUE(form.shows(host, areaOf(widgets.label)));

    // The check box greys the progress bar.
    form.click(widgets.showProgress);
    EXPECT_TRUE(form.process().readLineStartingWith("progress greyed"));
    state.m_showProgress.setValue(false);
    host.paint();
    EXPECT_TRUE(form.shows(host, areaOf(widgets.progress)));
    EXPECT_TRUE(form.closesCleanly());
}

TEST_F(ExampleOnX11, FormInCodeTakesTypedUtf8AndKeepsCopyInTheWindowWithALongText)
{
    // The same form in memory, holding the text the program will hold.
    std::string const typed = "Grüße € and a good deal more text than the line edit shows";
    FormInCode reference;
    FormWidgets const& widgets = reference.widgets;

    Example form(*display, {TAVO_EXAMPLE_FORM});
    ASSERT_TRUE(form.open());
    form.click(widgets.edit);
    form.xdotool({"key", "End"});
    CommandResult const typing = form.xdotool({"type", "--delay", "20", typed});
    ASSERT_EQ(typing.status, 0) << typing.err;
    form.click(widgets.copy);
    std::optional<std::string> const copied = form.process().readLineStartingWith("copied: ");
    ASSERT_TRUE(copied) << form.process().standardError();
    EXPECT_EQ(*copied, "copied: Tavo" + typed);

    // The label took the long text and the window was laid out again: the line edit
    // keeps its field, and Copy stays inside the window, where a click still reaches it.
    reference.state.m_edit.setValue(Tavo::String("Tavo" + typed));
    reference.state.m_label.setValue(Tavo::String("Tavo" + typed));
    reference.window.updateLayout();
    Tavo::Rectangle const copy = areaOf(widgets.copy);
    EXPECT_GT(copy.width, 0);
    EXPECT_LE(copy.x + copy.width, 360 - 5) << "Copy pushed out of the window";
    form.click(widgets.copy);
    std::optional<std::string> const again = form.process().readLineStartingWith("copied: ");
    ASSERT_TRUE(again) << "Copy did not answer a click where it is laid out";
    EXPECT_EQ(*again, "copied: Tavo" + typed);
    EXPECT_TRUE(form.closesCleanly());
}

TEST_F(ExampleOnX11, FormFromTheDescriptionMatchesItAndItsClockRuns)
{
    FormFromDescription reference(TAVO_EXAMPLE_FORM_XML);
    ASSERT_TRUE(reference.read);
    EXPECT_TRUE(reference.clean);
    ASSERT_NE(reference.clockLabel, nullptr);
    ASSERT_NE(reference.editor, nullptr);

    Example form(*display, {TAVO_EXAMPLE_FORM_UI});
    ASSERT_TRUE(form.open());
    EXPECT_EQ(form.clientWidth, 360);
    EXPECT_EQ(form.clientHeight, 200);
    // Everything but the line edit's row (its caret blinks) and the clock, which may
    // already have ticked.
    Tavo::Rectangle const edit = areaOf(reference.editor->parentWidget());
    Tavo::Rectangle const clock = areaOf(reference.clockLabel);
    EXPECT_TRUE(form.shows(*reference.host, {0, 0, 360, edit.y}));
    EXPECT_TRUE(form.shows(*reference.host, {0, edit.y + edit.height, 360, clock.y - edit.y - edit.height}));
    EXPECT_TRUE(form.shows(*reference.host, {0, clock.y + clock.height, 360, 200 - clock.y - clock.height}));

    // The timer advances the clock once a second.
    std::vector<std::uint32_t> const before = form.pixels(clock);
    bool changed = false;
    for (int attempt = 0; attempt < 30 && !changed; ++attempt) {
        std::this_thread::sleep_for(100ms);
        changed = form.pixels(clock) != before;
    }
    EXPECT_TRUE(changed) << "the clock did not move within three seconds";
    EXPECT_EQ(form.process().standardError(), "");
    EXPECT_TRUE(form.closesCleanly());
}

TEST_F(ExampleOnX11, FormFromTheDescriptionPastesCopiesAndAnswersReturn)
{
    if (std::string(TAVO_XCLIP).empty())
        GTEST_SKIP() << "xclip is not installed";
    FormFromDescription reference(TAVO_EXAMPLE_FORM_XML);
    ASSERT_NE(reference.editor, nullptr);
    Example form(*display, {TAVO_EXAMPLE_FORM_UI});
    ASSERT_TRUE(form.open());

    // Another program holds the clipboard; the line edit has the focus from the
    // start, so Ctrl+A and Ctrl+V replace its text without a click.
    std::string const file = scratchPath("clipboard.txt");
    std::ofstream(file) << "Grüße";
    // Two requests: this test's own, which shows that xclip owns the selection, then
    // the paste.
    auto holder = display->start({TAVO_XCLIP, "-quiet", "-loops", "2", "-selection", "clipboard", "-i", file});
    bool const owned = display->clipboardServes(TAVO_XCLIP, "Grüße");
    std::remove(file.c_str()); // xclip has read it
    ASSERT_TRUE(owned) << holder->standardError();
    form.xdotool({"key", "ctrl+a", "ctrl+v"});
    holder->wait(5s);
    std::this_thread::sleep_for(200ms);

    // Return presses the default button, Copy: the label takes the text, and this
    // program now serves it on the clipboard.
    form.xdotool({"type", "--delay", "30", " ok"});
    form.xdotool({"key", "Return"});
    std::optional<std::string> const copied = form.process().readLineStartingWith("copied: ");
    ASSERT_TRUE(copied) << form.process().standardError();
    EXPECT_EQ(*copied, "copied: Grüße ok");
    CommandResult const served = display->run({TAVO_XCLIP, "-o", "-selection", "clipboard", "-target", "UTF8_STRING"});
    EXPECT_EQ(served.out, "Grüße ok") << served.err;

    // Tab moves the focus on to the button, and Space presses it.
    form.xdotool({"key", "Tab", "space"});
    EXPECT_TRUE(form.process().readLineStartingWith("copied: Grüße ok"));
    EXPECT_TRUE(form.closesCleanly());
}

TEST_F(ExampleOnX11, FormFromABrokenDescriptionListsWhereAndWhatToChange)
{
    std::string const path = scratchPath("broken.xml");
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<VBox>\n  <Label property=\"missing\"/>\n"
                           "  <Slider property=\"label\"/>\n</VBox>\n";
    Example form(*display, {TAVO_EXAMPLE_FORM_UI, path});
    ASSERT_TRUE(form.open()); // it still shows what it could build
    EXPECT_TRUE(form.closesCleanly());
    EXPECT_EQ(form.process().standardError(),
              path + ":3:4: Label with missing property: \"missing\" is not a registered property (addGenericProperty)\n"
                  + path + ":4:4: Slider with missing property: \"label\" is registered as String; a Slider needs an "
                           "int property\n");
    std::remove(path.c_str());

    // A description that is not there: the reason, and a failing exit status.
    std::string const missing = scratchPath("missing.xml");
    CommandResult const run = display->run({TAVO_EXAMPLE_FORM_UI, missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(missing + ": Problem openning file " + missing + ": No such file or directory\n"),
              std::string::npos)
        << run.err;
}

TEST_F(ExampleOnX11, GridFormMatchesItsDescriptionAndTakesTheKeyboard)
{
    GridFormState state;
    Widget reference(nullptr, "Tavo grid form", Tavo::LayoutVertical, 0, 0, 10, 10);
    Tavo::UiBuilder builder(&reference);
    state.registerWith(builder);
    ASSERT_TRUE(Tavo::XmlParser().parseXmlFile(TAVO_EXAMPLE_GRID_FORM_XML, builder));
    EXPECT_TRUE(builder.errors().empty());
    Widget* const name = builder.findWidget("name").second;
    ASSERT_NE(name, nullptr);
    Tavo::enableModernOptions(reference);
    Tavo::setFocus(*name);
    Tavo::HeadlessWindow host(reference, 340, 250);
    reference.updateLayout();
    host.paint();

    Example form(*display, {TAVO_EXAMPLE_GRID_FORM});
    ASSERT_TRUE(form.open());
    EXPECT_EQ(form.clientWidth, 340);
    EXPECT_EQ(form.clientHeight, 250);
    // All but the focused line edit, whose caret blinks.
    Tavo::Rectangle const edit = areaOf(name);
    EXPECT_TRUE(form.shows(host, {0, edit.y + edit.height, 340, 250 - edit.y - edit.height}));

    // Tab twice from the name to the spin box, type a number, Return presses Print.
    form.xdotool({"key", "--delay", "30", "Tab", "Tab", "7", "Return"});
    std::optional<std::string> const first = form.process().readLineStartingWith("print: ");
    ASSERT_TRUE(first) << form.process().standardError();
    EXPECT_NE(first->find("copies=7 volume=60"), std::string::npos) << *first;
    // On to the slider: Page Up is a page of 25.
    form.xdotool({"key", "--delay", "30", "Tab", "Prior", "Return"});
    std::optional<std::string> const second = form.process().readLineStartingWith("print: ");
    ASSERT_TRUE(second) << form.process().standardError();
    EXPECT_NE(second->find("copies=7 volume=85"), std::string::npos) << *second;
    EXPECT_EQ(form.process().standardError(), "");
    EXPECT_TRUE(form.closesCleanly());
}
