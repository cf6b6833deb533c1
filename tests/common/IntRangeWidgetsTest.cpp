// The integer slider and the spin box: keys once focused (and not otherwise), Tab,
// the wheel over them, dragging and the arrow buttons, typing into the spin box.
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace Tavo;

namespace {

// A window with a plain slider, an integer slider and a spin box in a column, with
// keyboard focus on.
struct Form
{
    // The window is built on top, so top has to be constructed first; members are constructed in
    // the order of their declaration. The three widgets have top as their parent and are deleted
    // with it.
    explicit Form(float scale = 1.0f) : window(top, 200, 120, scale)
    {
        plain = new Slider(&top, plainValue);
        slider = new IntSlider(&top, sliderValue, 0, 100, 5, 20);
        spin = new SpinBox(&top, spinValue, 10, 99);
        top.updateLayout();
        enableKeyboardFocus(top);
    }

    void moveOver(Widget& w) { window.mouseMove(w.worldX() + w.width() / 2, w.worldY() + w.height() / 2); }
    void typeText(char const* text)
    {
        for (char const* c = text; *c; ++c)
            window.key(*c);
    }

    // The properties come before top so that they are destroyed after it: the widgets bound to
    // them go first.
    Property<int> plainValue;
    Property<int> sliderValue{50};
    Property<int> spinValue{20};
    VBox top{nullptr};
    HeadlessWindow window;
    Slider* plain;
    IntSlider* slider;
    SpinBox* spin;
};

struct KeyCase
{
    char const* name;
    int start;
    int key;
    int expected;
};

std::ostream& operator<<(std::ostream& out, KeyCase const& c)
{
    return out << c.name;
}

// Range 0 ... 100, step 5, page 20.
std::vector<KeyCase> const c_sliderKeys = {
    {"RightStepsUp", 50, KeyCode::Right, 55},
    {"UpStepsUp", 50, KeyCode::Up, 55},
    {"LeftStepsDown", 50, KeyCode::Left, 45},
    {"DownStepsDown", 50, KeyCode::Down, 45},
    {"PageUpMovesAPage", 50, KeyCode::PageUp, 70},
    {"PageDownMovesAPage", 50, KeyCode::PageDown, 30},
    {"HomeGoesToTheMinimum", 50, KeyCode::Home, 0},
    {"EndGoesToTheMaximum", 50, KeyCode::End, 100},
    {"PageUpStopsAtTheMaximum", 90, KeyCode::PageUp, 100},
    {"LeftStopsAtTheMinimum", 0, KeyCode::Left, 0},
    {"AValueOutsideTheRangeStepsFromTheNearerEnd", 400, KeyCode::Down, 95},
};

class IntSliderKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(IntSliderKeys, MoveTheFocusedSlider)
{
    KeyCase const& c = GetParam();
    Form f;
    // The start goes in through the property, so it may lie outside the range: 400 counts as 100,
    // and Down gives 95. PageUp from 90 would reach 110 and ends at 100.
    f.sliderValue.setValue(c.start);
    ASSERT_TRUE(setFocus(*f.slider));
    f.window.key(c.key);
    EXPECT_EQ(f.sliderValue.get(), c.expected);
}

// The case name becomes part of the test name, so it has to be unique within its table and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, IntSliderKeys, ::testing::ValuesIn(c_sliderKeys),
    [](::testing::TestParamInfo<KeyCase> const& info) { return std::string(info.param.name); });

// Keys can miss in two ways: focus handling is on and no widget has the focus, or it is off and
// the keys reach the whole tree.
TEST(IntSlider, KeysDoNothingWithoutTheFocus)
{
    Form f;
    f.window.key(KeyCode::Right); // no widget has the focus
    EXPECT_EQ(f.sliderValue.get(), 50);
    enableKeyboardFocus(f.top, false); // keys to the whole tree again
    f.window.key(KeyCode::End);
    f.window.key(KeyCode::Up);
    EXPECT_EQ(f.sliderValue.get(), 50);
    EXPECT_EQ(f.spinValue.get(), 20);
    EXPECT_EQ(f.plainValue.get(), 0); // the 0 ... 65536 slider never takes keys
}

TEST(IntSlider, DisabledTakesNoKeysAndNoFocus)
{
    Form f;
    f.slider->m_disabled.setValue(true);
    EXPECT_FALSE(setFocus(*f.slider));
    f.window.key(KeyCode::Tab);
    f.window.key(KeyCode::Tab);
    EXPECT_NE(focusWidget(f.top), f.slider);
}

// Tab follows the order in which Form creates the widgets. The keys in between show where input
// really goes: PageDown takes the slider from 50 to 30, and Up then changes the spin box alone.
TEST(IntSlider, TabReachesTheSliderThenTheSpinBox)
{
    Form f;
    f.window.key(KeyCode::Tab);
    EXPECT_EQ(focusWidget(f.top), f.plain);
    f.window.key(KeyCode::Tab);
    EXPECT_EQ(focusWidget(f.top), f.slider);
    f.window.key(KeyCode::PageDown);
    EXPECT_EQ(f.sliderValue.get(), 30);
    f.window.key(KeyCode::Tab);
    EXPECT_EQ(focusWidget(f.top), f.spin);
    f.window.key(KeyCode::Up);
    EXPECT_EQ(f.spinValue.get(), 21);
    EXPECT_EQ(f.sliderValue.get(), 30);
}

TEST(IntSlider, DraggingPutsTheValueUnderTheHandleInWholeSteps)
{
    Form f;
    IntSlider& s = *f.slider;
    int const y = s.worldY() + s.height() / 2;
    // The handle is 10 wide, so its left edge travels over the width less 10: 0 at the minimum,
    // track at the maximum and track / 2 for 50.
    int const track = s.width() - 10;
    Rectangle const handle = s.sliderHandleRectangle();
    EXPECT_EQ(handle.x, track / 2); // 50 of 0 ... 100
    // Take the handle by its middle and move it to a quarter of the track: 25.
    f.window.mouseMove(s.worldX() + handle.x + 5, y);
    f.window.mousePress(LeftButton);
    // The same 5 pixels are added as at the press, so the handle's left edge lands on track / 4.
    // Rounding to a multiple of 5 absorbs the fraction lost in the division.
    f.window.mouseMove(s.worldX() + track / 4 + 5, y);
    EXPECT_EQ(f.sliderValue.get(), 25);
    // Far beyond either end: the ends.
    f.window.mouseMove(s.worldX() + 10 * track, y);
    EXPECT_EQ(f.sliderValue.get(), 100);
    f.window.mouseMove(s.worldX() - 10 * track, y);
    EXPECT_EQ(f.sliderValue.get(), 0);
    f.window.mouseRelease(LeftButton);
    EXPECT_EQ(focusWidget(f.top), &s); // the press gave it the focus
}

// A press off the handle does not jump to the pointer. At the right end it gives 50 + 20 = 70, and
// the two clicks at the left end give 50 and then 30.
TEST(IntSlider, APressBesideTheHandleMovesAPageTowardsIt)
{
    Form f;
    IntSlider& s = *f.slider;
    int const y = s.worldY() + s.height() / 2;
    f.window.click(s.worldX() + s.width() - 3, y);
    EXPECT_EQ(f.sliderValue.get(), 70);
    f.window.click(s.worldX() + 3, y);
    f.window.click(s.worldX() + 3, y);
    EXPECT_EQ(f.sliderValue.get(), 30);
}

// A notch is 120 units, and no focus is needed. The spin box moves by 1 a notch, so 120 and 240
// take it from 20 to 23; the slider adds up the two turns of -60 and goes down one step of 5.
TEST(IntSlider, TheWheelStepsOnlyTheWidgetUnderThePointer)
{
    Form f;
    f.moveOver(*f.spin);
    f.window.wheel(120);
    f.window.wheel(240);
    EXPECT_EQ(f.spinValue.get(), 23);
    EXPECT_EQ(f.sliderValue.get(), 50);
    f.moveOver(*f.slider);
    f.window.wheel(-60); // half a notch: nothing yet
    EXPECT_EQ(f.sliderValue.get(), 50);
    f.window.wheel(-60);
    EXPECT_EQ(f.sliderValue.get(), 45);
}

struct TypingCase
{
    char const* name;
    char const* typed;
    int finalKey;      // 0: none
    int whileTyping;   // the value before the final key
    int expected;
};

std::ostream& operator<<(std::ostream& out, TypingCase const& c)
{
    return out << c.name;
}

// Range 10 ... 99, starting at 20.
std::vector<TypingCase> const c_typing = {
    {"ANumberInRangeSetsTheValueAsItIsTyped", "42", 0, 42, 42},
    {"AnIncompleteNumberWaits", "4", 0, 20, 20},
    {"ReturnBringsATypedNumberIntoTheRange", "150", KeyCode::Return, 15, 99}, // "15" was in range
    {"ReturnBringsASmallNumberUpToTheMinimum", "5", KeyCode::Return, 20, 10},
    {"EscapeDropsTheTyping", "5", KeyCode::Escape, 20, 20},
    {"BackSpaceTakesTheLastDigitBack", "421", KeyCode::BackSpace, 42, 42},
    {"UpSettlesTheTypingThenSteps", "5", KeyCode::Up, 20, 11},
    {"TabSettlesTheTyping", "77", KeyCode::Tab, 77, 77},
    {"ALetterIsNotTyped", "4x2", KeyCode::Return, 42, 42},
    {"AMinusIsNotTypedWhereNoValueIsNegative", "-5", KeyCode::Return, 20, 10},
};

class SpinBoxTyping : public ::testing::TestWithParam<TypingCase>
{
};

// The first digit after the focus starts a new number instead of extending 20. Typing 150 passes
// through each stage: 1 is below 10 and leaves 20, 15 is in range and is stored, 150 is too large
// and leaves 15, and Return brings it to 99.
TEST_P(SpinBoxTyping, DigitsReplaceTheNumber)
{
    TypingCase const& c = GetParam();
    Form f;
    ASSERT_TRUE(setFocus(*f.spin));
    f.typeText(c.typed);
    EXPECT_EQ(f.spinValue.get(), c.whileTyping);
    if (c.finalKey)
        f.window.key(c.finalKey);
    EXPECT_EQ(f.spinValue.get(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SpinBoxTyping, ::testing::ValuesIn(c_typing),
    [](::testing::TestParamInfo<TypingCase> const& info) { return std::string(info.param.name); });

TEST(SpinBox, ShowsTheTypingAndThenTheValue)
{
    Form f;
    setFocus(*f.spin);
    // 7 is below the minimum of 10, so the box shows it while the property keeps 20; Return then
    // settles it to 10.
    f.typeText("7");
    EXPECT_TRUE(f.spin->isTyping());
    EXPECT_EQ(f.spin->text(), "7");
    f.window.key(KeyCode::Return);
    EXPECT_FALSE(f.spin->isTyping());
    EXPECT_EQ(f.spin->text(), "10");
}

TEST(SpinBox, ANegativeRangeTakesALeadingMinus)
{
    Property<int> value{0};
    VBox top(nullptr);
    HeadlessWindow window(top, 200, 60);
    // Form's range has no negative values, so this test builds its own window. No page size is
    // given, and PageUp from -50 to -40 shows that it is 10 here.
    SpinBox* spin = new SpinBox(&top, value, -50, 50);
    top.updateLayout();
    enableKeyboardFocus(top);
    setFocus(*spin);
    window.key('-');
    window.key('3');
    EXPECT_EQ(value.get(), -3);
    window.key('0');
    EXPECT_EQ(value.get(), -30);
    window.key(KeyCode::Home);
    EXPECT_EQ(value.get(), -50);
    window.key(KeyCode::PageUp);
    EXPECT_EQ(value.get(), -40);
}

TEST(SpinBox, TheArrowButtonsStep)
{
    for (float scale : {1.0f, 2.0f}) {
        Form f(scale);
        SpinBox& s = *f.spin;
        // 7 in from the right edge lies on the arrow buttons; 4 below the top hits the upper one
        // and 4 above the bottom the lower one. The positions are in the same units at both
        // scales.
        int const x = s.worldX() + s.width() - 7;
        f.window.click(x, s.worldY() + 4);
        f.window.click(x, s.worldY() + 4);
        EXPECT_EQ(f.spinValue.get(), 22) << "scale " << scale;
        f.window.click(x, s.worldY() + s.height() - 4);
        EXPECT_EQ(f.spinValue.get(), 21) << "scale " << scale;
        // A click in the field only gives the focus.
        f.window.click(s.worldX() + 8, s.worldY() + s.height() / 2);
        EXPECT_EQ(f.spinValue.get(), 21) << "scale " << scale;
        EXPECT_EQ(focusWidget(f.top), &s);
        f.window.key(KeyCode::End);
        EXPECT_EQ(f.spinValue.get(), 99) << "scale " << scale;
    }
}

TEST(SpinBox, TheFocusGoingSettlesTheTyping)
{
    Form f;
    setFocus(*f.spin);
    // 15 is now stored and 150 still stands in the field; losing the focus settles it as Return
    // does.
    f.typeText("150");
    setFocus(*f.slider);
    EXPECT_EQ(f.spinValue.get(), 99);
    EXPECT_FALSE(f.spin->isTyping());
}

} // namespace
