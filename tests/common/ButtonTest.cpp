/*
 * Drives a push button in a headless window and checks its state, its size options, the clicks it
 * emits and the pixels it paints. ButtonScene connects a ClickLog to the button's signal; a test
 * sends mouse input or changes properties through the scene, then reads the log, the button's
 * flags and the number of invalidated rectangles. That number starts at zero once the scene is
 * built, so any extra notification during a test's set-up would shift it. Tests that look at
 * pixels call window.paint() after the last input, then compare with the look tables or with
 * stored pictures.
 */
#include "BasicWidgetScene.h"
#include "support/Golden.h"
#include "support/PixelCanvas.h"

#include <gtest/gtest.h>

using namespace Tavo;
using test::Scene;

namespace {

// Counts the clicks a button's listeners receive, and in which order.
struct ClickLog
{
    // One letter per call, so the finished string shows both how many calls came and in which
    // order.
    void onClick() { order += "n"; }
    void onClickValue(bool value)
    {
        order += "v";
        values.push_back(value);
    }
    std::string order;
    std::vector<bool> values;
};

struct ButtonScene : Scene<Button>
{
    explicit ButtonScene(char const* caption = "OK") : Scene<Button>(200, 40, caption)
    {
        // A value delegate registered before the no-argument one: the no-argument
        // delegates are still called first.
        widget->m_clicked.connect(&log, &ClickLog::onClickValue);
        widget->m_clicked.connect(&log, &ClickLog::onClick);
    }
    ClickLog log;
};

} // namespace

TEST(Button, Construction)
{
    ButtonScene s("100% sure");
    EXPECT_STREQ(s.widget->name().c_str(), "Button");
    EXPECT_EQ(s.widget->layoutPolicy(), LayoutVertical);
    EXPECT_EQ(s.widget->m_text.get(), "100% sure"); // taken literally
    EXPECT_FALSE(s.widget->m_disabled.get());
    EXPECT_FALSE(s.widget->m_focus.get());
    EXPECT_FALSE(s.widget->m_default.get());
    EXPECT_FALSE(s.widget->m_down);
    EXPECT_FALSE(s.widget->m_inside);

    // A null caption is accepted and becomes the empty text.
    Button unnamed(nullptr, nullptr);
    EXPECT_EQ(unnamed.m_text.get(), "");
}

TEST(Button, EveryStatePropertyRepaints)
{
    struct Case
    {
        char const* what;
        std::function<void(Button&)> change;
    };
    // Setting a caption to its present text is listed on purpose: setValue() notifies even when
    // nothing changes.
    Case const cases[] = {
        {"caption", [](Button& b) { b.m_text.setValue("Cancel"); }},
        {"caption set to itself", [](Button& b) { b.m_text.setValue(b.m_text.get()); }},
        {"disabled", [](Button& b) { b.m_disabled.setValue(true); }},
        {"default", [](Button& b) { b.m_default.setValue(true); }},
        {"focus", [](Button& b) { b.m_focus.setValue(true); }},
    };
    for (Case const& c : cases) {
        // A new scene for each case starts the repaint count at zero, so exactly one rectangle can
        // be expected.
        ButtonScene s;
        c.change(*s.widget);
        ASSERT_EQ(s.repaints(), 1u) << c.what;
        Rectangle const& r = s.window.invalidated()[0];
        EXPECT_EQ(r.x, s.rect().x) << c.what;
        EXPECT_EQ(r.width, s.rect().width) << c.what;
    }

    ButtonScene s;
    s.widget->m_disabled.set(true); // stores without notifying
    EXPECT_EQ(s.repaints(), 0u);
}

TEST(Button, SizeOptionsFollowTheCaption)
{
    for (char const* caption : {"", "OK", "A longer caption"}) {
        ButtonScene s(caption);
        int const a = test::captionWidth(caption);
        SizeOptions o;
        s.widget->sizeOptions(o);
        // The widths are one, two and three caption widths plus 8, while the heights stay 20, 21
        // and 24. A caption 30 wide gives 38, 68 and 98; the empty one gives 8 three times.
        EXPECT_EQ(o, (SizeOptions{a + 8, 20, 2 * a + 8, 21, 3 * a + 8, 24})) << caption;
    }
}

// Press, release and hover: what the listeners receive and how often the button
// repaints (steps as Scene::play spells them).
TEST(Button, PressAndRelease)
{
    struct Case
    {
        char const* what;
        char const* steps;
        bool disabled;
        int clicks;
        std::size_t repaints;
        bool downAfter;
    };
    // Once the pointer is on the button, each step adds one repaint: "ipr" makes 3, "ipor" 4 and
    // "ipoir" 5. In "opir" only the last two steps count, which makes 2. A disabled button
    // repaints as often as an enabled one. "ipP" has no release, so the button is still down at
    // the end.
    Case const cases[] = {
        {"a click emits once", "ipr", false, 1, 3, false},
        {"pressed, dragged out and released emits nothing", "ipor", false, 0, 4, false},
        {"dragged out and back in before the release still clicks", "ipoir", false, 1, 5, false},
        {"a press outside and a release inside does nothing", "opir", false, 0, 2, false},
        {"a second button during a press repaints but does not act", "ipP", false, 0, 3, true},
        {"a disabled button emits nothing", "ipr", true, 0, 3, false},
    };
    for (Case const& c : cases) {
        ButtonScene s;
        // Stored with set(), because setValue() would notify and raise each expected repaint count
        // by one, even when storing false.
        s.widget->m_disabled.set(c.disabled);
        s.play(c.steps, s.widget->width() / 2, s.widget->height() / 2);
        EXPECT_EQ(int(s.log.values.size()), c.clicks) << c.what;
        EXPECT_EQ(s.repaints(), c.repaints) << c.what;
        EXPECT_EQ(s.widget->m_down, c.downAfter) << c.what;
        // Without a click the log is empty and values[0] must not be read.
        if (c.clicks) {
            EXPECT_EQ(s.log.order, "nv") << c.what;
            EXPECT_TRUE(s.log.values[0]) << c.what;
        }
    }
}

TEST(Button, ReleasedOutsidePaintsNormalAgain)
{
    ButtonScene s;
    s.moveTo(10, 10);
    s.window.mousePress(LeftButton);
    s.moveAway();
    s.window.paint();
    // While the button is held with the pointer outside, it shows the hovered edge rather than the
    // pressed one; the release then brings back the normal edge.
    EXPECT_EQ(s.pixel(0, 0), look::edgeCols[StateHovered]); // pressed, pointer gone
    s.window.mouseRelease(LeftButton);
    s.window.paint();
    EXPECT_EQ(s.pixel(0, 0), look::edgeCols[StateNormal]);
    EXPECT_TRUE(s.log.values.empty());
}

TEST(Button, AListenerThatClicksAgainIsNotReentered)
{
    ButtonScene s;
    struct Again
    {
        void onClick()
        {
            ++calls;
            // This runs while m_clicked is still emitting. The inner press and release reach the
            // button, but the signal does not emit again, so `calls` stays 1 instead of recursing
            // without end.
            scene->clickAt(10, 10); // a whole second click from inside the first
        }
        ButtonScene* scene;
        int calls = 0;
    } again{&s};
    s.widget->m_clicked.connect(&again, &Again::onClick);
    s.clickAt(10, 10);
    EXPECT_EQ(again.calls, 1);
    // Value delegates run after the no-argument ones, so the single entry also shows that the
    // outer emission went on after the nested click.
    EXPECT_EQ(s.log.values.size(), 1u);
    EXPECT_FALSE(s.widget->m_clicked.isEmitting());
}

// The frame is one pixel of the edge colour all round; the face inside it is the
// state's two-stop gradient over the button's height.
TEST(Button, FrameAndFaceColours)
{
    struct Case
    {
        char const* what;
        bool isDefault, focus, disabled, over, pressed;
        VisualState state;
        bool focusMark;
    };
    // The rows fix which state wins: disabled beats both focus and hover, and hover or press beats
    // default. The focus mark goes away when a focused button is disabled.
    Case const cases[] = {
        {"normal", false, false, false, false, false, StateNormal, false},
        {"default, pointer elsewhere", true, false, false, false, false, StateHighlighted, false},
        {"default, pointer over it", true, false, false, true, false, StateHovered, false},
        {"default, pressed", true, false, false, true, true, StatePressed, false},
        {"focused", false, true, false, false, false, StateHighlighted, true},
        {"focused and disabled", false, true, true, false, false, StateDisabled, false},
        {"disabled with the pointer over it", false, false, true, true, false, StateDisabled, false},
    };
    for (Case const& c : cases) {
        // The empty caption keeps glyphs off the pixels that are compared.
        ButtonScene s("");
        s.place(5, 5, 60, 24);
        s.widget->m_default.setValue(c.isDefault);
        s.widget->m_focus.setValue(c.focus);
        s.widget->m_disabled.setValue(c.disabled);
        // The move has to come before the press, which acts at the pointer's present position.
        if (c.over)
            s.moveTo(10, 10);
        if (c.pressed)
            s.window.mousePress(LeftButton);
        s.window.paint();
        int const w = s.widget->width();
        int const h = s.widget->height();
        // The four corners and the middle of the top edge; for 60 x 24 the far corner is (59, 23).
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}})
            EXPECT_EQ(s.pixel(x, y), look::edgeCols[c.state]) << c.what << " at " << x << "," << y;
        tavo_test::PixelCanvas face(w, h);
        // The expected face is drawn by the same Painter on a separate canvas. The gradient is
        // built for the full height h although only the h - 2 rows inside the frame are filled;
        // for a height of 24 that is rows 1 to 22.
        Painter(&face).drawGradient(1, 1, look::faceGradient(look::bgA1Cols[c.state], look::bgB1Cols[c.state], h),
                                    w - 2, h - 2);
        for (int y = 1; y < h - 1; ++y)
            EXPECT_EQ(s.pixel(1, y), face.at(1, y)) << c.what << " at row " << y; // left of any focus mark
        // The face must be fully opaque, whatever its colour.
        EXPECT_EQ(s.pixel(w / 2, 1) & 0xFF000000u, 0xFF000000u) << c.what;
        // The dotted focus rectangle starts at (2, 2) in the caption colour.
        std::uint32_t const mark = s.pixel(2, 2);
        // Comparing the two truth values checks both ways: the mark must be there in the focused
        // case and absent in the others.
        EXPECT_EQ(mark == look::textCols[c.state], c.focusMark) << c.what;
    }
}

TEST(ButtonGolden, States)
{
    // The captions are part of these pictures, so another font would make them differ without any
    // fault in the button.
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    struct Case
    {
        char const* name;
        std::function<void(ButtonScene&)> setUp;
    };
    Case const cases[] = {
        {"common-button-normal", [](ButtonScene&) {}},
        {"common-button-hovered", [](ButtonScene& s) { s.moveTo(20, 10); }},
        {"common-button-pressed",
         [](ButtonScene& s) {
             s.moveTo(20, 10);
             s.window.mousePress(LeftButton);
         }},
        {"common-button-pressed-left",
         [](ButtonScene& s) {
             s.moveTo(20, 10);
             s.window.mousePress(LeftButton);
             // There is no release: the picture shows the button still held while the pointer is
             // elsewhere.
             s.moveAway();
         }},
        {"common-button-default", [](ButtonScene& s) { s.widget->m_default.setValue(true); }},
        {"common-button-focused", [](ButtonScene& s) { s.widget->m_focus.setValue(true); }},
        {"common-button-disabled", [](ButtonScene& s) { s.widget->m_disabled.setValue(true); }},
    };
    for (Case const& c : cases) {
        ButtonScene s("Apply");
        s.place(5, 5, 80, 24);
        c.setUp(s);
        s.window.paint();
        EXPECT_TRUE(golden::matches(s.window.buffer(), s.rect(), c.name));
    }
}

TEST(ButtonGolden, WithoutCaption)
{
    // With no caption there are no glyphs to compare, so this picture needs no font check.
    ButtonScene s("");
    s.place(5, 5, 40, 21);
    s.window.paint();
    EXPECT_TRUE(golden::matches(s.window.buffer(), s.rect(), "common-button-empty"));
}

TEST(Button, AClickReachesLambdasOfEitherArity)
{
    ButtonScene s;
    // This one is connected before the lambda without an argument, yet its "L" comes last: the
    // kind of delegate decides first, the order of registration only within a kind. A "?" would
    // betray a false value.
    s.widget->m_clicked.connect([&s](bool pressed) { s.log.order += pressed ? "L" : "?"; });
    s.widget->m_clicked.connect([&s] { s.log.order += "l"; });
    s.clickAt(10, 10);
    // The no-argument delegates first (the scene's member slot, then the lambda),
    // then the value delegates, each list in registration order.
    EXPECT_EQ(s.log.order, "nlvL");
}
