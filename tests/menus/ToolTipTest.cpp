// Tooltips: shown after the hover delay near the pointer, hidden on leave, click and
// key, never in the way of the widgets below.

#include "support/HeadlessWindows.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

using namespace Tavo;

namespace {

struct TipScene
{
    TipScene() : window(top, 300, 120)
    {
        button = new Button(&top, "Save");
        other = new Button(&top, "Plain");
        top.updateLayout();
        setToolTip(*button, "Save the note");
        button->m_clicked.connect([this] { ++clicks; });
        window.paint();
    }
    // The running timer of the tooltip delay, 0 for none.
    unsigned long tipTimer() const
    {
        for (auto const& t : window.timers()) {
            if (t.running && t.interval == c_toolTipDelay)
                return t.id;
        }
        return 0;
    }
    void hoverButton()
    {
        window.mouseMove(button->worldX() + 10, button->worldY() + 5);
        unsigned long const id = tipTimer();
        ASSERT_NE(id, 0u);
        window.tick(id);
    }
    Widget top{nullptr, "Tips", LayoutVertical, 0, 0, 10, 10};
    HeadlessWindow window;
    Button* button;
    Button* other;
    int clicks = 0;
};

} // namespace

TEST(ToolTip, ShownAfterTheDelayNearThePointer)
{
    TipScene s;
    EXPECT_EQ(shownToolTip(s.top), nullptr);
    s.window.mouseMove(s.button->worldX() + 10, s.button->worldY() + 5);
    EXPECT_EQ(shownToolTip(s.top), nullptr); // not before the delay
    unsigned long const id = s.tipTimer();
    ASSERT_NE(id, 0u);
    s.window.tick(id);
    PopupWindow* tip = shownToolTip(s.top);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(s.tipTimer(), 0u); // one tick only
    EXPECT_NEAR(tip->area().x, s.button->worldX() + 10, 4);
    EXPECT_GT(tip->area().y, s.button->worldY() + 5);
    EXPECT_EQ(tip->area().width, look::captionExtents(s.top, "Save the note").width + 9);
    // Painted over the window: its frame and a dark pixel of its text.
    s.window.paint();
    Rectangle const r = tip->area();
    EXPECT_EQ(s.window.pixel(r.x, r.y) & 0xFFFFFF, 0x767676u);
    bool text = false;
    for (int x = r.x + 3; x < r.x + r.width - 3; ++x)
        text = text || (s.window.pixel(x, r.y + r.height / 2) & 0xFFFFFF) < 0x808080;
    EXPECT_TRUE(text);
}

TEST(ToolTip, HiddenOnLeaveClickAndKey)
{
    {
        TipScene s;
        s.hoverButton();
        s.window.mouseMove(s.other->worldX() + 10, s.other->worldY() + 5);
        EXPECT_EQ(shownToolTip(s.top), nullptr);
        EXPECT_EQ(s.tipTimer(), 0u); // the other button has no tip
    }
    {
        TipScene s;
        s.hoverButton();
        s.window.mousePress(LeftButton);
        EXPECT_EQ(shownToolTip(s.top), nullptr);
        s.window.mouseRelease(LeftButton);
        EXPECT_EQ(s.clicks, 1); // the click was the button's
        // No tip again until the pointer has left and come back.
        s.window.mouseMove(s.button->worldX() + 12, s.button->worldY() + 5);
        EXPECT_EQ(s.tipTimer(), 0u);
    }
    {
        TipScene s;
        s.hoverButton();
        menutest::press(s.window, 'a', 0, "a");
        EXPECT_EQ(shownToolTip(s.top), nullptr);
    }
}

TEST(ToolTip, APressUnderTheTipReachesTheWidgetBelow)
{
    TipScene s;
    s.hoverButton();
    PopupWindow* tip = shownToolTip(s.top);
    ASSERT_NE(tip, nullptr);
    // The second button lies under the tip.
    int const x = tip->area().x + 5;
    int const y = tip->area().y + 3;
    ASSERT_TRUE(s.other->containsPoint(x, y));
    int otherClicks = 0;
    s.other->m_clicked.connect([&] { ++otherClicks; });
    s.window.click(x, y);
    EXPECT_EQ(otherClicks, 1);
}

TEST(ToolTip, AnAncestorsTextServesItsChildren)
{
    Widget top(nullptr, "Tips", LayoutVertical, 0, 0, 10, 10);
    HeadlessWindow window(top, 200, 80);
    auto* row = new HBox(&top);
    auto* button = new Button(row, "Inner");
    top.updateLayout();
    setToolTip(*row, "The row");
    window.mouseMove(button->worldX() + 5, button->worldY() + 5);
    bool started = false;
    for (auto const& t : window.timers())
        started = started || (t.running && t.interval == c_toolTipDelay);
    EXPECT_TRUE(started);
    setToolTip(*row, "");
    EXPECT_EQ(toolTip(*row), "");
}
