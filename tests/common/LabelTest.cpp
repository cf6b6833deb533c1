/*
 * Checks a Label bound to a String property, in a headless window that records repaint requests
 * and paints when asked. The tests change the property or the widget's own settings, then look at
 * the recorded rectangles, the painted pixels or the size options. Notifying and quiet writes are
 * kept apart, since a quiet one must reach the screen through the next paint without asking for
 * it. The last test compares whole pictures and needs the pinned font.
 */
#include "BasicWidgetScene.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tavo;
using test::Scene;

namespace {

// The property comes first: the label keeps a reference to it.
struct LabelProperty
{
    Property<String> property;
};

struct LabelScene : LabelProperty, Scene<Label>
{
    // The text goes in after the label exists, through set(), which does not notify, so a scene
    // starts with no repaint counted.
    explicit LabelScene(char const* text) : Scene<Label>(200, 60, std::ref(property)) { property.set(text); }
};

// The darkest grey level (of the green channel) in the label's first rows, where its
// text is. Glyph edges are smoothed, so the ink only comes near the pen colour.
int darkestInk(LabelScene const& s)
{
    int darkest = 0xFF;
    // The shift binds tighter than the mask, so 0xFF336699 gives 0x66. With nothing drawn, the
    // result is the background's own level.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            darkest = std::min(darkest, int(s.pixel(x, y) >> 8 & 0xFF));
    return darkest;
}

} // namespace

TEST(Label, ConstructionBindsAndFillsItsBackground)
{
    LabelScene s("Name");
    EXPECT_EQ(s.widget->m_property, &s.property);
    EXPECT_EQ(s.widget->m_textProperty, &s.property);
    EXPECT_EQ(s.widget->m_flags.get(), FillBackground);
    EXPECT_FALSE(s.widget->m_disabled.get());
    // With no delegate on the flag, changing it asks for no repaint;
    // DisablingShowsAtTheNextPaintOnly relies on that.
    EXPECT_EQ(s.widget->m_disabled.voidDelegateCount() + s.widget->m_disabled.delegateCount(), 0u);
}

TEST(Label, SettingThePropertyRepaints)
{
    struct Case
    {
        char const* what;
        std::function<void(Property<String>&)> change;
        std::size_t repaints;
    };
    // setValue() notifies without comparing, so writing the same text twice counts 2 repaints.
    Case const cases[] = {
        {"a new text", [](Property<String>& p) { p.setValue("Address"); }, 1},
        {"the same text twice", [](Property<String>& p) { p.setValue(p.get()); p.setValue(p.get()); }, 2},
        {"set without notifying", [](Property<String>& p) { p.set("Address"); }, 0},
    };
    for (Case const& c : cases) {
        LabelScene s("Name");
        c.change(s.property);
        EXPECT_EQ(s.repaints(), c.repaints) << c.what;
        for (Rectangle const& r : s.window.invalidated()) {
            EXPECT_EQ(r.x, s.rect().x) << c.what;
            EXPECT_EQ(r.y, s.rect().y) << c.what;
        }
    }
}

TEST(Label, ShowsATextSetQuietlyAtTheNextPaint)
{
    LabelScene s("");
    s.window.paint();
    EXPECT_EQ(darkestInk(s), 0xF0); // nothing but background
    s.property.set("HI");
    EXPECT_EQ(s.repaints(), 0u);
    s.window.paint();
    EXPECT_LT(darkestInk(s), 0x30);
}

TEST(Label, DisablingShowsAtTheNextPaintOnly)
{
    LabelScene s("HI");
    s.window.paint();
    EXPECT_LT(darkestInk(s), 0x30);
    s.widget->m_disabled.setValue(true);
    EXPECT_EQ(s.repaints(), 0u);
    s.window.paint();
    EXPECT_GE(darkestInk(s), 0x83); // grey ink, never darker than its pen
    // The upper bound tells grey ink from the 0xF0 background, so a label that drew nothing would
    // fail here.
    EXPECT_LT(darkestInk(s), 0xA0);
}

TEST(Label, FillsItsOwnBackgroundColour)
{
    LabelScene s("");
    s.widget->m_backgroundColour.setValue(0xFF336699u);
    s.window.paint();
    Rectangle const r = s.rect();
    EXPECT_EQ(s.pixel(0, 0), 0xFF336699u);
    EXPECT_EQ(s.pixel(r.width - 1, r.height - 1), 0xFF336699u);
    EXPECT_EQ(s.window.pixel(r.x - 1, r.y), 0xF0F0F0u); // the box around it
}

TEST(Label, SizeOptionsFollowTheText)
{
    for (char const* text : {"", "Name", "A much longer label text"}) {
        LabelScene s(text);
        int const a = test::captionWidth(text);
        SizeOptions o;
        s.widget->sizeOptions(o);
        // Heights stay fixed while widths grow with the caption: a caption width of 30 gives 34,
        // 64 and 94.
        EXPECT_EQ(o, (SizeOptions{a + 4, 20, 2 * a + 4, 32, 3 * a + 4, 48})) << text;
    }
}

TEST(LabelGolden, States)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    for (bool disabled : {false, true}) {
        LabelScene s("Label text");
        s.place(5, 5, 70, 20);
        s.widget->m_disabled.setValue(disabled);
        s.window.paint();
        EXPECT_TRUE(golden::matches(s.window.buffer(), s.rect(),
                                    disabled ? "common-label-disabled" : "common-label-normal"));
    }
}
