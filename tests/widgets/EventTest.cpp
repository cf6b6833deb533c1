/*
 * Checks the order in which events travel through a widget tree and where they stop. Apart from
 * the background test, each test builds a Scene, whose recorders write to one shared log, and
 * feeds input through its HeadlessWindow. The order of the strings in the log is thus the order of
 * delivery. The log is cleared after set-up so that only the input under test is compared.
 */
#include "WidgetTestSupport.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

using namespace Tavo;
using Log = std::vector<std::string>;

namespace {

// A 200 x 200 window holding recorders placed by hand. Adding a widget re-lays out
// its parent's parent, so every placement is made again after each addition.
struct Scene
{
    Scene() : top(nullptr, "top", log), window(top, 200, 200) {}

    test::Recorder& add(char const* name, int x, int y, int width, int height, Widget* parent = nullptr)
    {
        auto* r = new test::Recorder(parent ? parent : &top, name, log);
        placements.push_back({r, {x, y, width, height}});
        // The list is in order of adding, so a parent gets its place before its children do.
        for (auto const& [widget, rect] : placements)
            widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
        return *r;
    }
    void clear() { log.clear(); }

    // The order of these members matters: top is handed the log and window is handed top, so each
    // must exist before the next. Destruction runs backwards, and the log outlives the widgets
    // that write to it.
    Log log;
    std::vector<std::pair<Widget*, Rectangle>> placements;
    test::Recorder top;
    HeadlessWindow window;
};

} // namespace

// A 10 x 10 widget at the origin is hit from 1 to 9 on both axes. The move to 0,0 leaves no entry
// even for top, whose own first column and row are outside too.
TEST(Events, StrictHitTest)
{
    Scene s;
    test::Recorder& a = s.add("a", 0, 0, 10, 10);
    s.clear();
    s.window.mouseMove(0, 0); // the first column and row are outside
    EXPECT_FALSE(a.isHovered());
    s.window.mouseMove(1, 1);
    EXPECT_TRUE(a.isHovered());
    s.window.mouseMove(9, 9); // the widget's last column and row count
    EXPECT_TRUE(a.isHovered());
    s.window.mouseMove(10, 10);
    EXPECT_FALSE(a.isHovered());
    // Nobody accepts, so each move goes on to the top-level widget after the child.
    EXPECT_EQ(s.log, (Log{"a:enter", "a:mouse 1,1 b0", "top:enter", "top:mouse 1,1 b0", "a:mouse 9,9 b0",
                          "top:mouse 9,9 b0", "a:leave", "top:mouse 10,10 b0"}));
}

// The captured widget still gets its leave when the pointer goes out, but moves and the release
// keep coming to it. Its coordinates are the window's less its position: 100,5 becomes 80,-15 for
// a widget at 20,20. The release itself is still delivered to it, already with b0.
TEST(Events, PressInsideCapturesUntilRelease)
{
    Scene s;
    test::Recorder& a = s.add("a", 20, 20, 30, 30);
    s.window.mouseMove(30, 30);
    s.window.mousePress(LeftButton);
    s.clear();
    s.window.mouseMove(100, 5); // outside, but captured: widget coordinates beyond it
    s.window.mouseRelease(LeftButton);
    s.window.mouseMove(101, 5); // the capture has ended
    EXPECT_FALSE(a.isPressed());
    EXPECT_EQ(s.log, (Log{"a:leave", "a:mouse 80,-15 b1", "top:mouse 100,5 b1", "a:mouse 80,-15 b0",
                          "top:mouse 100,5 b0", "top:mouse 101,5 b0"}));
}

// The counterpart of the capture test: the button is already down when the pointer enters, so the
// widget sees the move with b1 but isn't pressed, and the move out to 100,100 reaches only top.
TEST(Events, PressOutsideThenMoveInDoesNotCapture)
{
    Scene s;
    test::Recorder& a = s.add("a", 20, 20, 30, 30);
    s.window.mouseMove(5, 5);
    s.window.mousePress(LeftButton);
    s.clear();
    s.window.mouseMove(30, 30);
    EXPECT_FALSE(a.isPressed());
    s.window.mouseMove(100, 100);
    EXPECT_EQ(s.log, (Log{"a:enter", "a:mouse 10,10 b1", "top:mouse 30,30 b1", "a:leave", "top:mouse 100,100 b1"}));
}

TEST(Events, AcceptedInputStopsTheDelivery)
{
    Scene s;
    test::Recorder& parent = s.add("parent", 0, 0, 100, 100);
    test::Recorder& child = s.add("child", 5, 5, 20, 20, &parent);
    s.add("sibling", 120, 0, 20, 20);
    // The child is asked before its parent, so accepting here keeps the key from parent, sibling
    // and top.
    child.m_acceptKeys = true;
    s.clear();
    s.window.key('q');
    EXPECT_EQ(s.log, (Log{"child:key 113"}));

    child.m_acceptKeys = false;
    s.clear();
    // With nobody accepting, the full order shows: children before their parent, siblings in order
    // of adding, top last. The pointer was never moved, so the wheel doesn't depend on what lies
    // under it.
    s.window.wheel(-120);
    EXPECT_EQ(s.log, (Log{"child:wheel -120", "parent:wheel -120", "sibling:wheel -120", "top:wheel -120"}));
}

TEST(Events, OverlappingSiblingsEarlierFirst)
{
    Scene s;
    test::Recorder& first = s.add("first", 10, 10, 50, 50);
    test::Recorder& second = s.add("second", 30, 30, 50, 50);
    first.m_acceptMouse = true;
    s.clear();
    // 40,40 lies in both widgets. The first accepts it as its own 30,30, and so top gets nothing
    // either.
    s.window.mouseMove(40, 40);
    EXPECT_TRUE(first.isHovered());
    EXPECT_FALSE(second.isHovered()); // it never saw the event
    EXPECT_EQ(s.log, (Log{"first:enter", "first:mouse 30,30 b0"}));
}

TEST(Events, PaintWalksTheWholeTreeParentsFirst)
{
    Scene s;
    test::Recorder& a = s.add("a", 0, 0, 50, 50);
    s.add("a1", 1, 1, 10, 10, &a);
    s.add("b", 100, 100, 50, 50);
    s.clear();
    // The small rectangle doesn't prune the walk. Parents come first here, the reverse of input,
    // so that children paint over them.
    s.window.paint({150, 150, 1, 1}); // one pixel, far from "a"
    EXPECT_EQ(s.log, (Log{"top:paint", "a:paint", "a1:paint", "b:paint"}));
}

TEST(Events, BroadcastsReachEveryWidget)
{
    Scene s;
    test::Recorder& a = s.add("a", 0, 0, 50, 50);
    s.add("a1", 1, 1, 10, 10, &a);
    s.clear();
    s.window.tick(7);
    // The size reported is one more than asked for in each direction, and the children are told
    // the window's new size, not their own.
    s.window.resize(300, 100);
    EXPECT_EQ(s.log, (Log{"top:timer 7", "a:timer 7", "a1:timer 7", "top:size 301x101", "a:size 301x101",
                          "a1:size 301x101"}));

    // Codes outside 0 to 5 are offered to the children and otherwise ignored.
    Event odd{42, {}};
    s.clear();
    s.window.send(odd);
    EXPECT_TRUE(s.log.empty());
}

TEST(Events, FillBackgroundIsEqualityWithOne)
{
    // Paints nothing itself, so its colour can only come from the background fill.
    struct Blank : Widget
    {
        explicit Blank(Widget* parent) : Widget(parent, "blank", LayoutHorizontal, 0, 0, 10, 10) {}
        void paintEvent(PaintEvent&) override {}
    };
    HBox top(nullptr);
    top.m_flags.setValue(NoWidgetFlags);
    HeadlessWindow window(top, 100, 100);
    auto* blank = new Blank(&top);
    blank->setGeometry(10, 10, 20, 20);
    blank->m_backgroundColour.setValue(0xFF00AA00u);

    struct Case { std::uint32_t flags; std::uint32_t expected; };
    // 3 contains the bit of 1, so a bit test would fill in both cases; only equality leaves the
    // second unfilled. Both cases share one window, so the second also shows that the green of the
    // first doesn't stay behind.
    for (Case c : {Case{1, 0xFF00AA00u}, Case{3, 0xF0F0F0u}}) {
        blank->m_flags.setValue(WidgetFlags(c.flags));
        window.paint();
        EXPECT_EQ(window.pixel(15, 15), c.expected) << "flags " << c.flags;
    }
}
