// The nodegraph example end to end: the program on an Xvfb server of the test's own
// with Mesa's software renderer, driven with xdotool, looked at with screenshots and
// closed as a window manager would. Checks look at regions and colour classes (dark
// text ink, light panel, orange highlight), not at exact anti-aliased pixels.
#include "support/ProgramWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace test;

namespace {

int red(std::uint32_t p)
{
    return int(p >> 16 & 0xFF);
}
int green(std::uint32_t p)
{
    return int(p >> 8 & 0xFF);
}
int blue(std::uint32_t p)
{
    return int(p & 0xFF);
}
int grey(std::uint32_t p)
{
    return (red(p) + green(p) + blue(p)) / 3;
}

// A screenshot of the whole screen seen in the window's coordinates.
struct Frame
{
    Screenshot shot;
    int left = 0;
    int top = 0;
    bool isValid() const { return shot.isValid(); }
    std::uint32_t pixel(int x, int y) const { return shot.pixel(left + x, top + y); }
};

struct Region
{
    int x0, y0, x1, y1; // x1, y1 excluded
};

int countIn(Frame const& shot, Region r, std::function<bool(std::uint32_t)> const& test)
{
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x)
            n += test(shot.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

bool isInk(std::uint32_t p)
{
    return grey(p) < 35;
}
// Black text on a light panel (its glow leaves it lighter than on grey).
bool isInkOnLight(std::uint32_t p)
{
    return grey(p) < 110;
}
bool isBright(std::uint32_t p)
{
    return grey(p) > 200;
}
bool isOrange(std::uint32_t p)
{
    return red(p) > green(p) + 40 && green(p) > blue(p) + 40;
}

int differingPixels(Frame const& a, Frame const& b, Region r)
{
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            std::uint32_t const p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(grey(p) - grey(q)) > 8 ? 1 : 0;
        }
    }
    return n;
}

// The ink's centre of mass in a region.
std::pair<double, double> inkCentre(Frame const& shot, Region r)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            if (isInk(shot.pixel(x, y))) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    return n ? std::pair{sx / n, sy / n} : std::pair{-1.0, -1.0};
}

// The columns of a band that hold bright pixels, grouped into runs separated by
// gaps of more than `gap` columns: the menu titles.
std::vector<std::pair<int, int>> brightRuns(Frame const& shot, Region r, int gap)
{
    std::vector<std::pair<int, int>> runs;
    int last = -1000;
    for (int x = r.x0; x < r.x1; ++x) {
        if (countIn(shot, {x, r.y0, x + 1, r.y1}, isBright) == 0)
            continue;
        if (x - last > gap)
            runs.emplace_back(x, x);
        runs.back().second = x;
        last = x;
    }
    return runs;
}

// The menu titles' white text in the bar, left to right.
struct MenuTitle
{
    int left;
    int centre;
};
std::vector<MenuTitle> menuTitles(Frame const& shot)
{
    std::vector<MenuTitle> titles;
    for (auto const& [first, last] : brightRuns(shot, {0, 3, 300, 17}, 8))
        titles.push_back({first, (first + last) / 2});
    return titles;
}

// A title drawn open: orange beside its text.
bool titleHighlighted(Frame const& shot, MenuTitle const& title)
{
    return countIn(shot, {title.left - 8, 0, title.left, 20}, isOrange) > 20;
}

// The leftmost ink column of a row band, -1 for none.
int leftmostInk(Frame const& shot, Region r)
{
    for (int x = r.x0; x < r.x1; ++x) {
        if (countIn(shot, {x, r.y0, x + 1, r.y1}, isInkOnLight) > 0)
            return x;
    }
    return -1;
}

// Two rasteriser threads, as on a small machine. In sanitizer builds a clean close
// is leak-checked too, with Mesa's driver loaded before the program starts (so ahead
// of the sanitizer's run time, which is allowed here): the driver keeps memory until
// exit, and unloaded before the check, as it is when the program loads it, its
// allocations could not be told from ours. Where the driver was not found, the
// program runs without the leak check.
Environment programEnvironment()
{
#ifdef TAVO_MESA_SOFTWARE_DRIVER
    return {{"LP_NUM_THREADS", "2"}, {"LD_PRELOAD", TAVO_MESA_SOFTWARE_DRIVER},
        {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
#else
    return {{"LP_NUM_THREADS", "2"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
#endif
}

class NodeGraph : public ProgramWindow
{
public:
    NodeGraph(XvfbDisplay const& display, std::vector<std::string> const& arguments = {})
        : ProgramWindow(display, commandLine(TAVO_NODEGRAPH, arguments), programEnvironment())
    {
    }

    // The window found by the program's process id and its first frame on screen.
    ::testing::AssertionResult open()
    {
        if (!m_process->started())
            return ::testing::AssertionFailure() << "nodegraph did not start";
        ::testing::AssertionResult const found = findWindow();
        if (!found)
            return found;
        // The menu bar's white titles mark a drawn frame.
        Frame const first = waitFor([](Frame const& s) {
            return countIn(s, {0, 0, 200, 20}, isBright) > 20;
        });
        if (!first.isValid())
            return ::testing::AssertionFailure() << "no frame on screen";
        return ::testing::AssertionSuccess();
    }

    // Screenshots, in window coordinates, until `ready` holds (at most about 5 s);
    // the last one is returned invalid when it never did.
    Frame waitFor(std::function<bool(Frame const&)> const& ready)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            Frame const shot = screenshot();
            if (shot.isValid() && ready(shot))
                return shot;
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }

    Frame screenshot() const { return {m_display.screenshot(), left, top}; }

    // Clicks a menu title; true once it is drawn open.
    bool clickOpen(MenuTitle const& title)
    {
        pointTo(title.centre, 10);
        xdotool({"click", "1"});
        return waitFor([&](Frame const& s) { return titleHighlighted(s, title); }).isValid();
    }
};

class NodeGraphEndToEnd : public SuiteDisplay<NodeGraphEndToEnd>
{
protected:
    friend SuiteDisplay<NodeGraphEndToEnd>;
    static std::string screen() { return "1024x768x24"; }

    // Closes as a window manager's close button does; the program ends with 0.
    static void expectCleanClose(NodeGraph& graph)
    {
        CommandResult const close = display().run({TAVO_CLOSE_WINDOW, graph.window});
        ASSERT_EQ(close.status, 0) << close.err;
        EXPECT_EQ(graph.process().wait(10s), std::optional<int>(0)) << graph.process().standardError();
        EXPECT_EQ(graph.process().standardError(), "");
    }
};

} // namespace

TEST_F(NodeGraphEndToEnd, ShowsTheGridTheNodesTheMenuBarAndTheExplorer)
{
    NodeGraph graph(display());
    ASSERT_TRUE(graph.open());
    Frame const shot = graph.screenshot();

    // The grid: between lines the cleared grey, on a line every 25 pixels darker.
    int const between = grey(shot.pixel(37, 512));
    EXPECT_NEAR(between, 64, 6);
    EXPECT_LT(grey(shot.pixel(50, 512)), between - 2);
    EXPECT_LT(grey(shot.pixel(37, 525)), between - 2);

    // The nodes: lighter bodies with dark titles and port labels.
    struct Node
    {
        Region body, title, label;
    };
    Node const nodes[] = {
        {{115, 160, 255, 240}, {120, 110, 250, 130}, {190, 143, 255, 160}},  // Dot Product, Scalar
        {{415, 240, 555, 330}, {420, 200, 550, 220}, {420, 369, 480, 386}},  // Multiply, Value
    };
    for (Node const& node : nodes) {
        int const area = (node.body.x1 - node.body.x0) * (node.body.y1 - node.body.y0);
        EXPECT_GT(countIn(shot, node.body, [&](std::uint32_t p) { return grey(p) > between + 10; }), area * 9 / 10);
        EXPECT_GT(countIn(shot, node.title, isInk), 40);
        EXPECT_GT(countIn(shot, node.label, isInk), 20);
    }
    // The ports: blue-violet discs on the node edges.
    EXPECT_GT(blue(shot.pixel(260, 157)), red(shot.pixel(260, 157)) + 60);

    // The menu bar: a darker band with four white titles.
    EXPECT_LT(grey(shot.pixel(700, 10)), between);
    EXPECT_EQ(brightRuns(shot, {0, 3, 300, 17}, 8).size(), 4u);

    // The object explorer at 3/4 of the width: a light panel with eight names, each
    // indented by its depth (10 per level).
    EXPECT_GT(grey(shot.pixel(700, 500)), 180);
    int const lineLeft[8] = {
        leftmostInk(shot, {602, 185, 790, 198}), leftmostInk(shot, {602, 205, 790, 218}),
        leftmostInk(shot, {602, 225, 790, 238}), leftmostInk(shot, {602, 245, 790, 258}),
        leftmostInk(shot, {602, 265, 790, 278}), leftmostInk(shot, {602, 285, 790, 298}),
        leftmostInk(shot, {602, 305, 790, 318}), leftmostInk(shot, {602, 325, 790, 338})};
    int const indent[8] = {0, 0, 10, 10, 20, 0, 0, 10};
    ASSERT_GT(lineLeft[0], 0) << "no explorer text";
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(lineLeft[i] - lineLeft[0], indent[i], 2) << "line " << i + 1;
    // Nothing below the last name.
    EXPECT_EQ(countIn(shot, {602, 345, 790, 400}, isInkOnLight), 0);

    expectCleanClose(graph);
}

TEST_F(NodeGraphEndToEnd, DraggingFromScalarToValueLeavesALink)
{
    NodeGraph graph(display());
    ASSERT_TRUE(graph.open());
    Frame const before = graph.screenshot();
    // From "Scalar" of "Dot Product" to "Value" of "Multiply", in steps.
    graph.pointTo(260, 153);
    graph.xdotool({"mousedown", "1"});
    for (int i = 1; i <= 5; ++i)
        graph.pointTo(260 + 30 * i, 153 + 228 * i / 5);
    graph.xdotool({"mouseup", "1"});
    // Away from the curve, so the pointer's last position does not matter.
    graph.pointTo(30, 580);
    // Points on the curve between the ports: (310, 181), (335, 267), (360, 353).
    Region const curve[] = {{300, 170, 320, 190}, {325, 257, 345, 277}, {350, 343, 370, 363}};
    Frame const after = graph.waitFor([&](Frame const& s) {
        for (Region const& r : curve) {
            if (differingPixels(before, s, r) < 8)
                return false;
        }
        return true;
    });
    ASSERT_TRUE(after.isValid()) << "no link drawn along the curve";
    // Nothing else moved: a region away from the curve is unchanged.
    EXPECT_EQ(differingPixels(before, after, {20, 400, 100, 550}), 0);
    expectCleanClose(graph);
}

TEST_F(NodeGraphEndToEnd, AWheelStepZoomsTowardsTheCentre)
{
    NodeGraph graph(display());
    ASSERT_TRUE(graph.open());
    // Ink of the left half (node titles and labels), below the menu bar.
    Region const half{0, 25, 400, 600};
    std::pair<double, double> const start = inkCentre(graph.screenshot(), half);
    double const x0 = start.first;
    double const y0 = start.second;
    ASSERT_GT(x0, 0);
    graph.pointTo(400, 300);
    graph.xdotool({"click", "5"}); // towards the user: zoom out by 0.7
    Frame const after = graph.waitFor([&](Frame const& s) {
        return std::abs(inkCentre(s, half).first - x0) > 10;
    });
    ASSERT_TRUE(after.isValid()) << "the scene did not zoom";
    auto const [x1, y1] = inkCentre(after, half);
    double const before = std::hypot(x0 - 400, y0 - 300);
    double const now = std::hypot(x1 - 400, y1 - 300);
    EXPECT_LT(now, before * 0.85) << "from (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
    EXPECT_GT(now, before * 0.55);
    expectCleanClose(graph);
}

TEST_F(NodeGraphEndToEnd, AClickOnEditOpensItsDropDown)
{
    NodeGraph graph(display());
    ASSERT_TRUE(graph.open());
    Frame const before = graph.screenshot();
    auto const titles = menuTitles(before);
    ASSERT_EQ(titles.size(), 4u);
    MenuTitle const edit = titles[1];
    // Hovering alone opens nothing.
    graph.pointTo(edit.centre, 10);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(differingPixels(before, graph.screenshot(), {edit.left - 10, 22, edit.left + 160, 170}), 0);

    graph.xdotool({"click", "1"});
    // The title lights up orange and the drop-down below it shows white items.
    Frame const open = graph.waitFor([&](Frame const& s) { return titleHighlighted(s, edit); });
    ASSERT_TRUE(open.isValid()) << "Edit did not open";
    EXPECT_GT(countIn(open, {edit.left, 25, edit.left + 100, 40}, isBright), 10) << "no first item";
    EXPECT_GT(differingPixels(before, open, {edit.left - 10, 22, edit.left + 160, 170}), 500);
    // Below the drop-down (Edit is 150 high from y = 20) nothing changed.
    EXPECT_EQ(differingPixels(before, open, {edit.left, 200, edit.left + 150, 230}), 0);
    expectCleanClose(graph);
}

TEST_F(NodeGraphEndToEnd, MovingFromEditOntoViewLeavesOnlyViewHighlighted)
{
    NodeGraph graph(display());
    ASSERT_TRUE(graph.open());
    Frame const before = graph.screenshot();
    auto const titles = menuTitles(before);
    ASSERT_EQ(titles.size(), 4u);
    MenuTitle const edit = titles[1], view = titles[2];
    ASSERT_TRUE(graph.clickOpen(edit)) << "Edit did not open";
    // Along the bar onto View: its menu opens in place of Edit's. The frame that
    // opens it has drawn Edit still open; the picture that stays must not.
    graph.pointTo(view.centre, 10);
    Frame const settled = graph.waitFor([&](Frame const& s) {
        return titleHighlighted(s, view) && !titleHighlighted(s, edit);
    });
    ASSERT_TRUE(settled.isValid()) << "Edit stayed highlighted beside View";
    // View's drop-down (two items, 46 high) and nothing of Edit's (150 high) below it.
    EXPECT_GT(countIn(settled, {view.left, 25, view.left + 100, 40}, isBright), 10) << "no first item under View";
    EXPECT_EQ(differingPixels(before, settled, {edit.left - 10, 80, edit.left + 150, 170}), 0);
    // Nothing changes any more without input.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(differingPixels(settled, graph.screenshot(), {0, 0, 400, 200}), 0);
    expectCleanClose(graph);
}

TEST_F(NodeGraphEndToEnd, AResizeMovesThePanels)
{
    NodeGraph graph(display());
    ASSERT_TRUE(graph.open());
    EXPECT_GT(grey(graph.screenshot().pixel(650, 500)), 180);
    graph.xdotool({"windowsize", graph.window, "1000", "700"});
    // Panels at x = 3 x 1001 / 4 = 750, y = 701 / 4 = 175.
    Frame const after = graph.waitFor([](Frame const& s) {
        return grey(s.pixel(650, 500)) < 120 && grey(s.pixel(870, 650)) > 180;
    });
    ASSERT_TRUE(after.isValid()) << "the panels did not move";
    EXPECT_LT(grey(after.pixel(870, 165)), 120);
    EXPECT_GT(grey(after.pixel(870, 215)), 150);
    expectCleanClose(graph);
}

TEST(NodeGraphWithoutOpenGl, ReportsOnceAndExitsNonZero)
{
    XvfbDisplay noGlx({"-extension", "GLX"}, "640x480x24");
    ASSERT_TRUE(noGlx.isRunning());
    CommandResult const result = runCommand({TAVO_NODEGRAPH}, noGlx.environment(programEnvironment()), 20s);
    EXPECT_EQ(result.status, 1);
    // One line, naming the missing piece.
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_NE(result.err.find("GLX"), std::string::npos) << result.err;
}

TEST(NodeGraphArguments, RejectsAWrongSize)
{
    CommandResult const result = runCommand({TAVO_NODEGRAPH, "0", "600"}, {{"DISPLAY", std::nullopt}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "usage: nodegraph [width height]\n");
}
