// The window class: a parentless widget shown in a Cocoa window, its buffer on the
// screen, Cocoa's input as the toolkit's events (with the modifiers), points and
// pixels at a backing scale factor, resizing, timers and closing.
#include "CocoaTestSupport.h"

#include "paint/Painter.h"
#include "foundation/Diagnostics.h"
#include "platform/WindowBackend.h"
#include "widgets/OpenGlWindow.h"
#include "support/ResidentMemory.h"
#include "platform/cocoa/Runtime.h"
#include "common/ListBox.h"
#include "widgets/Focus.h"
#include "widgets/KeyCodes.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using namespace ObjectiveC;

namespace {

// Paints its top half red and its bottom half blue, and records what reaches it.
class Probe : public Tavo::Widget
{
public:
    // The 10 by 10 given here is a starting size. A probe has no window until setNewSize, which
    // show() calls with the size the test wants.
    explicit Probe(char const* name) : Widget(nullptr, name, Tavo::LayoutHorizontal, 0, 0, 10, 10) {}

    void paintEvent(Tavo::PaintEvent&) override
    {
        ++paints;
        Tavo::Painter painter(this);
        painter.setBrush(0xFFFF0000);
        painter.drawRectangle(0, 0, width(), height() / 2, false);
        painter.setBrush(0xFF0000FF);
        // The lower part takes height() - height() / 2 so that an odd height is covered to its
        // last row. At a height of 101 red gets 50 rows and blue gets 51.
        painter.drawRectangle(0, height() / 2, width(), height() - height() / 2, false);
    }
    void mouseEvent(Tavo::MouseEvent& e) override { mice.push_back(e); }
    void keyEvent(Tavo::KeyEvent& e) override
    {
        // keys and texts grow together, a null text being stored as an empty string, so texts[i]
        // belongs to keys[i]. The typed-text test relies on this pairing.
        keys.push_back(e);
        texts.push_back(e.text ? e.text : "");
    }
    void wheelEvent(Tavo::WheelEvent& e) override
    {
        wheels.push_back(e.delta);
        wheelAt.push_back({e.x, e.y});
    }
    void sizeEvent(Tavo::SizeEvent& e) override { sizes.push_back(e); }
    void timerEvent(Tavo::TimerEvent& e) override
    {
        ticks.push_back(e.id);
        // The deletion is delayed because the handler is still running on this object.
        if (deleteOnTick)
            delayDelete();
    }

    int paints = 0;
    // Set this only on a probe made with new and not deleted by the test, since the probe then
    // ends its own life.
    bool deleteOnTick = false;
    std::vector<Tavo::MouseEvent> mice;
    std::vector<Tavo::KeyEvent> keys;
    // The text of each key record, kept (the record's own pointer is not).
    std::vector<std::string> texts;
    std::vector<int> wheels;
    std::vector<std::pair<int, int>> wheelAt; // the pointer each wheel record carried
    std::vector<Tavo::SizeEvent> sizes;
    std::vector<unsigned long> ticks;
};

// The tests share one display and one application within a process. A probe on the stack closes
// its window when the test body ends, which keeps onlyWindow() meaningful for the next test.
class CocoaWindowTest : public ::testing::Test
{
protected:
    // The display is checked before the application is first asked for. A fatal failure here makes
    // GoogleTest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(cocoatest::display().isRunning());
        cocoatest::application();
    }

    // Returns null both for no window and for several, so a window left open elsewhere shows up as
    // a failed assertion instead of the wrong window being examined.
    Tavo::WindowCore* onlyWindow()
    {
        auto const open = Tavo::cocoa::openWindows();
        return open.size() == 1 ? open[0] : nullptr;
    }

    // Shows the probe and waits until its window is on the screen.
    cocoatest::Placement show(Probe& probe, int width, int height)
    {
        // The size call puts the window up. Its title is the widget's name, which is why the tests
        // give their probes distinct names. The pump afterwards lets the first drawing reach the
        // screen. A window that was not found comes back with found false, so callers assert on it
        // before using the position.
        probe.setNewSize(width, height);
        cocoatest::Placement const at = cocoatest::locate(probe.name().c_str());
        cocoatest::pump(200ms);
        return at;
    }
};

} // namespace

TEST_F(CocoaWindowTest, FirstSizeShowsAWindowOfThatClientSize)
{
    Probe probe("CocoaProbeSize");
    cocoatest::Placement const at = show(probe, 320, 240);
    ASSERT_TRUE(at.found);
    EXPECT_EQ(at.width, 320);
    EXPECT_EQ(at.height, 240);
    Tavo::WindowCore* const window = onlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->widget(), &probe);
    EXPECT_EQ(probe.host(), window);
    // The back buffer convention: one pixel more than the client area.
    EXPECT_EQ(probe.width(), 321);
    EXPECT_EQ(probe.height(), 241);
    ASSERT_FALSE(probe.sizes.empty());
    EXPECT_EQ(probe.sizes[0].newWidth, 321);
    EXPECT_EQ(probe.sizes[0].newHeight, 241);
    // Nothing here calls setMainWindow: showing the first parentless widget is enough to make it
    // the main window.
    EXPECT_EQ(cocoatest::application().mainWindow(), &probe);
}

TEST_F(CocoaWindowTest, BufferIsPresentedUprightWithItsColours)
{
    Probe probe("CocoaProbePaint");
    cocoatest::Placement const at = show(probe, 200, 100);
    ASSERT_TRUE(at.found);
    EXPECT_GT(probe.paints, 0);
    test::Screenshot const shot = cocoatest::display().screenshot();
    // Red on top, blue below: neither swapped channels nor rows upside down.
    EXPECT_EQ(shot.pixel(at.left + 100, at.top + 10), 0xFF0000u);
    // In a client area 100 high the buffer has 101 rows, red in 0 to 49 and blue from 50 on, so
    // rows 10 and 90 lie well inside their halves. The two corner pixels below also catch a
    // picture that is shifted or does not reach the edges.
    EXPECT_EQ(shot.pixel(at.left + 100, at.top + 90), 0x0000FFu);
    EXPECT_EQ(shot.pixel(at.left, at.top), 0xFF0000u);
    EXPECT_EQ(shot.pixel(at.left + 199, at.top + 99), 0x0000FFu);
}

TEST_F(CocoaWindowTest, ResizeLaysOutAndSendsASizeEvent)
{
    Probe probe("CocoaProbeResize");
    ASSERT_TRUE(show(probe, 200, 100).found);
    // Drops the records of the first showing, so that the count of one below belongs to this
    // resize alone. The old size of 201 by 101 is the 200 by 100 client area plus the extra pixel.
    probe.sizes.clear();
    probe.setNewSize(300, 150);
    ASSERT_EQ(probe.sizes.size(), 1u);
    EXPECT_EQ(probe.sizes[0].oldWidth, 201);
    EXPECT_EQ(probe.sizes[0].oldHeight, 101);
    EXPECT_EQ(probe.sizes[0].newWidth, 301);
    EXPECT_EQ(probe.sizes[0].newHeight, 151);
    EXPECT_EQ(probe.width(), 301);
    cocoatest::Placement at;
    // The X window may take its new size a little later, so the lookup is repeated up to 20 times.
    // The width starts at 0, so at least one lookup is made.
    for (int attempt = 0; attempt < 20 && at.width != 300; ++attempt)
        at = cocoatest::locate("CocoaProbeResize");
    EXPECT_EQ(at.width, 300);
    EXPECT_EQ(at.height, 150);
}

TEST_F(CocoaWindowTest, WindowResizedFromOutsideResizesTheBuffer)
{
    Probe probe("CocoaProbeOutside");
    ASSERT_TRUE(show(probe, 200, 100).found);
    // The anchors keep the search from matching a longer title. xdotool prints one window id per
    // line, and the first line is the one used below.
    test::CommandResult const found = cocoatest::xdotool({"search", "--name", "^CocoaProbeOutside$"});
    ASSERT_EQ(found.status, 0);
    probe.sizes.clear();
    cocoatest::xdotool({"windowsize", found.out.substr(0, found.out.find('\n')), "250", "120"});
    // The resize comes from another X client, so the toolkit learns of it only through events
    // pumped here. The wait ends at the first size record, or after five seconds, when the count
    // below fails.
    cocoatest::pump(5000ms, [&] { return !probe.sizes.empty(); });
    ASSERT_EQ(probe.sizes.size(), 1u);
    EXPECT_EQ(probe.sizes[0].oldWidth, 201);
    EXPECT_EQ(probe.sizes[0].newWidth, 251);
    EXPECT_EQ(probe.sizes[0].newHeight, 121);
    EXPECT_EQ(probe.width(), 251);
}

TEST_F(CocoaWindowTest, MouseArrivesInClientCoordinatesWithButtons)
{
    Probe probe("CocoaProbeMouse");
    cocoatest::Placement const at = show(probe, 200, 150);
    ASSERT_TRUE(at.found);
    cocoatest::xdotool({"mousemove", std::to_string(at.left + 50), std::to_string(at.top + 60)});
    cocoatest::pump(5000ms, [&] { return !probe.mice.empty(); });
    // The pointer's arrival has made move records of its own. Clearing them makes mice[0] the
    // press and mice[1] the release.
    probe.mice.clear();
    cocoatest::xdotool({"click", "1"});
    cocoatest::pump(5000ms, [&] { return probe.mice.size() >= 2; });
    ASSERT_GE(probe.mice.size(), 2u);
    Tavo::MouseEvent const& press = probe.mice[0];
    // The widget sees its own coordinates: its world position is (0, 0).
    EXPECT_EQ(press.x, 50);
    EXPECT_EQ(press.y, 60);
    // Each record holds the buttons before and after the change: the press goes from none to left,
    // the release from left to none.
    EXPECT_EQ(press.oldButtons, 0);
    EXPECT_EQ(press.buttons, Tavo::LeftButton);
    EXPECT_EQ(probe.mice[1].oldButtons, Tavo::LeftButton);
    EXPECT_EQ(probe.mice[1].buttons, 0);
}

TEST_F(CocoaWindowTest, MouseRecordsCarryTheModifierFlags)
{
    Probe probe("CocoaProbeShiftClick");
    cocoatest::Placement const at = show(probe, 200, 150);
    ASSERT_TRUE(at.found);
    cocoatest::xdotool({"mousemove", std::to_string(at.left + 50), std::to_string(at.top + 60)});
    cocoatest::pump(5000ms, [&] { return !probe.mice.empty(); });
    probe.mice.clear();
    cocoatest::xdotool({"keydown", "shift"});
    // Lets the held Shift reach the application before the click is sent.
    cocoatest::pump(200ms);
    cocoatest::xdotool({"click", "1"});
    cocoatest::pump(5000ms, [&] { return probe.mice.size() >= 2; });
    // Shift is released before the assertions, because a failing ASSERT leaves the test at once
    // and the key would stay down on the shared display.
    cocoatest::xdotool({"keyup", "shift"});
    cocoatest::pump(200ms);
    ASSERT_GE(probe.mice.size(), 2u);
    EXPECT_EQ(probe.mice[0].buttons, Tavo::LeftButton);
    EXPECT_EQ(probe.mice[0].modifiers, Tavo::ShiftModifier);
    EXPECT_EQ(probe.mice[1].modifiers, Tavo::ShiftModifier);
    // Without it, none.
    probe.mice.clear();
    cocoatest::xdotool({"click", "1"});
    cocoatest::pump(5000ms, [&] { return probe.mice.size() >= 2; });
    ASSERT_GE(probe.mice.size(), 2u);
    EXPECT_EQ(probe.mice[0].modifiers, 0);
}

TEST_F(CocoaWindowTest, ShiftAndControlClicksExtendAListBoxSelection)
{
    // GNUstep sends no key event for a modifier alone: the list reads the modifiers
    // from the mouse records.
    Tavo::Widget window(nullptr, "CocoaProbeList", Tavo::LayoutVertical, 0, 0, 10, 10);
    auto* const list = new Tavo::ListBox(&window);
    list->setItems({Tavo::String("row 0"), Tavo::String("row 1"), Tavo::String("row 2"), Tavo::String("row 3"),
        Tavo::String("row 4")});
    list->setSelectionMode(Tavo::ListBox::SelectionMode::Extended);
    Tavo::enableKeyboardFocus(window);
    window.setNewSize(200, 150);
    cocoatest::Placement const at = cocoatest::locate("CocoaProbeList");
    cocoatest::pump(200ms);
    ASSERT_TRUE(at.found);
    // Clicks the middle of a row, with a modifier held if one is named; null means a plain click.
    // The pumps between the steps keep the modifier down until the click has been handled.
    auto clickRow = [&](int row, char const* held) {
        int const x = at.left + list->worldX() + 40;
        // Rows are taken as 20 high, starting 1 below the top of the list. Row 3 is clicked at 1 +
        // 60 + 10 = 71 from the list's top.
        int const y = at.top + list->worldY() + 1 + 20 * row + 10;
        cocoatest::xdotool({"mousemove", std::to_string(x), std::to_string(y)});
        cocoatest::pump(100ms);
        if (held)
            cocoatest::xdotool({"keydown", held});
        cocoatest::pump(100ms);
        cocoatest::xdotool({"click", "1"});
        cocoatest::pump(300ms);
        if (held)
            cocoatest::xdotool({"keyup", held});
        cocoatest::pump(100ms);
    };
    auto selected = [&] {
        std::vector<int> rows;
        for (int r = 0; r < 5; ++r) {
            if (list->isSelected(r))
                rows.push_back(r);
        }
        return rows;
    };
    // The plain click selects row 1 and sets the start of the range. The Shift click on row 3
    // extends it to rows 1 to 3, and the Control click then takes row 2 out without touching the
    // others.
    clickRow(1, nullptr);
    ASSERT_EQ(selected(), std::vector<int>{1});
    clickRow(3, "shift");
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
    clickRow(2, "ctrl");
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
}

namespace {

// What the windows' backingScaleFactor answers in the test below.
double s_backingFactor = 1.0;

// Has the shape of an Objective-C method without arguments, the receiver and the selector coming
// first. A plain function cannot capture the wanted answer, so it reads it from the variable
// above.
double testBackingFactor(id, SEL)
{
    return s_backingFactor;
}

} // namespace

TEST_F(CocoaWindowTest, ABackingScaleFactorOfTwoSeparatesPointsFromPixels)
{
    if (std::getenv("TAVO_SCALE"))
        GTEST_SKIP() << "TAVO_SCALE forces the scale";
    Probe probe("CocoaProbeBacking");
    cocoatest::Placement const at = show(probe, 200, 100);
    ASSERT_TRUE(at.found);
    Tavo::WindowCore* const core = onlyWindow();
    ASSERT_NE(core, nullptr);
    // The doubled sizes expected below only make sense from a starting scale of 1.
    ASSERT_FLOAT_EQ(core->scale(), 1.0f);
    auto* const surface = static_cast<Tavo::cocoa::CocoaWindow*>(core->surface());
    // The window moves to a screen of two pixels a point: the run time's answer is
    // replaced, and the window told, as Cocoa tells it.
    Class const windowClass = reinterpret_cast<Class>(objc_getClass("TavoWindow"));
    ASSERT_NE(windowClass, nullptr);
    s_backingFactor = 2.0;
    // The type string says that the method returns a double and takes the receiver and the
    // selector. The replacement stays on the class for the rest of the process; later changes of
    // the factor go through s_backingFactor.
    class_replaceMethod(windowClass, sel_getUid("backingScaleFactor"),
        functionCast<IMP>(&testBackingFactor), "d@:");
    probe.sizes.clear();
    // Changing the answer notifies nobody, so the view is sent the message directly.
    msg<void>(surface->view(), "windowDidChangeBackingProperties:", id(nil));
    EXPECT_DOUBLE_EQ(surface->backing(), 2.0);
    EXPECT_FLOAT_EQ(core->scale(), 2.0f);
    // Twice the pixels in the same points: the buffer follows, the window does not.
    EXPECT_EQ(core->deviceWidth(), 400);
    EXPECT_EQ(core->deviceHeight(), 200);
    ASSERT_FALSE(probe.sizes.empty());
    // The last record counts, as more than one may have arrived. Its width is the 400 device
    // pixels plus the extra one of the back buffer.
    EXPECT_EQ(probe.sizes.back().newWidth, 401);
    cocoatest::pump(300ms);
    cocoatest::Placement const after = cocoatest::locate("CocoaProbeBacking");
    // Measured on the screen, the window keeps its 200 by 100 although the buffer has doubled.
    EXPECT_EQ(after.width, 200);
    EXPECT_EQ(after.height, 100);
    // The frame still fills the window upright, and the pointer comes in logical units.
    test::Screenshot const shot = cocoatest::display().screenshot();
    EXPECT_EQ(shot.pixel(after.left + 100, after.top + 10), 0xFF0000u);
    EXPECT_EQ(shot.pixel(after.left + 100, after.top + 90), 0x0000FFu);
    // A point in the view is two device pixels, and the record is in logical units.
    // (Called directly: GNUstep's own conversion of an event's location would follow
    // the replaced answer, which its X backing does not.)
    probe.mice.clear();
    // The fractions are dropped: 50.5 and 60.25 arrive as 50 and 60. Had the factor of two been
    // left in, they would be about 101 and 120.
    surface->mouse(50.5, 60.25, 0, 0, Tavo::AltModifier);
    ASSERT_EQ(probe.mice.size(), 1u);
    EXPECT_EQ(probe.mice[0].x, 50);
    EXPECT_EQ(probe.mice[0].y, 60);
    EXPECT_EQ(probe.mice[0].modifiers, Tavo::AltModifier);

    // Back on a screen of one pixel a point.
    s_backingFactor = 1.0;
    // This time the other message is used, the one for a change of screen, so both ways of
    // learning the factor are exercised. The pixel size must return to that of the window.
    msg<void>(surface->view(), "windowDidChangeScreen:", id(nil));
    EXPECT_FLOAT_EQ(core->scale(), 1.0f);
    EXPECT_EQ(core->deviceWidth(), 200);
    EXPECT_EQ(core->deviceHeight(), 100);
}

TEST(CocoaBackingFactor, ScaleRuleAndAbsentFactor)
{
    EXPECT_FLOAT_EQ(Tavo::cocoa::scaleForBacking(1.0), 1.0f);
    EXPECT_FLOAT_EQ(Tavo::cocoa::scaleForBacking(2.0), 2.0f);
    EXPECT_FLOAT_EQ(Tavo::cocoa::scaleForBacking(3.0), 3.0f);
    // A factor of zero must not become a scale of zero.
    EXPECT_FLOAT_EQ(Tavo::cocoa::scaleForBacking(0.0), 1.0f);
    // No object, or one without the method: 1.
    EXPECT_DOUBLE_EQ(Tavo::cocoa::backingFactor(nil), 1.0);
    cocoatest::application();
    // alloc and init hand over a reference that the test owns, hence the release at the end. A
    // plain NSObject has no backingScaleFactor method to ask.
    id const object = msg(msg(classCache("NSObject"), "alloc"), "init");
    EXPECT_DOUBLE_EQ(Tavo::cocoa::backingFactor(object), 1.0);
    msg<void>(object, "release");
}

TEST_F(CocoaWindowTest, LeavingTheWindowIsAMoveOutside)
{
    Probe probe("CocoaProbeLeave");
    cocoatest::Placement const at = show(probe, 200, 150);
    ASSERT_TRUE(at.found);
    cocoatest::xdotool({"mousemove", std::to_string(at.left + 50), std::to_string(at.top + 60)});
    // The hover has to be seen first. Without it the later wait for its end would be satisfied at
    // once and the test would prove nothing.
    cocoatest::pump(5000ms, [&] { return probe.isHovered(); });
    EXPECT_TRUE(probe.isHovered());
    // 300 lies to the right of the 200 wide client area, while the height stays that of the first
    // position.
    cocoatest::xdotool({"mousemove", std::to_string(at.left + 300), std::to_string(at.top + 60)});
    cocoatest::pump(5000ms, [&] { return !probe.isHovered(); });
    EXPECT_FALSE(probe.isHovered());
}

TEST_F(CocoaWindowTest, KeysArriveAsTheCharactersCocoaReports)
{
    Probe probe("CocoaProbeKeys");
    cocoatest::Placement const at = show(probe, 200, 150);
    ASSERT_TRUE(at.found);
    // The pointer is placed over the window before typing, since X can deliver keys to the window
    // under the pointer.
    cocoatest::xdotool({"mousemove", std::to_string(at.left + 100), std::to_string(at.top + 75)});
    cocoatest::pump(200ms);
    cocoatest::xdotool({"key", "a", "Left", "Up", "Right", "Down", "BackSpace", "Delete"});
    // Seven keys, each with a press and a release, make 14 records.
    cocoatest::pump(5000ms, [&] { return probe.keys.size() >= 14; });
    std::vector<int> pressed, released;
    // Presses and releases are sorted into two lists, so each order is checked without depending
    // on how the two interleave.
    for (Tavo::KeyEvent const& k : probe.keys)
        (k.released ? released : pressed).push_back(k.key);
    std::vector<int> const expected{'a', Tavo::KeyCode::Left, Tavo::KeyCode::Up, Tavo::KeyCode::Right,
        Tavo::KeyCode::Down, Tavo::KeyCode::BackSpace, Tavo::KeyCode::Delete};
    EXPECT_EQ(pressed, expected);
    EXPECT_EQ(released, expected);
    // These are the characters that Cocoa itself uses for the arrow keys, so the toolkit's codes
    // can be compared directly with what an event reports.
    EXPECT_EQ(Tavo::KeyCode::Up, 0xF700);
    EXPECT_EQ(Tavo::KeyCode::Right, 0xF703);
}

// Gives each keysym one of the highest key codes of the test's display, for good.
bool mapSpareKeys(std::vector<KeySym> const& keysyms)
{
    // Uses a connection of its own, apart from the application's. The result is false if the
    // display cannot be opened.
    Display* const display = XOpenDisplay(cocoatest::display().name().c_str());
    if (!display)
        return false;
    int low = 0, high = 0;
    XDisplayKeycodes(display, &low, &high);
    // Counts back from the top so that the last keysym lands on the highest code: with a highest
    // code of 255, two keysyms take 254 and 255.
    int code = high - int(keysyms.size()) + 1;
    for (KeySym keysym : keysyms) {
        // The same keysym stands in the plain and the shifted place, so the key gives the same
        // character with or without Shift.
        KeySym pair[2] = {keysym, keysym};
        XChangeKeyboardMapping(display, code++, 2, pair, 1);
    }
    // Waits until the server has handled the changes, so they are in force when the function
    // returns.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

TEST_F(CocoaWindowTest, KeyPressesCarryTheTypedTextAndTheModifiers)
{
    Probe probe("CocoaProbeTyped");
    cocoatest::Placement const at = show(probe, 200, 150);
    ASSERT_TRUE(at.found);
    cocoatest::xdotool({"mousemove", std::to_string(at.left + 100), std::to_string(at.top + 75)});
    cocoatest::pump(200ms);
    // The characters the layout lacks get keys of their own first: GNUstep looks a key
    // up in the mapping it read at the connection, not in the one xdotool would set
    // for a moment while it types.
    ASSERT_TRUE(mapSpareKeys({0x00FC /* udiaeresis */, 0x20AC /* EuroSign */}));
    // Gives the application time to take in the changed mapping before the first of these keys is
    // typed.
    cocoatest::pump(300ms);
    cocoatest::xdotool({"type", "--delay", "30", "G\xC3\xBC\xE2\x82\xAC"});
    cocoatest::xdotool({"key", "shift+Tab", "ctrl+c", "Left"});
    // Joins the texts of the presses. Releases are left out, so a character cannot be counted
    // twice.
    auto typed = [&] {
        std::string text;
        for (std::size_t i = 0; i < probe.keys.size(); ++i) {
            if (!probe.keys[i].released)
                text += probe.texts[i];
        }
        return text;
    };
    // Three characters and three key combinations, each pressed and released, make 12 records; a
    // modifier alone sends none.
    cocoatest::pump(5000ms, [&] { return typed().find("\xE2\x82\xAC") != std::string::npos && probe.keys.size() >= 12; });
    // The text is UTF-8: one byte for G, two for the second character and three for the euro sign,
    // six in all. Anything that the later combinations add is ignored.
    EXPECT_EQ(typed().substr(0, 6), "G\xC3\xBC\xE2\x82\xAC");
    bool backTab = false, copy = false, left = false;
    for (std::size_t i = 0; i < probe.keys.size(); ++i) {
        Tavo::KeyEvent const& k = probe.keys[i];
        if (k.released)
            continue;
        // Shift with Tab may arrive under either code; what matters is that the Shift flag is on
        // it.
        if (k.key == Tavo::KeyCode::BackTab || k.key == Tavo::KeyCode::Tab)
            backTab = (k.modifiers & Tavo::ShiftModifier) != 0;
        // The key must be the letter itself, not the control character that Control turns it into.
        if (k.key == 'c')
            copy = (k.modifiers & Tavo::ControlModifier) != 0;
        if (k.key == Tavo::KeyCode::Left) {
            left = true;
            // An arrow key types nothing, and neither the Control of the combination before it nor
            // a flag of the key itself may show as a modifier.
            EXPECT_EQ(probe.texts[i], "");
            EXPECT_EQ(k.modifiers, 0);
        }
    }
    EXPECT_TRUE(backTab);
    EXPECT_TRUE(copy);
    EXPECT_TRUE(left);
}

TEST_F(CocoaWindowTest, WheelArrivesAs120PerNotch)
{
    Probe probe("CocoaProbeWheel");
    cocoatest::Placement const at = show(probe, 200, 150);
    ASSERT_TRUE(at.found);
    cocoatest::xdotool({"mousemove", std::to_string(at.left + 100), std::to_string(at.top + 75)});
    cocoatest::pump(200ms);
    // X reports the wheel as buttons, 4 for a notch up and 5 for a notch down. Waiting for the
    // first record before sending the second keeps the two notches separate and in order.
    cocoatest::xdotool({"click", "4"});
    cocoatest::pump(5000ms, [&] { return !probe.wheels.empty(); });
    cocoatest::xdotool({"click", "5"});
    cocoatest::pump(5000ms, [&] { return probe.wheels.size() >= 2; });
    EXPECT_EQ(probe.wheels, (std::vector<int>{120, -120}));
    ASSERT_FALSE(probe.wheelAt.empty());
    EXPECT_EQ(probe.wheelAt.back(), std::make_pair(100, 75)) << "the pointer, in client coordinates";
}

TEST_F(CocoaWindowTest, TimersTickThroughTheRunLoopUntilKilled)
{
    Probe probe("CocoaProbeTimer");
    ASSERT_TRUE(show(probe, 100, 100).found);
    unsigned long const id = probe.startTimer(20);
    // An id of 0 would mean that no timer was started.
    ASSERT_NE(id, 0u);
    cocoatest::pump(5000ms, [&] { return probe.ticks.size() >= 3; });
    ASSERT_GE(probe.ticks.size(), 3u);
    for (unsigned long tick : probe.ticks)
        EXPECT_EQ(tick, id);
    probe.killTimer(id);
    // The count is taken after killTimer, so ticks delivered earlier do not matter; the pump then
    // gives a surviving timer time to show itself.
    std::size_t const before = probe.ticks.size();
    cocoatest::pump(200ms);
    EXPECT_EQ(probe.ticks.size(), before);
}

TEST_F(CocoaWindowTest, ClosingTheLastWindowEndsExec)
{
    // The probe deletes itself on its first tick, inside exec(): its window closes
    // and Cocoa's loop ends.
    auto* probe = new Probe("CocoaProbeClose");
    probe->deleteOnTick = true;
    ASSERT_TRUE(show(*probe, 100, 100).found);
    // The timer has to be running before exec(), which holds this thread until the window is gone.
    ASSERT_NE(probe->startTimer(50), 0u);
    EXPECT_EQ(cocoatest::application().exec(), 0);
    EXPECT_FALSE(Tavo::cocoa::hasOpenWindows());
    // The window is looked up by its literal title, because the probe no longer exists at this
    // point.
    EXPECT_FALSE(cocoatest::locate("CocoaProbeClose").found);
}

TEST_F(CocoaWindowTest, NormalLoopDeliversUntilTheLastWindowCloses)
{
    // The probe deletes itself on its first tick, inside the loop.
    auto* probe = new Probe("CocoaProbeNormalLoop");
    probe->deleteOnTick = true;
    ASSERT_TRUE(show(*probe, 100, 100).found);
    ASSERT_NE(probe->startTimer(50), 0u);
    // Returning at all is part of the test: the tick has to be delivered by this loop for the
    // window to close.
    cocoatest::application().normalLoop();
    EXPECT_FALSE(Tavo::cocoa::hasOpenWindows());
}

TEST_F(CocoaWindowTest, GameLoopRepaintsTheMainWindowUntilEscape)
{
    Probe probe("CocoaProbeGameLoop");
    cocoatest::Placement const at = show(probe, 100, 100);
    ASSERT_TRUE(at.found);
    cocoatest::application().setMainWindow(&probe);
    cocoatest::xdotool({"mousemove", std::to_string(at.left + 50), std::to_string(at.top + 50)});
    cocoatest::pump(200ms);
    int const before = probe.paints;
    // gameLoop() occupies this thread, so Escape is sent from another one. The delay leaves time
    // for some frames to be painted first.
    std::thread escape([] {
        std::this_thread::sleep_for(300ms);
        cocoatest::xdotool({"key", "Escape"});
    });
    cocoatest::application().gameLoop();
    // Joined before any assertion: leaving the test with the thread still joinable would terminate
    // the program.
    escape.join();
    ASSERT_FALSE(probe.keys.empty());
    EXPECT_EQ(probe.keys[0].key, Tavo::KeyCode::Escape);
    // Frame after frame while the loop ran.
    EXPECT_GT(probe.paints, before + 2);
}

// A thousand resizes, each with Cocoa's events delivered and a frame drawn, leave the
// process no larger.
TEST_F(CocoaWindowTest, MemoryStaysFlatOverAThousandResizes)
{
    if (!test::residentBytesTellLeaks())
        GTEST_SKIP() << "freed memory stays in the sanitizer's quarantine";
    Probe probe("CocoaProbeMemory");
    ASSERT_TRUE(show(probe, 300, 200).found);
    Tavo::WindowSystem* const system = Tavo::cocoa::windowSystem();
    Tavo::WindowCore* const core = onlyWindow();
    ASSERT_NE(core, nullptr);
    // Each step changes the size, delivers the pending events and draws a frame, so memory kept by
    // any of the three adds to the growth.
    long long const growth = test::growthOverAThousandSteps([&](int n) {
        auto const [width, height] = test::resizeStep(n);
        probe.setNewSize(width, height);
        system->backend().pollEvents();
        core->frame();
    });
    ASSERT_GE(growth, 0) << "the process's memory cannot be read";
    // The growth covers a thousand steps, so dividing it by 1000 gives the figure for one resize.
    EXPECT_LT(growth, test::c_flatGrowth) << "grew by " << growth / 1000 << " bytes per resize";
}

// The OpenGL interface exists on this build too; the Cocoa layer makes no such
// windows, and says so.
TEST_F(CocoaWindowTest, AnOpenGlWindowIsRefusedWithOneLine)
{
    Probe probe("CocoaProbeOpenGl");
    std::string errors;
    // The sink collects error text into a local string through a reference and ignores the other
    // streams.
    Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([&](Tavo::DiagnosticStream stream, std::string_view text) {
        if (stream == Tavo::DiagnosticStream::Error)
            errors += text;
    });
    bool const shown = Tavo::showInOpenGlWindow(probe, 100, 100);
    // The earlier sink is put back before the checks, so failure messages take their usual way and
    // nothing writes to the local string after the test.
    Tavo::setDiagnosticSink(previous);
    EXPECT_FALSE(shown);
    EXPECT_EQ(errors, "OpenGL: the Cocoa layer makes no OpenGL windows\n");
    EXPECT_EQ(probe.host(), nullptr);
    EXPECT_FALSE(Tavo::cocoa::hasOpenWindows());
}

TEST_F(CocoaWindowTest, DestroyedWidgetTakesItsWindowAlong)
{
    {
        Probe probe("CocoaProbeGone");
        ASSERT_TRUE(show(probe, 100, 100).found);
    }
    // Leaving the inner block has destroyed the probe. No events are pumped in between, so the
    // window and the main-window pointer must be gone as soon as the destructor is done.
    EXPECT_FALSE(Tavo::cocoa::hasOpenWindows());
    EXPECT_EQ(cocoatest::application().mainWindow(), nullptr);
}

TEST(CocoaKeyTranslation, TextIsTheCharactersWithoutFunctionKeysAndFlagsAreModifiers)
{
    // The last two units are a surrogate pair for one character, U+1F600. Five units thus become
    // four characters, of 1, 2, 3 and 4 bytes in UTF-8.
    unsigned short const word[] = {'G', 0xFC, 0x20AC, 0xD83D, 0xDE00};
    EXPECT_EQ(Tavo::cocoa::textFromCharacters(word, 5), "G\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80");
    unsigned short const arrow[] = {0xF702};
    EXPECT_EQ(Tavo::cocoa::textFromCharacters(arrow, 1), "");
    unsigned short const lone[] = {0xDE00, 'a'};
    // Half a surrogate pair becomes the replacement character U+FFFD, and the text after it is
    // kept. The literal is split because the a would otherwise be read as part of the hexadecimal
    // escape.
    EXPECT_EQ(Tavo::cocoa::textFromCharacters(lone, 2), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(Tavo::cocoa::modifiersFromFlags(0), 0);
    // Each modifier is one bit of Cocoa's flags: 17 is Shift, 18 Control, 19 Option (Alt here) and
    // 20 Command. Several bits together give the combined toolkit flags.
    EXPECT_EQ(Tavo::cocoa::modifiersFromFlags(1ul << 17), Tavo::ShiftModifier);
    EXPECT_EQ(Tavo::cocoa::modifiersFromFlags(1ul << 18), Tavo::ControlModifier);
    EXPECT_EQ(Tavo::cocoa::modifiersFromFlags(1ul << 20), Tavo::CommandModifier);
    EXPECT_EQ(Tavo::cocoa::modifiersFromFlags((1ul << 19) | (1ul << 17)), Tavo::AltModifier | Tavo::ShiftModifier);
    // Caps Lock and the numeric pad's flag are no modifiers.
    EXPECT_EQ(Tavo::cocoa::modifiersFromFlags((1ul << 16) | (1ul << 21)), 0);
}

TEST(CocoaKeyTranslation, FirstUnitOrNothing)
{
    unsigned short const arrow[] = {0xF702, 0};
    EXPECT_EQ(Tavo::cocoa::keyFromCharacters(arrow, 1), 0xF702);
    // The array needs at least one element in C++; the count of 0 passed below is what makes the
    // text empty.
    unsigned short const none[] = {0};
    EXPECT_EQ(Tavo::cocoa::keyFromCharacters(none, 0), 0);
}

