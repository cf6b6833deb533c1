// The clipboard seam: windows without a platform clipboard share the in-memory one,
// and a platform clipboard that answers later (as another program does) reaches the
// line edit that asked - or nobody, if it has gone meanwhile.

#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Tavo;

namespace {

// A clipboard whose answers wait until the test delivers them.
class LateClipboard final : public Clipboard
{
public:
    void setText(ClipboardKind, String const& text) override { owned = text; }
    void requestText(ClipboardKind, TextHandler done) override { waiting.push_back(std::move(done)); }
    void answerAll(String const& text)
    {
        for (auto& done : waiting)
            done(text);
        waiting.clear();
    }
    String owned;
    std::vector<TextHandler> waiting;
};

// A window host in memory with that clipboard.
class HostWithClipboard final : public WindowHost
{
public:
    explicit HostWithClipboard(Widget& widget) : m_widget(widget)
    {
        m_buffer.allocate(200, 40);
        widget.attachHost(this, m_buffer.target());
        widget.updateLayout();
    }
    ~HostWithClipboard() override
    {
        if (m_attached)
            m_widget.attachHost(nullptr, TargetBuffer{nullptr, 0, 0, 0, 0});
    }
    void invalidate(Rectangle const&) override {}
    unsigned long startTimer(int) override { return 0; }
    void killTimer(unsigned long) override {}
    void resize(int, int) override {}
    void widgetDestroyed() override { m_attached = false; }
    Clipboard* clipboard() override { return &late; }

    LateClipboard late;

private:
    Widget& m_widget;
    BackBuffer m_buffer;
    bool m_attached = true;
};

void press(Widget& top, int key, int modifiers)
{
    Event e = Event::makeKey(key, 0, nullptr, modifiers);
    top.event(e);
}

} // namespace

TEST(Clipboard, HeadlessWindowsShareTheMemoryClipboard)
{
    HBox a(nullptr), b(nullptr);
    HeadlessWindow first(a, 50, 50), second(b, 50, 50);
    clipboardFor(a).setText(ClipboardKind::Clipboard, "shared");
    String got;
    clipboardFor(b).requestText(ClipboardKind::Clipboard, [&got](String const& text) { got = text; });
    EXPECT_EQ(got, "shared");
    EXPECT_EQ(&clipboardFor(a), &memoryClipboard());
    // The two kinds are apart.
    clipboardFor(a).setText(ClipboardKind::Selection, "primary");
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Clipboard), "shared");
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Selection), "primary");
}

TEST(Clipboard, APasteThatArrivesLaterIsInsertedAtTheCaret)
{
    Property<String> text(String("ab"));
    HBox top(nullptr);
    HostWithClipboard host(top);
    auto* edit = new LineEdit(&top, text);
    enableKeyboardFocus(top);
    ASSERT_TRUE(setFocus(*edit));
    ASSERT_EQ(&clipboardFor(*edit), &host.late);

    press(top, KeyCode::End, 0);
    press(top, 'v', ControlModifier);
    EXPECT_EQ(text.get(), "ab"); // nothing yet
    ASSERT_EQ(host.late.waiting.size(), 1u);
    host.late.answerAll("cd");
    EXPECT_EQ(text.get(), "abcd");

    // Copying goes to the platform's clipboard, not the memory one.
    press(top, 'a', ControlModifier);
    press(top, 'c', ControlModifier);
    EXPECT_EQ(host.late.owned, "abcd");
}

TEST(Clipboard, APasteThatArrivesAfterTheLineEditWentIsDropped)
{
    Property<String> text(String("kept"));
    HBox top(nullptr);
    HostWithClipboard host(top);
    auto* edit = new LineEdit(&top, text);
    enableKeyboardFocus(top);
    ASSERT_TRUE(setFocus(*edit));
    press(top, 'v', ControlModifier);
    delete edit;
    host.late.answerAll("late"); // must touch nothing
    EXPECT_EQ(text.get(), "kept");
}
