// Dialogs: a message box and the modal and modeless forms, in a window of their own
// over the parent, closing with it.

#include "support/HeadlessWindows.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Tavo;
using menutest::HeadlessWindows;
using menutest::press;

namespace {

// A parent window with one button that counts its clicks, which shows whether input still reaches
// the parent. Members are destroyed in reverse order, so the window goes before the widget it
// shows, and the factory goes last.
struct Parent
{
    Parent() : window(top, 300, 200)
    {
        button = new Button(&top, "Parent");
        // Lays the button out before clickButton() reads its position.
        top.updateLayout();
        button->m_clicked.connect([this] { ++clicks; });
    }
    // The offsets aim inside the button, measured from its top left corner.
    void clickButton() { window.click(button->worldX() + 10, button->worldY() + 5); }
    HeadlessWindows windows; // before the parent: the factory outlives every dialog
    Widget top{nullptr, "Parent", LayoutVertical, 0, 0, 10, 10};
    HeadlessWindow window;
    Button* button;
    int clicks = 0;
};

} // namespace

TEST(MessageDialog, AWindowOverTheParentThatBlocksItUntilAnswered)
{
    Parent p;
    std::vector<int> answers;
    MessageDialog* box = MessageDialog::ask(p.top, "Notes", "Save changes?\nThey will be lost otherwise.",
                                            MessageDialog::Yes | MessageDialog::No | MessageDialog::Cancel,
                                            [&](int answer) { answers.push_back(answer); });
    // Gives the window that shows the dialog, or null once that window has closed, which is how
    // these tests see that a dialog is gone.
    HeadlessWindow* own = HeadlessWindows::of(box);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->owner(), &p.window);
    EXPECT_EQ(box->name(), "Notes");
    // The message breaks at its newline, so the client area has to fit the longer of the two
    // lines.
    EXPECT_GE(own->clientWidth(), look::captionExtents(*box, "They will be lost otherwise.").width);

    // Both mouse and keyboard input are tried, since a modal dialog has to hold back either kind.
    p.clickButton();
    press(p.window, KeyCode::Space);
    EXPECT_EQ(p.clicks, 0); // the parent is blocked

    Button* no = box->button(MessageDialog::No);
    ASSERT_NE(no, nullptr);
    own->click(no->worldX() + 5, no->worldY() + 5);
    EXPECT_EQ(answers, std::vector<int>{MessageDialog::No});
    EXPECT_EQ(HeadlessWindows::of(box), nullptr); // deleted, its window closed
    p.clickButton();
    EXPECT_EQ(p.clicks, 1);
}

// With 0 as the default button, Return gives Ok or Yes. Escape gives Cancel if there is such a
// button, otherwise No, otherwise Ok. Naming a default changes Return: Yes and No with No as the
// default answers No.
TEST(MessageDialog, ReturnAndEscape)
{
    struct Case
    {
        int buttons;
        int defaultButton;
        int key;
        int answer;
    } const cases[] = {
        {MessageDialog::Ok, 0, KeyCode::Return, MessageDialog::Ok},
        {MessageDialog::Ok, 0, KeyCode::Escape, MessageDialog::Ok},
        {MessageDialog::Ok | MessageDialog::Cancel, 0, KeyCode::Return, MessageDialog::Ok},
        {MessageDialog::Ok | MessageDialog::Cancel, 0, KeyCode::Escape, MessageDialog::Cancel},
        {MessageDialog::Yes | MessageDialog::No, 0, KeyCode::Escape, MessageDialog::No},
        {MessageDialog::Yes | MessageDialog::No, MessageDialog::No, KeyCode::Return, MessageDialog::No},
        {MessageDialog::Yes | MessageDialog::No | MessageDialog::Cancel, 0, KeyCode::Return, MessageDialog::Yes},
    };
    for (Case const& c : cases) {
        // A fresh parent for each case, so no dialog or block is carried over to the next.
        Parent p;
        // Here -1 stands for "not answered yet".
        int answer = -1;
        MessageDialog* box = MessageDialog::ask(p.top, "T", "Text", c.buttons, [&](int a) { answer = a; },
                                                Modality::Modal, c.defaultButton);
        press(*HeadlessWindows::of(box), c.key);
        EXPECT_EQ(answer, c.answer) << "buttons " << c.buttons << " key " << c.key;
    }
}

TEST(MessageDialog, ModelessLeavesTheParentWorking)
{
    Parent p;
    int answer = -1;
    MessageDialog* box = MessageDialog::ask(p.top, "T", "Text", MessageDialog::Ok, [&](int a) { answer = a; },
                                            Modality::Modeless);
    // The click must neither be blocked nor count as an answer; the dialog answers only when its
    // own window gets Return.
    p.clickButton();
    EXPECT_EQ(p.clicks, 1);
    EXPECT_EQ(answer, -1);
    press(*HeadlessWindows::of(box), KeyCode::Return);
    EXPECT_EQ(answer, MessageDialog::Ok);
}

TEST(Dialog, ClosingTheParentClosesItsDialogs)
{
    // Built by hand instead of with Parent, because the window has to be destroyed while its
    // widget lives on. The factory still comes first, so it outlives the dialogs.
    HeadlessWindows windows;
    std::vector<int> answers;
    auto top = std::make_unique<Widget>(nullptr, "Parent", LayoutVertical, 0, 0, 10, 10);
    auto window = std::make_unique<HeadlessWindow>(*top, 300, 200);
    MessageDialog* modal = MessageDialog::ask(*top, "A", "a", MessageDialog::Yes | MessageDialog::No,
                                              [&](int a) { answers.push_back(a); });
    MessageDialog* modeless = MessageDialog::ask(*top, "B", "b", MessageDialog::Ok | MessageDialog::Cancel,
                                                 [&](int a) { answers.push_back(a); }, Modality::Modeless);
    ASSERT_EQ(HeadlessWindows::open(), 2u);
    window.reset(); // the parent's window closes; its widget lives on
    // No event is being handled here whose end would carry out the deferred deletions, so they are
    // run by hand.
    runDeferredDeletions();
    // Both dialogs answer as if Escape had been pressed, in the order they were opened: Yes and No
    // gives No, Ok and Cancel gives Cancel.
    EXPECT_EQ(answers, (std::vector<int>{MessageDialog::No, MessageDialog::Cancel}));
    EXPECT_EQ(HeadlessWindows::of(modal), nullptr);
    EXPECT_EQ(HeadlessWindows::of(modeless), nullptr);
    EXPECT_EQ(HeadlessWindows::open(), 0u);
}

TEST(Dialog, ClosingItsOwnWindowAnswersLikeEscape)
{
    Parent p;
    int answer = -1;
    MessageDialog* box = MessageDialog::ask(p.top, "T", "Text", MessageDialog::Ok | MessageDialog::Cancel,
                                            [&](int a) { answer = a; });
    HeadlessWindows::of(box)->close(); // the window's close button
    // The answer is there as soon as close() returns, before the deferred deletions run.
    EXPECT_EQ(answer, MessageDialog::Cancel);
    runDeferredDeletions();
    // The click counts again, so closing the dialog by its window also lifts the block on the
    // parent.
    p.clickButton();
    EXPECT_EQ(p.clicks, 1);
}

TEST(Dialog, AWindowOpenedInAHandlerLeavesTheDeferredDeletionsToTheEndOfTheEvent)
{
    // A menu item that opens a dialog runs inside the menu's own handler, and the
    // menu has just asked to be deleted: making the dialog's window must not delete
    // it there and then.
    struct Probe : Widget
    {
        // The flag belongs to the test and is set in the destructor, so it can be read after the
        // probe is gone.
        explicit Probe(bool& gone) : Widget(nullptr, "Probe", LayoutVertical, 0, 0, 10, 10), m_gone(gone) {}
        ~Probe() override { m_gone = true; }
        bool& m_gone;
    };
    Parent p;
    bool gone = false;
    // Starts as true so that the test also fails if the handler never runs.
    bool goneInHandler = true;
    auto* probe = new Probe(gone);
    p.button->m_clicked.connect([&] {
        // The order matters: the deletion has to be pending already when the dialog's window is
        // made, or the test would prove nothing.
        probe->delayDelete();
        MessageDialog::ask(p.top, "T", "Opened from a handler", MessageDialog::Ok, nullptr, Modality::Modeless);
        goneInHandler = gone;
    });
    p.clickButton();
    EXPECT_FALSE(goneInHandler);
    EXPECT_TRUE(gone); // after the event
}

TEST(CloseRequest, AWindowWithoutGuardsMayClose)
{
    Parent p;
    EXPECT_TRUE(p.window.closeRequested());
    // A modal dialog over it changes nothing: the window closes, and the dialog with it.
    MessageDialog::ask(p.top, "A", "a", MessageDialog::Ok, nullptr);
    EXPECT_TRUE(p.window.closeRequested());
    EXPECT_FALSE(p.window.isClosed()); // asking closes nothing
}

TEST(CloseRequest, AGuardKeepsItsWindowOpenWhileItSaysSo)
{
    Parent p;
    Widget other{nullptr, "Other", LayoutVertical, 0, 0, 10, 10};
    // A second top-level widget in a window of its own, to show that a guard concerns just the
    // window of the widget it was given.
    HeadlessWindow otherWindow(other, 100, 100);
    bool allow = false;
    int asked = 0;
    int laterAsked = 0;
    {
        CloseGuard guard(p.top, [&] {
            ++asked;
            return allow;
        });
        CloseGuard later(p.top, [&] {
            ++laterAsked;
            return true;
        });
        // Guards are asked in the order they were made. The first one refuses, so the second is
        // not asked until allow is true.
        EXPECT_FALSE(p.window.closeRequested());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(laterAsked, 0); // the first refusal settles it
        EXPECT_TRUE(otherWindow.closeRequested()); // another window's guard
        // Input goes on as before.
        p.clickButton();
        EXPECT_EQ(p.clicks, 1);
        allow = true;
        EXPECT_TRUE(p.window.closeRequested());
        EXPECT_EQ(laterAsked, 1);
    }
    EXPECT_TRUE(p.window.closeRequested()); // the guards are gone
    // Asked once when it refused and once when it agreed; the request after the scope ended did
    // not reach it.
    EXPECT_EQ(asked, 2);
}

TEST(CloseRequest, AGuardMayAskAQuestionAndCloseTheWindowLater)
{
    HeadlessWindows windows;
    // A plain pointer, because the Yes handler below has the widget deleted through delayDelete().
    auto* top = new Widget(nullptr, "Parent", LayoutVertical, 0, 0, 10, 10);
    auto window = std::make_unique<HeadlessWindow>(*top, 300, 200);
    std::vector<int> answers;
    // The guard refuses every time and leaves the closing to the answer: Cancel changes nothing,
    // while Yes deletes the widget, which closes its window. The question is still open when the
    // guard returns.
    CloseGuard guard(*top, [&] {
        MessageDialog::ask(*top, "Parent", "Close?", MessageDialog::Yes | MessageDialog::Cancel, [&](int answer) {
            answers.push_back(answer);
            if (answer == MessageDialog::Yes)
                top->delayDelete();
        });
        return false;
    });
    EXPECT_FALSE(window->closeRequested());
    // The guard does not hand out its dialog, so the test takes the window opened last.
    HeadlessWindow* box = HeadlessWindows::last();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->owner(), window.get());
    press(*box, KeyCode::Escape);
    EXPECT_EQ(answers, std::vector<int>{MessageDialog::Cancel});
    EXPECT_FALSE(window->isClosed());

    // The first refusal leaves nothing behind: a second request asks the question anew, and Return
    // now picks Yes.
    EXPECT_FALSE(window->closeRequested());
    press(*HeadlessWindows::last(), KeyCode::Return);
    // The Yes handler only asked for the deletion; the window counts as closed once the widget is
    // really deleted.
    runDeferredDeletions();
    EXPECT_EQ(answers, (std::vector<int>{MessageDialog::Cancel, MessageDialog::Yes}));
    EXPECT_TRUE(window->isClosed()); // the widget deleted, its window closed
}
