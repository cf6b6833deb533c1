// Widgets on a high-density screen: the tree painted at target scale 2 in a headless
// window. Layout and input stay in logical units; frames, text and pictures come out
// at twice the pixels, with the double-resolution pictures.

#include "BasicWidgetScene.h"
#include "support/Golden.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tavo;

namespace {

constexpr float c_scale = 2.0f;

// One widget placed by hand at (5, 5) in a window at scale 2.
template <typename W>
struct ScaledScene
{
    template <typename... Args>
    ScaledScene(int width, int height, Args&&... args) : window(top, width + 10, height + 10, c_scale)
    {
        widget = new W(&top, std::forward<Args>(args)...);
        top.updateLayout();
        widget->setGeometry(5, 5, width, height);
    }
    // The widget's pixels: its logical rectangle times the scale.
    Rectangle deviceRect() const
    {
        return {int(widget->worldX() * c_scale), int(widget->worldY() * c_scale), int(widget->width() * c_scale),
            int(widget->height() * c_scale)};
    }

    HBox top{nullptr};
    HeadlessWindow window;
    W* widget;
};

} // namespace

TEST(Scale, LayoutAndInputStayInLogicalUnits)
{
    Property<String> text; // outlives the line edit made below
    HBox top(nullptr);
    HeadlessWindow window(top, 200, 50, c_scale);
    auto* button = new Button(&top, "OK");
    top.updateLayout();
    EXPECT_EQ(top.width(), 200);
    EXPECT_EQ(window.buffer().width, 401); // device pixels, one more as always
    EXPECT_FLOAT_EQ(button->targetScale(), c_scale);
    EXPECT_EQ(button->worldX(), 5);
    EXPECT_EQ(button->height(), 40); // the box's 50 less its margins, in logical units
    // A click at a logical position inside the button clicks it.
    int clicks = 0;
    struct Counter { int* n; void clicked(bool) { ++*n; } } counter{&clicks};
    button->m_clicked.connect(&counter, &Counter::clicked);
    window.click(button->worldX() + 3, button->worldY() + 3);
    EXPECT_EQ(clicks, 1);
    // Children made later take the scale.
    auto* edit = new LineEdit(&top, text);
    EXPECT_FLOAT_EQ(edit->targetScale(), c_scale);
}

TEST(Scale, AFrameIsTwiceAsManyPixels)
{
    ScaledScene<Button> s(60, 24, "");
    s.window.paint();
    Rectangle const r = s.deviceRect();
    EXPECT_EQ(r.width, 120);
    // The one-unit frame is two pixels wide; the face starts after them.
    std::uint32_t const frame = s.window.pixel(r.x, r.y + 20) & 0xFFFFFF;
    EXPECT_EQ(frame, look::edgeCols[StateNormal]);
    EXPECT_EQ(s.window.pixel(r.x + 1, r.y + 20) & 0xFFFFFF, frame);
    EXPECT_NE(s.window.pixel(r.x + 2, r.y + 20) & 0xFFFFFF, frame);
    EXPECT_EQ(s.window.pixel(r.x + r.width - 1, r.y + 20) & 0xFFFFFF, frame);
}

TEST(Scale, TextIsDrawnAtTheTargetSize)
{
    Property<String> caption(String("Text"));
    ScaledScene<Label> s(100, 20, caption);
    s.window.paint();
    // The ink's extent in device pixels: twice the caption's logical width, not once.
    Rectangle const r = s.deviceRect();
    int right = -1, bottom = -1;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            if ((s.window.pixel(r.x + x, r.y + y) & 0xFFFFFF) != 0xF0F0F0) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    int const width = test::captionWidth("Text");
    EXPECT_GT(right, width * 3 / 2);
    EXPECT_LE(right, 2 * (width + 2));
    EXPECT_GT(bottom, test::captionLineHeight());
}

TEST(Scale, GoldenImagesAtScaleTwo)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "the golden images were made with other fonts";
    {
        ScaledScene<Button> s(70, 24, "Scale 2");
        s.widget->m_default.setValue(true);
        s.window.paint();
        EXPECT_TRUE(golden::matches(s.window.buffer(), s.deviceRect(), "scale2-button-default"));
    }
    {
        Property<bool> checked;
        ScaledScene<CheckBox> s(90, 21, checked, "Checked");
        checked.setValue(true); // the check box cleared it when it was made
        s.window.paint();
        EXPECT_TRUE(golden::matches(s.window.buffer(), s.deviceRect(), "scale2-checkbox-checked"));
    }
    {
        Property<int> index;
        ScaledScene<ComboBox> s(90, 24, index);
        s.widget->addItem("Choice");
        s.window.paint();
        EXPECT_TRUE(golden::matches(s.window.buffer(), s.deviceRect(), "scale2-combobox"));
    }
    {
        Property<String> text(String("Grüße"));
        ScaledScene<LineEdit> s(90, 28, text);
        s.widget->m_caretVisible = true;
        s.widget->m_caret = 3; // after "Grü"
        s.window.paint();
        EXPECT_TRUE(golden::matches(s.window.buffer(), s.deviceRect(), "scale2-line-edit-caret"));
    }
}
