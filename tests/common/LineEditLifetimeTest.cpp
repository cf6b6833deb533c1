// What a line edit leaves behind when it goes: no caret timer still running at its
// window, and no entry on the long-lived property it was bound to.
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using namespace Tavo;

namespace {

std::size_t runningTimers(HeadlessWindow const& window)
{
    std::size_t running = 0;
    for (HeadlessWindow::TimerRecord const& timer : window.timers())
        running += timer.running ? 1 : 0;
    return running;
}

// A window whose property outlives every line edit bound to it, with one delegate of
// the application's own on it.
struct Form
{
    Form() : window(top, 400, 300) { text.connect(this, &Form::changed); }
    void changed(String const& value) { seen.push_back(value); }

    Property<String> text;
    VBox top{nullptr};
    HeadlessWindow window;
    std::vector<std::string> seen;
};

} // namespace

TEST(LineEditLifetime, ADestroyedLineEditStopsItsCaretTimer)
{
    // Deleted one by one, or with the box that holds them: either way the window
    // keeps no timer of theirs.
    for (bool const withTheirBox : {false, true}) {
        Form f;
        auto* box = new VBox(&f.top);
        std::vector<LineEdit*> edits;
        for (int i = 0; i < 1000; ++i)
            edits.push_back(new LineEdit(box, f.text));
        ASSERT_EQ(runningTimers(f.window), 1000u) << withTheirBox;
        auto* survivor = new LineEdit(&f.top, f.text);
        if (withTheirBox) {
            delete box;
        } else {
            for (LineEdit* edit : edits)
                delete edit;
        }
        EXPECT_EQ(runningTimers(f.window), 1u) << withTheirBox;
        // The one left still blinks on its own timer.
        unsigned long const id = survivor->m_timerId;
        bool const before = survivor->m_caretVisible;
        f.window.tick(id);
        EXPECT_NE(survivor->m_caretVisible, before) << withTheirBox;
    }
}

TEST(LineEditLifetime, ADestroyedLineEditLeavesNoEntryOnItsProperty)
{
    Form f;
    std::size_t const own = f.text.voidDelegateCount() + f.text.delegateCount();
    auto* first = new LineEdit(&f.top, f.text);
    std::vector<LineEdit*> edits;
    for (int i = 0; i < 1000; ++i)
        edits.push_back(new LineEdit(&f.top, f.text));
    auto* last = new LineEdit(&f.top, f.text);
    std::size_t const perEdit = (f.text.voidDelegateCount() + f.text.delegateCount() - own) / 1002;
    ASSERT_GT(perEdit, 0u);
    for (LineEdit* edit : edits)
        delete edit;
    EXPECT_EQ(f.text.voidDelegateCount() + f.text.delegateCount(), own + 2 * perEdit);

    // The two left, and the application's delegate, still hear every change.
    f.top.updateLayout();
    f.window.clearInvalidated();
    f.text.setValue(String("after"));
    EXPECT_EQ(f.seen, std::vector<std::string>{"after"});
    int firstRepaints = 0, lastRepaints = 0;
    for (Rectangle const& r : f.window.invalidated()) {
        firstRepaints += r.y == first->worldY() ? 1 : 0;
        lastRepaints += r.y == last->worldY() ? 1 : 0;
    }
    EXPECT_GT(firstRepaints, 0);
    EXPECT_GT(lastRepaints, 0);

    // A property that goes before its line edits leaves them nothing to release.
    auto* text = new Property<String>(String("short-lived"));
    auto* orphan = new LineEdit(&f.top, *text);
    delete text;
    delete orphan;
}

TEST(LineEditLifetime, ALineEditDestroyedWhileItsPropertyNotifiesIsNotCalled)
{
    // A delegate of the property deletes a line edit bound to it in the middle of the
    // notification; the rest of the pass goes on without it.
    Form f;
    auto* doomed = new LineEdit(&f.top, f.text);
    Property<String>& text = f.text;
    text.connect([&doomed] {
        delete doomed;
        doomed = nullptr;
    });
    auto* later = new LineEdit(&f.top, f.text);
    f.top.updateLayout();
    f.window.clearInvalidated();
    f.text.setValue(String("x"));
    EXPECT_EQ(doomed, nullptr);
    bool laterRepainted = false;
    for (Rectangle const& r : f.window.invalidated())
        laterRepainted |= r.y == later->worldY();
    EXPECT_TRUE(laterRepainted);
    EXPECT_EQ(f.seen, std::vector<std::string>{"x"});
    f.text.setValue(String("y"));
    EXPECT_EQ(f.seen, (std::vector<std::string>{"x", "y"}));
}
