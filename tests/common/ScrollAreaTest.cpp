// ScrollArea: a tree taller and wider than its view, scrolled by the wheel, the keys
// and the bars; what lies outside the view is not painted and takes no mouse. Also the
// wheel's delivery to the widget under the pointer, which the focus layer turns on.

#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tavo;

namespace {

// A block of one colour whose upper half is `upper` and lower half `lower`, and that
// counts the presses it gets.
class Block : public Widget
{
public:
    Block(Widget* parent, unsigned upper, unsigned lower, int w, int h)
        : Widget(parent, nullptr, LayoutVertical, 0, 0, w, h), m_upper(upper), m_lower(lower), m_w(w), m_h(h)
    {
    }
    void sizeOptions(SizeOptions& o) override { o = {m_w, m_h, m_w, m_h, m_w, m_h}; }
    void paintEvent(PaintEvent&) override
    {
        Painter p(this);
        p.setBrush(m_upper);
        p.drawRectangle(0, 0, width(), height() / 2, false);
        p.setBrush(m_lower);
        p.drawRectangle(0, height() / 2, width(), height() - height() / 2, false);
    }
    void mouseEvent(MouseEvent& e) override
    {
        if (e.oldButtons == 0 && e.buttons != 0) {
            presses.push_back({e.x, e.y});
            e.accepted = true;
        }
    }
    std::vector<std::pair<int, int>> presses;

private:
    unsigned m_upper, m_lower;
    int m_w, m_h;
};

constexpr unsigned c_red = 0xFFFF0000;
constexpr unsigned c_blue = 0xFF0000FF;
constexpr unsigned c_green = 0xFF00FF00;
constexpr unsigned c_yellow = 0xFFFFFF00;

// A 200 x 150 area at the window's corner holding a column of two 300 x 200 blocks
// (red over blue, then green over yellow): 300 x 400 of content, no margins.
struct AreaScene
{
    explicit AreaScene(float scale = 1.0f) : window(top, 200, 150, scale)
    {
        top.m_margin.setValue(0);
        area = new ScrollArea(&top);
        column = new VBox(area->viewport());
        column->m_margin.setValue(0);
        column->m_spacing.setValue(0);
        first = new Block(column, c_red, c_blue, 300, 200);
        second = new Block(column, c_green, c_yellow, 300, 200);
        top.updateLayout();
        window.paint();
    }
    unsigned at(int x, int y) { return window.pixel(x, y) | 0xFF000000u; }
    void key(int code, int modifiers = 0)
    {
        Event e = Event::makeKey(code, 0, nullptr, modifiers);
        window.send(e);
        window.paint();
    }

    HBox top{nullptr};
    HeadlessWindow window;
    ScrollArea* area;
    VBox* column;
    Block* first;
    Block* second;
};

} // namespace

TEST(ScrollArea, ShowsBothBarsAndTheTopLeftOfALargerTree)
{
    AreaScene s;
    // The view is the area less the bars: 183 x 133.
    EXPECT_EQ(s.area->viewport()->width(), 183);
    EXPECT_EQ(s.area->viewport()->height(), 133);
    EXPECT_EQ(s.area->maximumScrollY(), 400 - 133);
    EXPECT_EQ(s.area->maximumScrollX(), 300 - 183);
    EXPECT_EQ(s.at(10, 10), c_red);
    EXPECT_EQ(s.at(185, 3), 0xFFE8E8E8u) << "the vertical bar's up button lies over the content";
    EXPECT_EQ(s.at(2, 135), 0xFFE8E8E8u) << "the horizontal bar's left button";
}

TEST(ScrollArea, TheWheelScrollsAndACutWidgetShowsItsLowerPart)
{
    AreaScene s;
    enableKeyboardFocus(s.top);
    s.window.mouseMove(50, 50);
    // Two notches towards the user: 2 x 3 lines of 20 pixels.
    s.window.wheel(-120);
    s.window.wheel(-120);
    s.window.paint();
    EXPECT_EQ(s.area->scrollY(), 120);
    // The first block is cut at its top: row 0 of the view is its row 120, blue.
    EXPECT_EQ(s.at(10, 1), c_blue);
    EXPECT_EQ(s.at(10, 79), c_blue);
    EXPECT_EQ(s.at(10, 81), c_green) << "the second block starts at content row 200";
    // A press lands at the block's own coordinates.
    s.window.click(10, 10);
    ASSERT_EQ(s.first->presses.size(), 1u);
    EXPECT_EQ(s.first->presses[0], std::make_pair(10, 130));
}

TEST(ScrollArea, KeysScrollALineAPageOrToAnEnd)
{
    struct Case
    {
        int key;
        int expectedY;
    };
    Case const cases[] = {
        {KeyCode::Down, 20},
        {KeyCode::PageDown, 133 - 20},
        {KeyCode::End, 400 - 133},
        {KeyCode::Home, 0},
        {KeyCode::Up, 0},
    };
    for (Case const& c : cases) {
        AreaScene s;
        s.key(c.key); // no focus layer: offered to the tree, and the area takes it
        enableKeyboardFocus(s.top);
        ASSERT_TRUE(setFocus(*s.area));
        s.area->scrollTo(0, 0);
        s.key(c.key);
        EXPECT_EQ(s.area->scrollY(), c.expectedY) << c.key;
    }
    AreaScene s;
    enableKeyboardFocus(s.top);
    ASSERT_TRUE(setFocus(*s.area));
    s.key(KeyCode::End);
    s.key(KeyCode::Right);
    EXPECT_EQ(s.area->scrollX(), 20);
    EXPECT_EQ(s.at(10, 132), c_yellow) << "the bottom of the content at the bottom of the view";
}

TEST(ScrollArea, DraggingTheHandleScrollsInProportion)
{
    AreaScene s;
    ScrollBar* bar = s.area->verticalBar();
    Rectangle const handle = bar->getScrollHandleRectangle();
    int const x = bar->worldX() + 8;
    int const y = bar->worldY() + handle.y + handle.height / 2;
    s.window.mouseMove(x, y);
    s.window.mousePress(LeftButton);
    s.window.mouseMove(x, y + 20);
    s.window.mouseRelease(LeftButton);
    s.window.paint();
    // The track is 133 - 34 - handle; 20 pixels of it cover range * 20 / track.
    int const track = 133 - 34 - handle.height;
    EXPECT_EQ(s.area->scrollY(), (400 - 133) * 20 / track);
    EXPECT_EQ(s.first->presses.size(), 0u) << "the press on the bar reached the content under it";
    EXPECT_EQ(s.at(10, 1), c_red);
}

TEST(ScrollArea, ATreeThatFitsHasNoBarsAndFillsTheView)
{
    HBox top{nullptr};
    HeadlessWindow window(top, 400, 500);
    top.m_margin.setValue(0);
    auto* area = new ScrollArea(&top);
    auto* block = new Block(area->viewport(), c_red, c_blue, 300, 200);
    top.updateLayout();
    window.paint();
    EXPECT_EQ(area->verticalBar()->width(), 0);
    EXPECT_EQ(area->horizontalBar()->height(), 0);
    EXPECT_EQ(area->viewport()->width(), 400);
    EXPECT_EQ(block->width(), 300) << "the block's maximum width";
    // The wheel has nothing to scroll and leaves the event to others.
    Event e = Event::makeWheel(-120, 10, 10);
    area->wheelEvent(e.wheel);
    EXPECT_FALSE(e.wheel.accepted);
}

TEST(ScrollArea, AtScaleTwoTheScrolledViewLandsInDevicePixels)
{
    AreaScene s(2.0f);
    s.area->scrollTo(0, 120);
    s.window.paint();
    // Logical (10, 1) is device (20, 2): the first block's row 121, blue; logical row
    // 81 is content row 201, green.
    EXPECT_EQ(s.window.pixel(20, 2) | 0xFF000000u, c_blue);
    EXPECT_EQ(s.window.pixel(20, 2 * 81 + 1) | 0xFF000000u, c_green);
    EXPECT_EQ(s.window.pixel(2 * 185, 2 * 3) | 0xFF000000u, 0xFFE8E8E8u) << "the bar at twice the pixels";
}

// --- the wheel to the widget under the pointer ---------------------------------------

TEST(WheelDelivery, TheRecordCarriesThePointer)
{
    struct Probe : Widget
    {
        Probe() : Widget(nullptr, nullptr, LayoutVertical, 0, 0, 10, 10) {}
        void wheelEvent(WheelEvent& e) override { seen.push_back(e); }
        std::vector<WheelEvent> seen;
    } probe;
    HeadlessWindow window(probe, 100, 100);
    window.mouseMove(30, 40);
    window.wheel(120);
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0].delta, 120);
    EXPECT_EQ(probe.seen[0].x, 30);
    EXPECT_EQ(probe.seen[0].y, 40);
}

TEST(WheelDelivery, GoesToTheAreaUnderThePointerOnlyWithTheFocusLayer)
{
    // Two areas side by side, each 100 x 150 with 400 rows of content.
    for (bool layer : {false, true}) {
        HBox top{nullptr};
        HeadlessWindow window(top, 200, 150);
        top.m_margin.setValue(0);
        top.m_spacing.setValue(0);
        ScrollArea* areas[2];
        for (auto& area : areas) {
            area = new ScrollArea(&top);
            new Block(area->viewport(), c_red, c_blue, 80, 400);
        }
        top.updateLayout();
        if (layer)
            enableKeyboardFocus(top);
        window.mouseMove(150, 50); // over the second area
        window.wheel(-120);
        // Without the layer the wheel goes through the tree, and the first area takes it.
        EXPECT_EQ(areas[0]->scrollY(), layer ? 0 : 60) << layer;
        EXPECT_EQ(areas[1]->scrollY(), layer ? 60 : 0) << layer;
    }
}

TEST(WheelDelivery, AnInnerAreaAtItsEndPassesTheWheelOut)
{
    HBox top{nullptr};
    HeadlessWindow window(top, 200, 150);
    top.m_margin.setValue(0);
    auto* outer = new ScrollArea(&top);
    auto* column = new VBox(outer->viewport());
    column->m_margin.setValue(0);
    auto* inner = new ScrollArea(column);
    inner->setViewSize(100, 100);
    new Block(inner->viewport(), c_red, c_blue, 100, 300);
    new Block(column, c_green, c_yellow, 150, 400);
    top.updateLayout();
    enableKeyboardFocus(top);
    window.mouseMove(inner->worldX() + 20, inner->worldY() + 20);
    window.wheel(120); // up: the inner area is at its top already
    EXPECT_EQ(outer->scrollY(), 0);
    window.wheel(-120);
    EXPECT_EQ(inner->scrollY(), 60);
    EXPECT_EQ(outer->scrollY(), 0) << "the inner area took the step";
    inner->scrollTo(0, inner->maximumScrollY());
    window.wheel(-120);
    EXPECT_EQ(outer->scrollY(), 60) << "the inner area at its end";
}

TEST(ScrollArea, WhatLiesOutsideTheViewIsNotPaintedAndTakesNoPress)
{
    AreaScene s;
    // The second block's lower half (content rows 300 to 400) is out of sight.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_NE(s.at(x, y), c_yellow) << x << ", " << y;
    // Below the view lies the horizontal bar, not the content under it.
    s.window.click(100, 140);
    EXPECT_TRUE(s.first->presses.empty());
    EXPECT_TRUE(s.second->presses.empty());
}

TEST(ScrollArea, TabGivesItTheFocusAndItsHandlesShowIt)
{
    Property<String> text;
    VBox top{nullptr};
    HeadlessWindow window(top, 200, 200);
    new LineEdit(&top, text);
    auto* area = new ScrollArea(&top);
    new Block(area->viewport(), c_red, c_blue, 300, 400);
    top.updateLayout();
    enableKeyboardFocus(top);
    window.key(KeyCode::Tab);
    window.key(KeyCode::Tab);
    ASSERT_EQ(focusWidget(top), area);
    window.paint();
    // The dotted outline two pixels inside the vertical handle.
    ScrollBar* bar = area->verticalBar();
    Rectangle const handle = bar->getScrollHandleRectangle();
    EXPECT_EQ(window.pixel(bar->worldX() + handle.x + 2, bar->worldY() + handle.y + 2) | 0xFF000000u, 0xFF000000u);
    window.key(KeyCode::PageDown);
    EXPECT_GT(area->scrollY(), 0);
}

TEST(ScrollArea, AWidgetThatGetsTheFocusIsScrolledIntoView)
{
    std::vector<std::unique_ptr<Property<String>>> texts;
    HBox top{nullptr};
    HeadlessWindow window(top, 200, 150);
    top.m_margin.setValue(0);
    auto* area = new ScrollArea(&top);
    auto* column = new VBox(area->viewport());
    std::vector<LineEdit*> edits;
    for (int i = 0; i < 20; ++i) {
        texts.push_back(std::make_unique<Property<String>>());
        edits.push_back(new LineEdit(column, *texts.back()));
    }
    top.updateLayout();
    enableKeyboardFocus(top);
    ASSERT_TRUE(setFocus(*edits[15]));
    Widget* const field = edits[15];
    // Wholly inside the view now.
    EXPECT_GT(area->scrollY(), 0);
    EXPECT_GE(field->worldY(), 0);
    EXPECT_LE(field->worldY() + field->height(), area->viewport()->height());
    ASSERT_TRUE(setFocus(*edits[0]));
    EXPECT_EQ(area->scrollY(), edits[0]->y()) << "as little as needed: the field at the top";
}
