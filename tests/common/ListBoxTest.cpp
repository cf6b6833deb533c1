// ListBox: rows from a model of any size, selection, keys, type-ahead, activation,
// copying and scrolling.

#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavo;

namespace {

// "row 0", "row 1", ...; counts the rows it was asked for.
struct NumberedRows : ListModel
{
    // The rows exist only as this number, so a model of ten million rows costs no memory.
    explicit NumberedRows(int n) : count(n) {}
    // Read afresh on each call: a test may change `count`, but must then call modelChanged() on
    // the list to tell it.
    int rowCount() override { return count; }
    String rowText(int row) override
    {
        // Counts calls, not distinct rows, so a row fetched twice in one paint would show up as
        // two.
        ++asked;
        return String("row %d", row);
    }
    int count;
    int asked = 0;
};

// The row background with and without selection, with the top byte set. Pixels are ORed with
// 0xFF000000 before the comparison, so what the buffer holds in that byte does not matter.
constexpr unsigned c_selected = 0xFF3A9BFC;
constexpr unsigned c_plain = 0xFFF7F7F7;

// A 200 x 102 list (five rows of 20 plus the frame) filling a window.
struct ListScene
{
    // A null model is for tests that call setItems() afterwards. With the margin at 0 the list
    // starts at the window's origin, so window coordinates are also the list's own; clickRow() and
    // rowColour() rely on that. The activation handler captures `this`, so a scene must stay where
    // it was built.
    explicit ListScene(ListModel* model, float scale = 1.0f) : window(top, 200, 102, scale)
    {
        top.m_margin.setValue(0);
        list = new ListBox(&top);
        list->setModel(model);
        top.updateLayout();
        enableKeyboardFocus(top);
        list->m_activated.connect([this](int row) { activated.push_back(row); });
        // This first paint already asks the model for rows, so a test that counts requests has to
        // reset the counter.
        window.paint();
    }
    // Sends the press (0) and then the release (1), both with the same modifiers; only the press
    // carries the typed text. Keys reach the list only once it has the focus, by a click or by
    // setFocus().
    void key(int code, int modifiers = 0, char const* text = nullptr)
    {
        Event e = Event::makeKey(code, 0, text, modifiers);
        window.send(e);
        Event up = Event::makeKey(code, 1, nullptr, modifiers);
        window.send(up);
    }
    // A press and release on row `visible` of the view.
    void clickRow(int visible) { window.click(50, 1 + 20 * visible + 10); }
    // Flattens the selection's half-open ranges into single rows: the range (1, 4) gives 1, 2, 3.
    std::vector<int> selected()
    {
        std::vector<int> rows;
        for (auto const& range : list->selection().ranges())
            for (int r = range.first; r < range.second; ++r)
                rows.push_back(r);
        return rows;
    }
    // Samples the second pixel line of the row, above the middle of the caption, at x = 100. Row 2
    // is read at y = 42. Like clickRow(), it counts rows from the top of the view, not of the
    // model, and it shows only what the last paint() drew.
    unsigned rowColour(int visible) { return window.pixel(100, 1 + 20 * visible + 1) | 0xFF000000u; }

    // `top` has to come before `window`, whose constructor takes it; destruction runs the other
    // way, so the window goes first.
    HBox top{nullptr};
    HeadlessWindow window;
    ListBox* list;
    std::vector<int> activated;
};

} // namespace

// The cost of a paint must follow the view and not the model. With five rows in view the last page
// starts at count - 5, which is also the scroll bar's maximum: 995 for 1000 rows.
TEST(ListBox, AFrameAsksForTheRowsInViewWhateverTheRowCount)
{
    for (int count : {1000, 10000000}) {
        NumberedRows rows(count);
        ListScene s(&rows);
        s.list->setTopRow(count - 5);
        // Drops the requests made by the scene's own paint, leaving just those of the paint below.
        rows.asked = 0;
        s.window.paint();
        EXPECT_EQ(rows.asked, 5) << count;
        EXPECT_EQ(s.list->topRow(), count - 5);
        EXPECT_EQ(s.list->verticalBar()->m_maximum.get(), count - 5);
        // The bar's handle sits at its far end.
        ScrollBar* bar = s.list->verticalBar();
        Rectangle const handle = bar->getScrollHandleRectangle();
        EXPECT_EQ(handle.y + handle.height, bar->height() - 17) << count;
    }
}

TEST(ListBox, AClickSelectsOneRowAndShowsIt)
{
    NumberedRows rows(100);
    ListScene s(&rows);
    s.clickRow(2);
    s.window.paint();
    EXPECT_EQ(s.list->currentRow(), 2);
    EXPECT_EQ(s.selected(), std::vector<int>{2});
    EXPECT_EQ(s.rowColour(2), c_selected);
    EXPECT_EQ(s.rowColour(1), c_plain);
    EXPECT_EQ(focusWidget(s.top), s.list) << "the press gave the list the focus";
}

TEST(ListBox, KeysMoveTheCurrentRowAndScrollItIntoView)
{
    struct Case
    {
        std::vector<int> keys;
        int current;
        int top;
    };
    // Each case starts with no current row. From there Down and Up land on row 0 and PageDown on
    // row 4. A page is four rows, one less than the view, so one row stays in sight: Down,
    // PageDown, PageDown goes 0, 4, 8, and row 8 needs the view to start at 4. After End the view
    // starts at 95, and PageUp from 99 to 95 need not scroll it.
    Case const cases[] = {
        {{KeyCode::Down}, 0, 0},
        {{KeyCode::Down, KeyCode::Down, KeyCode::Up}, 0, 0},
        {{KeyCode::End}, 99, 95},
        {{KeyCode::End, KeyCode::Home}, 0, 0},
        {{KeyCode::PageDown}, 4, 0},
        {{KeyCode::Down, KeyCode::PageDown, KeyCode::PageDown}, 8, 4},
        {{KeyCode::End, KeyCode::PageUp}, 95, 95},
        {{KeyCode::Up}, 0, 0},
    };
    for (Case const& c : cases) {
        NumberedRows rows(100);
        ListScene s(&rows);
        // Focus is set directly because a click would already make a row current.
        ASSERT_TRUE(setFocus(*s.list));
        for (int key : c.keys)
            s.key(key);
        EXPECT_EQ(s.list->currentRow(), c.current);
        EXPECT_EQ(s.list->topRow(), c.top);
        EXPECT_EQ(s.selected(), std::vector<int>{c.current});
    }
}

TEST(ListBox, ExtendedSelectionGrowsWithShiftAndTogglesWithControl)
{
    NumberedRows rows(100);
    ListScene s(&rows);
    s.list->setSelectionMode(ListBox::SelectionMode::Extended);
    s.clickRow(1);
    // The clicked row 1 stays the anchor while the current row moves to 3.
    s.key(KeyCode::Down, ShiftModifier);
    s.key(KeyCode::Down, ShiftModifier);
    EXPECT_EQ(s.selected(), (std::vector<int>{1, 2, 3}));
    // Control held (its own key events): a click toggles a row in or out.
    Event hold = Event::makeKey(KeyCode::ControlKey, 0, nullptr, 0);
    // The list has to remember the held key between events, since the clicks that follow set no
    // modifiers. Row 2 is selected and goes out, row 4 is not and comes in: {1, 2, 3} becomes {1,
    // 3, 4}.
    s.window.send(hold);
    s.clickRow(2);
    s.clickRow(4);
    Event release = Event::makeKey(KeyCode::ControlKey, 1, nullptr, ControlModifier);
    // Ends the Control state, so that the next click is made with Shift alone.
    s.window.send(release);
    EXPECT_EQ(s.selected(), (std::vector<int>{1, 3, 4}));
    // Shift with a click: from the anchor (the last row clicked) to the clicked one.
    Event shift = Event::makeKey(KeyCode::ShiftKey, 0, nullptr, 0);
    s.window.send(shift);
    s.clickRow(0);
    // The toggling click on row 4 also moved the anchor there, so the range runs from 4 back to 0
    // and replaces the old selection, filling in row 2.
    EXPECT_EQ(s.selected(), (std::vector<int>{0, 1, 2, 3, 4}));
    s.key('a', ControlModifier);
    // Selecting all is stored as one range, not as a hundred entries.
    EXPECT_EQ(s.list->selection().ranges().size(), 1u);
    EXPECT_TRUE(s.list->isSelected(99));

    // In single mode Shift only moves.
    NumberedRows more(10);
    // The mode is not set here, so this also pins single selection as the default.
    ListScene single(&more);
    single.clickRow(1);
    single.key(KeyCode::Down, ShiftModifier);
    EXPECT_EQ(single.selected(), std::vector<int>{2});
}

TEST(ListBox, ClicksReadShiftAndControlFromTheMouseRecord)
{
    // No key event for a modifier on its own (as on some window systems): the mouse
    // records carry the modifiers held.
    struct Case
    {
        char const* what;
        int modifiers;
        std::vector<int> selected;
    };
    Case const cases[] = {
        {"plain", 0, {4}},
        {"Shift extends from the anchor", ShiftModifier, {1, 2, 3, 4}},
        {"Control toggles", ControlModifier, {1, 4}},
        {"Command toggles as Control does", CommandModifier, {1, 4}},
        {"Alt alone does neither", AltModifier, {4}},
    };
    for (Case const& c : cases) {
        NumberedRows rows(10);
        ListScene s(&rows);
        s.list->setSelectionMode(ListBox::SelectionMode::Extended);
        // A plain click sets both the selection and the anchor that the Shift case extends from.
        s.clickRow(1);
        s.window.setModifiers(c.modifiers);
        s.clickRow(4);
        // The modifiers stay set on the window until they are cleared.
        s.window.setModifiers(0);
        EXPECT_EQ(s.selected(), c.selected) << c.what;
    }
    // Control+click on a selected row takes it out again.
    NumberedRows rows(10);
    ListScene s(&rows);
    s.list->setSelectionMode(ListBox::SelectionMode::Extended);
    s.clickRow(1);
    // Shift extends 1 to {1, 2, 3}; Control then takes the middle row out and splits the range.
    s.window.setModifiers(ShiftModifier);
    s.clickRow(3);
    s.window.setModifiers(ControlModifier);
    s.clickRow(2);
    EXPECT_EQ(s.selected(), (std::vector<int>{1, 3}));
}

TEST(ListBox, ReturnAndADoubleClickActivate)
{
    NumberedRows rows(100);
    ListScene s(&rows);
    s.clickRow(3);
    EXPECT_TRUE(s.activated.empty()) << "one click only selects";
    // A second click on the same row right after the first counts as a double click and activates
    // row 3. Down then moves to row 4 without activating it, and Return does, hence {3, 4}.
    s.clickRow(3);
    s.key(KeyCode::Down);
    s.key(KeyCode::Return);
    EXPECT_EQ(s.activated, (std::vector<int>{3, 4}));
}

TEST(ListBox, TypingJumpsToTheNextRowThatStartsWithTheText)
{
    ListScene s(nullptr);
    s.list->setItems({"apple", "Banana", "blueberry", "cherry", "bilberry", "date", "fig"});
    ASSERT_TRUE(setFocus(*s.list));
    // Matching ignores case: "b" finds "Banana".
    s.key('b', 0, "b");
    EXPECT_EQ(s.list->currentRow(), 1);
    s.key('l', 0, "l");
    EXPECT_EQ(s.list->currentRow(), 2) << "\"bl\" goes on to blueberry";
    // Had the "f" begun a new search, it would have gone to "fig" in row 6.
    s.key('f', 0, "f"); // "blf" matches nothing: the row stays
    EXPECT_EQ(s.list->currentRow(), 2);
}

TEST(ListBox, ControlCCopiesTheSelectedRows)
{
    ListScene s(nullptr);
    s.list->setItems({"first line", "second line", "third line"});
    s.list->setSelectionMode(ListBox::SelectionMode::Extended);
    s.clickRow(0);
    s.key(KeyCode::Down, ShiftModifier);
    // A known value goes in first, so that text left in the clipboard from earlier cannot pass for
    // the copy.
    memoryClipboard().setText(ClipboardKind::Clipboard, "before");
    s.key('c', ControlModifier);
    // The rows are joined by line breaks, with none after the last.
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Clipboard), "first line\nsecond line");
}

TEST(ListBox, AShorterModelKeepsWhatStillExists)
{
    NumberedRows rows(100);
    ListScene s(&rows);
    s.list->setSelectionMode(ListBox::SelectionMode::Extended);
    s.list->setCurrentRow(50);
    s.key(KeyCode::Down, ShiftModifier);
    s.key(KeyCode::Down, ShiftModifier); // 50 ... 52
    // Rows 0 ... 51 remain. Row 52, the current one, is gone, so the current row falls back to 51,
    // the selection loses its end, and the last page starts at 52 - 5 = 47.
    rows.count = 52;
    s.list->modelChanged();
    EXPECT_EQ(s.list->currentRow(), 51);
    EXPECT_EQ(s.selected(), (std::vector<int>{50, 51}));
    EXPECT_EQ(s.list->topRow(), 47) << "the last page";
    // An empty model leaves no valid row: the current row becomes -1, and painting and keys must
    // cope with that.
    rows.count = 0;
    s.list->modelChanged();
    EXPECT_EQ(s.list->currentRow(), -1);
    EXPECT_TRUE(s.selected().empty());
    s.window.paint(); // nothing to ask for
    s.key(KeyCode::Down);
    EXPECT_EQ(s.list->currentRow(), -1);
}

TEST(ListBox, TheWheelAndTheHandleScroll)
{
    NumberedRows rows(1000);
    ListScene s(&rows);
    // The pointer is put over the list before the wheel turns.
    s.window.mouseMove(50, 50);
    s.window.wheel(-120);
    // A turn of 120 scrolls three rows. The 240 back would be six, but the top row stops at 0.
    EXPECT_EQ(s.list->topRow(), 3);
    s.window.wheel(240);
    EXPECT_EQ(s.list->topRow(), 0);
    // Drag the handle to the bottom of its track.
    ScrollBar* bar = s.list->verticalBar();
    Rectangle const handle = bar->getScrollHandleRectangle();
    s.window.mouseMove(bar->worldX() + 8, bar->worldY() + handle.y + 8);
    s.window.mousePress(LeftButton);
    // Dragging to the bar's very end goes past the handle's travel, so the top row is held at the
    // last page, 1000 - 5.
    s.window.mouseMove(bar->worldX() + 8, bar->worldY() + bar->height());
    s.window.mouseRelease(LeftButton);
    EXPECT_EQ(s.list->topRow(), 995);
    EXPECT_EQ(s.list->currentRow(), -1) << "scrolling selects nothing";
}

TEST(ListBox, AtScaleTwoRowsAreTwiceTheirPixels)
{
    NumberedRows rows(100);
    ListScene s(&rows, 2.0f);
    // Clicks take logical coordinates and pixel() takes device ones, so only the pixel positions
    // are doubled.
    s.clickRow(1);
    s.window.paint();
    // Row 1 covers logical y 21 ... 40: device 42 ... 81.
    EXPECT_EQ(s.window.pixel(100, 44) | 0xFF000000u, c_selected);
    EXPECT_EQ(s.window.pixel(100, 79) | 0xFF000000u, c_selected);
    EXPECT_EQ(s.window.pixel(100, 85) | 0xFF000000u, c_plain);
}

TEST(ListBox, TabReachesTheListAndItShowsTheFocus)
{
    Property<String> text;
    VBox top{nullptr};
    HeadlessWindow window(top, 200, 150);
    new LineEdit(&top, text);
    auto* list = new ListBox(&top);
    list->setItems({"one", "two"});
    top.updateLayout();
    enableKeyboardFocus(top);
    window.key(KeyCode::Tab);
    // The first Tab goes to the line edit, the second to the list.
    window.key(KeyCode::Tab);
    EXPECT_EQ(focusWidget(top), list);
    window.paint();
    // With no current row the dotted outline runs inside the frame.
    int const x = list->worldX() + 1;
    int const y = list->worldY() + 1;
    EXPECT_EQ(window.pixel(x, y) | 0xFF000000u, 0xFF000000u);
}

// Ranges are half-open and kept merged: (10, 40) holds rows 10 to 39. Toggling 25 splits it into
// (10, 25) and (26, 40), and toggling it again joins them. truncate(n) drops the rows from n on,
// so 15 leaves (10, 15) and 5 leaves nothing.
TEST(RowSelection, RangesMergeSplitAndShrink)
{
    RowSelection s;
    s.add(10, 20);
    s.add(30, 40);
    s.add(20, 30); // touches both: one range
    ASSERT_EQ(s.ranges().size(), 1u);
    EXPECT_EQ(s.ranges()[0], std::make_pair(10, 40));
    s.toggle(25);
    EXPECT_FALSE(s.contains(25));
    EXPECT_TRUE(s.contains(24));
    EXPECT_TRUE(s.contains(26));
    EXPECT_EQ(s.ranges().size(), 2u);
    s.toggle(25);
    EXPECT_EQ(s.ranges().size(), 1u);
    s.truncate(15);
    EXPECT_EQ(s.ranges()[0], std::make_pair(10, 15));
    EXPECT_FALSE(s.contains(9));
    EXPECT_FALSE(s.contains(15));
    s.truncate(5);
    EXPECT_TRUE(s.empty());
}

TEST(ListBox, RowsWiderThanTheListScrollSideways)
{
    ListScene s(nullptr);
    // The items arrive after the scene's first paint, so the wide row has not been measured yet
    // and the bar still has no height.
    s.list->setItems({"short", String(std::string(200, 'W')), "short again"});
    EXPECT_EQ(s.list->horizontalBar()->height(), 0) << "nothing painted yet was wide";
    s.window.paint(); // the wide row is measured as it is painted
    ASSERT_EQ(s.list->horizontalBar()->height(), 17);
    int const maximum = s.list->horizontalBar()->m_maximum.get();
    EXPECT_GT(maximum, 1000);
    ASSERT_TRUE(setFocus(*s.list));
    s.key(KeyCode::Right);
    s.key(KeyCode::Right);
    // Each arrow press scrolls by 20 pixels.
    EXPECT_EQ(s.list->leftOffset(), 40);
    // Far beyond the range on purpose: the offset must be held at the bar's maximum.
    s.list->setLeftOffset(1 << 20);
    EXPECT_EQ(s.list->leftOffset(), maximum);
    // Scrolled to the end, the short rows' text is out of sight: row 0 is plain.
    s.window.paint();
    for (int x = 2; x < 100; ++x)
        EXPECT_EQ(s.window.pixel(x, 10) | 0xFF000000u, c_plain) << x;
    // The bar took a row's room from the view: three rows need no vertical bar.
    EXPECT_EQ(s.list->verticalBar()->width(), 0);
    s.key(KeyCode::Left);
    EXPECT_EQ(s.list->leftOffset(), maximum - 20);
}
