/*
 * Tests GroupBox: the spacer that keeps children clear of the title, the layout and ownership of
 * those children, repaints, and the frame with its gap for the title. GroupBoxScene binds the box
 * to a String property; tests that look at pixels fix the box's place first, then paint, then
 * read. Frame positions are derived from half the caption line height and the title's width, so
 * the pixel tests hold for any caption font, while the golden ones are skipped unless the fonts
 * are pinned.
 */
#include "BasicWidgetScene.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

using namespace Tavo;
using test::Scene;

namespace {

// Listed as the first base of the scene so that the property is constructed before the box that
// refers to it.
struct TitleProperty
{
    Property<String> property;
};

struct GroupBoxScene : TitleProperty, Scene<GroupBox>
{
    explicit GroupBoxScene(char const* title) : Scene<GroupBox>(200, 120, std::ref(property))
    {
        // A quiet set, so giving the scene its title adds no repaint to the count.
        property.set(title);
    }
};

constexpr std::uint32_t c_background = 0xF0F0F0u;

} // namespace

TEST(GroupBox, ConstructionMakesTheSpacerItsFirstChild)
{
    GroupBoxScene s("Options");
    GroupBox& box = *s.widget;
    EXPECT_EQ(box.m_titleProperty, &s.property);
    EXPECT_EQ(box.m_property, &s.property);
    EXPECT_FALSE(box.m_disabled.get());
    EXPECT_EQ(box.m_margin.get(), 15);
    ASSERT_EQ(box.children().size(), 1u);
    // The spacer is a member of the box and yet an ordinary entry in its child list, so children
    // added by a user start at index 1.
    EXPECT_EQ(box.children()[0], &box.m_spacer);
    EXPECT_STREQ(box.m_spacer.name().c_str(), "GroupBox");
    EXPECT_EQ(box.m_spacer.layoutPolicy(), LayoutVertical);
}

TEST(GroupBox, ChildrenSitBelowTheTitleInsideTheMargin)
{
    GroupBoxScene s("Options");
    GroupBox& box = *s.widget;
    Property<bool> checked;
    auto* check = new CheckBox(&box, checked, "One");
    // The check box was added after the scene was built, so it has no position until this pass.
    s.top.updateLayout();
    EXPECT_EQ(box.m_spacer.y(), 15);
    EXPECT_EQ(box.m_spacer.height(), 8);
    EXPECT_EQ(check->x(), 15);
    EXPECT_EQ(check->y(), 15 + 8 + 5); // margin, spacer, spacing

    // The box's own size options are those of its column.
    SizeOptions o;
    box.sizeOptions(o);
    SizeOptions c;
    check->sizeOptions(c);
    // With the check box's minimum height of 20 this is 8 + 5 + 20 + 30 = 63. The spacer adds to
    // the height but not to the width below.
    EXPECT_EQ(o.minHeight, 8 + 5 + c.minHeight + 2 * 15);
    EXPECT_EQ(o.minWidth, c.minWidth + 2 * 15);
}

TEST(GroupBox, DestroyingItWithChildrenLeavesNothingBehind)
{
    // The spacer is a member, the other children live on the heap: the box must
    // destroy each exactly once (the sanitizer build watches).
    HBox top(nullptr);
    Property<String> title("T");
    Property<bool> checked;
    auto* box = new GroupBox(&top, title);
    new CheckBox(box, checked, "a");
    new Label(box, title);
    // The spacer, the check box and the label.
    ASSERT_EQ(box->children().size(), 3u);
    // The box must also take itself off its parent's list, or top would still hold a pointer to
    // it.
    delete box;
    EXPECT_TRUE(top.children().empty());
}

TEST(GroupBox, TitleChangesRepaint)
{
    GroupBoxScene s("Options");
    // The same text again still notifies and repaints once; the different text set quietly below
    // does not.
    s.property.setValue("Options");
    EXPECT_EQ(s.repaints(), 1u);
    s.property.set("Other");
    EXPECT_EQ(s.repaints(), 1u);
}

// An empty title still leaves the title's gap in the top edge: from x = 12 to 17.
TEST(GroupBox, FrameWithAnEmptyTitle)
{
    GroupBoxScene s("");
    s.place(5, 5, 60, 40);
    s.window.paint();
    // The top edge runs through the middle of the title's line, so its height depends on the font.
    int const m = test::captionLineHeight() / 2;
    int const w = s.widget->width();
    int const h = s.widget->height();
    std::uint32_t const frame = look::c_groupFrame;

    struct Run
    {
        char const* what;
        int x0, y0, x1, y1; // inclusive
        std::uint32_t colour;
    };
    // The side edges stop at h - 4 and the bottom edge, on row h - 3, stops at w - 4, which leaves
    // the corner pixel (w - 3, h - 3) in the background colour.
    Run const runs[] = {
        {"top edge left of the title", 3, m, 11, m, frame},
        {"the title's gap", 12, m, 17, m, c_background},
        {"top edge right of the title", 18, m, w - 4, m, frame},
        {"left edge", 3, m, 3, h - 4, frame},
        {"bottom edge", 3, h - 3, w - 4, h - 3, frame},
        {"right edge", w - 3, m, w - 3, h - 4, frame},
        {"inside", 4, m + 1, w - 4, h - 4, c_background},
        {"outside, left", 0, 0, 2, h - 1, c_background},
        {"outside, below", 0, h - 2, w - 1, h - 1, c_background},
        {"the bottom right corner, which neither edge reaches", w - 3, h - 3, w - 3, h - 3, c_background},
    };
    for (Run const& r : runs) {
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                ASSERT_EQ(s.pixel(x, y), r.colour) << r.what << " at " << x << "," << y;
    }
}

TEST(GroupBox, TitleWidthMovesTheGap)
{
    GroupBoxScene s("Options");
    s.place(5, 5, 120, 40);
    s.window.paint();
    int const m = test::captionLineHeight() / 2;
    // The gap begins at 12 whatever the title, and the edge resumes at tw + 18; a width of 0 gives
    // the 18 of the empty title.
    int const tw = test::captionWidth("Options");
    EXPECT_EQ(s.pixel(11, m), look::c_groupFrame);
    EXPECT_NE(s.pixel(tw + 17, m), look::c_groupFrame);
    EXPECT_EQ(s.pixel(tw + 18, m), look::c_groupFrame);
}

TEST(GroupBoxGolden, WithoutTitle)
{
    // Even without a title the frame's top edge sits half a caption line down.
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    GroupBoxScene s("");
    s.place(5, 5, 60, 40);
    s.window.paint();
    EXPECT_TRUE(golden::matches(s.window.buffer(), s.rect(), "common-groupbox-empty"));
}

TEST(GroupBoxGolden, WithTitleAndChildren)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    GroupBoxScene s("Size");
    Property<bool> small, large, bold;
    new RadioButton(s.widget, small, "Small");
    new RadioButton(s.widget, large, "Large");
    new CheckBox(s.widget, bold, "Bold");
    small.setValue(true);
    // Has to follow the adding of the children, since this is what positions them for the picture.
    s.place(5, 5, 110, 100); // lays the children out inside
    s.window.paint();
    EXPECT_TRUE(golden::matches(s.window.buffer(), s.rect(), "common-groupbox-children"));
}
