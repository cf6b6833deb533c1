/*
 * Lays out two columns side by side, paints them in a headless window and compares the buffer with
 * a golden picture. The size has to be set before painting, since that places the children.
 */
#include "support/Golden.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

using namespace Tavo;

// Nested boxes with filled backgrounds: margins, spacing and the one-pixel view
// convention all show in the picture.
TEST(GoldenWidgets, NestedBoxes)
{
    HBox top(nullptr);
    HeadlessWindow window(top, 60, 40);
    VBox left(&top);
    VBox right(&top);
    Widget a(&left, "a", LayoutHorizontal, 0, 0, 10, 10);
    Widget b(&left, "b", LayoutHorizontal, 0, 0, 10, 10);
    Widget c(&right, "c", LayoutHorizontal, 0, 0, 10, 10);
    struct Fill { Widget* widget; unsigned colour; };
    for (Fill f : {Fill{&left, 0xFFC0C0C0u}, Fill{&right, 0xFF808080u}, Fill{&a, 0xFFFF0000u}, Fill{&b, 0xFF00FF00u},
                   Fill{&c, 0x800000FFu}}) {
        f.widget->m_flags.setValue(FillBackground);
        f.widget->m_backgroundColour.setValue(f.colour);
    }
    top.setNewSize(60, 40);
    window.paint();
    // One pixel more each way than the window, so the views' far edges are compared too.
    EXPECT_TRUE(golden::matches(window.buffer(), {0, 0, 61, 41}, "widgets-nested-boxes"));
}
