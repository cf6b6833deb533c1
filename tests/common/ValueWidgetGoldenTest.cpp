// Golden images of the sliders, the progress bar and the line edit in their visual
// states. Each picture holds the widget with a one-pixel border of the untouched
// window around it, so anything drawn outside the widget shows too.

#include "BoundWidgetScene.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tavo;

namespace {

// Paints first, because a case's action only changes state and the buffer would still hold an
// older picture. The widget's corner is at (5, 5) in the window, so the compared area starts at 4
// and is 2 larger each way: a 110 x 21 slider is compared as 112 x 23.
template <typename Scene>
void expectGolden(Scene& s, int width, int height, char const* name)
{
    s.window.paint();
    EXPECT_TRUE(golden::matches(s.window.buffer(), {4, 4, width + 2, height + 2}, name));
}

// One picture: the scene is built with value, then act brings it into the wanted visual state
// before expectGolden paints. It takes the scene by reference because it drives that scene's
// window, widget or property.
template <typename W, typename T>
struct GoldenCase
{
    char const* name;
    T value;
    std::function<void(test::BoundWidgetScene<W, T>&)> act;
};

} // namespace

TEST(GoldenValueWidgets, Slider)
{
    using Scene = test::BoundWidgetScene<Slider, int>;
    // At 32768 the handle starts at ((110 - 10) x 32768) >> 16 = 50 and is 10 wide, so moving to
    // 55 lands on it. The focus case clicks at window position (25, 15), which is (20, 10) in the
    // widget and off the handle: it focuses without dragging, and moving away then removes the
    // hover.
    GoldenCase<Slider, int> const cases[] = {
        {"slider-normal", 32768, [](Scene&) {}},
        {"slider-start", 0, [](Scene&) {}},
        {"slider-end", 65536, [](Scene&) {}},
        {"slider-hovered", 32768, [](Scene& s) { s.moveTo(55, 10); }},
        {"slider-pressed", 32768, [](Scene& s) { s.moveTo(55, 10); s.window.mousePress(LeftButton); }},
        {"slider-focused", 32768, [](Scene& s) { s.window.click(25, 15); s.window.mouseMove(300, 300); }},
        {"slider-disabled", 32768, [](Scene& s) { s.widget->m_disabled.setValue(true); }},
    };
    // A fresh scene for each case, since some actions leave a button held or the widget disabled.
    for (auto const& c : cases) {
        Scene s(110, 21, c.value);
        c.act(s);
        expectGolden(s, 110, 21, c.name);
    }
}

TEST(GoldenValueWidgets, SliderR)
{
    using Scene = test::BoundWidgetScene<SliderR, Range>;
    // {15, 10, 30} is a quarter of the way along: 5 / 20 of the 100-pixel track puts the handle at
    // 25, so the press at 30 falls inside it.
    GoldenCase<SliderR, Range> const cases[] = {
        {"slider-range-quarter", {15, 10, 30}, [](Scene&) {}},
        {"slider-range-degenerate", {5, 5, 5}, [](Scene&) {}},
        {"slider-range-pressed", {15, 10, 30}, [](Scene& s) { s.moveTo(30, 10); s.window.mousePress(LeftButton); }},
    };
    for (auto const& c : cases) {
        Scene s(110, 21, c.value);
        c.act(s);
        expectGolden(s, 110, 21, c.name);
    }
}

TEST(GoldenValueWidgets, ProgressBar)
{
    using Scene = test::BoundWidgetScene<ProgressBar, int>;
    // The value column cannot choose the picture here, because construction overwrites it. The
    // other cases therefore set the property in act, which runs after construction; even the empty
    // bar needs its explicit 0.
    GoldenCase<ProgressBar, int> const cases[] = {
        {"progress-bar-initial", 0, [](Scene&) {}}, // construction sets 30
        {"progress-bar-empty", 0, [](Scene& s) { s.property.setValue(0); }},
        {"progress-bar-half", 0, [](Scene& s) { s.property.setValue(50); }},
        {"progress-bar-full", 0, [](Scene& s) { s.property.setValue(100); }},
    };
    for (auto const& c : cases) {
        Scene s(120, 26, c.value);
        c.act(s);
        expectGolden(s, 120, 26, c.name);
    }
}

TEST(GoldenValueWidgets, LineEditWithoutText)
{
    using Scene = test::BoundWidgetScene<LineEdit, String>;
    // With no text to draw, these cases run without the font check that the next test makes. The
    // caret case fires the widget's own timer by hand, so the picture does not depend on real
    // time.
    GoldenCase<LineEdit, String> const cases[] = {
        {"line-edit-empty", String(), [](Scene&) {}},
        {"line-edit-empty-caret", String(), [](Scene& s) { s.window.tick(s.widget->m_timerId); }},
        {"line-edit-empty-hovered", String(), [](Scene& s) { s.moveTo(50, 10); }},
        {"line-edit-empty-disabled", String(), [](Scene& s) { s.widget->m_disabled.setValue(true); }},
    };
    for (auto const& c : cases) {
        Scene s(100, 28, c.value);
        c.act(s);
        expectGolden(s, 100, 28, c.name);
    }
}

TEST(GoldenValueWidgets, LineEditWithText)
{
    // Glyph pixels depend on the font, so another font would fail the comparison with no change in
    // the widget.
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "the caption font is not the one the pictures were made with";
    using Scene = test::BoundWidgetScene<LineEdit, String>;
    GoldenCase<LineEdit, String> const cases[] = {
        {"line-edit-normal", String("Tavo42"), [](Scene&) {}},
        {"line-edit-typed-caret", String(),
         [](Scene& s) {
             for (char k : {'T', 'a', 'v', 'o', '4', '2', 'x'})
                 s.window.key(k);
             // Seven characters were typed, so two steps left put the caret at 5, between the 4
             // and the 2.
             s.window.key(KeyCode::Left);
             s.window.key(KeyCode::Left);
         }},
        {"line-edit-focused", String("Tavo42"), [](Scene& s) { s.window.click(55, 15); s.window.mouseMove(300, 300); }},
        {"line-edit-disabled", String("Tavo42"), [](Scene& s) { s.widget->m_disabled.setValue(true); }},
    };
    for (auto const& c : cases) {
        Scene s(100, 28, c.value);
        c.act(s);
        expectGolden(s, 100, 28, c.name);
    }
}
