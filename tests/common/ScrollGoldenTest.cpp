// Golden images of the scroll area (both bars, scrolled, with the focus) and of the
// list box (rows, a selection, the focused row), at scale 1 and 2. Each picture holds
// the widget with a one-pixel border of the untouched window around it.

#include "support/Golden.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

using namespace Tavo;

namespace {

// A block filled with four colours in quarters, to show where a scrolled view lands.
class Quarters : public Widget
{
public:
    explicit Quarters(Widget* parent) : Widget(parent, nullptr, LayoutVertical, 0, 0, 10, 10) {}
    void sizeOptions(SizeOptions& o) override { o = {300, 400, 300, 400, 300, 400}; }
    void paintEvent(PaintEvent&) override
    {
        Painter p(this);
        unsigned const colours[4] = {0xFFC04040, 0xFF40A040, 0xFF4060C0, 0xFFC0A040};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(colours[i]);
            p.drawRectangle((i % 2) * 150, (i / 2) * 200, 150, 200, false);
        }
        p.setBrush(0xFF000000);
        p.drawEllipse(130, 180, 40, 40);
    }
};

struct Scene
{
    Scene(float scale, int width, int height) : window(top, width + 10, height + 10, scale) {}
    void place(Widget* w, int width, int height)
    {
        top.updateLayout();
        w->setGeometry(5, 5, width, height);
        enableKeyboardFocus(top);
    }
    ::testing::AssertionResult matches(int width, int height, char const* name)
    {
        window.paint();
        float const s = window.scale();
        return golden::matches(window.buffer(), {int(4 * s), int(4 * s), int((width + 2) * s), int((height + 2) * s)},
            name);
    }
    HBox top{nullptr};
    HeadlessWindow window;
};

} // namespace

TEST(ScrollGolden, AreaScrolledWithTheFocus)
{
    for (float scale : {1.0f, 2.0f}) {
        Scene s(scale, 200, 150);
        auto* area = new ScrollArea(&s.top);
        new Quarters(area->viewport());
        s.place(area, 200, 150);
        area->scrollTo(60, 120);
        ASSERT_TRUE(setFocus(*area));
        EXPECT_TRUE(s.matches(200, 150, scale == 1.0f ? "scrollarea-scrolled" : "scrollarea-retina"));
    }
}

TEST(ScrollGolden, ListWithASelectionAndTheFocus)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    for (float scale : {1.0f, 2.0f}) {
        Scene s(scale, 160, 102);
        auto* list = new ListBox(&s.top);
        std::vector<String> items;
        for (char const* item : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"})
            items.push_back(String(item));
        list->setItems(items);
        list->setSelectionMode(ListBox::SelectionMode::Extended);
        s.place(list, 160, 102);
        list->setCurrentRow(1);
        Event e = Event::makeKey(KeyCode::Down, 0, nullptr, ShiftModifier);
        ASSERT_TRUE(setFocus(*list));
        s.window.send(e);
        EXPECT_TRUE(s.matches(160, 102, scale == 1.0f ? "listbox-selection" : "listbox-retina"));
    }
}
