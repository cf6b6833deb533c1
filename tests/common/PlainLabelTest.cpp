// Labels made from plain text: they keep their text, centre it vertically in their
// box (a bound label keeps it at the top), and a new text re-lays out the window.
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tavo;

namespace {

// The first and last rows of the widget's view that hold dark ink.
std::pair<int, int> inkRows(HeadlessWindow const& window, Widget& w)
{
    int first = -1, last = -1;
    for (int y = 0; y < w.height(); ++y) {
        for (int x = 0; x < w.width(); ++x) {
            if ((window.pixel(w.worldX() + x, w.worldY() + y) >> 8 & 0xFF) < 0x80) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

TEST(PlainLabel, KeepsItsTextAndCentresIt)
{
    Property<String> bound{String("Name:")};
    HBox top(nullptr);
    HeadlessWindow window(top, 240, 60);
    Label* const plain = new Label(&top, "Name:");
    Label* const boundLabel = new Label(&top, bound);
    top.updateLayout();
    window.paint();

    EXPECT_EQ(plain->text(), "Name:");
    EXPECT_EQ(plain->textAlignment(), VerticalAlignment::Centre);
    EXPECT_EQ(boundLabel->textAlignment(), VerticalAlignment::Top);
    ASSERT_EQ(plain->height(), boundLabel->height()); // the row gives both its height
    auto const [plainTop, plainBottom] = inkRows(window, *plain);
    auto const [boundTop, boundBottom] = inkRows(window, *boundLabel);
    ASSERT_GE(plainTop, 0);
    ASSERT_GE(boundTop, 0);
    // The same glyphs, moved down to the middle of the 51-pixel box.
    EXPECT_EQ(plainBottom - plainTop, boundBottom - boundTop);
    EXPECT_LE(boundTop, 4);
    EXPECT_LE(std::abs((plainTop + plainBottom) - plain->height()), 6) << plainTop << ".." << plainBottom;

    // Either kind can be aligned the other way.
    plain->setTextAlignment(VerticalAlignment::Top);
    window.paint();
    EXPECT_EQ(inkRows(window, *plain).first, boundTop);
}

TEST(PlainLabel, ANewTextLaysTheWindowOutAgain)
{
    HBox top(nullptr);
    HeadlessWindow window(top, 400, 60);
    Label* const label = new Label(&top, "ab");
    top.updateLayout();
    int const before = label->width();
    label->setText("a much longer caption");
    EXPECT_EQ(label->text(), "a much longer caption");
    EXPECT_GT(label->width(), before);
}
