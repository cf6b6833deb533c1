/*
 * Drives a check box in a headless window and checks what construction, property changes and mouse
 * input do to its bound bool, its console output, its repaint requests and its pixels. A
 * CheckBoxScene starts with no recorded invalidations, so the repaint counts belong to the steps
 * of the case alone. Input goes through the window, and pixels are read back after an explicit
 * paint. The golden tests share checkGolden, which compares the widget's rectangle with a stored
 * picture. The retina switch is global, so the tests that set it do so through RetinaScope.
 */
#include "BasicWidgetScene.h"
#include "common/Placeholders.h"
#include "support/Golden.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace Tavo;
using test::Scene;

namespace {

// Keeps the property in a base class of its own, so that it can be initialised before the scene
// that binds a check box to it.
struct CheckedProperty
{
    Property<bool> property;
};

// The order of the bases matters: with CheckedProperty first, the property exists before Scene's
// constructor creates the box and outlives the scene's widgets and window. As a member of
// CheckBoxScene it would be constructed too late.
struct CheckBoxScene : CheckedProperty, Scene<CheckBox>
{
    explicit CheckBoxScene(char const* caption = "") : Scene<CheckBox>(200, 40, std::ref(property), caption) {}
};

// Compared as a whole 32-bit pixel, so the top byte must be zero here, while the tick's ink is
// expected as 0xFF000000.
constexpr std::uint32_t c_background = 0xF0F0F0u;

// Two clicks' worth of console output, for instance.
std::string repeated(char const* line, int times)
{
    // Zero times gives an empty string, which makes a case without toggles demand that nothing at
    // all was printed.
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

} // namespace

TEST(CheckBox, ConstructionResetsThePropertyAndNotifiesOnce)
{
    // Starts as true so that the reset to false can be seen. The log is connected before the box
    // is created, because the notification under test is sent during the box's construction.
    Property<bool> property(true);
    test::ValueLog log;
    property.connect(&log, &test::ValueLog::onBool);
    HBox top(nullptr);
    HeadlessWindow window(top, 100, 30);
    CheckBox* box = new CheckBox(&top, property, "Bold");
    EXPECT_FALSE(property.get());
    EXPECT_EQ(log.values, std::vector<bool>{false});
    EXPECT_FALSE(window.invalidated().empty()); // its own repaint was among the delegates

    // Both pointers must lead to the caller's property itself; a copy would pass the value checks
    // above but miss later changes.
    EXPECT_EQ(box->m_checked, &property);
    EXPECT_EQ(box->m_property, &property);
    EXPECT_EQ(box->m_text.get(), "Bold");
    EXPECT_FALSE(box->m_disabled.get());
    EXPECT_FALSE(box->m_focus.get());
    EXPECT_FALSE(box->m_default.get());
    EXPECT_FALSE(box->m_down);
    EXPECT_FALSE(box->m_inside);
    EXPECT_EQ(box->layoutPolicy(), LayoutVertical);
}

TEST(CheckBox, OwnPropertiesDoNotRepaint)
{
    struct Case
    {
        char const* what;
        std::function<void(CheckBox&)> change;
    };
    Case const cases[] = {
        {"caption", [](CheckBox& b) { b.m_text.setValue("Italic"); }},
        {"disabled", [](CheckBox& b) { b.m_disabled.setValue(true); }},
        {"focus", [](CheckBox& b) { b.m_focus.setValue(true); }},
        {"default", [](CheckBox& b) { b.m_default.setValue(true); }},
    };
    for (Case const& c : cases) {
        // A new scene per change keeps one change's repaint from being counted against the next.
        CheckBoxScene s;
        c.change(*s.widget);
        EXPECT_EQ(s.repaints(), 0u) << c.what;
    }
}

TEST(CheckBox, BoundPropertyRepaintsEvenWhenUnchanged)
{
    CheckBoxScene s;
    // The property is already false after construction, yet setValue notifies and so repaints: two
    // calls, two invalidations. The later set stores its value without notifying, so the count
    // stays at 2.
    s.property.setValue(false);
    s.property.setValue(false);
    EXPECT_EQ(s.repaints(), 2u);
    s.property.set(true);
    EXPECT_EQ(s.repaints(), 2u);
    s.window.paint(); // the quiet change shows now
    EXPECT_NE(s.pixel(4 + 8, 4 + 2), look::checkBgA1Cols[StateNormal]);
}

// Steps as Scene::play spells them, 'i' being the middle of the square.
TEST(CheckBox, Clicks)
{
    struct Case
    {
        char const* what;
        char const* steps;
        bool disabled;
        int toggles;
        bool checkedAfter;
        std::size_t repaints;
    };
    // Repaints add up step by step. Two clicks give one for entering, then press, property and
    // release twice: 1 + 3 + 3 = 7. Leaving costs one as entering does, so "ipor" gives 4. A
    // disabled box still repaints for enter, press and release, but no property change adds a
    // fourth.
    Case const cases[] = {
        {"one click checks", "ipr", false, 1, true, 4}, // enter, press, the property, release
        {"two clicks leave it as it was", "iprpr", false, 2, false, 7},
        {"a release outside cancels", "ipor", false, 0, false, 4},
        {"a second button during a press does not act", "ipP", false, 0, false, 3},
        {"a click on a disabled box does nothing", "ipr", true, 0, false, 3},
    };
    for (Case const& c : cases) {
        CheckBoxScene s;
        s.widget->m_disabled.setValue(c.disabled);
        // The output counts toggles, which the final value cannot show: two clicks and a cancelled
        // click both end at false.
        testing::internal::CaptureStdout();
        s.play(c.steps, 9, 9);
        std::string const out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, repeated("check box toggled\n", c.toggles)) << c.what;
        EXPECT_EQ(s.property.get(), c.checkedAfter) << c.what;
        EXPECT_EQ(s.repaints(), c.repaints) << c.what;
    }
}

TEST(CheckBox, ToggleCanBeCalledDirectly)
{
    CheckBoxScene s;
    // Connected after construction, so the log misses the constructor's false and holds just the
    // two toggles.
    test::ValueLog log;
    s.property.connect(&log, &test::ValueLog::onBool);
    testing::internal::CaptureStdout();
    s.widget->toggle();
    s.widget->toggle();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "check box toggled\ncheck box toggled\n");
    EXPECT_EQ(log.values, (std::vector<bool>{true, false}));
}

// A check box asks for twice its caption's width as its minimum, a radio button for
// once; the rest is the same.
TEST(CheckBoxAndRadioButton, SizeOptionsFromTheCaption)
{
    // The expected sizes are fixed numbers, so the caption has to measure exactly 40 pixels in
    // whatever font is present.
    std::string const forty = test::captionOfWidth(40);
    ASSERT_FALSE(forty.empty()) << "no caption of 40 pixels in this font";
    struct Case
    {
        bool radio;
        std::string caption;
        SizeOptions options;
    };
    // The widths, in the order minimum, preferred, maximum, are 32 plus a multiple of the
    // caption's width. For 40 pixels the check box gives 32 + 2 * 40 = 112, 112 again and 32 + 3 *
    // 40 = 152; the radio button's minimum is 32 + 40 = 72. The heights do not depend on the
    // caption.
    Case const cases[] = {
        {false, "", {32, 20, 32, 21, 32, 24}},
        {false, forty, {112, 20, 112, 21, 152, 24}},
        {true, "", {32, 20, 32, 21, 32, 24}},
        {true, forty, {72, 20, 112, 21, 152, 24}},
    };
    for (Case const& c : cases) {
        Property<bool> property;
        HBox top(nullptr);
        Widget* widget = c.radio ? static_cast<Widget*>(new RadioButton(&top, property, c.caption.c_str()))
                                 : new CheckBox(&top, property, c.caption.c_str());
        SizeOptions o;
        widget->sizeOptions(o);
        EXPECT_EQ(o, c.options) << (c.radio ? "radio button" : "check box") << " \"" << c.caption << '"';
    }
}

// The square's frame at (3, 3) and its field at (9, 9), written as the tables hold
// them; the focus mark's first dot at (18, 2).
TEST(CheckBox, VisualStates)
{
    struct Case
    {
        char const* what;
        bool disabled, focus, over, pressed, leave;
        VisualState state;
        bool focusMark;
    };
    // Disabled wins over the pointer. A held button shows as pressed while the pointer is inside;
    // once it leaves, the state falls back to hovered, not normal. Focus leaves the state alone
    // and adds the mark, which a disabled box does not show.
    Case const cases[] = {
        {"normal", false, false, false, false, false, StateNormal, false},
        {"hovered", false, false, true, false, false, StateHovered, false},
        {"pressed", false, false, true, true, false, StatePressed, false},
        {"pressed, pointer gone", false, false, true, true, true, StateHovered, false},
        {"disabled, pointer over it", true, false, true, false, false, StateDisabled, false},
        {"focused: no highlighted state", false, true, false, false, false, StateNormal, true},
        {"focused and disabled", true, true, false, false, false, StateDisabled, false},
    };
    for (Case const& c : cases) {
        CheckBoxScene s;
        s.widget->m_disabled.setValue(c.disabled);
        s.widget->m_focus.setValue(c.focus);
        // The pointer has to be inside before the press, and it leaves with the button still down.
        if (c.over)
            s.moveTo(9, 9);
        if (c.pressed)
            s.window.mousePress(LeftButton);
        if (c.leave)
            s.moveAway();
        s.window.paint();
        for (int i = 3; i < 16; ++i) {
            EXPECT_EQ(s.pixel(i, 3), look::checkEdgeCols[c.state]) << c.what << " top frame at " << i;
            EXPECT_EQ(s.pixel(3, i), look::checkEdgeCols[c.state]) << c.what << " left frame at " << i;
        }
        EXPECT_EQ(s.pixel(9, 9), look::checkBgA1Cols[c.state]) << c.what;
        // One pixel diagonally outside the frame, so a frame drawn too large or shifted up and
        // left is caught.
        EXPECT_EQ(s.pixel(2, 2), c_background) << c.what;
        EXPECT_EQ(s.pixel(18, 2), c.focusMark ? look::textCols[c.state] : c_background) << c.what;
    }
}

// Normal resolution: the 11 x 11 tick at (4, 4); with c_useRetina the 22 x 22 bitmap
// at the same place, one bitmap pixel per window pixel here.
TEST(CheckBox, TickResolution)
{
    struct Probe
    {
        int x, y;
        bool inkNormal, inkRetina;
    };
    // Tick picture (8, 2) is opaque; bitmap row 2 is empty. Bitmap (17, 4) is set and
    // lies outside the 11 x 11 field. Bitmap (4, 9) is set, picture (4, 9) is clear.
    Probe const probes[] = {{4 + 8, 4 + 2, true, false}, {4 + 17, 4 + 4, false, true}, {4 + 4, 4 + 9, false, true}};
    for (bool retina : {false, true}) {
        // The switch has to hold until paint has run; the destructor then restores it at the end
        // of the pass.
        test::RetinaScope scope(retina);
        CheckBoxScene s;
        s.property.setValue(true);
        s.window.paint();
        for (Probe const& p : probes) {
            bool const ink = retina ? p.inkRetina : p.inkNormal;
            if (ink)
                EXPECT_EQ(s.pixel(p.x, p.y), 0xFF000000u) << "retina " << retina << " at " << p.x << "," << p.y;
            else
                EXPECT_NE(s.pixel(p.x, p.y), 0xFF000000u) << "retina " << retina << " at " << p.x << "," << p.y;
        }
    }
}

// The placeholder property is process-wide and keeps a delegate for every widget
// bound to it; so this runs in a fresh process, where no other test's widgets are on
// it.
TEST(CheckBoxDeathTest, UnboundBoxesShareThePlaceholder)
{
    // This style runs the test binary again for the child process, instead of just forking the
    // current one with its widgets still bound to the placeholder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expectations that fail in the child would not reach the parent, so the child prints its
    // findings to stderr for the parent to match. The boxes sit side by side, so the x of an
    // invalidated rectangle is enough to tell them apart. Offset (12, 6) is tick picture pixel (8,
    // 2) with the picture at (4, 4).
    EXPECT_EXIT(
        {
            HBox top(nullptr);
            HeadlessWindow window(top, 200, 40);
            auto* first = new CheckBox(&top, details::g_unassignedBool, "");
            auto* second = new CheckBox(&top, details::g_unassignedBool, "");
            top.updateLayout();
            window.clearInvalidated();
            window.click(first->worldX() + 9, first->worldY() + 9);
            bool secondRepainted = false;
            for (Rectangle const& r : window.invalidated())
                secondRepainted |= r.x == second->worldX();
            window.paint();
            bool const bothTicked = window.pixel(first->worldX() + 12, first->worldY() + 6) == 0xFF000000u
                && window.pixel(second->worldX() + 12, second->worldY() + 6) == 0xFF000000u;
            std::fprintf(stderr, "shared %d repainted %d ticked %d\n", details::g_unassignedBool.get(),
                         secondRepainted, bothTicked);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "shared 1 repainted 1 ticked 1");
}

namespace {
struct CheckBoxGoldenCase
{
    char const* name;
    bool checked;
    bool retina;
    // May be null for a case that needs no further preparation; checkGolden tests it first, since
    // calling an empty std::function throws.
    std::function<void(CheckBoxScene&)> setUp;
};

void checkGolden(CheckBoxGoldenCase const& c, char const* caption)
{
    test::RetinaScope scope(c.retina);
    CheckBoxScene s(caption);
    // Pinned before setUp runs, because setUp may move the pointer relative to the widget's final
    // position. The same rectangle is the region compared below.
    s.place(5, 5, 70, 22);
    s.property.setValue(c.checked);
    if (c.setUp)
        c.setUp(s);
    s.window.paint();
    EXPECT_TRUE(golden::matches(s.window.buffer(), s.rect(), c.name));
}
} // namespace

TEST(CheckBoxGolden, States)
{
    // Text pixels depend on the font, so with another font the comparison would fail for reasons
    // that have nothing to do with the check box.
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    CheckBoxGoldenCase const cases[] = {
        {"common-checkbox-normal", false, false, nullptr},
        {"common-checkbox-hovered", false, false, [](CheckBoxScene& s) { s.moveTo(9, 9); }},
        {"common-checkbox-pressed", false, false,
         [](CheckBoxScene& s) {
             s.moveTo(9, 9);
             s.window.mousePress(LeftButton);
         }},
        {"common-checkbox-focused", false, false, [](CheckBoxScene& s) { s.widget->m_focus.setValue(true); }},
        {"common-checkbox-disabled", false, false, [](CheckBoxScene& s) { s.widget->m_disabled.setValue(true); }},
        {"common-checkbox-checked", true, false, nullptr},
        {"common-checkbox-checked-hovered", true, false, [](CheckBoxScene& s) { s.moveTo(9, 9); }},
        {"common-checkbox-checked-disabled", true, false,
         [](CheckBoxScene& s) { s.widget->m_disabled.setValue(true); }},
        {"common-checkbox-checked-retina", true, true, nullptr},
    };
    for (CheckBoxGoldenCase const& c : cases)
        checkGolden(c, "Bold");
}

// Without a caption nothing depends on the fonts.
TEST(CheckBoxGolden, MarksWithoutCaption)
{
    // Runs without the font check, so the square and the tick stay covered on machines where the
    // captioned pictures are skipped.
    CheckBoxGoldenCase const cases[] = {
        {"common-checkbox-mark", false, false, nullptr},
        {"common-checkbox-mark-checked", true, false, nullptr},
        {"common-checkbox-mark-checked-retina", true, true, nullptr},
    };
    for (CheckBoxGoldenCase const& c : cases)
        checkGolden(c, "");
}
