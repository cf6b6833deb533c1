/*
 * Drives a three-row list view through a headless window and checks what the mouse, the keys and
 * painting do to it. A release over a row sets the index and the selected text, then the chosen
 * signal carries the index; a release in the list that hits no row still emits the signal, with
 * the old index. The scene counts index notifications and records the chosen values, so a test can
 * tell a repeated choice from none. Moving the pointer changes only the highlight, which is
 * checked by pixels and by golden images.
 */
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include "support/Golden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavo;

namespace {

// A list view of three items filling a box without margin: 100 x 80, rows at
// y 1-20, 21-40 and 41-60.
struct ListScene
{
    // The index starts at 2 by default, so choosing row 0 or 1 is visible as a change. Members are
    // built in the order declared below: `items` needs `index`, and `window` needs `top`.
    explicit ListScene(int initialIndex = 2) : index(initialIndex), items(index), window(top, 100, 80)
    {
        top.m_margin.setValue(0);
        items.m_items = {"Alpha", "Beta", "Gamma"};
        index.connect(this, &ListScene::indexSet);
        items.m_chosen.connect(this, &ListScene::chosen);
        list = new ListView(&top, items);
        top.updateLayout();
    }

    void indexSet() { ++indexNotifications; }
    void chosen(int const& value) { chosenValues.push_back(value); }

    // The move comes first because a press and release act where the pointer is. Capturing starts
    // after the press, so the returned text is what the release alone printed.
    std::string releaseAt(int x, int y)
    {
        window.mouseMove(x, y);
        window.mousePress(LeftButton);
        testing::internal::CaptureStdout();
        window.mouseRelease(LeftButton);
        return testing::internal::GetCapturedStdout();
    }

    HBox top{nullptr};
    Property<int> index;
    ItemList items;
    HeadlessWindow window;
    ListView* list = nullptr;
    int indexNotifications = 0;
    std::vector<int> chosenValues;
};

// The view writes these two lines to standard output for a release inside it, whether or not a row
// is hit.
constexpr char c_bothLines[] = "list view mouse event\nend list view mouse event\n";

} // namespace

TEST(ListView, ReleaseChoosesTheRowUnderThePointer)
{
    struct Case
    {
        int x;
        int y;
        int row; // -1: none, the index stays 2
    };
    // Row r is hit for y from 2 + 20r to 20 + 20r: 2 to 20 for row 0, 22 to 40 for row 1. The
    // lines between, such as 21, hit nothing.
    Case const cases[] = {
        {10, 30, 1},
        {10, 2, 0},
        {10, 20, 0},
        {10, 1, -1},  // the first row begins below y = 1
        {10, 21, -1}, // and y = 21 belongs to neither row 0 nor row 1
        {10, 22, 1},
        {1, 10, -1},  // column 1 is the frame's edge
        {2, 10, 0},
        {98, 10, 0},
        {10, 60, 2},
        {10, 70, -1}, // below the last row
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "release at " << c.x << "," << c.y);
        ListScene s;
        ASSERT_EQ(s.list->width(), 100);
        EXPECT_EQ(s.releaseAt(c.x, c.y), c_bothLines);
        int const expected = c.row >= 0 ? c.row : 2;
        EXPECT_EQ(s.index.get(), expected);
        // The count separates a hit on row 2 from a miss, since the index reads 2 after both.
        EXPECT_EQ(s.indexNotifications, c.row >= 0 ? 1 : 0);
        EXPECT_EQ(s.items.m_selectedText.get(), c.row >= 0 ? s.items.m_items[std::size_t(c.row)] : String());
        // Chosen is emitted with the index every time, a row hit or not.
        EXPECT_EQ(s.chosenValues, std::vector<int>{expected});
    }
}

TEST(ListView, ChoosingTheSameRowAgainNotifiesAgain)
{
    ListScene s(1);
    s.releaseAt(10, 30);
    s.releaseAt(10, 30);
    // Index 1 is set to 1 twice, and each time counts as a notification although the value stays
    // the same.
    EXPECT_EQ(s.indexNotifications, 2);
    EXPECT_EQ(s.chosenValues, (std::vector<int>{1, 1}));
}

TEST(ListView, OnlyAReleaseChooses)
{
    ListScene s;
    testing::internal::CaptureStdout();
    s.window.mouseMove(10, 30);
    s.window.mousePress(LeftButton);
    s.window.mouseMove(10, 50);
    // Capturing has to end here in any case; the empty text shows that moves and a press print
    // nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(s.chosenValues.empty());
}

TEST(ListView, KeysAreAcceptedAndChangeNothing)
{
    ListScene s;
    Event e = Event::makeKey(KeyCode::Down, 0);
    s.window.send(e);
    EXPECT_TRUE(e.accepted());
    EXPECT_EQ(s.index.get(), 2);
    EXPECT_EQ(s.indexNotifications, 0);
    EXPECT_TRUE(s.chosenValues.empty());
}

TEST(ListView, MouseInputIsAccepted)
{
    ListScene s;
    Event e = Event::makeMouse({false, 0, 0, 0, 10, 30, 0});
    s.window.send(e);
    EXPECT_TRUE(e.accepted());
    EXPECT_TRUE(s.list->m_inside);
}

TEST(ListView, HighlightFollowsThePointerAndStaysAfterItLeaves)
{
    // A margin around the list, so that the pointer can leave it.
    ListScene s;
    // The scene was laid out without a margin, so the layout must run again before the list's
    // position is read.
    s.top.m_margin.setValue(10);
    s.top.updateLayout();
    int const x = s.list->worldX();
    int const y = s.list->worldY();

    s.window.mouseMove(x + 10, y + 30);
    s.window.paint();
    EXPECT_EQ(s.window.pixel(x, y), 0x222222u);
    EXPECT_EQ(s.window.pixel(x + 1, y + 10), 0xF7F7F7u);
    EXPECT_EQ(s.window.pixel(x + 1, y + 21), 0x3A9BFCu);
    EXPECT_EQ(s.window.pixel(x + 1, y + 40), 0x3A9BFCu);
    EXPECT_EQ(s.window.pixel(x + 1, y + 41), 0xF7F7F7u);

    // (2, 2) lies in the 10 pixel margin, outside the list but still in the window.
    s.window.mouseMove(2, 2);
    EXPECT_FALSE(s.list->m_inside);
    s.window.paint();
    EXPECT_EQ(s.window.pixel(x + 1, y + 30), 0x3A9BFCu);

    // A release outside chooses nothing.
    s.window.mousePress(LeftButton);
    s.window.mouseRelease(LeftButton);
    EXPECT_TRUE(s.chosenValues.empty());
}

// --- golden images ---------------------------------------------------------------------

TEST(ListViewGolden, States)
{
    // With another font the captions would differ from the stored images, so the test is skipped
    // rather than failed.
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "captions do not resolve to the face the golden images were made with";
    struct Case
    {
        char const* name;
        int pointerY; // 0: the pointer never came in
    };
    // Pointer y 10 falls in row 0 and y 50 in row 2.
    Case const cases[] = {
        {"listview-normal", 0},
        {"listview-first-row-highlighted", 10},
        {"listview-last-row-highlighted", 50},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ListScene s;
        if (c.pointerY)
            s.window.mouseMove(10, c.pointerY);
        s.window.paint();
        EXPECT_TRUE(golden::matches(s.window.buffer(), {0, 0, s.list->width(), s.list->height()}, c.name));
    }
}
