/*
 * Checks the radio button through its bound property, its printed output and its painted pixels. A
 * scene owns the property and a button bound to it in a headless window; tests set state or play
 * mouse steps, then compare notifications, colours or stored pictures. Making the button resets
 * the property to false, so a selection has to be set after the button exists. Painting is
 * explicit: a changed state reaches the buffer with the next paint call, which one test uses to
 * read the old picture.
 */
#include "BasicWidgetScene.h"
#include "support/Golden.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <array>

using namespace Tavo;
using test::Scene;

namespace {

// Kept in a base listed before Scene, because bases are built in order and destroyed in reverse:
// the property exists before the button that binds to it and outlives it. As a member of
// RadioScene it would be built too late.
struct SelectedProperty
{
    Property<bool> property;
};

struct RadioScene : SelectedProperty, Scene<RadioButton>
{
    explicit RadioScene(char const* caption = "") : Scene<RadioButton>(200, 40, std::ref(property), caption) {}
};

constexpr std::uint32_t c_background = 0xF0F0F0u;

// The middle of the circle: the dot when selected, else the field.
constexpr int c_centre = 9;

} // namespace

TEST(RadioButton, ConstructionResetsThePropertyAndNotifiesOnce)
{
    Property<bool> property(true);
    test::ValueLog log;
    // Connected before the button is made, so the log catches the constructor's reset from true to
    // false.
    property.connect(&log, &test::ValueLog::onBool);
    HBox top(nullptr);
    RadioButton* radio = new RadioButton(&top, property, "Small");
    EXPECT_FALSE(property.get());
    EXPECT_EQ(log.values, std::vector<bool>{false});
    EXPECT_EQ(radio->m_checked, &property);
    EXPECT_EQ(radio->m_text.get(), "Small");
    EXPECT_FALSE(radio->m_disabled.get());
    EXPECT_FALSE(radio->m_focus.get());
    EXPECT_FALSE(radio->m_default.get());
}

// Steps as Scene::play spells them, 'i' being the middle of the circle.
TEST(RadioButton, Clicks)
{
    struct Case
    {
        char const* what;
        char const* steps;
        bool disabled;
        // Clicks reported on stdout, which can exceed the notifications: in "iprpr" the second
        // click prints the line again, but the property is already true and stays silent.
        int toggles;
        bool selectedAfter;
        int notifications; // of the property
    };
    Case const cases[] = {
        {"one click selects", "ipr", false, 1, true, 1},
        {"a second click reports itself but does not deselect", "iprpr", false, 2, true, 1},
        {"a release outside cancels", "ipor", false, 0, false, 0},
        {"a second button during a press does not act", "ipP", false, 0, false, 0},
        {"a click on a disabled button does nothing", "ipr", true, 0, false, 0},
    };
    for (Case const& c : cases) {
        RadioScene s;
        test::ValueLog log;
        s.property.connect(&log, &test::ValueLog::onBool);
        s.widget->m_disabled.setValue(c.disabled);
        testing::internal::CaptureStdout();
        s.play(c.steps, c_centre, c_centre);
        std::string expected;
        for (int i = 0; i < c.toggles; ++i)
            expected += "radio button toggled\n";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected) << c.what;
        EXPECT_EQ(s.property.get(), c.selectedAfter) << c.what;
        EXPECT_EQ(int(log.values.size()), c.notifications) << c.what;
    }
}

// The field's middle in the state's check colour, made opaque; the dot in the text
// colour, made opaque; the focus mark's first dot at (18, 2).
TEST(RadioButton, VisualStates)
{
    struct Case
    {
        char const* what;
        bool selected, disabled, focus, over, pressed;
        VisualState state;
        bool focusMark;
    };
    Case const cases[] = {
        {"normal", false, false, false, false, false, StateNormal, false},
        {"hovered", false, false, false, true, false, StateHovered, false},
        {"pressed", false, false, false, true, true, StatePressed, false},
        {"disabled", false, true, false, false, false, StateDisabled, false},
        {"selected", true, false, false, false, false, StateNormal, false},
        {"selected and disabled", true, true, false, false, false, StateDisabled, false},
        {"focused", false, false, true, false, false, StateNormal, true},
        {"focused and disabled", false, true, true, false, false, StateDisabled, false},
    };
    for (Case const& c : cases) {
        RadioScene s;
        s.property.setValue(c.selected);
        s.widget->m_disabled.setValue(c.disabled);
        s.widget->m_focus.setValue(c.focus);
        // The pointer must be over the circle before the press, since mousePress takes no
        // position.
        if (c.over)
            s.moveTo(c_centre, c_centre);
        if (c.pressed)
            s.window.mousePress(LeftButton);
        s.window.paint();
        // A selected button shows the dot's text colour here, an unselected one the field's check
        // colour. The opaque top byte is added to the table's colour; the background and focus
        // mark below are compared without it.
        std::uint32_t const middle = (c.selected ? look::textCols[c.state] : look::checkBgA1Cols[c.state]) | 0xFF000000u;
        EXPECT_EQ(s.pixel(c_centre, c_centre), middle) << c.what;
        // Between the dot and the ring (the dot spans 6 to 12).
        EXPECT_EQ(s.pixel(c_centre, 5), look::checkBgA1Cols[c.state] | 0xFF000000u) << c.what;
        EXPECT_EQ(s.pixel(0, 0), c_background) << c.what; // no background fill of its own
        EXPECT_EQ(s.pixel(18, 2), c.focusMark ? look::textCols[c.state] : c_background) << c.what;
    }
}

// Four radio buttons on four properties tied into a one-of-many set: a click on the
// second selects it; the others read false without being told.
TEST(RadioButton, FourExclusiveProperties)
{
    std::array<Property<bool>, 4> properties;
    makeExclusiveBoolPropertySet(&properties[0], &properties[1], &properties[2], &properties[3], nullptr);
    VBox top(nullptr);
    HeadlessWindow window(top, 120, 140);
    std::array<RadioButton*, 4> radios;
    for (std::size_t i = 0; i < radios.size(); ++i)
        radios[i] = new RadioButton(&top, properties[i], "");
    top.updateLayout();
    // Done after the buttons are made, since each constructor sets its property to false; the
    // paint then puts the first dot in the buffer.
    properties[0].setValue(true);
    window.paint();

    std::array<test::ValueLog, 4> logs;
    std::array<int, 4> plainCalls{};
    // A listener without the value argument, so both kinds of callback are checked for silence on
    // the properties that were not clicked.
    struct Counter
    {
        void onChange() { ++*count; }
        int* count;
    };
    std::array<Counter, 4> counters;
    for (std::size_t i = 0; i < 4; ++i) {
        counters[i].count = &plainCalls[i];
        properties[i].connect(&logs[i], &test::ValueLog::onBool);
        properties[i].connect(&counters[i], &Counter::onChange);
    }
    // Forgets the requests made so far, so the list holds just what the click causes.
    window.clearInvalidated();

    testing::internal::CaptureStdout();
    window.click(radios[1]->worldX() + c_centre, radios[1]->worldY() + c_centre);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "radio button toggled\n");

    for (std::size_t i = 0; i < 4; ++i) {
        bool const clicked = i == 1;
        EXPECT_EQ(properties[i].get(), clicked) << i;
        EXPECT_EQ(logs[i].values, clicked ? std::vector<bool>{true} : std::vector<bool>{}) << i;
        EXPECT_EQ(plainCalls[i], clicked ? 1 : 0) << i;
    }
    // Only the clicked button asked for a repaint; the first still shows its dot
    // until the window repaints.
    for (Rectangle const& r : window.invalidated())
        EXPECT_EQ(r.y, radios[1]->worldY());
    // Reads the buffer as last painted, without painting, so it can show a state the property no
    // longer has.
    auto dot = [&](std::size_t i) {
        return window.pixel(radios[i]->worldX() + c_centre, radios[i]->worldY() + c_centre);
    };
    // Property 0 is already false, but its button was not told, so the old dot remains.
    EXPECT_EQ(dot(0), 0xFF000000u);
    window.paint();
    EXPECT_EQ(dot(0), look::checkBgA1Cols[StateNormal] | 0xFF000000u);
    EXPECT_EQ(dot(1), 0xFF000000u);
}

namespace {
struct RadioGoldenCase
{
    char const* name;
    bool selected;
    std::function<void(RadioScene&)> setUp;
};

void checkGolden(RadioGoldenCase const& c, char const* caption)
{
    RadioScene s(caption);
    s.place(5, 5, 70, 22);
    s.property.setValue(c.selected);
    // Calling an empty std::function throws std::bad_function_call, and several cases pass
    // nullptr.
    if (c.setUp)
        c.setUp(s);
    s.window.paint();
    // Only the button's own rectangle is compared, so the rest of the window does not affect the
    // result.
    EXPECT_TRUE(golden::matches(s.window.buffer(), s.rect(), c.name));
}
} // namespace

TEST(RadioButtonGolden, States)
{
    // Caption glyphs are part of these pictures, so other fonts could fail the comparison without
    // any change in the button.
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    RadioGoldenCase const cases[] = {
        {"common-radio-normal", false, nullptr},
        {"common-radio-hovered", false, [](RadioScene& s) { s.moveTo(c_centre, c_centre); }},
        {"common-radio-pressed", false,
         [](RadioScene& s) {
             s.moveTo(c_centre, c_centre);
             s.window.mousePress(LeftButton);
         }},
        {"common-radio-focused", false, [](RadioScene& s) { s.widget->m_focus.setValue(true); }},
        {"common-radio-disabled", false, [](RadioScene& s) { s.widget->m_disabled.setValue(true); }},
        {"common-radio-selected", true, nullptr},
        {"common-radio-selected-disabled", true, [](RadioScene& s) { s.widget->m_disabled.setValue(true); }},
    };
    for (RadioGoldenCase const& c : cases)
        checkGolden(c, "Small");
}

// Without a caption nothing depends on the fonts. The radio button draws no picture,
// so c_useRetina does not change it.
TEST(RadioButtonGolden, MarksWithoutCaption)
{
    for (bool retina : {false, true}) {
        // Stays in force for both comparisons below; the picture names are the same at either
        // setting, so one pair of pictures must match twice.
        test::RetinaScope scope(retina);
        checkGolden({"common-radio-mark", false, nullptr}, "");
        checkGolden({"common-radio-mark-selected", true, nullptr}, "");
    }
}
