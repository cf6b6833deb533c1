/*
 * Checks how a widget gets its view, a window into the top-level pixel buffer, and how requests
 * climb from a child to the host window. Clipping tests attach a plain buffer with no host, so
 * geometry can be compared with exact pixel addresses; the others attach a HeadlessWindow, which
 * records invalidated rectangles, timers and size events for the test to read. The remaining tests
 * cover layout after a child is added, deferred deletion, type ids and detaching from a window. A
 * parent deletes the children it still has, so widgets that are locals are declared after their
 * parent and are destroyed before it.
 */
#include "WidgetTestSupport.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

using namespace Tavo;

namespace {

// A top-level widget whose view is a hand-made buffer, as a platform window would
// supply it.
struct HandMadeTop
{
    // The stride is in bytes and a pixel takes four, so a stride of 400 gives 100 pixels per row.
    // It may exceed the width: 1024 bytes for 200 columns leaves 56 unused pixels in each row.
    explicit HandMadeTop(int width, int height, int stride)
        : pixels(std::size_t(stride / 4) * std::size_t(height), 0u)
        , top(nullptr, "top", LayoutHorizontal, 0, 0, 10, 10)
    {
        top.attachHost(nullptr, TargetBuffer{pixels.data(), stride, width, height, 32});
    }
    // Declared before the widget so that the buffer exists when the constructor attaches it and
    // outlives the widget that points into it.
    std::vector<std::uint32_t> pixels;
    Widget top;
};

} // namespace

TEST(Widget, VBoxDefaults)
{
    VBox box(nullptr);
    EXPECT_EQ(box.m_margin.get(), 5);
    EXPECT_EQ(box.m_spacing.get(), 5);
    EXPECT_EQ(box.m_backgroundColour.get(), 0xF0F0F0u);
    EXPECT_EQ(box.m_flags.get(), NoWidgetFlags);
    EXPECT_EQ(box.x(), 0);
    EXPECT_EQ(box.y(), 0);
    EXPECT_EQ(box.layoutPolicy(), LayoutVertical);
    // Even without a window targetBuffer() returns a descriptor; only its pixel pointer is null,
    // and the width and height read from the view are 0.
    EXPECT_STREQ(box.name().c_str(), "VBox");
    // Not attached to any window: no buffer.
    EXPECT_EQ(box.targetBuffer()->pixels, nullptr);
    EXPECT_EQ(box.width(), 0);
    EXPECT_EQ(box.height(), 0);
}

TEST(Widget, ViewIsClippedToTheParentOneShortOfItsFarEdges)
{
    HandMadeTop t(100, 50, 400);
    Widget child(&t.top, "child", LayoutHorizontal, 0, 0, 10, 10);

    // The view ends one short of the parent's far edge. In the first case x 10 in a 100 wide
    // parent leaves 100 - 1 - 10 = 89 columns, and y 20 in 50 rows leaves 50 - 1 - 20 = 29. At x
    // 150 the sum is -51, which becomes 0. A negative origin empties both directions.
    struct Case { int x, y, width, height; int viewWidth, viewHeight; };
    Case const cases[] = {
        {10, 20, 200, 100, 89, 29}, // clipped by the parent
        {10, 20, 30, 10, 30, 10},   // fits
        {99, 0, 30, 10, 0, 10},     // at the right edge: width 0, never negative
        {150, 0, 30, 10, 0, 10},    // beyond it
        {0, 60, 30, 10, 30, 0},     // below the bottom
        {-5, 0, 30, 10, 0, 0},      // before the origin: nothing addressable
    };
    for (Case const& c : cases) {
        child.setGeometry(c.x, c.y, c.width, c.height);
        TargetBuffer const view = test::viewOf(child);
        EXPECT_EQ(view.width, c.viewWidth) << c.x << "," << c.y;
        EXPECT_EQ(view.height, c.viewHeight) << c.x << "," << c.y;
        EXPECT_EQ(view.stride, 400);
        if (view.width > 0 && view.height > 0) {
            // Pointer arithmetic counts pixels, not bytes, so one row down is 100 and not the
            // stride of 400.
            EXPECT_EQ(view.pixels, t.pixels.data() + 100 * c.y + c.x);
        } else {
            EXPECT_EQ(view.pixels, t.pixels.data()) << "an empty view points nowhere outside";
        }
    }
}

TEST(Widget, ViewNeverAddressesOutsideTheBuffer)
{
    HandMadeTop t(100, 50, 400);
    Widget child(&t.top, "child", LayoutHorizontal, 0, 0, 10, 10);
    // Columns 0 to 29 would still lie inside the parent, yet the whole view is dropped and not
    // trimmed to them.
    child.setGeometry(-10, 5, 40, 10); // corner before the parent's origin
    EXPECT_EQ(child.width(), 0);
    EXPECT_EQ(child.height(), 0);

    // Painting an empty view changes nothing.
    child.m_backgroundColour.setValue(0xFF123456u);
    child.paintBackground();
    for (std::uint32_t p : t.pixels)
        ASSERT_EQ(p, 0u);
}

TEST(Widget, OverlayIsCutFromTheTopLevelBuffer)
{
    HandMadeTop t(200, 200, 1024);
    Widget small(&t.top, "small", LayoutHorizontal, 0, 0, 10, 10);
    Widget popup(&small, "popup", LayoutHorizontal, 0, 0, 10, 10);
    // Without this the popup would be cut to its parent's 50 by 20 view, and starting at row 20 it
    // would have no height at all.
    popup.setOverlay(true);
    small.setGeometry(20, 30, 50, 20);
    popup.setGeometry(0, 20, 90, 63); // below its parent and wider than it
    EXPECT_EQ(popup.worldX(), 20);
    EXPECT_EQ(popup.worldY(), 50);
    EXPECT_EQ(popup.width(), 90);
    EXPECT_EQ(popup.height(), 63);
    // 1024 bytes are 256 pixels per row, so the corner at column 20, row 50 is found with the
    // buffer's row length and not its visible width of 200.
    EXPECT_EQ(popup.targetBuffer()->pixels, t.pixels.data() + 256 * 50 + 20);

    // Near the window's far edge it is clipped to the top-level buffer.
    small.setGeometry(150, 170, 50, 20);
    popup.setGeometry(0, 20, 90, 63);
    // The popup's corner is now at 150, 190 in the window, which leaves 49 columns and 9 rows.
    EXPECT_EQ(popup.width(), 200 - 1 - 150);
    EXPECT_EQ(popup.height(), 200 - 1 - 190);
}

TEST(Widget, RepaintTravelsUpInTopLevelCoordinates)
{
    HBox top(nullptr);
    HeadlessWindow window(top, 100, 100);
    Widget box(&top, "box", LayoutHorizontal, 0, 0, 10, 10);
    Widget inner(&box, "inner", LayoutHorizontal, 0, 0, 10, 10);
    box.setGeometry(3, 4, 60, 60);
    inner.setGeometry(5, 7, 20, 10);
    // Creating and moving the widgets may have invalidated areas too; clearing here lets the test
    // expect exactly one rectangle, with origin 3 + 5 = 8 and 4 + 7 = 11.
    window.clearInvalidated();

    inner.repaint();
    ASSERT_EQ(window.invalidated().size(), 1u);
    EXPECT_EQ(window.invalidated()[0], (Rectangle{8, 11, 20, 10}));
}

TEST(Widget, SetNewSizeAtATopThatIsNoWindow)
{
    HBox top(nullptr);
    test::FixedWidget child(&top, {10, 10, 40, 40, 100, 100});
    ::testing::internal::CaptureStdout();
    top.setNewSize(800, 600);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "null object in ObjectPtrCast\n");
    // Laid out at its current size (no buffer): the child is placed, with no view.
    EXPECT_EQ(child.x(), 5);
    EXPECT_EQ(child.width(), 0);
    // 0 means no timer was started; the first id a window hands out is 1.
    EXPECT_EQ(top.startTimer(500), 0u);
}

TEST(Widget, RequestsReachTheWindow)
{
    HBox top(nullptr);
    HeadlessWindow window(top, 300, 200);
    Widget child(&top, "child", LayoutHorizontal, 0, 0, 10, 10);
    EXPECT_EQ(child.startTimer(500), 1u);
    EXPECT_EQ(child.startTimer(20), 2u);
    child.killTimer(1);
    // A killed timer stays in the window's list, marked as not running, so the second one keeps
    // index 1.
    ASSERT_EQ(window.timers().size(), 2u);
    EXPECT_FALSE(window.timers()[0].running);
    EXPECT_EQ(window.timers()[1].interval, 20);

    top.setNewSize(400, 250);
    EXPECT_EQ(window.clientWidth(), 400);
    // The top-level view is one larger than the client area each way, which makes up for the
    // column and row that clipping takes from children.
    EXPECT_EQ(top.width(), 401);
    EXPECT_EQ(top.height(), 251);
    ASSERT_FALSE(window.sizeEvents().empty());
    SizeEvent const last = window.sizeEvents().back();
    EXPECT_EQ((std::array<int, 4>{last.oldWidth, last.oldHeight, last.newWidth, last.newHeight}),
              (std::array<int, 4>{301, 201, 401, 251}));
}

TEST(Widget, AddingAChildReLaysOutTheOuterBoxAndRepaintsTheInner)
{
    HBox top(nullptr);
    HeadlessWindow window(top, 300, 200);
    VBox inner(&top);
    window.clearInvalidated();
    // The FixedWidget constructor tells its parent a second time once its options are set, and
    // that call brings the width of 100 into the layout: 100 + 2 * 5 = 110.
    test::FixedWidget wide(&inner, {100, 10, 100, 10, 100, 10});
    // The outer box was laid out again: the inner box, 291 wide while empty, now
    // takes its child's fixed width plus margins.
    EXPECT_EQ(inner.width(), 110);
    EXPECT_EQ(wide.width(), 100);
    // ... and the inner box asked for a repaint of itself.
    bool innerRepainted = false;
    // Other rectangles may be recorded as well, so one match is enough. The inner box is a direct
    // child of the top, so its own x and y are already window coordinates.
    for (Rectangle const& r : window.invalidated())
        innerRepainted |= r == Rectangle{inner.x(), inner.y(), inner.width(), inner.height()};
    EXPECT_TRUE(innerRepainted);
}

TEST(Widget, DelayDeleteWaitsForTheEventToEnd)
{
    struct SelfDeleting : Widget
    {
        SelfDeleting(Widget* parent, bool& alive)
            : Widget(parent, "self", LayoutHorizontal, 0, 0, 10, 10), alive(alive)
        {
            alive = true;
        }
        ~SelfDeleting() override { alive = false; }
        void keyEvent(KeyEvent& e) override
        {
            delayDelete();
            delayDelete(); // asking twice deletes once
            stillHere = alive;
            e.accepted = true;
        }
        // A reference to the test's variable, so the test can still read it after the widget has
        // gone.
        bool& alive;
        bool stillHere = false;
    };

    HBox top(nullptr);
    HeadlessWindow window(top, 100, 100);
    bool alive = false;
    auto* widget = new SelfDeleting(&top, alive);
    // The deletion has run by the time key() returns, so the widget pointer dangles from here on
    // and only the flag may be read.
    window.key('a');
    EXPECT_FALSE(alive);
    EXPECT_EQ(top.children().size(), 0u);
    (void)widget;

    // A queued widget destroyed by its parent first is not deleted twice.
    auto* parent = new Widget(&top, "parent", LayoutHorizontal, 0, 0, 10, 10);
    auto* child = new SelfDeleting(parent, alive);
    child->delayDelete();
    delete parent;
    EXPECT_FALSE(alive);
    // Had the child's destructor left its entry in the queue, this would delete it a second time.
    runDeferredDeletions();
}

TEST(Widget, TypeIdentity)
{
    VBox vbox(nullptr);
    int const objectId = Object::staticTypeId();
    int const widgetId = Widget::staticTypeId();
    int const vboxId = VBox::staticTypeId();
    int const hboxId = HBox::staticTypeId();
    EXPECT_TRUE(vbox.isCheck(objectId));
    EXPECT_TRUE(vbox.isCheck(widgetId));
    EXPECT_TRUE(vbox.isCheck(vboxId));
    EXPECT_FALSE(vbox.isCheck(hboxId));
    // inheritsCheck() accepts only proper ancestors, whereas isCheck() also accepts the widget's
    // own type.
    EXPECT_TRUE(vbox.inheritsCheck(objectId));
    EXPECT_TRUE(vbox.inheritsCheck(widgetId));
    EXPECT_FALSE(vbox.inheritsCheck(vboxId));
    EXPECT_FALSE(vbox.inheritsCheck(hboxId));
    EXPECT_EQ(vbox.virtualTypeId(), vboxId);

    // A widget class without an identity of its own reports Widget's.
    class LabelLike : public Widget
    {
    public:
        LabelLike() : Widget(nullptr, "label", LayoutHorizontal, 0, 0, 10, 10) {}
    } label;
    EXPECT_EQ(label.virtualTypeId(), widgetId);
    EXPECT_EQ(ObjectPtrCast<VBox>(&vbox), &vbox);
}

TEST(Widget, AWindowGoneLeavesNoViewIntoItsBuffer)
{
    HBox top(nullptr);
    Widget child(&top, "child", LayoutHorizontal, 0, 0, 10, 10);
    {
        HeadlessWindow window(top, 100, 100);
        // Shows that the child had a view while the window lived, so the zero width after the
        // scope comes from the window's destruction.
        EXPECT_GT(child.width(), 0);
    }
    EXPECT_EQ(top.host(), nullptr);
    EXPECT_EQ(child.width(), 0);
    EXPECT_EQ(child.targetBuffer()->pixels, nullptr);
}
