/*
 * Checks the spacer widgets from two sides: a table compares the size options each one reports
 * under several geometries, then a real row layout shows a horizontal space absorbing the width
 * its neighbour cannot use.
 */
#include "BasicWidgetScene.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tavo;

TEST(Spaces, FixedSizeOptionsWhateverTheirSize)
{
    struct Case
    {
        char const* name;
        std::function<Widget*(Widget*)> make;
        LayoutPolicy policy;
        SizeOptions options;
    };
    Case const cases[] = {
        {"GroupBox", [](Widget* p) { return new GroupBoxSpacer(p); }, LayoutVertical, {1, 8, 1, 8, 65536, 8}},
        {"HSpace", [](Widget* p) { return new HSpace(p); }, LayoutHorizontal, {64, 10, 128, 10, 65536, 65536}},
        {"VSpace", [](Widget* p) { return new VSpace(p); }, LayoutVertical, {10, 64, 10, 128, 65536, 65536}},
    };
    for (Case const& c : cases) {
        HBox top(nullptr);
        HeadlessWindow window(top, 300, 200);
        Widget* space = c.make(&top);
        EXPECT_STREQ(space->name().c_str(), c.name);
        EXPECT_EQ(space->layoutPolicy(), c.policy) << c.name;
        // Even an empty box, or a height of 3 below every minimum in the table, must leave the
        // reported options alone.
        for (auto [w, h] : {std::pair{10, 10}, {0, 0}, {500, 3}}) {
            space->setGeometry(0, 0, w, h);
            // Fresh for each size, so values from the previous pass cannot satisfy the comparison.
            SizeOptions o;
            space->sizeOptions(o);
            EXPECT_EQ(o, c.options) << c.name << " at " << w << "x" << h;
        }
    }
}

TEST(Spaces, HSpacePushesItsNeighbourAlongTheRow)
{
    // A row of margin, space, spacing, button: the button stops at its maximum width
    // and the space takes the rest.
    HBox top(nullptr);
    HeadlessWindow window(top, 300, 40);
    auto* space = new HSpace(&top);
    auto* button = new Button(&top, "OK");
    // Must follow both insertions, since the widths and x read below come from this layout.
    top.updateLayout();
    SizeOptions o;
    button->sizeOptions(o);
    EXPECT_EQ(button->width(), o.maxWidth);
    // 128 is the preferred width, so the space has really grown.
    EXPECT_GT(space->width(), 128);
    EXPECT_EQ(button->x(), 5 + space->width() + 5);
}
