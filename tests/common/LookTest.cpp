/*
 * Checks behaviour the widgets share: how properties cause repaints, when a press and release
 * count as a click, which visual state wins, and what the built-in pictures hold. The click and
 * repaint tests put a counting widget in a headless window, feed it mouse steps or property
 * changes, and then read its counters. The repaint counter is zeroed after setup, so it shows just
 * the steps under test. The state and picture tests need no window and compare results with fixed
 * values.
 */
#include "common/Placeholders.h"

#include <Tavo.h>
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

using namespace Tavo;

namespace {

// A bound widget that counts its repaint requests and clicks with the shared
// convention.
class Clickable : public AbstractValueWidget<bool>
{
public:
    Clickable(Widget* parent, AbstractProperty<bool>& property) : AbstractValueWidget<bool>(parent, property) {}

    void repaint() override
    {
        ++repaints;
        AbstractValueWidget<bool>::repaint();
    }
    void mouseEvent(MouseEvent& e) override
    {
        // m_down and m_inside carry the press and hover state from one event to the next; the
        // callback runs when the convention accepts a click, so clicks counts finished clicks, not
        // presses.
        handleClick(*this, e, m_down, m_inside, false, [this] { ++clicks; });
    }
    void mouseEnterEvent(MouseEvent&) override { m_inside = true; }
    void mouseLeaveEvent(MouseEvent&) override { m_inside = false; }

    int repaints = 0;
    int clicks = 0;
    bool m_down = false;
    bool m_inside = false;
};

struct Scene
{
    Scene() : window(top, 200, 100)
    {
        widget = new Clickable(&top, property);
        top.updateLayout(); // the widget fills the box: 5..195 x 5..95
        // Construction and layout may ask for repaints of their own; starting from zero here lets
        // a test expect exact counts.
        widget->repaints = 0;
    }
    HBox top{nullptr};
    Property<bool> property;
    HeadlessWindow window;
    Clickable* widget;
};

} // namespace

// Two calls of setValue(false) give two repaints though the second changes nothing, while
// set(true) changes the value and leaves the count at 2.
TEST(Binding, SetValueRepaintsEvenWithTheSameValueAndSetDoesNot)
{
    Scene s;
    s.property.setValue(false);
    s.property.setValue(false);
    EXPECT_EQ(s.widget->repaints, 2);
    s.property.set(true);
    EXPECT_EQ(s.widget->repaints, 2);
}

TEST(Binding, APropertyOutlivingItsWidgetsCallsNothing)
{
    Property<bool> property;
    HBox top(nullptr);
    HeadlessWindow window(top, 100, 50);
    auto* first = new Clickable(&top, property);
    auto* second = new Clickable(&top, property);
    second->repaints = 0;
    delete first;
    property.setValue(true); // the first widget's binding is disarmed: no call to freed memory
    EXPECT_EQ(second->repaints, 1);
    delete second;
    property.setValue(false);
    EXPECT_EQ(property.voidDelegateCount(), 0u); // a widget's bindings leave with it
}

// Without a property of their own both widgets point at the same global one, so a check made
// through one is read by the other.
TEST(Binding, UnboundCheckableWidgetsShareOneState)
{
    HBox top(nullptr);
    CheckableWidget a(&top, "a");
    CheckableWidget b(&top, "b");
    EXPECT_EQ(a.m_checked, &details::g_unassignedBool);
    EXPECT_EQ(a.m_checked, b.m_checked);
    EXPECT_EQ(a.m_property, a.m_checked);
}

TEST(PressRelease, Convention)
{
    struct Case
    {
        char const* what;
        std::vector<std::pair<char, int>> steps; // 'm' move to x, 'p' press, 'r' release
        int clicks;
        int repaints;
    };
    Case const cases[] = {
        {"a click inside acts", {{'m', 50}, {'p', 1}, {'r', 1}}, 1, 2},
        {"a release outside cancels", {{'m', 50}, {'p', 1}, {'m', 199}, {'r', 1}}, 0, 2},
        {"a press outside, release inside does not act", {{'m', 199}, {'p', 1}, {'m', 50}, {'r', 1}}, 0, 1},
        {"a second button repaints but does not act", {{'m', 50}, {'p', 1}, {'p', 4}}, 0, 2},
    };
    for (Case const& c : cases) {
        Scene s;
        for (auto [step, value] : c.steps) {
            // The y is fixed at 50, mid-height, so x alone decides: 50 lies in the widget's
            // 5..195, while 199 is past its edge yet still in the 200-unit window.
            if (step == 'm')
                s.window.mouseMove(value, 50);
            else if (step == 'p')
                s.window.mousePress(value);
            else
                s.window.mouseRelease(value);
        }
        EXPECT_EQ(s.widget->clicks, c.clicks) << c.what;
        EXPECT_EQ(s.widget->repaints, c.repaints) << c.what;
    }
}

// Order of precedence: disabled beats the rest, pressed needs inside and down together, either of
// these alone gives hovered, and hovered beats highlighted.
TEST(Look, ControlStates)
{
    struct Case { bool disabled, inside, down, highlighted; VisualState state; };
    Case const cases[] = {
        {true, true, true, true, StateDisabled},    {false, true, true, false, StatePressed},
        {false, true, false, true, StateHovered},   {false, false, true, true, StateHovered},
        {false, false, false, true, StateHighlighted}, {false, false, false, false, StateNormal},
    };
    for (Case const& c : cases)
        EXPECT_EQ(look::controlState(c.disabled, c.inside, c.down, c.highlighted), c.state);
}

TEST(Images, BuiltInPictures)
{
    EXPECT_EQ(g_checkBoxTickImage.width, 11);
    EXPECT_EQ(g_checkBoxTickImage.bytesPerPixel, 4);
    EXPECT_EQ(g_checkBoxTickImage.pixels[0], 0x00FFFFFFu);          // alpha 0: transparent white
    // Row 2, column 8 of an 11-pixel row: index 30.
    EXPECT_EQ(g_checkBoxTickImage.pixels[2 * 11 + 8], 0xFF000000u); // alpha FF: black
    EXPECT_EQ(g_checkBoxTickImage.pixels[1 * 11 + 8], 0x807F7F7Fu); // alpha 80
    EXPECT_EQ(g_scrollUpHandleImage.pixels[3], 0xFF515151u);
    EXPECT_EQ(g_scrollDownHandleImage.pixels[5 * 7 + 3], 0xFF515151u);
    EXPECT_EQ(g_comboBoxHandleImage.pixels[7], 0x00EAEAEAu);
    EXPECT_EQ(reinterpret_cast<std::uint32_t const*>(g_comboBoxHandleImage.data()), g_comboBoxHandleImage.pixels);

    auto const arrow = expandBitmap(ComboBoxArrow);
    // Row 6 holds a run of 16 black pixels, columns 3 to 18; checking the 6 others as well pins
    // both ends of the run.
    for (int c = 0; c < 22; ++c)
        EXPECT_EQ(arrow[6 * 22 + c], c >= 3 && c <= 18 ? 0xFF000000u : 0x00FFFFFFu) << c;
    auto const tick = expandBitmap(CheckBoxTick);
    EXPECT_EQ(tick[9 * 22 + 4], 0xFF000000u);
    EXPECT_EQ(tick[9 * 22 + 5], 0x00FFFFFFu);
    auto const chevron = expandBitmap(ScrollBarArrow);
    EXPECT_EQ(chevron[11 * 22 + 10], 0x00FFFFFFu); // the gap between the legs
    EXPECT_EQ(chevron[11 * 22 + 9], 0xFF000000u);
}
