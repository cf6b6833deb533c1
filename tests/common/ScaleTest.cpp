// Widgets on a high-density screen: the tree painted at target scale 2 in a headless
// window. Layout and input stay in logical units; frames, text and pictures come out
// at twice the pixels, with the double-resolution pictures.

#include "BasicWidgetScene.h"
#include "support/Golden.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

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

namespace {

// The right and bottom ends of the ink in a widget's device rectangle (-1: none).
struct Ink
{
    int right = -1;
    int bottom = -1;
};

Ink inkOf(HeadlessWindow const& window, Widget& widget)
{
    float const s = window.scale();
    int const x0 = int(widget.worldX() * s), y0 = int(widget.worldY() * s);
    int const w = int(widget.width() * s), h = int(widget.height() * s);
    Ink ink;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((window.pixel(x0 + x, y0 + y) & 0xFFFFFF) != 0xF0F0F0) {
                ink.right = std::max(ink.right, x);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

struct ScaleChangeScene
{
    explicit ScaleChangeScene(float scale = 1.0f) : window(top, 120, 30, scale)
    {
        label = new Label(&top, caption);
        top.updateLayout();
        window.paint();
    }
    Property<String> caption{String("Text")};
    HBox top{nullptr};
    HeadlessWindow window;
    Label* label = nullptr;
};

} // namespace

TEST(Scale, AScaleChangeKeepsTheLogicalLayoutAndRedrawsAtTheNewScale)
{
    // The label laid out in a window opened at 2 (text metrics come from the device
    // size, so a label may differ by a unit between scales).
    Rectangle fresh;
    Ink freshInk;
    {
        ScaleChangeScene at2(2.0f);
        fresh = {at2.label->worldX(), at2.label->worldY(), at2.label->width(), at2.label->height()};
        freshInk = inkOf(at2.window, *at2.label);
    }
    ScaleChangeScene s;
    Rectangle const before{s.label->worldX(), s.label->worldY(), s.label->width(), s.label->height()};
    Ink const once = inkOf(s.window, *s.label);
    ASSERT_GT(once.right, 0);

    s.window.changeScale(2.0f);
    EXPECT_FLOAT_EQ(s.window.scale(), 2.0f);
    EXPECT_FLOAT_EQ(s.label->targetScale(), 2.0f);
    // The tree's geometry is the same in logical units ...
    EXPECT_EQ(s.top.width(), 120);
    EXPECT_EQ(s.top.height(), 30);
    EXPECT_EQ(s.window.clientWidth(), 120);
    Rectangle const after{s.label->worldX(), s.label->worldY(), s.label->width(), s.label->height()};
    EXPECT_EQ(after.x, fresh.x);
    EXPECT_EQ(after.y, fresh.y);
    EXPECT_EQ(after.width, fresh.width);
    EXPECT_EQ(after.height, fresh.height);
    // ... the buffer twice as many pixels each way, as the size event says ...
    EXPECT_EQ(s.window.buffer().width, 241);
    EXPECT_EQ(s.window.buffer().height, 61);
    ASSERT_EQ(s.window.sizeEvents().size(), 2u);
    EXPECT_EQ(s.window.sizeEvents()[1].oldWidth, 121);
    EXPECT_EQ(s.window.sizeEvents()[1].newWidth, 241);
    // ... the whole window is to be painted again, and the text comes out twice the size.
    EXPECT_TRUE(s.window.isDirty());
    s.window.paint();
    // The same ink as in a window opened at 2, about twice that at 1.
    Ink const twice = inkOf(s.window, *s.label);
    EXPECT_EQ(twice.right, freshInk.right);
    EXPECT_EQ(twice.bottom, freshInk.bottom);
    EXPECT_GE(twice.right, 2 * once.right * 9 / 10);
    EXPECT_LE(twice.right, 2 * once.right * 12 / 10);
    EXPECT_GE(twice.bottom, 2 * once.bottom * 9 / 10);
    EXPECT_LE(twice.bottom, 2 * once.bottom * 12 / 10);
    // A click at a logical position still lands where it did.
    EXPECT_TRUE(s.label->containsPoint(before.x + 2, before.y + 2));
    EXPECT_FALSE(s.label->containsPoint(before.x - 2, before.y + 2));

    // Back to 1: the tree is told too, and the pixels are those of the start.
    s.window.changeScale(1.0f);
    EXPECT_FLOAT_EQ(s.label->targetScale(), 1.0f);
    EXPECT_EQ(s.window.buffer().width, 121);
    EXPECT_EQ(s.label->height(), before.height);
    s.window.paint();
    Ink const again = inkOf(s.window, *s.label);
    EXPECT_EQ(again.right, once.right);
    EXPECT_EQ(again.bottom, once.bottom);
}

namespace {

// TAVO_SCALE set (empty: unset) for the scope.
class ForcedScale
{
public:
    explicit ForcedScale(char const* value)
    {
        char const* const previous = std::getenv("TAVO_SCALE");
        m_saved = previous ? previous : "";
        set(value);
    }
    ~ForcedScale() { set(m_saved.c_str()); }

private:
    static void set(char const* value)
    {
#ifdef _WIN32
        _putenv_s("TAVO_SCALE", value);
#else
        if (*value)
            setenv("TAVO_SCALE", value, 1);
        else
            unsetenv("TAVO_SCALE");
#endif
    }
    std::string m_saved;
};

} // namespace

TEST(Scale, AForcedScaleIgnoresTheWindowSystemsChange)
{
    ForcedScale const forced("1");
    ScaleChangeScene s;
    s.window.changeScale(2.0f);
    EXPECT_FLOAT_EQ(s.window.scale(), 1.0f);
    EXPECT_EQ(s.window.buffer().width, 121);
    EXPECT_EQ(s.window.sizeEvents().size(), 1u);
}
