#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include "support/Golden.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace Tavo;

namespace {

// A scroll bar alone at the left of a box without margin, as tall as the window.
struct ScrollScene
{
    explicit ScrollScene(int height, int initial = 0) : position(initial), window(top, 40, height)
    {
        top.m_margin.setValue(0);
        position.connect(this, &ScrollScene::notified);
        bar = new ScrollBar(&top, position);
        top.updateLayout();
    }

    void notified() { ++notifications; }

    // Moves to (x, y) and presses there; returns what the bar printed.
    std::string pressAt(int x, int y)
    {
        testing::internal::CaptureStdout();
        window.mouseMove(x, y);
        window.mousePress(LeftButton);
        return testing::internal::GetCapturedStdout();
    }

    HBox top{nullptr};
    Property<int> position;
    HeadlessWindow window;
    ScrollBar* bar = nullptr;
    int notifications = 0;
};

} // namespace

TEST(ScrollBar, ConstructionMovesThePositionTo50AndPaintsTheHandleThere)
{
    ScrollScene s(134);
    EXPECT_EQ(s.position.get(), 50);
    EXPECT_EQ(s.notifications, 1);
    EXPECT_EQ(s.bar->m_minimum.get(), 0);
    EXPECT_EQ(s.bar->m_maximum.get(), 100);
    EXPECT_TRUE(s.bar->m_proportional.get());
    EXPECT_EQ(s.bar->m_pageStep.get(), 20);
    EXPECT_EQ(s.bar->m_lineStep.get(), 1);
    ASSERT_EQ(s.bar->height(), 134);
    ASSERT_EQ(s.bar->width(), 17);

    // Handle at (50 * 83) / 100 + 17 = 58, 17 pixels long.
    s.window.paint();
    EXPECT_EQ(s.window.pixel(8, 57), 0xF0F0F0u);
    EXPECT_EQ(s.window.pixel(8, 58), 0xD9D9D9u);
    EXPECT_EQ(s.window.pixel(8, 74), 0xD9D9D9u);
    EXPECT_EQ(s.window.pixel(8, 75), 0xF0F0F0u);
}

TEST(ScrollBar, SizeOptions)
{
    ScrollScene s(134);
    SizeOptions options;
    s.bar->sizeOptions(options);
    EXPECT_EQ(options, (SizeOptions{17, 64, 17, 128, 17, 65536}));
}

TEST(ScrollBar, Geometry)
{
    struct Case
    {
        int height;
        bool proportional;
        int pageStep;
        int handleLength;
        int handleY; // at position 50
    };
    Case const cases[] = {
        {134, true, 20, 17, 58},  // (100 * 20) / 120 = 16 is too short: 17; track 83
        {234, true, 20, 33, 100}, // (200 * 20) / 120 = 33; track 167
        {234, false, 20, 17, 108}, // track 183
        {134, true, 100, 50, 42}, // (100 * 100) / 200; track 50
    };
    for (Case const& c : cases) {
        ScrollScene s(c.height);
        s.bar->m_proportional.set(c.proportional);
        s.bar->m_pageStep.set(c.pageStep);
        SCOPED_TRACE(testing::Message() << "height " << c.height << ", page " << c.pageStep);
        EXPECT_EQ(s.bar->getScrollBarHandleHeight(), c.handleLength);
        EXPECT_EQ(s.bar->getScrollHandleRectangle(), (Rectangle{0, c.handleY, 17, c.handleLength}));
        EXPECT_EQ(s.bar->getUpHandleRectangle(), (Rectangle{0, 0, 17, 17}));
        EXPECT_EQ(s.bar->getDownHandleRectangle(), (Rectangle{0, c.height - 17, 17, 17}));
    }
}

TEST(ScrollBar, PressesStepOnceAndClampToTheRange)
{
    // H = 134: up button y 1..16, down button 118..133; at 50 the handle covers
    // 58..74, so page up is 19..57 and page down 77..115.
    struct Case
    {
        char const* what;
        int start;
        int y;
        int expected;
        char const* printed;
    };
    Case const cases[] = {
        {"line up", 50, 8, 49, "line up\n"},
        {"line up at the minimum", 0, 1, 0, "line up\n"},
        {"line down", 50, 125, 51, "line down\n"},
        {"line down at the maximum", 100, 133, 100, "line down\n"},
        {"page up", 50, 19, 30, "page up\n"},
        {"page up near the minimum", 10, 24, 0, "page up\n"}, // the handle starts at 25
        {"page down", 50, 77, 70, "page down\n"},
        {"page down at 90", 90, 115, 100, "page down\n"},
        {"between the up button and the page area", 50, 17, 50, ""},
        {"just below the handle", 50, 76, 50, ""},
        {"just above the down button", 50, 117, 50, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollScene s(134);
        s.position.set(c.start);
        EXPECT_EQ(s.pressAt(8, c.y), c.printed);
        EXPECT_EQ(s.position.get(), c.expected);
        // Holding the button does not repeat the step.
        s.window.mouseMove(9, c.y);
        EXPECT_EQ(s.position.get(), c.expected);
    }
}

TEST(ScrollBar, ASettingNotifiesEvenWhenClampedToTheSameValue)
{
    ScrollScene s(134, 0);
    s.position.set(0);
    s.notifications = 0;
    s.pressAt(8, 8);
    EXPECT_EQ(s.notifications, 1);
}

TEST(ScrollBar, HandleDragKeepsTheGrabPoint)
{
    ScrollScene s(134);
    EXPECT_EQ(s.pressAt(8, 60), "");
    EXPECT_EQ(s.position.get(), 50); // the press itself leaves the position
    s.window.mouseMove(8, 70);
    EXPECT_EQ(s.position.get(), 62); // 50 + 1000 / 83
    s.window.mouseMove(8, 60);
    EXPECT_EQ(s.position.get(), 50);
    s.window.mouseMove(8, 400);
    EXPECT_EQ(s.position.get(), 100);
    s.window.mouseMove(8, -300);
    EXPECT_EQ(s.position.get(), 0);

    // Releasing ends the drag: moves, and later presses elsewhere, do not drag.
    s.window.mouseMove(8, 60);
    s.window.mouseRelease(LeftButton);
    int const released = s.position.get();
    s.window.mouseMove(8, 70);
    EXPECT_EQ(s.position.get(), released);
}

TEST(ScrollBar, MoveWithoutButtonsDoesNotRepaint)
{
    ScrollScene s(134);
    s.window.mouseMove(8, 60);
    s.window.clearInvalidated();
    s.window.mouseMove(8, 61);
    EXPECT_TRUE(s.window.invalidated().empty());
    s.window.mousePress(LeftButton);
    EXPECT_FALSE(s.window.invalidated().empty());
}

// An empty range or a bar too short for its handle cannot be divided by: the handle
// sits at the start and nothing is set.
TEST(ScrollBar, DegenerateBarDrawsTheHandleAtTheStartAndSetsNothing)
{
    struct Case
    {
        char const* what;
        int height;
        int minimum;
        int maximum;
        int pageStep;
    };
    Case const cases[] = {
        {"maximum equals minimum", 134, 40, 40, 20},
        {"maximum equals minimum, no page step", 134, 40, 40, 0},
        {"maximum below minimum", 134, 60, 40, 20},
        {"track of 0", 51, 0, 100, 20},
        {"track below 0", 40, 0, 100, 20},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollScene s(c.height);
        s.bar->m_minimum.set(c.minimum);
        s.bar->m_maximum.set(c.maximum);
        s.bar->m_pageStep.set(c.pageStep);
        ASSERT_EQ(s.bar->height(), c.height);
        Rectangle const handle = s.bar->getScrollHandleRectangle();
        EXPECT_EQ(handle.y, 17);
        s.window.paint();
        EXPECT_EQ(s.window.pixel(8, 17), 0xD9D9D9u);

        s.notifications = 0;
        for (int y : {8, 18, 25, handle.y + 1, c.height - 8}) {
            s.pressAt(8, y);
            s.window.mouseMove(8, y + 10);
            s.window.mouseRelease(LeftButton);
        }
        EXPECT_EQ(s.notifications, 0);
        EXPECT_EQ(s.position.get(), 50);
    }
}

// Ranges, positions and steps anywhere in the int range: the handle stays on the
// bar (H = 134, track 83) and steps clamp instead of wrapping around.
TEST(ScrollBar, LargeRangesAndStepsDoNotOverflow)
{
    struct Case
    {
        char const* what;
        int minimum;
        int maximum;
        int lineStep;
        int start;
        int y; // pressed there, or 0 for none
        int handleY;
        int expected;
    };
    Case const cases[] = {
        {"maximum 30,000,000 at its end", 0, 30000000, 1, 30000000, 0, 100, 30000000},
        {"the whole int range, in the middle", INT_MIN, INT_MAX, 1, 0, 0, 58, 0},
        {"the whole int range, at its end", INT_MIN, INT_MAX, 1, INT_MAX, 0, 100, INT_MAX},
        {"line down at INT_MAX", INT_MIN, INT_MAX, 1, INT_MAX, 125, 100, INT_MAX},
        {"line up at INT_MIN", INT_MIN, INT_MAX, 1, INT_MIN, 8, 17, INT_MIN},
        {"a line step of INT_MAX down", 0, 100, INT_MAX, 50, 125, 58, 100},
        {"a line step of INT_MAX up", 0, 100, INT_MAX, 50, 8, 58, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollScene s(134);
        s.bar->m_minimum.set(c.minimum);
        s.bar->m_maximum.set(c.maximum);
        s.bar->m_lineStep.set(c.lineStep);
        s.position.set(c.start);
        EXPECT_EQ(s.bar->getScrollHandleRectangle(), (Rectangle{0, c.handleY, 17, 17}));
        if (c.y)
            s.pressAt(8, c.y);
        EXPECT_EQ(s.position.get(), c.expected);
    }

    // A drag over the whole int range: ten pixels are ten 83rds of it.
    ScrollScene s(134);
    s.bar->m_minimum.set(INT_MIN);
    s.bar->m_maximum.set(INT_MAX);
    s.position.set(0);
    s.pressAt(8, 60);
    s.window.mouseMove(8, 70);
    EXPECT_EQ(s.position.get(), 517465939); // (2^32 - 1) x 10 / 83
}

TEST(ScrollBar, ArrowsAtBothResolutions)
{
    ScrollScene s(134);
    s.window.paint();
    // The normal chevrons: dark at the up arrow's apex (5 + 3, 5) and the down
    // arrow's (5 + 3, 134 - 12 + 5).
    std::uint32_t const dark = blendPixel(0xFF515151u, 0xE8E8E8u, 255);
    EXPECT_EQ(s.window.pixel(8, 5), dark);
    EXPECT_EQ(s.window.pixel(8, 127), dark);
    EXPECT_EQ(s.window.pixel(7, 127), blendPixel(0xFFEDECEDu, 0xE8E8E8u, 255));

    c_useRetina = true;
    s.window.paint();
    c_useRetina = false;
    // The bitmap's apex (row 4, columns 10-11) drawn at (3, 3). The upside-down copy
    // at (3, 124) is cut off after its row 9, which is the bitmap's row 12: set at
    // columns 4-8 and 13-17, clear between.
    EXPECT_EQ(s.window.pixel(13, 7), 0xFF000000u);
    EXPECT_EQ(s.window.pixel(3 + 4, 124 + 9), 0xFF000000u);
    EXPECT_EQ(s.window.pixel(3 + 10, 124 + 9), 0xE8E8E8u);
}

// --- golden images ---------------------------------------------------------------------

TEST(ScrollBarGolden, States)
{
    struct Case
    {
        char const* name;
        int position;
        int pageStep;
        int maximum;
        bool retina;
    };
    Case const cases[] = {
        {"scrollbar-middle", 50, 20, 100, false},
        {"scrollbar-start", 0, 20, 100, false},
        {"scrollbar-end", 100, 20, 100, false},
        {"scrollbar-long-page", 30, 100, 100, false},
        {"scrollbar-empty-range", 0, 20, 0, false},
        {"scrollbar-retina", 50, 20, 100, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollScene s(134);
        s.position.set(c.position);
        s.bar->m_pageStep.set(c.pageStep);
        s.bar->m_maximum.set(c.maximum);
        c_useRetina = c.retina;
        s.window.paint();
        c_useRetina = false;
        EXPECT_TRUE(golden::matches(s.window.buffer(), {0, 0, 17, 134}, c.name));
    }
}
