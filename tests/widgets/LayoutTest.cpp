/*
 * Checks how boxes measure and place their children: the size options a box derives from them, how
 * it divides its length among them, and how nested boxes are laid out in turn. Size options are
 * asked for directly, while geometry is read only after updateLayout(). The expected numbers rest
 * on margins and spacing of 5 pixels.
 */
#include "WidgetTestSupport.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

using namespace Tavo;

namespace {

// The cast is unchecked, so every child of the box must be a Widget.
std::vector<int> xs(Widget& box)
{
    std::vector<int> out;
    for (Object* child : box.children())
        out.push_back(static_cast<Widget*>(child)->x());
    return out;
}

std::vector<int> widths(Widget& box)
{
    std::vector<int> out;
    for (Object* child : box.children())
        out.push_back(static_cast<Widget*>(child)->width());
    return out;
}

} // namespace

TEST(Layout, SizeOptionsFromChildren)
{
    HBox empty(nullptr);
    SizeOptions o;
    empty.sizeOptions(o);
    // Without children the box reports fixed defaults, with no margins added.
    EXPECT_EQ(o, (SizeOptions{0, 0, 256, 256, 65536, 65536}));

    HBox box(nullptr);
    test::FixedWidget child(&box, {10, 20, 30, 40, 50, 60});
    box.sizeOptions(o);
    // A margin of 5 on each side adds 10 to all six values.
    EXPECT_EQ(o, (SizeOptions{20, 30, 40, 50, 60, 70}));

    VBox column(nullptr);
    test::FixedWidget a(&column, {0, 0, 100, 10, 65536, 65536});
    test::FixedWidget b(&column, {0, 0, 51, 10, 65536, 65536});
    column.sizeOptions(o);
    EXPECT_EQ(o.preferredWidth, 85); // (100 + 51) / 2 + 10
    EXPECT_EQ(o.preferredHeight, 10 + 10 + 5 + 10);
}

TEST(Layout, SizeOptionsRepairContradictions)
{
    HBox box(nullptr);
    // Cross-axis: the smallest maximum (20 + 10) ends up below the largest minimum
    // (40 + 10): both become their average.
    test::FixedWidget a(&box, {0, 40, 10, 45, 100, 100});
    test::FixedWidget b(&box, {0, 0, 10, 5, 100, 20});
    SizeOptions o;
    box.sizeOptions(o);
    EXPECT_EQ(o.minHeight, 40);
    EXPECT_EQ(o.maxHeight, 40);
    // Averaged as in a column, this would be (45 + 5) / 2 + 10 = 35, which the repaired limits
    // raise to 40.
    EXPECT_EQ(o.preferredHeight, 40);
}

TEST(Layout, Distribution)
{
    struct Child { int min, preferred, max; };
    struct Case
    {
        char const* what;
        int boxWidth; // the box's view width
        std::vector<Child> children;
        std::vector<int> x;
        // Widths as distributed, before the clipping that the loop below applies.
        std::vector<int> width;
    };
    // In the first case 300 less margins and two gaps leaves 280 for a preferred 384: the missing
    // 104 takes 34 from each child, giving 94. In the second the surplus is 100, of which the
    // first child can use only 10, so the other gets 90.
    Case const cases[] = {
        {"shortage shared equally, 2 px left over into the margin", 300,
         {{64, 128, 65536}, {32, 128, 65536}, {64, 128, 65536}}, {5, 104, 203}, {94, 94, 94}},
        {"surplus: the first reaches its maximum", 315, {{0, 100, 110}, {0, 100, 65536}}, {5, 120}, {110, 190}},
        {"a leftover of one pixel per child stays empty", 216, {{0, 100, 65536}, {0, 100, 65536}}, {5, 110},
         {100, 100}},
        {"too small: children keep their minima and overflow", 100, {{80, 90, 65536}, {80, 90, 65536}}, {5, 90},
         {80, 80}},
        // The space is capped at the sum of the maxima before the margins and spacing
        // come off it, so these children stop short of their maxima.
        {"space capped at the sum of the maxima", 500, {{0, 50, 60}, {0, 50, 70}}, {5, 67}, {57, 57}},
    };
    for (Case const& c : cases) {
        // 1024 pixels of 4 bytes make the 4096-byte stride. Declared before the box, the memory
        // outlives it.
        std::vector<std::uint32_t> pixels(std::size_t(1024) * 64);
        HBox box(nullptr);
        // The view is boxWidth + 1 wide, so that width() - margins is exactly the space.
        box.attachHost(nullptr, TargetBuffer{pixels.data(), 4096, c.boxWidth, 64, 32});
        std::vector<std::unique_ptr<test::FixedWidget>> children;
        for (Child const& child : c.children)
            children.push_back(std::make_unique<test::FixedWidget>(
                &box, SizeOptions{child.min, 10, child.preferred, 10, child.max, 10}));
        box.updateLayout();
        EXPECT_EQ(xs(box), c.x) << c.what;
        // Widths are the views, clipped one short of the box's far edge.
        std::vector<int> expected = c.width;
        // In the overflowing case the second child starts at 90 in a box of 100, so 100 - 1 - 90 =
        // 9 of its 80 pixels remain.
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = std::min(expected[i], std::max(0, c.boxWidth - 1 - c.x[i]));
        EXPECT_EQ(widths(box), expected) << c.what;
        children.clear();
    }
}

TEST(Layout, VerticalBoxesGiveTheFullInnerWidth)
{
    VBox column(nullptr);
    HeadlessWindow window(column, 200, 300);
    test::FixedWidget a(&column, {0, 20, 30, 20, 40, 20});
    test::FixedWidget b(&column, {0, 30, 30, 30, 40, 30});
    column.updateLayout();
    EXPECT_EQ(a.y(), 5);
    EXPECT_EQ(b.y(), 5 + 20 + 5);
    // The view is one pixel wider than the window, hence 201.
    EXPECT_EQ(a.width(), 201 - 10); // its own maximum of 40 is not applied across
    EXPECT_EQ(b.height(), 30);
}

TEST(Layout, NestedBoxesLayOutRecursively)
{
    HBox top(nullptr);
    HeadlessWindow window(top, 400, 100);
    VBox left(&top);
    VBox right(&top);
    test::FixedWidget l1(&left, {0, 10, 50, 10, 65536, 10});
    test::FixedWidget r1(&right, {0, 10, 50, 10, 65536, 10});
    top.updateLayout();
    EXPECT_EQ(left.x(), 5);
    EXPECT_EQ(right.x(), left.x() + left.width() + 5);
    // The margins of both boxes add up: 5 from top and 5 from left.
    EXPECT_EQ(l1.worldX(), 10);
    EXPECT_EQ(r1.worldX(), right.x() + 5);
    EXPECT_EQ(r1.worldY(), 10);
}
