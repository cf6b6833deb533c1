/*
 * Drives a line edit in a headless window with keys, mouse moves and timer ticks, and checks the
 * text property, the caret, the repaints and the painted pixels that result. Keys change the
 * property, whose notifications reach both the widget, which repaints, and the counters a test
 * connects. Most tests work on a fresh EditScene, and some write the caret directly to start from
 * positions that no key would leave, such as one past the end of the text.
 */
#include "BoundWidgetScene.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace Tavo;

namespace {

using EditScene = test::BoundWidgetScene<LineEdit, String>;

constexpr int c_width = 100;
constexpr int c_height = 28;

// Records every value the property is set to.
struct ValueLog
{
    void changed(String const& text) { values.push_back(text); }
    std::vector<std::string> values;
};

} // namespace

TEST(LineEdit, Construction)
{
    // The edit is a local declared last, so it is destroyed before the property it is bound to and
    // before top, which deletes the children it still has.
    HBox top(nullptr);
    HeadlessWindow window(top, 120, 40);
    Property<String> text(String("x"));
    LineEdit edit(&top, text);
    EXPECT_EQ(edit.m_textProperty, &text);
    EXPECT_EQ(edit.m_caret, 0u);
    EXPECT_FALSE(edit.m_caretVisible);
    EXPECT_FALSE(edit.m_inside);
    EXPECT_FALSE(edit.m_focus.get());
    EXPECT_FALSE(edit.m_disabled.get());
    EXPECT_EQ(text.get(), "x"); // not written

    // One 500 ms caret timer, never stopped.
    ASSERT_EQ(window.timers().size(), 1u);
    EXPECT_EQ(window.timers()[0].id, edit.m_timerId);
    EXPECT_EQ(window.timers()[0].interval, 500);
    EXPECT_TRUE(window.timers()[0].running);

    // A second repaint delegate on the text, one each on the two flags.
    window.clearInvalidated();
    // Setting an unchanged value still notifies. Each delegate shows up as one invalidated
    // rectangle: two for the text, then one for each flag, which makes four.
    text.setValue(text.get());
    EXPECT_EQ(window.invalidated().size(), 2u);
    edit.m_disabled.setValue(false);
    edit.m_focus.setValue(false);
    EXPECT_EQ(window.invalidated().size(), 4u);
}

TEST(LineEdit, SizeOptionsFollowTheText)
{
    struct Case { char const* text; SizeOptions options; };
    // The widths follow the bytes: 8 a byte for the minimum, 12 a byte plus 16 for the preferred
    // width and plus 32 for the maximum. Ten bytes give 80, 136 and 152, while the heights stay
    // the same.
    Case const cases[] = {
        {"", {0, 24, 16, 28, 32, 32}},
        {"0123456789", {80, 24, 136, 28, 152, 32}},
    };
    for (Case const& c : cases) {
        EditScene s(c_width, c_height, String(c.text));
        SizeOptions o{};
        s.widget->sizeOptions(o);
        EXPECT_EQ(o, c.options) << c.text;
    }
}

// Past 179 million bytes 12 pixels a byte no longer fit an int: the widths saturate
// instead of wrapping round to negative sizes.
TEST(LineEdit, SizeOptionsOfAVeryLongTextSaturate)
{
    HBox top(nullptr);
    Property<String> text(String(std::string(180'000'000, 'a')));
    LineEdit edit(&top, text);
    SizeOptions o{};
    edit.sizeOptions(o);
    // The minimum, 180,000,000 * 8 = 1,440,000,000, still fits. At 12 a byte the other two would
    // pass 2,160,000,000, more than the 2,147,483,647 a 32-bit int holds.
    EXPECT_EQ(o, (SizeOptions{1'440'000'000, 24, INT_MAX, 28, INT_MAX, 32}));
}

TEST(LineEdit, WithTheModernOptionsALongTextKeepsItsNeighboursInTheWindow)
{
    // A row of a line edit, a button and a space in a 360-wide window: a 200-byte text
    // set by the program lays the window out again.
    struct Case { char const* text; SizeOptions modern; };
    // With the modern options the minimum and the preferred width stop growing at 16 bytes, at 128
    // and 208, while the maximum goes on: 17 bytes give 17 * 12 + 32 = 236.
    Case const cases[] = {
        {"Tavo", {32, 24, 64, 28, 80, 32}},
        {"0123456789abcdef", {128, 24, 208, 28, 224, 32}},
        {"0123456789abcdefg", {128, 24, 208, 28, 236, 32}},
    };
    for (Case const& c : cases) {
        EditScene s(c_width, c_height, String(c.text));
        enableModernOptions(s.top);
        SizeOptions o{};
        s.widget->sizeOptions(o);
        EXPECT_EQ(o, c.modern) << c.text;
    }
    for (bool const modern : {false, true}) {
        Property<String> text(String("Tavo"));
        Widget window(nullptr, "form", LayoutVertical, 0, 0, 10, 10);
        if (modern)
            enableModernOptions(window);
        auto* row = new HBox(&window);
        auto* edit = new LineEdit(row, text);
        auto* copy = new Button(row, "Copy");
        new HSpace(row);
        HeadlessWindow host(window, 360, 200);
        // The text is set once the window exists, since a tree that is not shown is not laid out
        // again by a new text. The base minimum becomes 200 * 8 = 1600, which pushes the button
        // out of the 360.
        text.setValue(String(std::string(200, 'x')));
        SizeOptions o{};
        edit->sizeOptions(o);
        if (modern) {
            EXPECT_GT(copy->width(), 0);
            EXPECT_LE(copy->worldX() + copy->width(), 355);
        } else {
            EXPECT_EQ(o.minWidth, 1600); // the base sizes, unchanged
            EXPECT_GT(copy->worldX(), 360);
        }
    }
}

TEST(LineEdit, TypingNotifiesEveryKeystroke)
{
    EditScene s(c_width, c_height);
    ValueLog log;
    s.property.connect(&log, &ValueLog::changed);
    s.window.key('a');
    s.window.key('a', true); // releases are ignored
    s.window.key('b');
    EXPECT_EQ(log.values, (std::vector<std::string>{"a", "ab"}));
    EXPECT_EQ(s.widget->m_caret, 2u);
    EXPECT_TRUE(s.widget->m_caretVisible);
}

TEST(LineEdit, Keys)
{
    struct Case
    {
        char const* what;
        char const* text;
        unsigned caret;
        int key;
        char const* result;
        unsigned caretAfter;
        // Counts the writes to the property: a key that leaves the text as it was, such as a caret
        // move or a refused character, must not notify.
        int notifications;
    };
    // Moving acts on the caret as it stands, and the clamp to the text's length comes after: Left
    // from 5 in a text of 2 gives 4 and then 2, not 1. Inserting past the end appends and puts the
    // caret behind the new character, at 3. Right at 0xFFFFFFFF must not wrap round to 0.
    Case const cases[] = {
        {"delete before", "abc", 1, KeyCode::BackSpace, "bc", 0, 1},
        {"delete at", "abc", 1, KeyCode::Delete, "ac", 1, 1},
        {"delete before at the start", "abc", 0, KeyCode::BackSpace, "abc", 0, 0},
        {"delete at the end", "abc", 3, KeyCode::Delete, "abc", 3, 0},
        {"left", "abc", 2, KeyCode::Left, "abc", 1, 0},
        {"left at the start", "abc", 0, KeyCode::Left, "abc", 0, 0},
        {"right", "abc", 1, KeyCode::Right, "abc", 2, 0},
        {"right at the end", "abc", 3, KeyCode::Right, "abc", 3, 0},
        {"insert in the middle", "abc", 1, 'x', "axbc", 2, 1},
        {"append a digit", "abc", 3, '7', "abc7", 4, 1},
        {"an upper-case letter", "", 0, 'Z', "Z", 1, 1},
        {"a space", "abc", 1, ' ', "abc", 1, 0},
        {"punctuation", "abc", 1, '-', "abc", 1, 0},
        {"another key", "abc", 1, KeyCode::Up, "abc", 1, 0},
        // The application shortened the text under the caret: nothing is read or
        // written past its end, and the clamp brings the caret back to it.
        {"delete before past the end", "ab", 5, KeyCode::BackSpace, "ab", 2, 0},
        {"delete at past the end", "ab", 5, KeyCode::Delete, "ab", 2, 0},
        {"insert past the end appends", "ab", 5, 'x', "abx", 3, 1},
        {"left past the end", "ab", 5, KeyCode::Left, "ab", 2, 0},
        // A caret past 2^31 (left from a text that long) is an index like any
        // other, not a negative number sending it to the start.
        {"a caret past 2^31", "ab", 0x80000005u, KeyCode::Up, "ab", 2, 0},
        {"left from a caret past 2^31", "ab", 0x80000005u, KeyCode::Left, "ab", 2, 0},
        {"right at the largest index", "ab", 0xFFFFFFFFu, KeyCode::Right, "ab", 2, 0},
    };
    for (Case const& c : cases) {
        EditScene s(c_width, c_height, String(c.text));
        test::NotificationCounter counter;
        s.property.connect(&counter, &test::NotificationCounter::notified);
        s.widget->m_caret = c.caret;
        s.window.key(c.key);
        EXPECT_EQ(s.property.get(), c.result) << c.what;
        EXPECT_EQ(s.widget->m_caret, c.caretAfter) << c.what;
        EXPECT_EQ(counter.count, c.notifications) << c.what;
        // Every press shows the caret and repaints, handled or not.
        EXPECT_TRUE(s.widget->m_caretVisible) << c.what;
        EXPECT_GE(s.repaints(), 1) << c.what;
    }
}

// Unlike a refused press, a release does not even show the caret or repaint.
TEST(LineEdit, ReleasedKeysAreIgnored)
{
    EditScene s(c_width, c_height, String("abc"));
    s.widget->m_caret = 1;
    s.window.key(KeyCode::BackSpace, true);
    s.window.key('x', true);
    EXPECT_EQ(s.property.get(), "abc");
    EXPECT_EQ(s.widget->m_caret, 1u);
    EXPECT_FALSE(s.widget->m_caretVisible);
    EXPECT_EQ(s.repaints(), 0);
}

// A tick with the edit's own id flips the caret and repaints once; the caret starts hidden, so the
// second tick hides it again.
TEST(LineEdit, CaretBlinksOnItsOwnTimerOnly)
{
    EditScene s(c_width, c_height);
    unsigned long const id = s.widget->m_timerId;
    ASSERT_NE(id, 0u);
    s.window.tick(id + 1); // another widget's timer
    EXPECT_FALSE(s.widget->m_caretVisible);
    EXPECT_EQ(s.repaints(), 0);
    s.window.tick(id);
    EXPECT_TRUE(s.widget->m_caretVisible);
    s.window.tick(id);
    EXPECT_FALSE(s.widget->m_caretVisible);
    EXPECT_EQ(s.repaints(), 2);
}

TEST(LineEdit, CaretIsAVerticalLineAtTheInsertionPoint)
{
    EditScene s(c_width, c_height);
    // The caret starts hidden, and one tick shows it. The text is empty, so no letter is drawn
    // near x = 6, and in a height of 28 the line fills rows 4 to 23.
    s.window.tick(s.widget->m_timerId);
    s.window.paint();
    // At caret 0 the line stands at x = 6 from row 4 down to, not including, h - 4.
    for (int y = 0; y < c_height; ++y) {
        std::uint32_t const expected = y >= 4 && y < c_height - 4 ? look::textCols[StateNormal] : 0xFFFFFFu;
        if (y == 0 || y == c_height - 1)
            continue; // the frame
        EXPECT_EQ(s.pixel(6, y), expected) << y;
    }
    EXPECT_EQ(s.pixel(7, 10), 0xFFFFFFu);
    EXPECT_EQ(s.pixel(0, 10), look::edgeCols[StateNormal]);
}

// A press sets the focus flag and leaving does not clear it, so the highlight stays, while that of
// a hover ends when the pointer leaves. Disabled comes before both: the flag is set there too, but
// the edge has the disabled colour.
TEST(LineEdit, FrameFollowsHoverAndFocus)
{
    struct Case { char const* what; bool enter; bool press; bool leave; bool disabled; unsigned edge; };
    Case const cases[] = {
        {"untouched", false, false, false, false, look::edgeCols[StateNormal]},
        {"hovered", true, false, false, false, look::edgeCols[StateHighlighted]},
        {"hovered, then left", true, false, true, false, look::edgeCols[StateNormal]},
        {"pressed, then left: focused for good", true, true, true, false, look::edgeCols[StateHighlighted]},
        {"disabled, hovered and focused", true, true, false, true, look::edgeCols[StateDisabled]},
    };
    for (Case const& c : cases) {
        EditScene s(c_width, c_height, String("abc"));
        // Position 2 is neither the start nor the end of the text, so a click that moved the caret
        // to either would show.
        s.widget->m_caret = 2;
        s.widget->m_disabled.setValue(c.disabled);
        if (c.enter)
            s.moveTo(50, 10);
        if (c.press)
            s.window.click(55, 15);
        if (c.leave)
            s.window.mouseMove(300, 300);
        EXPECT_EQ(s.widget->m_focus.get(), c.press) << c.what;
        EXPECT_EQ(s.widget->m_caret, 2u) << c.what; // a click does not move the caret
        s.window.paint();
        EXPECT_EQ(s.pixel(0, 10), c.edge) << c.what;
        EXPECT_EQ(s.pixel(50, 0), c.edge) << c.what;
    }
}

// The repaint count runs on through the test: one for going in and a second for coming out.
TEST(LineEdit, EnterAndLeaveRepaint)
{
    EditScene s(c_width, c_height);
    s.moveTo(50, 10);
    EXPECT_TRUE(s.widget->m_inside);
    EXPECT_EQ(s.repaints(), 1);
    s.window.mouseMove(300, 300);
    EXPECT_FALSE(s.widget->m_inside);
    EXPECT_EQ(s.repaints(), 2);
}
