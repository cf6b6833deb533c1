#include "BoundWidgetScene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tavo;
using test::BoundWidgetScene;

namespace {

constexpr int c_height = 21;
constexpr int c_pressY = 10;

using SliderScene = BoundWidgetScene<Slider, int>;
using RangeScene = BoundWidgetScene<SliderR, Range>;

// Pointer steps in widget coordinates: press at x, move to x, release at x. A press
// or release moves the pointer there first unless it is there already (a move with a
// button held is a drag step of its own).
struct Step
{
    enum Kind { Press, Move, Release } kind;
    int x;
};

template <typename Scene>
void run(Scene& s, std::vector<Step> const& steps)
{
    int at = -100000;
    for (Step const& step : steps) {
        if (step.kind == Step::Move || step.x != at)
            s.moveTo(step.x, c_pressY);
        at = step.x;
        if (step.kind == Step::Press)
            s.window.mousePress(LeftButton);
        else if (step.kind == Step::Release)
            s.window.mouseRelease(LeftButton);
    }
}

// The handle's left column shows the edge colour on the groove's rows, and the column
// before it shows the groove.
template <typename Scene>
void expectHandleDrawnAt(Scene& s, int hx, unsigned edge)
{
    s.window.paint();
    EXPECT_EQ(s.pixel(hx, c_pressY), edge) << "handle at " << hx;
    EXPECT_EQ(s.pixel(hx + 9, c_pressY), edge) << "handle at " << hx;
    if (hx >= 2) {
        EXPECT_EQ(s.pixel(hx - 1, c_pressY), look::c_grooveLight) << "handle at " << hx;
    }
}

} // namespace

namespace Tavo {
// Found by argument-dependent look-up, so it lives beside Range.
static std::ostream& operator<<(std::ostream& out, Range const& r)
{
    return out << "{" << r.value << ", " << r.minimum << ", " << r.maximum << "}";
}
} // namespace Tavo

TEST(Slider, SizeOptions)
{
    SliderScene slider(110, c_height);
    RangeScene range(110, c_height, {15, 10, 20});
    SizeOptions o{};
    slider.widget->sizeOptions(o);
    EXPECT_EQ(o, (SizeOptions{32, 21, 128, 21, 65536, 21}));
    range.widget->sizeOptions(o);
    EXPECT_EQ(o, (SizeOptions{32, 21, 128, 21, 65536, 21}));
    EXPECT_EQ(slider.widget->sliderWidth(), 10);
}

TEST(Slider, ConstructionWritesNothing)
{
    Property<int> property(1234);
    test::NotificationCounter counter;
    property.connect(&counter, &test::NotificationCounter::notified);
    HBox top(nullptr);
    Slider slider(&top, property);
    EXPECT_EQ(property.get(), 1234);
    EXPECT_EQ(counter.count, 0);
    EXPECT_FALSE(slider.m_disabled.get());
    EXPECT_FALSE(slider.m_focus.get());
    EXPECT_FALSE(slider.m_overHandle);
    EXPECT_FALSE(slider.m_dragging);
}

TEST(Slider, HandlePosition)
{
    struct Case { int width; int value; int hx; };
    Case const cases[] = {
        {110, 32768, 50}, {110, 0, 0}, {110, 65536, 100},
        {110, 98304, 150},  // beyond the right end: drawn outside the track
        {110, -65536, -100}, // beyond the left end
        {10, 65536, 0},      // no track
        {8, 32768, -1},      // narrower than the handle: ((8 - 10) x 32768) >> 16
        {4, 65536, -6},
    };
    for (Case const& c : cases) {
        SliderScene s(c.width, c_height, c.value);
        EXPECT_EQ(s.widget->sliderHandleRectangle(), (Rectangle{c.hx, 0, 10, c_height})) << c.value;
        if (c.hx >= 0 && c.hx + 10 <= c.width)
            expectHandleDrawnAt(s, c.hx, look::edgeCols[StateNormal]);
    }
}

TEST(SliderR, HandlePosition)
{
    struct Case { Range range; int hx; };
    Case const cases[] = {
        {{15, 10, 20}, 50},
        {{10, 10, 20}, 0},
        {{20, 10, 20}, 100},
        {{-30, -50, -10}, 50},
        {{100000, 0, 200000}, 50}, // (value - minimum) x 65536 needs more than 32 bits
        {{5, 10, 20}, -50},        // below the minimum: left of the track, as a plain slider
        {{5, 5, 5}, 0},            // degenerate: maximum equal to minimum
        {{5, 10, 0}, 0},           // degenerate: maximum below minimum
    };
    for (Case const& c : cases) {
        RangeScene s(110, c_height, c.range);
        EXPECT_EQ(s.widget->sliderHandleRectangle(), (Rectangle{c.hx, 0, 10, c_height})) << c.range;
        if (c.hx >= 0)
            expectHandleDrawnAt(s, c.hx, look::edgeCols[StateNormal]);
    }
}

TEST(Slider, Drag)
{
    using enum Step::Kind;
    struct Case
    {
        char const* what;
        int width;
        int start;
        bool disabled;
        std::vector<Step> steps;
        int value;
        int notifications; // of the position property
    };
    Case const cases[] = {
        {"a 10-pixel drag", 110, 32768, false, {{Press, 55}, {Move, 65}}, 39321, 1},
        {"far beyond the right end", 110, 32768, false, {{Press, 55}, {Move, 3000}}, 65536, 1},
        {"far beyond the left end", 110, 32768, false, {{Press, 55}, {Move, -3000}}, 0, 1},
        {"each step relative to the last", 110, 32768, false, {{Press, 55}, {Move, 60}, {Move, 65}}, 39320, 2},
        {"a press off the handle", 110, 32768, false, {{Press, 20}, {Move, 30}}, 32768, 0},
        {"a press on the handle's edge column", 110, 32768, false, {{Press, 50}, {Move, 60}}, 32768, 0},
        {"motion after the release", 110, 32768, false, {{Press, 55}, {Release, 55}, {Move, 65}}, 32768, 0},
        {"a disabled slider still drags", 110, 32768, true, {{Press, 55}, {Move, 65}}, 39321, 1},
        {"no track to drag along", 8, 0, false, {{Press, 5}, {Move, 7}}, 0, 0},
    };
    for (Case const& c : cases) {
        SliderScene s(c.width, c_height, c.start);
        test::NotificationCounter counter;
        s.property.connect(&counter, &test::NotificationCounter::notified);
        s.widget->m_disabled.setValue(c.disabled);
        run(s, c.steps);
        EXPECT_EQ(s.property.get(), c.value) << c.what;
        EXPECT_EQ(counter.count, c.notifications) << c.what;
        EXPECT_TRUE(s.widget->m_focus.get()) << c.what; // every press focuses
    }
}

TEST(SliderR, Drag)
{
    using enum Step::Kind;
    struct Case
    {
        char const* what;
        Range start;
        std::vector<Step> steps;
        Range range;
        int notifications;
    };
    Case const cases[] = {
        {"a 10-pixel drag", {50, 0, 100}, {{Press, 55}, {Move, 65}}, {59, 0, 100}, 1},
        {"far beyond the right end", {50, 0, 100}, {{Press, 55}, {Move, 3000}}, {100, 0, 100}, 1},
        {"far beyond the left end", {50, 0, 100}, {{Press, 55}, {Move, -3000}}, {0, 0, 100}, 1},
        {"negative bounds", {-30, -50, -10}, {{Press, 55}, {Move, 65}}, {-27, -50, -10}, 1},
        {"a wide range", {100000, 0, 200000}, {{Press, 55}, {Move, 3000}}, {200000, 0, 200000}, 1},
        {"a press off the handle", {50, 0, 100}, {{Press, 20}, {Move, 30}}, {50, 0, 100}, 0},
        {"a degenerate range sets nothing", {5, 5, 5}, {{Press, 5}, {Move, 50}}, {5, 5, 5}, 0},
        {"a reversed range sets nothing", {5, 10, 0}, {{Press, 5}, {Move, 50}}, {5, 10, 0}, 0},
    };
    for (Case const& c : cases) {
        RangeScene s(110, c_height, c.start);
        test::NotificationCounter counter;
        s.property.connect(&counter, &test::NotificationCounter::notified);
        run(s, c.steps);
        EXPECT_EQ(s.property.get(), c.range) << c.what << ": " << s.property.get();
        EXPECT_EQ(counter.count, c.notifications) << c.what;
    }
}

TEST(Slider, DegenerateRangeStillTracksTheHandle)
{
    // The handle sits at the start and can be pressed; the drag just sets nothing.
    RangeScene s(110, c_height, {5, 5, 5});
    run(s, {{Step::Press, 5}});
    EXPECT_TRUE(s.widget->m_overHandle);
    EXPECT_TRUE(s.widget->m_dragging);
    expectHandleDrawnAt(s, 0, look::edgeCols[StatePressed]);
}

// A plain slider narrower than its handle puts the handle left of its origin, and
// hovering follows that position: 4 wide at the right end, the handle spans -6 ... 3.
TEST(Slider, NarrowSliderHoversAtItsOwnHandle)
{
    SliderScene s(4, c_height, 65536);
    EXPECT_EQ(s.widget->sliderHandleRectangle(), (Rectangle{-6, 0, 10, c_height}));
    run(s, {{Step::Press, 2}});
    EXPECT_TRUE(s.widget->m_overHandle);
    EXPECT_TRUE(s.widget->m_dragging);
    // Still held, the pointer at 5: past the handle's right edge (-6 + 10).
    run(s, {{Step::Move, 5}});
    EXPECT_FALSE(s.widget->m_overHandle);
    EXPECT_EQ(s.widget->m_property->get(), 65536); // no track: the drag sets nothing
}

TEST(Slider, PressOffTheHandleFocusesWithoutDragging)
{
    SliderScene s(110, c_height, 32768);
    run(s, {{Step::Press, 20}});
    EXPECT_TRUE(s.widget->m_focus.get());
    EXPECT_FALSE(s.widget->m_dragging);
    run(s, {{Step::Release, 20}});
    s.window.mouseMove(300, 300); // away: the slider gets its leave
    EXPECT_FALSE(s.widget->m_overHandle);
    expectHandleDrawnAt(s, 50, 0x3399FFu); // the focus frame, for good
}

TEST(Slider, HandleStatesFollowHoverAndDrag)
{
    SliderScene s(110, c_height, 32768);
    s.moveTo(55, c_pressY);
    expectHandleDrawnAt(s, 50, look::edgeCols[StateHovered]);
    s.window.mousePress(LeftButton);
    expectHandleDrawnAt(s, 50, look::edgeCols[StatePressed]);
    // Dragged from under the pointer: only one of the two flags is left.
    s.moveTo(55, 40);
    EXPECT_FALSE(s.widget->m_overHandle);
    EXPECT_TRUE(s.widget->m_dragging);
    expectHandleDrawnAt(s, 50, look::edgeCols[StateHovered]);
    s.window.mouseRelease(LeftButton);
    EXPECT_FALSE(s.widget->m_dragging);
    expectHandleDrawnAt(s, 50, look::edgeCols[StateHighlighted]);
    s.widget->m_disabled.set(true);
    expectHandleDrawnAt(s, 50, look::edgeCols[StateDisabled]);
}

TEST(Slider, EveryMouseEventRepaints)
{
    SliderScene s(110, c_height, 32768);
    s.moveTo(20, c_pressY); // no button held, nowhere near the handle
    s.moveTo(21, c_pressY);
    EXPECT_EQ(s.repaints(), 2);
    s.window.mouseMove(300, 300); // the leave repaints too
    EXPECT_EQ(s.repaints(), 3);
}

TEST(Slider, BoundPropertyRepaints)
{
    SliderScene s(110, c_height, 32768);
    s.property.setValue(32768);
    s.property.setValue(32768); // its own value: repaints again
    EXPECT_EQ(s.repaints(), 2);
    s.property.set(0); // no notification, no repaint
    EXPECT_EQ(s.repaints(), 2);

    RangeScene r(110, c_height, {15, 10, 20});
    r.property.setValue(r.property.get());
    r.property.setValue(r.property.get());
    EXPECT_EQ(r.repaints(), 2);
}
