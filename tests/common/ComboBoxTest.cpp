/*
 * Exercises a combo box bound to an int property: item selection, arrow keys, size options,
 * repaint requests, and the popup that clicks open and close. ComboScene lays the box out in a
 * headless window and counts index notifications and the popup's opened and closed signals. Tests
 * send input through the window, then compare the index, the selected text and the popup pointer.
 * Index changes made with set are quiet, while setValue notifies, and several tests rely on that
 * difference to arrange a state without side effects. The golden tests paint the window and
 * compare a region with stored pictures.
 */
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include "widgets/WidgetTestSupport.h"

#include "support/Golden.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>

using namespace Tavo;

namespace {

// A combo box 24 pixels high at the top left of a 300 x 200 window, with room below
// and to the right of it for its popup:
//   VBox (margin 5) [ HBox row (margin 1) [ combo, 100-pixel filler ], filler ].
struct ComboScene
{
    // The member initialisers have run before this body starts, so the counters are already zero
    // when the signals are connected.
    explicit ComboScene(int initial = 2) : index(initial), window(top, 300, 200)
    {
        // Connected before the combo box exists, so that the notification sent during its
        // construction is counted too.
        index.connect(this, &ComboScene::indexSet);
        row = new HBox(&top);
        row->m_margin.setValue(1);
        combo = new ComboBox(row, index);
        // Fixed at 100 pixels wide, which keeps the combo box from filling the row and leaves room
        // for a popup 40 pixels wider than it.
        new test::FixedWidget(row, {100, 0, 100, 0, 100, c_noSizeLimit});
        new test::FixedWidget(&top, {0, 0, 0, 0, c_noSizeLimit, c_noSizeLimit});
        combo->m_popupOpened.connect(this, &ComboScene::opened);
        combo->m_popupClosed.connect(this, &ComboScene::closed);
        top.updateLayout();
    }

    void addThree()
    {
        combo->addItem("Small");
        combo->addItem("Medium");
        combo->addItem("Large");
    }
    // Starts at 1 after the constructor, not 0, so tests that measure one action reset the counter
    // first.
    void indexSet() { ++indexNotifications; }
    void opened() { ++openedCount; }
    void closed() { ++closedCount; }

    void clickCombo() { window.click(combo->worldX() + 20, combo->worldY() + 10); }
    // Gives null while no popup is open. An open popup must have a child, because front() on an
    // empty list is undefined; the tests assert the number of children first.
    ListView* popupList() const
    {
        return combo->m_popup ? ObjectPtrCast<ListView>(combo->m_popup->children().front()) : nullptr;
    }

    // Declared before window, whose constructor takes it; members are initialised in order of
    // declaration.
    VBox top{nullptr};
    Property<int> index;
    HeadlessWindow window;
    HBox* row = nullptr;
    ComboBox* combo = nullptr;
    int indexNotifications = 0;
    int openedCount = 0;
    int closedCount = 0;
};

} // namespace

TEST(ComboBox, ConstructionSelectsTheFirstItemWhichAddItemShows)
{
    // Starts at 2 so that the reset to 0 shows up as a change.
    ComboScene s(2);
    EXPECT_EQ(s.index.get(), 0);
    EXPECT_EQ(s.indexNotifications, 1);
    EXPECT_EQ(s.combo->m_itemList.m_index, &s.index);
    EXPECT_EQ(s.combo->m_itemList.m_selectedText.get(), "");
    EXPECT_FALSE(s.combo->m_disabled.get() || s.combo->m_focus.get() || s.combo->m_default.get());
    EXPECT_EQ(s.combo->m_popup, nullptr);

    s.addThree();
    EXPECT_EQ(s.combo->m_itemList.m_selectedText.get(), "Small");
    EXPECT_EQ(s.combo->m_itemList.m_items.size(), 3u);
    ASSERT_EQ(s.combo->height(), 24);
}

TEST(ComboBox, AddItemShowsTheItemAtTheIndexOnceItExists)
{
    ComboScene s;
    // Set quietly, so the text that appears below comes from addItem and not from an index
    // notification. "Small" is item 0 and leaves the text empty, "Medium" is item 1 and fills it,
    // and "Large" must not replace it.
    s.index.set(1);
    s.combo->addItem("Small");
    EXPECT_EQ(s.combo->m_itemList.m_selectedText.get(), "");
    s.combo->addItem("Medium");
    EXPECT_EQ(s.combo->m_itemList.m_selectedText.get(), "Medium");
    s.combo->addItem("Large");
    EXPECT_EQ(s.combo->m_itemList.m_selectedText.get(), "Medium");
}

TEST(ComboBox, SizeOptionsFollowTheSelectedText)
{
    ComboScene s;
    s.combo->addItem("Medium");
    SizeOptions options;
    s.combo->sizeOptions(options);
    // Minimum, preferred and maximum height are the same 24, so a layout cannot stretch the box
    // vertically; its width may grow.
    EXPECT_EQ(options, (SizeOptions{48, 24, 88, 24, 65536, 24}));
}

TEST(ComboBox, TextAndFlagsRepaint)
{
    ComboScene s;
    Rectangle const own{s.combo->worldX(), s.combo->worldY(), s.combo->width(), s.combo->height()};
    // Clears the record, makes the change and looks for an invalidation equal to the box's own
    // rectangle, so a repaint of some other area does not count.
    auto repaintedBy = [&](auto&& change) {
        s.window.clearInvalidated();
        change();
        for (Rectangle const& r : s.window.invalidated()) {
            if (r == own)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(repaintedBy([&] { s.combo->m_itemList.m_selectedText.setValue("x"); }));
    // The flags are already false, so these calls show that a notification alone brings a repaint,
    // even without a change of value.
    EXPECT_TRUE(repaintedBy([&] { s.combo->m_disabled.setValue(false); }));
    EXPECT_TRUE(repaintedBy([&] { s.combo->m_default.setValue(false); }));
    EXPECT_TRUE(repaintedBy([&] { s.combo->m_focus.setValue(false); }));
    EXPECT_TRUE(repaintedBy([&] { s.index.setValue(1); }));
}

TEST(ComboBox, ArrowKeysStepThroughTheItems)
{
    struct Case
    {
        char const* what;
        int start;
        int key;
        bool released;
        int expected;
        int notifications;
    };
    // A key press moves the index by at most one, then clamps it to 0 to 2 and notifies, even if
    // the value stays the same. Starting at 7, the key 'a' makes no step and the clamp gives 2.
    Case const cases[] = {
        {"next", 0, KeyCode::Down, false, 1, 1},
        {"previous", 1, KeyCode::Up, false, 0, 1},
        {"next at the last item", 2, KeyCode::Down, false, 2, 1},
        {"previous at the first item", 0, KeyCode::Up, false, 0, 1},
        {"another key re-sets the index", 1, 'a', false, 1, 1},
        {"a release is ignored", 1, KeyCode::Down, true, 1, 0},
        {"an index past the end is clamped", 7, 'a', false, 2, 1},
        // A step from the ends of the int range does not wrap before the clamp.
        {"next from INT_MAX", INT_MAX, KeyCode::Down, false, 2, 1},
        {"previous from INT_MIN", INT_MIN, KeyCode::Up, false, 0, 1},
    };
    char const* const texts[] = {"Small", "Medium", "Large"};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ComboScene s;
        s.addThree();
        // A quiet set lets the index start out of range, with nothing notified before the key
        // arrives.
        s.index.set(c.start);
        s.indexNotifications = 0;
        s.window.key(c.key, c.released);
        EXPECT_EQ(s.index.get(), c.expected);
        EXPECT_EQ(s.indexNotifications, c.notifications);
        // In the release case the index was set quietly and no key acted on it, so the text need
        // not match the index.
        if (c.notifications) {
            EXPECT_EQ(s.combo->m_itemList.m_selectedText.get(), texts[c.expected]);
        }
    }
}

TEST(ComboBox, WithoutItemsKeysOnlyResetTheIndex)
{
    ComboScene s;
    // With no items the last index would be -1; the result has to be 0 all the same.
    s.index.set(3);
    s.window.key(KeyCode::Down);
    EXPECT_EQ(s.index.get(), 0);
    EXPECT_EQ(s.combo->m_itemList.m_selectedText.get(), "");
}

TEST(ComboBox, ClickOpensAPopupBelowAndASecondClickDeletesIt)
{
    ComboScene s;
    s.addThree();
    s.clickCombo();
    ASSERT_NE(s.combo->m_popup, nullptr);
    Widget* const popup = s.combo->m_popup;
    EXPECT_TRUE(s.combo->m_popupOpen);
    EXPECT_EQ(s.openedCount, 1);
    EXPECT_EQ(popup->parent(), s.combo);
    EXPECT_EQ(popup->name(), "Combo");
    EXPECT_EQ(popup->layoutPolicy(), LayoutPopup);
    EXPECT_EQ(popup->m_margin.get(), 0);
    EXPECT_TRUE(popup->isOverlay());
    // The position is relative to the combo box, the popup's parent, so y equal to the box's
    // height puts it directly below.
    EXPECT_EQ(popup->x(), 0);
    EXPECT_EQ(popup->y(), s.combo->height());
    EXPECT_EQ(popup->width(), s.combo->width() + 40);
    // Three pixels plus 20 for each item: 3 + 3 * 20 = 63. An empty list leaves the 3, as a later
    // test checks.
    EXPECT_EQ(popup->height(), 63);

    // One list view on the combo box's own list fills it (one short of its far edges).
    ASSERT_EQ(popup->children().size(), 1u);
    ListView* const list = s.popupList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_itemList, &s.combo->m_itemList);
    EXPECT_EQ(list->width(), popup->width() - 1);
    EXPECT_EQ(list->height(), 62);

    // This click removes the popup, so the local pointers popup and list must not be used from
    // here on.
    s.clickCombo();
    EXPECT_EQ(s.combo->m_popup, nullptr);
    EXPECT_FALSE(s.combo->m_popupOpen);
    EXPECT_TRUE(s.combo->children().empty());
    EXPECT_EQ(s.closedCount, 1);
    EXPECT_EQ(s.openedCount, 1);

    // And a third opens a new one.
    s.clickCombo();
    EXPECT_NE(s.combo->m_popup, nullptr);
    EXPECT_EQ(s.openedCount, 2);
}

TEST(ComboBox, APopupStaysBelowThroughLaterLayoutPasses)
{
    ComboScene s;
    s.addThree();
    s.clickCombo();
    ASSERT_NE(s.combo->m_popup, nullptr);
    Widget* const popup = s.combo->m_popup;
    s.window.resize(320, 220);
    s.combo->addItem("Huge");
    s.top.updateLayout();
    EXPECT_EQ(popup->x(), 0);
    EXPECT_EQ(popup->y(), s.combo->height());
    EXPECT_EQ(popup->worldY(), s.combo->worldY() + s.combo->height());
    // Four items would need 3 + 4 * 20 = 83 pixels, but an open popup keeps the height it was
    // given when it opened.
    EXPECT_EQ(popup->height(), 63);
    ASSERT_EQ(popup->children().size(), 1u);
    EXPECT_EQ(s.popupList()->height(), 62);
}

TEST(ComboBox, ChoosingTheSecondItemSetsTheIndexAndTextAndClosesThePopup)
{
    ComboScene s;
    s.addThree();
    s.clickCombo();
    ASSERT_NE(s.combo->m_popup, nullptr);
    // Read before the click, because the popup is gone afterwards.
    int const popupX = s.combo->m_popup->worldX();
    int const popupY = s.combo->m_popup->worldY();
    s.indexNotifications = 0;

    // The exact comparison requires one pair of lines for the whole click, so a choice handled
    // twice would fail.
    testing::internal::CaptureStdout();
    s.window.click(popupX + 10, popupY + 30); // row 1: y 21-40
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "list view mouse event\nend list view mouse event\n");
    EXPECT_EQ(s.index.get(), 1);
    EXPECT_EQ(s.indexNotifications, 1);
    EXPECT_EQ(s.combo->m_itemList.m_selectedText.get(), "Medium");
    // Deleted after the event, by the window.
    EXPECT_EQ(s.combo->m_popup, nullptr);
    EXPECT_FALSE(s.combo->m_popupOpen);
    EXPECT_TRUE(s.combo->children().empty());
    EXPECT_EQ(s.closedCount, 0); // only a click on the combo box reports a close

    // The next click opens again.
    s.clickCombo();
    EXPECT_NE(s.combo->m_popup, nullptr);
    EXPECT_EQ(s.openedCount, 2);
}

TEST(ComboBox, AnEmptyComboBoxOpensAPopupThreePixelsHigh)
{
    ComboScene s;
    s.clickCombo();
    ASSERT_NE(s.combo->m_popup, nullptr);
    EXPECT_EQ(s.combo->m_popup->height(), 3);
}

TEST(ComboBox, ClickOnADisabledComboBoxOpensNothing)
{
    ComboScene s;
    s.addThree();
    s.combo->m_disabled.setValue(true);
    s.clickCombo();
    EXPECT_EQ(s.combo->m_popup, nullptr);
    EXPECT_FALSE(s.combo->m_popupOpen);
    EXPECT_EQ(s.openedCount, 0);
}

TEST(ComboBox, ReleaseOutsideOpensNothing)
{
    ComboScene s;
    s.addThree();
    // Press and release are sent separately so that the pointer can leave in between. The point
    // (250, 150) is inside the window but well below the 24-pixel box.
    s.window.mouseMove(s.combo->worldX() + 20, s.combo->worldY() + 10);
    s.window.mousePress(LeftButton);
    s.window.mouseMove(250, 150);
    s.window.mouseRelease(LeftButton);
    EXPECT_EQ(s.combo->m_popup, nullptr);
    EXPECT_EQ(s.openedCount, 0);
}

// --- golden images ---------------------------------------------------------------------

TEST(ComboBoxGolden, States)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "captions do not resolve to the face the golden images were made with";
    // Pressed includes being over the box: the code below moves the pointer for both and then adds
    // the button.
    enum class Pointer { Away, Over, Pressed };
    struct Case
    {
        char const* name;
        Pointer pointer;
        bool focus;
        bool isDefault;
        bool disabled;
        bool retina;
    };
    Case const cases[] = {
        {"combobox-normal", Pointer::Away, false, false, false, false},
        {"combobox-hovered", Pointer::Over, false, false, false, false},
        {"combobox-pressed", Pointer::Pressed, false, false, false, false},
        {"combobox-focused", Pointer::Away, true, false, false, false},
        {"combobox-default", Pointer::Away, false, true, false, false},
        {"combobox-disabled", Pointer::Away, false, false, true, false},
        {"combobox-disabled-focused", Pointer::Away, true, false, true, false},
        {"combobox-retina", Pointer::Away, false, false, false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ComboScene s;
        s.addThree();
        s.combo->m_focus.setValue(c.focus);
        s.combo->m_default.setValue(c.isDefault);
        s.combo->m_disabled.setValue(c.disabled);
        if (c.pointer != Pointer::Away)
            s.window.mouseMove(s.combo->worldX() + 20, s.combo->worldY() + 10);
        if (c.pointer == Pointer::Pressed)
            s.window.mousePress(LeftButton);
        // A global switch, set just for this paint and put back at once, so that the next case and
        // later tests draw at normal resolution.
        c_useRetina = c.retina;
        s.window.paint();
        c_useRetina = false;
        Rectangle const region{s.combo->worldX(), s.combo->worldY(), s.combo->width(), s.combo->height()};
        EXPECT_TRUE(golden::matches(s.window.buffer(), region, c.name));
    }
}

TEST(ComboBoxGolden, OpenWithItsPopup)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "captions do not resolve to the face the golden images were made with";
    ComboScene s;
    s.addThree();
    s.clickCombo();
    ASSERT_NE(s.combo->m_popup, nullptr);
    Widget* const popup = s.combo->m_popup;
    // The pointer over the second row highlights it.
    s.window.mouseMove(popup->worldX() + 10, popup->worldY() + 30);
    s.window.paint();
    // Covers the box and its popup together: the popup's width, being the larger by 40, and a
    // height of 24 + 63 = 87.
    Rectangle const region{s.combo->worldX(), s.combo->worldY(), popup->width(),
        s.combo->height() + popup->height()};
    EXPECT_TRUE(golden::matches(s.window.buffer(), region, "combobox-open"));
}
