// The scene's model and interaction: the start-up nodes, the offset and zoom, the
// mouse conversion, title-bar dragging and every way a link is made, replaced,
// picked up and dropped.
#include "Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Tavo;

namespace {

// The button argument of a message names the button that changed, 0 for none; the flags argument
// separately tells what is held after the message.
int const c_left = 1;

// GoogleTest makes a new fixture for each test, so links, zoom and drag state in `scene` do not
// carry over. The helpers send client pixels, which equal scene units only while the scale is 1
// and the offset 0; a test that zooms has to convert its points first.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene.build();
        // At scale 1 the offset is size x (0.5 / 1 - 0.5) = 0 for any size, so the tests can use
        // node coordinates directly as mouse positions.
        scene.updateOffset(801, 601);
    }

    // The flags stay 0x1 whichever button is passed, so tests with button 4 depend on the button
    // argument alone.
    void press(int x, int y, int button = c_left) { scene.mouse(x, y, 0x1, button, MousePress); }
    // A move and a release share one action; button 0 is what makes this a move. Pass flags 0 for
    // a pointer that moves with nothing held.
    void move(int x, int y, int flags = 0x1) { scene.mouse(x, y, flags, 0, MouseReleaseOrMove); }
    // The flags are 0 because they describe the state after the message, when the button is
    // already up.
    void release(int x, int y, int button = c_left) { scene.mouse(x, y, 0, button, MouseReleaseOrMove); }
    // Both points are client pixels. The stop halfway makes the scene handle a move away from both
    // ends before the pointer arrives, and the release repeats the last position.
    void drag(GraphNode::Point from, GraphNode::Point to)
    {
        press(from.x, from.y);
        move((from.x + to.x) / 2, (from.y + to.y) / 2);
        move(to.x, to.y);
        release(to.x, to.y);
    }

    // The nodes are looked up by their start-up index on each call, so the helpers still name the
    // current nodes after a test has called build() again.
    GraphNode& dotProduct() { return scene.m_nodes[0]; }
    GraphNode& multiply() { return scene.m_nodes[1]; }
    GraphNode& random() { return scene.m_nodes[2]; }

    Scene scene;
};

} // namespace

TEST_F(SceneTest, StartsWithTheThreeNodesTheMenusAndThePanels)
{
    // Fatal on purpose: the loop below indexes three nodes and must not run past a shorter list.
    ASSERT_EQ(scene.m_nodes.size(), 3u);
    struct Expected
    {
        char const* title;
        int x, y;
        std::vector<std::string> inputs, outputs;
    };
    Expected const expected[] = {
        {"Dot Product", 110, 110, {"Vector", "Vector"}, {"Scalar"}},
        {"Multiply", 410, 200, {"Value", "Scalar"}, {"Value", "Vector"}},
        {"Random", 610, 200, {"Seed", "Range"}, {"Value", "Randomness"}},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        GraphNode const& node = scene.m_nodes[i];
        EXPECT_STREQ(node.m_title, expected[i].title);
        EXPECT_EQ(node.m_x, expected[i].x);
        EXPECT_EQ(node.m_y, expected[i].y);
        EXPECT_EQ(node.m_width, 150);
        EXPECT_EQ(node.m_height, 200);
        EXPECT_EQ(node.m_colour, 0x60A0A0A0u);
        EXPECT_EQ(node.m_inputs, expected[i].inputs);
        EXPECT_EQ(node.m_outputs, expected[i].outputs);
    }
    EXPECT_TRUE(scene.m_links.empty());
    EXPECT_FALSE(scene.m_linking);
    EXPECT_FLOAT_EQ(scene.m_scale, 1.0f);
    ASSERT_EQ(scene.m_menuBar.m_menus.size(), 4u);
    EXPECT_STREQ(scene.m_objectExplorer.m_title, "Object Explorer");
    EXPECT_STREQ(scene.m_textView.m_title, "Text View");
    // These are the values from build() alone. SetUp does not call placePanels, which is what fits
    // the panels to a buffer.
    for (Panel const* panel : {&scene.m_objectExplorer, &scene.m_textView}) {
        EXPECT_EQ(panel->m_colour, 0xD0F0F0F0u);
        EXPECT_EQ(panel->m_x, 700);
        EXPECT_EQ(panel->m_y, 200);
        EXPECT_EQ(panel->m_width, 200);
        EXPECT_EQ(panel->m_height, 600);
    }
    EXPECT_NE(scene.m_objectExplorer.m_object, nullptr);
    EXPECT_TRUE(scene.m_textView.m_text.empty());
}

// Inputs count upwards from the bottom: Multiply is at y = 200 and 200 high, so input 0 is at 400
// - 19 = 381 and input 1 is 28 higher at 353. Outputs count downwards: 110 + 43 = 153 for output 0
// of Dot Product, 200 + 43 + 28 = 271 for output 1 of Random. Outputs sit on the right edge, 110 +
// 150 = 260.
TEST_F(SceneTest, PortsStackUpFromTheBottomAndDownFromTheTitle)
{
    EXPECT_EQ(multiply().inputPort(0).x, 410);
    EXPECT_EQ(multiply().inputPort(0).y, 381);
    EXPECT_EQ(multiply().inputPort(1).y, 353);
    EXPECT_EQ(dotProduct().outputPort(0).x, 260);
    EXPECT_EQ(dotProduct().outputPort(0).y, 153);
    EXPECT_EQ(random().outputPort(1).y, 271);
}

// Integer division decides the corner: 3 x 801 / 4 = 600 and 601 / 4 = 150. Both panels get the
// same rectangle.
TEST_F(SceneTest, PanelsFollowTheBuffer)
{
    scene.placePanels(801, 601);
    for (Panel const* panel : {&scene.m_objectExplorer, &scene.m_textView}) {
        EXPECT_EQ(panel->m_x, 600);
        EXPECT_EQ(panel->m_y, 150);
        EXPECT_EQ(panel->m_width, 200);
        EXPECT_EQ(panel->m_height, 450);
    }
}

TEST_F(SceneTest, AtScaleOneSceneUnitsAreClientPixels)
{
    EXPECT_FLOAT_EQ(scene.m_offsetX, 0);
    EXPECT_FLOAT_EQ(scene.m_offsetY, 0);
    move(123, 456, 0);
    EXPECT_EQ(scene.m_mouseX, 123);
    EXPECT_EQ(scene.m_mouseY, 456);
}

// Only the sign of the wheel delta counts, not its size: 1 grows the scene as much as 120 does,
// and 0 falls on the shrinking side.
TEST_F(SceneTest, WheelStepsScaleByFixedFactorsUpToTen)
{
    struct Step
    {
        int delta;
        float factor;
    };
    // Towards the user (negative, and 0) shrinks; away grows.
    for (Step const step : {Step{-120, 0.7f}, Step{0, 0.7f}, Step{1, 1.3f}, Step{120, 1.3f}}) {
        scene.m_scale = 1;
        scene.zoom(step.delta);
        EXPECT_FLOAT_EQ(scene.m_scale, step.factor) << step.delta;
    }
    scene.m_scale = 1;
    // 1.3 to the 8th is about 8.2 and to the 9th about 10.6, so the limit takes hold at the ninth
    // step and the other eleven must leave the scale there.
    for (int i = 0; i < 20; ++i)
        scene.zoom(120);
    EXPECT_FLOAT_EQ(scene.m_scale, 10.0f);
    // Zooming out stops at the smallest scale, 12 notches of 0.7 from 1 and some.
    scene.m_scale = 1;
    // 0.7 to the 12th is about 0.0138, still above the minimum; the 13th step would give about
    // 0.0097 and is held at the minimum instead.
    for (int i = 0; i < 12; ++i)
        scene.zoom(-120);
    EXPECT_GT(scene.m_scale, Scene::c_minimumScale);
    scene.zoom(-120);
    EXPECT_FLOAT_EQ(scene.m_scale, Scene::c_minimumScale);
}

// The lower limit is what makes this hold. Without it 300 steps of 0.7 would leave a scale that no
// reasonable number of 1.3 steps brings back. Eighteen steps in multiply by about 112, enough to
// lift a scale of 0.009 above 1.
TEST_F(SceneTest, AnyZoomOutComesBackWithinEighteenNotches)
{
    for (int notches : {14, 300, 100000}) {
        scene.build();
        for (int i = 0; i < notches; ++i)
            scene.zoom(-120);
        EXPECT_GE(scene.m_scale, Scene::c_minimumScale) << notches;
        int in = 0;
        // The bound of 100 ends the loop even if the scale cannot grow, so such a failure is
        // reported instead of hanging the test.
        while (scene.m_scale < 1 && in < 100) {
            scene.zoom(120);
            ++in;
        }
        EXPECT_LE(in, 18) << notches;
        // The picture is back: at scale 1 again, a press on a title bar drags its node.
        scene.m_scale = 1;
        scene.updateOffset(801, 601);
        press(dotProduct().m_x + 5, dotProduct().m_y + 5);
        EXPECT_TRUE(dotProduct().m_dragging) << notches;
    }
}

TEST_F(SceneTest, ZoomedOutAClickFarFromEveryPortStartsNoLink)
{
    // Zoomed far out, a click near the window's edges is tens of thousands of units
    // from every port: the squared distances leave int.
    for (int notches : {13, 14, 20, 300}) {
        // Sides 0 and 1 are the top and bottom edges, 2 is the left, and 3 and above the right.
        // For example i = 85 gives side 1 and t = 50, the point (50, 600).
        for (int i = 0; i < 4 * 80 + 4 * 60; ++i) {
            // Along the four edges of an 800 x 600 client area, every 10 pixels.
            int const side = i < 160 ? i / 80 : 2 + (i - 160) / 60;
            int const t = side < 2 ? (i % 80) * 10 : ((i - 160) % 60) * 10;
            int const x = side == 0 ? t : side == 1 ? t : side == 2 ? 0 : 800;
            int const y = side == 0 ? 0 : side == 1 ? 600 : t;
            // Each point starts from a rebuilt scene, so neither the zoom nor the press of the
            // point before has any influence.
            scene.build();
            for (int n = 0; n < notches; ++n)
                scene.zoom(-120);
            // The offset has to be computed after the zoom, since it sends the edges far out. At a
            // scale of 0.01, client (0, 0) would become about (-39650, -29750), and the sum of
            // those squares, about 2.46 thousand million, is more than a 32-bit int holds.
            scene.updateOffset(801, 601);
            press(x, y);
            ASSERT_FALSE(scene.m_linking) << notches << " notches out, at (" << x << ", " << y << ")";
            release(x, y);
            ASSERT_TRUE(scene.m_links.empty());
        }
    }
}

TEST_F(SceneTest, RandomInputKeepsTheSceneUsable)
{
    // Mouse messages anywhere a window can report them (16-bit, negative while a
    // button is held outside), every button and action, wheel steps biased towards
    // scale 1, and frames of any size.
    std::minstd_rand random(21);
    // Both bounds are included. The local generator hides the fixture's random() node helper
    // throughout this test; its fixed seed makes a failure repeatable with the same build.
    auto const between = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
    for (int i = 0; i < 20000; ++i) {
        // Of ten equally likely values, seven send a mouse message, two zoom and one draws a new
        // offset, so presses and moves often meet an offset older than the scale.
        switch (between(0, 9)) {
        case 0:
            scene.zoom(scene.m_scale < 1 ? 120 : -120);
            break;
        case 1:
            scene.zoom(between(-1, 1));
            break;
        case 2:
            scene.updateOffset(between(1, 4000), between(1, 4000));
            break;
        default: {
            int const buttons[] = {0, 1, 2, 4};
            scene.mouse(between(-32768, 65535), between(-32768, 65535), between(0, 0x13), buttons[between(0, 3)],
                between(0, 2));
            break;
        }
        }
        ASSERT_GE(scene.m_scale, Scene::c_minimumScale);
        ASSERT_LE(scene.m_scale, Scene::c_maximumScale);
        // Whatever the input, a link must keep ports that exist on its nodes and must join two
        // different nodes; indexing by those ports depends on it.
        for (GraphLink const& link : scene.m_links) {
            ASSERT_LT(link.fromPort, int(link.from->m_outputs.size()));
            ASSERT_LT(link.toPort, int(link.to->m_inputs.size()));
            ASSERT_NE(link.from, link.to);
        }
    }
    // And it still works: back at scale 1, a drag from Scalar to Value links them.
    scene.build();
    scene.updateOffset(801, 601);
    drag(dotProduct().outputPort(0), multiply().inputPort(0));
    EXPECT_EQ(scene.m_links.size(), 1u);
}

// A scene coordinate is client / scale - offset, with the offset size x (0.5 / scale - 0.5). At
// 0.7 and width 800 the offset is about 171.43, so client 400 gives 571.43 - 171.43 = 400, and
// client 0 gives -171.43, cut towards zero to -171.
TEST_F(SceneTest, ZoomKeepsTheWindowCentreFixed)
{
    scene.zoom(-120);
    scene.updateOffset(800, 600);
    // The centre maps to itself; a corner moves out by 1 / 0.7.
    move(400, 300, 0);
    EXPECT_EQ(scene.m_mouseX, 400);
    EXPECT_EQ(scene.m_mouseY, 300);
    move(0, 0, 0);
    EXPECT_EQ(scene.m_mouseX, int(-(800 * (0.5f / 0.7f - 0.5f))));
    EXPECT_EQ(scene.m_mouseY, int(-(600 * (0.5f / 0.7f - 0.5f))));
    EXPECT_EQ(scene.m_mouseX, -171);
}

// Zooming changes the scale at once, while the offset waits for updateOffset. Here 130 / 1.3 = 100
// and 260 / 1.3 = 200 with nothing subtracted; an offset already updated for 801 x 601 would shift
// both.
TEST_F(SceneTest, ThePointerUsesTheOffsetOfTheLastFrame)
{
    scene.zoom(120);
    move(0, 0, 0);
    // No frame since the zoom: the offset is still 0, only the scale is new.
    EXPECT_EQ(scene.m_mouseX, 0);
    move(130, 260, 0);
    EXPECT_EQ(scene.m_mouseX, 100);
    EXPECT_EQ(scene.m_mouseY, 200);
}

// The press stores where in the node it was grabbed, (120 - 110, 115 - 110) = (10, 5), and each
// move places the node at the pointer minus that grab: 220 - 10 = 210.
TEST_F(SceneTest, ATitleBarPressDragsTheNodeUntilARelease)
{
    press(120, 115);
    EXPECT_TRUE(dotProduct().m_dragging);
    EXPECT_EQ(dotProduct().m_grabX, 10);
    EXPECT_EQ(dotProduct().m_grabY, 5);
    move(220, 215);
    EXPECT_EQ(dotProduct().m_x, 210);
    EXPECT_EQ(dotProduct().m_y, 210);
    release(230, 225);
    // The release moves it once more, then it stays.
    EXPECT_FALSE(dotProduct().m_dragging);
    EXPECT_EQ(dotProduct().m_x, 220);
    move(400, 400, 0);
    EXPECT_EQ(dotProduct().m_x, 220);
    EXPECT_EQ(dotProduct().m_y, 220);
}

TEST_F(SceneTest, TheTitleBarIs26UnitsHighAndNodesMayLeaveTheView)
{
    press(110, 136); // just below the title bar
    EXPECT_FALSE(dotProduct().m_dragging);
    release(110, 136);
    // x = 259 is the last column inside the node, which spans 110 to 260. The grab is therefore
    // 149, and the node follows to -649 without being held at the view's edge.
    press(259, 110);
    EXPECT_TRUE(dotProduct().m_dragging);
    move(-500, -500);
    release(-500, -500);
    EXPECT_EQ(dotProduct().m_x, -500 - 149);
    // Other buttons do not drag.
    press(410, 200, 4);
    EXPECT_FALSE(multiply().m_dragging);
}

TEST_F(SceneTest, DraggingFromScalarToValueMakesOneLink)
{
    drag(dotProduct().outputPort(0), {410, 381});
    ASSERT_EQ(scene.m_links.size(), 1u);
    GraphLink const& link = scene.m_links[0];
    EXPECT_EQ(link.from, &dotProduct());
    EXPECT_EQ(link.fromPort, 0);
    EXPECT_EQ(link.to, &multiply());
    EXPECT_EQ(link.toPort, 0);
    EXPECT_FALSE(scene.m_linking);
}

TEST_F(SceneTest, WhileDrawingTheLinkFollowsThePointer)
{
    // The distance squared is 2 x 2 + 3 x 3 = 13, well under 10 x 10.
    press(262, 150); // within 10 units of (260, 153)
    EXPECT_TRUE(scene.m_linking);
    EXPECT_EQ(scene.m_dragNode, &dotProduct());
    EXPECT_EQ(scene.m_dragPort, 0);
    EXPECT_TRUE(scene.m_dragFromOutput);
    move(300, 300);
    EXPECT_TRUE(scene.m_linking);
    // 10 units away is outside the port.
    release(420, 381);
    EXPECT_TRUE(scene.m_links.empty());
}

// The press itself removes the link from the list, so a release on empty space has nothing to
// delete; it only ends the drawing.
TEST_F(SceneTest, PickingALinkUpAtItsInputAndDroppingItOnEmptySpaceDeletesIt)
{
    drag(dotProduct().outputPort(0), {410, 381});
    ASSERT_EQ(scene.m_links.size(), 1u);
    press(410, 381);
    // Detached and drawn again from its source.
    EXPECT_TRUE(scene.m_links.empty());
    EXPECT_TRUE(scene.m_linking);
    EXPECT_EQ(scene.m_dragNode, &dotProduct());
    EXPECT_TRUE(scene.m_dragFromOutput);
    move(330, 500);
    release(330, 500);
    EXPECT_TRUE(scene.m_links.empty());
    EXPECT_FALSE(scene.m_linking);
}

// The second drag starts at a linked input, so it carries on from the old source, Dot Product, and
// not from Multiply where the press landed.
TEST_F(SceneTest, APickedUpLinkCanBeDroppedOnAnotherInput)
{
    drag(dotProduct().outputPort(0), multiply().inputPort(0));
    drag(multiply().inputPort(0), random().inputPort(1));
    ASSERT_EQ(scene.m_links.size(), 1u);
    EXPECT_EQ(scene.m_links[0].from, &dotProduct());
    EXPECT_EQ(scene.m_links[0].to, &random());
    EXPECT_EQ(scene.m_links[0].toPort, 1);
}

// Links are therefore not kept in the order they were made, and an index into m_links may name
// another link after a removal. The list [to Multiply 0, to Multiply 1, to Random 0] becomes [to
// Random 0, to Multiply 1].
TEST_F(SceneTest, RemovingALinkPutsTheLastOneInItsPlace)
{
    drag(dotProduct().outputPort(0), multiply().inputPort(0));
    drag(dotProduct().outputPort(0), multiply().inputPort(1));
    drag(multiply().outputPort(0), random().inputPort(0));
    press(multiply().inputPort(0).x, multiply().inputPort(0).y);
    ASSERT_EQ(scene.m_links.size(), 2u);
    EXPECT_EQ(scene.m_links[0].to, &random());
    EXPECT_EQ(scene.m_links[1].to, &multiply());
    EXPECT_EQ(scene.m_links[1].toPort, 1);
}

// An input reached from an output keeps at most one link: the release changes the existing link's
// source instead of adding a second.
TEST_F(SceneTest, ASecondOutputDroppedOnALinkedInputReplacesTheSource)
{
    drag(dotProduct().outputPort(0), multiply().inputPort(0));
    drag(random().outputPort(1), multiply().inputPort(0));
    ASSERT_EQ(scene.m_links.size(), 1u);
    EXPECT_EQ(scene.m_links[0].from, &random());
    EXPECT_EQ(scene.m_links[0].fromPort, 1);
    EXPECT_EQ(scene.m_links[0].to, &multiply());
}

TEST_F(SceneTest, AnInputDroppedOnAnOutputAppendsALinkEvenWhenTheInputHasOne)
{
    drag(dotProduct().outputPort(0), multiply().inputPort(1));
    // Starting from a free input draws backwards.
    drag(random().inputPort(0), multiply().outputPort(1));
    ASSERT_EQ(scene.m_links.size(), 2u);
    EXPECT_EQ(scene.m_links[1].from, &multiply());
    EXPECT_EQ(scene.m_links[1].fromPort, 1);
    EXPECT_EQ(scene.m_links[1].to, &random());
    EXPECT_EQ(scene.m_links[1].toPort, 0);
    // The release on an output does not look for a link already ending at the input
    // the drawing started from (a press there would have picked that link up, so the
    // state is set directly).
    scene.m_linking = true;
    scene.m_dragNode = &random();
    scene.m_dragPort = 0;
    scene.m_dragFromOutput = false;
    release(dotProduct().outputPort(0).x, dotProduct().outputPort(0).y);
    ASSERT_EQ(scene.m_links.size(), 3u);
    EXPECT_EQ(scene.m_links[2].from, &dotProduct());
    EXPECT_EQ(scene.m_links[2].to, &random());
    EXPECT_EQ(scene.m_links[2].toPort, 0);
}

// Both directions are tried because a release on an input and one on an output are handled
// differently, and each has to refuse a link from a node to itself.
TEST_F(SceneTest, ReleasingOnAPortOfTheStartingNodeMakesNoLink)
{
    drag(multiply().outputPort(0), multiply().inputPort(0));
    drag(multiply().inputPort(1), multiply().outputPort(1));
    EXPECT_TRUE(scene.m_links.empty());
    EXPECT_FALSE(scene.m_linking);
}

TEST_F(SceneTest, DoubleClicksAndOtherButtonsOnPortsAreIgnored)
{
    GraphNode::Point const p = dotProduct().outputPort(0);
    scene.mouse(p.x, p.y, 0x1, c_left, MouseDouble);
    EXPECT_FALSE(scene.m_linking);
    press(p.x, p.y, 4);
    EXPECT_FALSE(scene.m_linking);
    press(p.x, p.y);
    // A right release does not end the link being drawn.
    release(300, 300, 4);
    EXPECT_TRUE(scene.m_linking);
}

TEST_F(SceneTest, HitTestsUseZoomedSceneUnits)
{
    scene.zoom(120); // 1.3
    scene.updateOffset(800, 600);
    GraphNode::Point const out = dotProduct().outputPort(0);
    GraphNode::Point const in = multiply().inputPort(0);
    // The inverse of the mouse conversion: (260, 153) becomes about (218, 109) at 1.3. Rounding to
    // whole pixels moves a point by less than one scene unit, far inside the 10-unit reach of a
    // port.
    auto const client = [&](GraphNode::Point p) {
        return GraphNode::Point{int(std::lround((float(p.x) + scene.m_offsetX) * scene.m_scale)),
            int(std::lround((float(p.y) + scene.m_offsetY) * scene.m_scale))};
    };
    drag(client(out), client(in));
    ASSERT_EQ(scene.m_links.size(), 1u);
    EXPECT_EQ(scene.m_links[0].to, &multiply());
}

// g_scene is shared by the whole process, so the test builds it before use and builds it again at
// the end, which also shows that a rebuild resets the zoom.
TEST_F(SceneTest, TheGlobalOperationsWorkOnTheProcessScene)
{
    buildScene();
    zoomScene(-1);
    EXPECT_FLOAT_EQ(g_scene.m_scale, 0.7f);
    sceneMouse(10, 20, 0x1, 0, 0);
    EXPECT_EQ(g_scene.m_lastMouseFlags, 0x1);
    buildScene();
    EXPECT_FLOAT_EQ(g_scene.m_scale, 1.0f);
}
