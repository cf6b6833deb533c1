// The X11 event loop's bookkeeping, without a display: the dirty rectangle that turns
// many repaint requests into one paint, the timer queue, and the translation of X
// pointer buttons, state masks and keysyms.
#include "widgets/DirtyRegion.h"
#include "platform/x11/InputTranslation.h"
#include "platform/x11/ScreenScale.h"
#include "widgets/TimerQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

// Last: X11/X.h defines macros (None, ...) that clash with names in other headers.
#include <X11/X.h>
#include <X11/keysym.h>

using namespace Tavo;
using namespace Tavo::x11;
using namespace std::chrono_literals;

// --- dirty rectangle ------------------------------------------------------------------

TEST(DirtyRegion, StartsEmpty)
{
    DirtyRegion region;
    region.setBounds(400, 300);
    EXPECT_TRUE(region.isEmpty());
    // Taking from an empty region is allowed and gives the zero rectangle.
    EXPECT_EQ(region.take(), (Rectangle{0, 0, 0, 0}));
}

TEST(DirtyRegion, UnionIsTheBoundingBox)
{
    DirtyRegion region;
    region.setBounds(400, 300);
    region.add({10, 20, 30, 40});
    region.add({100, 5, 10, 10});
    // The spans are 10 to 40 and 100 to 110 across, 20 to 60 and 5 to 15 down. The box therefore
    // runs from (10, 5) to (110, 60), including pixels nobody asked for.
    EXPECT_EQ(region.rect(), (Rectangle{10, 5, 100, 55}));
    // Taking it empties the region: the next paint starts afresh.
    EXPECT_EQ(region.take(), (Rectangle{10, 5, 100, 55}));
    EXPECT_TRUE(region.isEmpty());
}

TEST(DirtyRegion, RectanglesAreCutToTheClientArea)
{
    struct Case
    {
        Rectangle added;
        Rectangle expected;
    };
    // The edges are cut, not the size kept: 30 wide from -10 ends at 20, so 20 remain. In the
    // INT_MAX row x + width does not fit in an int, and in the INT_MIN row the right edge is -1,
    // left of the area.
    Case const cases[] = {
        {{-10, -10, 30, 30}, {0, 0, 20, 20}},
        {{390, 290, 50, 50}, {390, 290, 10, 10}},
        {{0, 0, 401, 301}, {0, 0, 400, 300}}, // the buffer's extra row and column
        {{10, 10, INT_MAX, INT_MAX}, {10, 10, 390, 290}}, // no wrap-around
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 0, 0}},
        {{400, 0, 10, 10}, {0, 0, 0, 0}},  // just outside
        {{5, 5, 0, 10}, {0, 0, 0, 0}},     // empty
        {{5, 5, -3, 10}, {0, 0, 0, 0}},    // negative size
    };
    for (Case const& c : cases) {
        // A new region for each case, or the earlier rectangles would join the union.
        DirtyRegion region;
        region.setBounds(400, 300);
        region.add(c.added);
        EXPECT_EQ(region.take(), c.expected) << c.added.x << "," << c.added.y << " " << c.added.width << "x"
                                             << c.added.height;
    }
}

TEST(DirtyRegion, EmptyRequestsDoNotGrowTheUnion)
{
    DirtyRegion region;
    region.setBounds(400, 300);
    region.add({50, 50, 10, 10});
    // Neither of these may reach the union: the first would pull its corner to (0, 0), the second,
    // wholly outside the bounds, would stretch it to the far edges.
    region.add({0, 0, 0, 0});
    region.add({500, 500, 10, 10});
    EXPECT_EQ(region.rect(), (Rectangle{50, 50, 10, 10}));
}

TEST(DirtyRegion, ABurstOfRequestsIsOneRectangle)
{
    DirtyRegion region;
    region.setBounds(800, 600);
    for (int i = 0; i < 10000; ++i)
        region.add({200 + (i * 7) % 100, 100 + (i * 13) % 50, 3, 3});
    // 7 shares no factor with 100, nor 13 with 50, so the offsets reach every value up to 99 and
    // 49. The far edges are 299 + 3 = 302 and 149 + 3 = 152, which makes 102 by 52.
    EXPECT_EQ(region.take(), (Rectangle{200, 100, 102, 52}));
    EXPECT_TRUE(region.isEmpty());
}

TEST(DirtyRegion, ShrinkingTheBoundsCutsWhatIsPending)
{
    DirtyRegion region;
    region.setBounds(400, 300);
    region.add({100, 100, 200, 150});
    region.setBounds(150, 120);
    // What was pending ran to (300, 250); the new bounds end it at (150, 120), which leaves 50 by
    // 20.
    EXPECT_EQ(region.rect(), (Rectangle{100, 100, 50, 20}));
    region.setBounds(50, 50);
    EXPECT_TRUE(region.isEmpty());
    region.setBounds(500, 400);
    // addAll() covers the bounds as they are at the call, whatever was cut away before.
    region.addAll();
    EXPECT_EQ(region.rect(), (Rectangle{0, 0, 500, 400}));
}

// --- timer queue ----------------------------------------------------------------------

namespace {
// A fixed start. The queue gets the time as an argument, so these tests neither sleep nor depend
// on the real clock.
TimerQueue::Clock::time_point const t0{};
}

TEST(TimerQueue, IdsStartAtOneAndAreNeverReused)
{
    TimerQueue timers;
    EXPECT_EQ(timers.start(100, t0), 1u);
    EXPECT_EQ(timers.start(100, t0), 2u);
    timers.kill(2);
    timers.kill(1);
    EXPECT_TRUE(timers.isEmpty());
    // An emptied queue still goes on counting, so an id kept from a killed timer cannot hit a
    // newer one.
    EXPECT_EQ(timers.start(100, t0), 3u);
}

TEST(TimerQueue, NoDeadlineWithoutTimers)
{
    TimerQueue timers;
    // Without timers the optional is empty, so a caller has to check it before using the deadline.
    EXPECT_FALSE(timers.nextDeadline().has_value());
    EXPECT_TRUE(timers.takeDue(t0 + 1h).empty());
}

TEST(TimerQueue, TicksEveryIntervalFromItsStart)
{
    TimerQueue timers;
    unsigned long const id = timers.start(500, t0);
    // Comparing an optional with a time is false when it is empty, so this also checks that there
    // is a deadline.
    EXPECT_EQ(timers.nextDeadline(), t0 + 500ms);
    // A timer is due at its deadline exactly, and not one millisecond before.
    EXPECT_TRUE(timers.takeDue(t0 + 499ms).empty());
    EXPECT_EQ(timers.takeDue(t0 + 500ms), std::vector<unsigned long>{id});
    // Rescheduled from its deadline, not from when the loop noticed it.
    EXPECT_EQ(timers.nextDeadline(), t0 + 1000ms);
    // Noticed 3 ms late, yet the next deadline is 1000 + 500 and not 1003 + 500, so small delays
    // do not add up.
    EXPECT_EQ(timers.takeDue(t0 + 1003ms), std::vector<unsigned long>{id});
    EXPECT_EQ(timers.nextDeadline(), t0 + 1500ms);
}

TEST(TimerQueue, MissedTicksAreNotMadeUpInABurst)
{
    TimerQueue timers;
    unsigned long const id = timers.start(10, t0);
    // The loop was busy for ten intervals: one tick, then the rhythm from now.
    EXPECT_EQ(timers.takeDue(t0 + 105ms), std::vector<unsigned long>{id});
    // The tick just taken has already moved the deadline past this time, so asking again gives
    // nothing.
    EXPECT_TRUE(timers.takeDue(t0 + 105ms).empty());
    // The deadline after the first, 20 ms, has long passed too, so the next one counts from now:
    // 105 + 10 = 115. It does not fall back on the old grid at 110.
    EXPECT_EQ(timers.nextDeadline(), t0 + 115ms);
}

TEST(TimerQueue, DueTimersComeEarliestFirstAndTheNearestDeadlineWins)
{
    TimerQueue timers;
    unsigned long const slow = timers.start(300, t0);
    unsigned long const fast = timers.start(100, t0);
    unsigned long const middle = timers.start(200, t0);
    EXPECT_EQ(timers.nextDeadline(), t0 + 100ms);
    // Ordered by deadline, not by id. The fast timer has also passed 200 and 300 ms by now, yet is
    // listed once.
    EXPECT_EQ(timers.takeDue(t0 + 300ms), (std::vector<unsigned long>{fast, middle, slow}));
}

TEST(TimerQueue, KillingMostTimersLeavesTheOthersTicking)
{
    // A window whose thousand line edits go, one after another: what is left runs on
    // with its own deadlines, and killed ids stay dead.
    TimerQueue timers;
    std::vector<unsigned long> ids;
    // Every third timer runs at 700 ms and the others at 500, so the survivors have two different
    // deadlines.
    for (int i = 0; i < 1000; ++i)
        ids.push_back(timers.start(i % 3 == 0 ? 700 : 500, t0));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Ten timers survive, at the indexes 0, 100, 200 and so on up to 900.
        if (i % 100 != 0)
            timers.kill(ids[i]);
    }
    // The loop above has killed this one already; a second kill must change nothing.
    timers.kill(ids[1]); // twice
    std::vector<unsigned long> left;
    for (std::size_t i = 0; i < ids.size(); i += 100)
        left.push_back(ids[i]);
    for (unsigned long const id : ids)
        EXPECT_EQ(timers.isRunning(id), std::find(left.begin(), left.end(), id) != left.end()) << id;
    EXPECT_EQ(timers.nextDeadline(), t0 + 500ms); // ids[100] ticks every 500 ms
    // At 700 ms all ten are due: the 500 ms timers have their next deadline only at 1000, so each
    // appears once.
    std::vector<unsigned long> const due = timers.takeDue(t0 + 700ms);
    std::vector<unsigned long> sorted = due;
    // The due ids come by deadline, with the 500 ms timers first, while left is in id order.
    // Sorting makes the two comparable.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, left);
    // Taking due timers reschedules them; only kill() removes them.
    EXPECT_FALSE(timers.isEmpty());
    for (unsigned long const id : left)
        timers.kill(id);
    EXPECT_TRUE(timers.isEmpty());
    EXPECT_FALSE(timers.nextDeadline().has_value());
}

TEST(TimerQueue, KilledTimersStopAndUnknownIdsAreIgnored)
{
    TimerQueue timers;
    unsigned long const a = timers.start(100, t0);
    unsigned long const b = timers.start(100, t0);
    timers.kill(a);
    // Neither id was ever given out: two timers were started, and ids begin at 1.
    timers.kill(99);
    timers.kill(0);
    EXPECT_FALSE(timers.isRunning(a));
    EXPECT_TRUE(timers.isRunning(b));
    EXPECT_EQ(timers.takeDue(t0 + 100ms), std::vector<unsigned long>{b});
}

TEST(TimerQueue, IntervalsBelowOneMillisecondCountAsOne)
{
    TimerQueue timers;
    timers.start(0, t0);
    timers.start(-50, t0);
    // Without the lower limit, an interval of 0 would be due again at once without end, and -50
    // would give a deadline before the start.
    EXPECT_EQ(timers.nextDeadline(), t0 + 1ms);
}

// --- input translation ----------------------------------------------------------------

TEST(InputTranslation, ButtonsAndWheelNotches)
{
    struct Case
    {
        unsigned int xButton;
        int bit;
        int delta;
    };
    // X reports a wheel notch as a press of button 4 or 5. Those have a delta but no bit, so the
    // wheel never looks like a held button.
    Case const cases[] = {
        {Button1, LeftButton, 0},
        {Button2, MiddleButton, 0},
        {Button3, RightButton, 0},
        {Button4, 0, 120},  // away from the user
        {Button5, 0, -120}, // towards the user
        {6, 0, 0},          // horizontal scrolling
        {7, 0, 0},
        {8, 0, 0}, // back and forward
        {9, 0, 0},
        {0, 0, 0},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(buttonBit(c.xButton), c.bit) << "button " << c.xButton;
        EXPECT_EQ(wheelDelta(c.xButton), c.delta) << "button " << c.xButton;
    }
}

TEST(InputTranslation, StateMaskToButtons)
{
    EXPECT_EQ(buttonsFromState(0), 0);
    EXPECT_EQ(buttonsFromState(Button1Mask), LeftButton);
    EXPECT_EQ(buttonsFromState(Button2Mask), MiddleButton);
    EXPECT_EQ(buttonsFromState(Button3Mask), RightButton);
    // The state mask holds modifiers as well as buttons; only the button bits may come through.
    EXPECT_EQ(buttonsFromState(Button1Mask | Button3Mask | ShiftMask | ControlMask), LeftButton | RightButton);
    // The wheel's buttons are never held.
    EXPECT_EQ(buttonsFromState(Button4Mask | Button5Mask), 0);
}

TEST(InputTranslation, KeysAreKeysymsWithShiftApplied)
{
    // The first argument is the keysym with the modifiers applied, the second the key's own.
    // Latin-1 keysyms equal their character codes, so 'A' and 'a' stay apart, while keys such as
    // Left keep their 0xFFxx keysym.
    EXPECT_EQ(keyCode(XK_A, XK_a), 'A');
    EXPECT_EQ(keyCode(XK_a, XK_a), 'a');
    EXPECT_EQ(keyCode(XK_exclam, XK_1), '!');
    EXPECT_EQ(keyCode(XK_Left, XK_Left), 0xFF51);
    EXPECT_EQ(keyCode(XK_BackSpace, XK_BackSpace), 0xFF08);
    // No keysym for the modifiers held: the key's own.
    EXPECT_EQ(keyCode(NoSymbol, XK_Escape), 0xFF1B);
}

TEST(InputTranslation, MouseRecordsCarryTheOldPositionAndButtons)
{
    // The record remembers the last position and buttons, so the events below build on one another
    // and their order matters. Before the first event the old position is (0, 0).
    MouseRecord mouse;
    MouseEvent const move = mouse.motion(10, 20, 0);
    EXPECT_EQ(move.oldX, 0);
    EXPECT_EQ(move.oldY, 0);
    EXPECT_EQ(move.x, 10);
    EXPECT_EQ(move.y, 20);
    EXPECT_EQ(move.buttons, 0);
    EXPECT_FALSE(move.accepted);

    // X reports the state before the press: the pressed button is added.
    MouseEvent const press = mouse.press(10, 20, 0, Button1);
    EXPECT_EQ(press.oldButtons, 0);
    EXPECT_EQ(press.buttons, LeftButton);

    // The old position is that of the press, and the state mask now includes the button held since
    // then.
    MouseEvent const drag = mouse.motion(15, 22, Button1Mask);
    EXPECT_EQ(drag.oldX, 10);
    EXPECT_EQ(drag.oldY, 20);
    EXPECT_EQ(drag.oldButtons, LeftButton);
    EXPECT_EQ(drag.buttons, LeftButton);

    MouseEvent const right = mouse.press(15, 22, Button1Mask, Button3);
    EXPECT_EQ(right.buttons, LeftButton | RightButton);

    // ... and the released one taken away.
    MouseEvent const release = mouse.release(15, 22, Button1Mask | Button3Mask, Button1);
    EXPECT_EQ(release.oldButtons, LeftButton | RightButton);
    EXPECT_EQ(release.buttons, RightButton);
    // The mask still shows the button being released; taking it away leaves 0.
    MouseEvent const last = mouse.release(-5, 30, Button3Mask, Button3);
    EXPECT_EQ(last.buttons, 0);
    EXPECT_EQ(last.x, -5); // outside the window while the pointer is grabbed
    // The record keeps the buttons as they are after the last event, not as X's mask gave them.
    EXPECT_EQ(mouse.buttons(), 0);
}

TEST(InputTranslation, MouseRecordsCarryTheModifiersOfTheStateMask)
{
    MouseRecord mouse;
    EXPECT_EQ(mouse.motion(1, 2, 0).modifiers, 0);
    EXPECT_EQ(mouse.press(1, 2, ShiftMask, Button1).modifiers, ShiftModifier);
    EXPECT_EQ(mouse.motion(3, 2, Button1Mask | ShiftMask | ControlMask).modifiers, ShiftModifier | ControlModifier);
    // Modifiers come from the mask of this event alone: Shift and Ctrl of the motion before are
    // not carried over.
    EXPECT_EQ(mouse.release(3, 2, Button1Mask | Mod1Mask, Button1).modifiers, AltModifier);
    // Buttons and locks are no modifiers.
    EXPECT_EQ(mouse.motion(4, 2, Button2Mask | LockMask | Mod2Mask).modifiers, 0);
}

TEST(InputTranslation, MiddleButtonPressAndRelease)
{
    MouseRecord mouse;
    EXPECT_EQ(mouse.press(3, 4, 0, Button2).buttons, MiddleButton);
    // As X sends it, the mask of a release still has the button in it, so the old buttons show it
    // and the new ones do not.
    MouseEvent const release = mouse.release(3, 4, Button2Mask, Button2);
    EXPECT_EQ(release.oldButtons, MiddleButton);
    EXPECT_EQ(release.buttons, 0);
}

TEST(InputTranslation, TypedTextAndModifiersWithoutAnInputMethod)
{
    EXPECT_EQ(keysymText(XK_a), "a");
    EXPECT_EQ(keysymText(XK_space), " ");
    EXPECT_EQ(keysymText(XK_udiaeresis), "\xC3\xBC");
    EXPECT_EQ(keysymText(XK_EuroSign), "\xE2\x82\xAC");
    // Keysyms from 0x01000000 up carry the code point in their lower bits: 0x01002713 is U+2713.
    EXPECT_EQ(keysymText(0x01002713), "\xE2\x9C\x93"); // a Unicode keysym
    // Keys that edit or move give no text, so no control character ends up among what was typed.
    EXPECT_EQ(keysymText(XK_BackSpace), "");
    EXPECT_EQ(keysymText(XK_Left), "");
    EXPECT_EQ(modifiersFromState(ShiftMask | ControlMask), ShiftModifier | ControlModifier);
    // Caps Lock sets LockMask, which is not reported as a modifier.
    EXPECT_EQ(modifiersFromState(Mod1Mask | LockMask), AltModifier);
}

TEST(ScreenScale, TavoScaleThenXftDpiThenOne)
{
    // A null pointer stands for a setting that is absent; an empty string is a value that cannot
    // be used.
    struct Case { char const* forced; char const* resources; float scale; };
    // A valid forced scale wins and keeps its fraction. Otherwise the scale is the dpi over 96,
    // rounded and held to at most 8: 120 gives 1.25 and so 1, 144 gives 1.5 and so 2, and 5000
    // gives about 52 and so 8. Unusable text in either setting falls through to the next choice,
    // at last to 1.
    Case const cases[] = {
        {nullptr, nullptr, 1.0f},
        {nullptr, "Xft.dpi:\t96\n", 1.0f},
        {nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\n", 2.0f},
        {nullptr, "Xft.dpi: 144\n", 2.0f}, // 1.5 rounds to a whole scale
        {nullptr, "Xft.dpi: 120\n", 1.0f},
        {nullptr, "Xft.dpi: 5000\n", 8.0f},
        {nullptr, "Xft.dpi: nonsense\n", 1.0f},
        {"2", "Xft.dpi: 96\n", 2.0f},
        {"1.5", nullptr, 1.5f},
        {"0", "Xft.dpi: 192\n", 2.0f},   // out of range: ignored
        {"2x", nullptr, 1.0f},             // not a number: ignored
        {"", "Xft.dpi: 192\n", 2.0f},
    };
    for (Case const& c : cases)
        EXPECT_FLOAT_EQ(screenScale(c.forced, c.resources), c.scale)
            << (c.forced ? c.forced : "(unset)") << " / " << (c.resources ? c.resources : "(none)");
}
