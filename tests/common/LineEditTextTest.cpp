// Text editing in a line edit: in a window that enabled keyboard focus, the focused
// line edit takes the UTF-8 text keys type, edits by whole characters, selects and
// goes through the clipboard. Elsewhere it keeps its letters-and-digits handling.

#include "BasicWidgetScene.h"
#include "support/TypeText.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavo;

namespace {

struct Editing
{
    explicit Editing(char const* initial = "") : text(String(initial)), window(top, 300, 40)
    {
        edit = new LineEdit(&top, text);
        top.updateLayout();
        enableKeyboardFocus(top);
        setFocus(*edit);
        text.connect(this, &Editing::changed);
    }

    void changed(String const& value) { values.push_back(value); }
    void press(int key, char const* typed = nullptr, int modifiers = 0)
    {
        Event e = Event::makeKey(key, 0, typed, modifiers);
        window.send(e);
    }
    // One key per character, as a keyboard types it.
    void type(std::string const& utf8)
    {
        test::typeText(utf8, [this](int key, char const* typed) { press(key, typed); });
    }
    void ctrl(char letter) { press(letter, nullptr, ControlModifier); }
    void shift(int key) { press(key, nullptr, ShiftModifier); }
    // The x of the boundary after the first `bytes` bytes, in the edit's coordinates.
    int xAfter(std::size_t bytes) { return 6 + test::captionWidth(text.get().substr(0, bytes).c_str()); }
    void clickAt(int x)
    {
        window.click(edit->worldX() + x, edit->worldY() + edit->height() / 2);
    }

    Property<String> text;
    HBox top{nullptr};
    HeadlessWindow window;
    LineEdit* edit;
    std::vector<std::string> values;
};

} // namespace

TEST(LineEditText, TypesUtf8SpacesAndPunctuation)
{
    Editing e;
    e.type("Grüße €, ok!");
    EXPECT_EQ(e.text.get(), "Grüße €, ok!");
    EXPECT_EQ(e.values.size(), 12u); // one change per character typed
    EXPECT_EQ(e.values[2], "Grü");
    EXPECT_EQ(e.edit->m_caret, e.text.get().size());
}

TEST(LineEditText, BackspaceAndDeleteRemoveWholeCharacters)
{
    Editing e;
    e.type("Grüße €");
    e.press(KeyCode::BackSpace);
    EXPECT_EQ(e.text.get(), "Grüße "); // the euro sign's three bytes at once
    e.press(KeyCode::Home);
    EXPECT_EQ(e.edit->m_caret, 0u);
    e.press(KeyCode::Right);
    e.press(KeyCode::Right);
    EXPECT_EQ(e.edit->m_caret, 2u); // after "Gr"
    e.press(KeyCode::Delete);
    EXPECT_EQ(e.text.get(), "Grße "); // both bytes of the "ü"
    e.press(KeyCode::Right);
    EXPECT_EQ(e.edit->m_caret, 4u); // past the two bytes of "ß"
    e.press(KeyCode::End);
    EXPECT_EQ(e.edit->m_caret, e.text.get().size());
    e.press(KeyCode::Delete); // at the end: nothing
    EXPECT_EQ(e.text.get(), "Grße ");
}

TEST(LineEditText, ChordsAndKeysThatTypeNothingInsertNothing)
{
    Editing e("ab");
    e.press(KeyCode::End);
    e.press('b', "\x02", ControlModifier); // Ctrl+B: a control character
    e.press('q', "q", ControlModifier);
    e.press('q', "q", AltModifier);
    e.press(KeyCode::Escape, "\x1B");
    e.press(KeyCode::Up);
    EXPECT_EQ(e.text.get(), "ab");
    EXPECT_TRUE(e.values.empty());
    EXPECT_EQ(utf8text::insertableText("a\tb\x7F\xC2\x85" "c"), "abc");
}

TEST(LineEditText, TheCaretStaysOnCharacterBoundariesWhenTheTextChangesUnderIt)
{
    Editing e("xx");
    e.press(KeyCode::End);
    EXPECT_EQ(e.edit->m_caret, 2u);
    e.text.setValue("\xE2\x82\xAC"); // the application puts one three-byte character
    e.edit->m_caret = 2;              // inside it
    e.type("!");
    EXPECT_EQ(e.text.get(), "!\xE2\x82\xAC");
    EXPECT_EQ(e.edit->m_caret, 1u);
}

TEST(LineEditText, CharacterBoundaries)
{
    std::string const sample = "a\xC3\xBC\xE2\x82\xAC\x80z"; // a ü € (stray byte) z
    struct Case { std::size_t pos, atOrBefore, previous, next; };
    Case const cases[] = {
        {0, 0, 0, 1}, {1, 1, 0, 3}, {2, 1, 0, 3}, {3, 3, 1, 6}, {4, 3, 1, 6}, {5, 3, 1, 6},
        {6, 6, 3, 7}, {7, 7, 6, 8}, {8, 8, 7, 8}, {99, 8, 7, 8},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(utf8text::boundaryAtOrBefore(sample, c.pos), c.atOrBefore) << c.pos;
        EXPECT_EQ(utf8text::previousBoundary(sample, c.pos), c.previous) << c.pos;
        EXPECT_EQ(utf8text::nextBoundary(sample, c.pos), c.next) << c.pos;
    }
}

TEST(LineEditText, AClickPlacesTheCaretAtTheNearestBoundary)
{
    Editing e("Wide Wörds");
    std::size_t const afterO = 8; // "Wide Wö": the umlaut is two bytes
    e.clickAt(e.xAfter(afterO) - 1);
    EXPECT_EQ(e.edit->m_caret, afterO);
    e.clickAt(1000 > e.edit->width() ? e.edit->width() - 2 : 1000);
    EXPECT_EQ(e.edit->m_caret, e.text.get().size());
    EXPECT_EQ(e.edit->selectionStart(), e.edit->selectionEnd());
}

TEST(LineEditText, ShiftSelectsAndTypingReplacesTheSelection)
{
    Editing e("hello world");
    e.press(KeyCode::End);
    for (int i = 0; i < 5; ++i)
        e.shift(KeyCode::Left);
    EXPECT_EQ(e.edit->selectedText(), "world");
    // The selection is offered as the primary selection.
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Selection), "world");
    e.type("there");
    EXPECT_EQ(e.text.get(), "hello there");
    e.shift(KeyCode::Home);
    EXPECT_EQ(e.edit->selectedText(), "hello there");
    e.press(KeyCode::BackSpace);
    EXPECT_EQ(e.text.get(), "");
}

TEST(LineEditText, CopyCutAndPasteGoThroughTheClipboard)
{
    Editing e("copy me");
    e.ctrl('a');
    e.ctrl('c');
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Clipboard), "copy me");
    e.press(KeyCode::End);
    e.ctrl('v');
    EXPECT_EQ(e.text.get(), "copy mecopy me");
    e.shift(KeyCode::Home);
    e.ctrl('x');
    EXPECT_EQ(e.text.get(), "");
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Clipboard), "copy mecopy me");
    // Pasted text loses its line breaks and other control characters.
    memoryClipboard().setText(ClipboardKind::Clipboard, "one\ntwo");
    e.ctrl('V');
    EXPECT_EQ(e.text.get(), "onetwo");
}

TEST(LineEditText, ADoubleClickSelectsAllAndTheMiddleButtonPastesThePrimarySelection)
{
    Editing e("all of it");
    e.clickAt(20);
    e.clickAt(21);
    EXPECT_EQ(e.edit->selectedText(), "all of it");
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Selection), "all of it");

    memoryClipboard().setText(ClipboardKind::Selection, "X");
    e.window.mouseMove(e.edit->worldX() + e.xAfter(3), e.edit->worldY() + 10);
    e.window.mousePress(MiddleButton);
    e.window.mouseRelease(MiddleButton);
    EXPECT_EQ(e.text.get(), "allX of it");
}

TEST(LineEditText, ASelectionIsDrawnOnlyWhileEditing)
{
    Editing e("select");
    e.ctrl('a');
    e.window.paint();
    int const x = e.edit->worldX() + 7;
    int const y = e.edit->worldY() + 4;
    EXPECT_EQ(e.window.pixel(x, y), 0xFFB4D5FEu);
    clearFocus(e.top);
    e.window.paint();
    EXPECT_EQ(e.window.pixel(x, y), 0xFFFFFFu);
}

TEST(LineEditText, WithoutTheFocusLayerTheLineEditKeepsItsOwnKeys)
{
    Property<String> text;
    HBox top(nullptr);
    HeadlessWindow window(top, 200, 40);
    auto* edit = new LineEdit(&top, text);
    top.updateLayout();
    for (char const* typed : {"a", " ", "!", "\xC3\xBC"}) {
        Event e = Event::makeKey(static_cast<unsigned char>(typed[0]), 0, typed, 0);
        window.send(e);
    }
    EXPECT_EQ(text.get(), "a"); // letters and digits only, as ever
    EXPECT_FALSE(edit->isEditingText());
    // Nor does a focus-enabled window's line edit edit text before it has the focus.
    enableKeyboardFocus(top);
    Event space = Event::makeKey(' ', 0, " ", 0);
    window.send(space);
    EXPECT_EQ(text.get(), "a");
}

TEST(LineEditText, TakingTheFocusStartsWithoutASelection)
{
    Property<String> text;
    HBox top(nullptr);
    HeadlessWindow window(top, 200, 40);
    auto* edit = new LineEdit(&top, text);
    top.updateLayout();
    window.key('a'); // typed the old way: the caret moves, no anchor with it
    window.key('b');
    ASSERT_EQ(edit->m_caret, 2u);
    enableKeyboardFocus(top);
    window.key(KeyCode::Tab);
    ASSERT_TRUE(edit->isEditingText());
    EXPECT_EQ(edit->selectedText(), "");
    Event typed = Event::makeKey('c', 0, "c", 0);
    window.send(typed);
    EXPECT_EQ(text.get(), "abc");
}

TEST(LineEditText, APasteHoldingNulKeepsTheTextAfterIt)
{
    struct Case
    {
        std::string clipboard;
        char const* pasted;
    };
    Case const cases[] = {
        {std::string("ab\0cd", 5), "abcd"},
        {std::string("\0tail", 5), "tail"},
        {std::string("x\0\0\0y\0", 6), "xy"},
        {std::string("\0", 1), ""},
    };
    for (Case const& c : cases) {
        Editing e;
        memoryClipboard().setText(ClipboardKind::Clipboard, String(c.clipboard));
        e.ctrl('v');
        EXPECT_EQ(e.text.get(), c.pasted) << c.pasted;
    }
    // The middle button's primary selection goes the same way.
    Editing e;
    memoryClipboard().setText(ClipboardKind::Selection, String(std::string("mid\0dle", 7)));
    e.window.mouseMove(e.edit->worldX() + 10, e.edit->worldY() + 10);
    e.window.mousePress(MiddleButton);
    e.window.mouseRelease(MiddleButton);
    EXPECT_EQ(e.text.get(), "middle");
}

TEST(LineEditText, OnlyTheFocusedLineEditDrawsItsCaret)
{
    // Two line edits in a window with keyboard focus, both at caret 0 with the caret
    // in its visible phase: only the focused one shows the line at x = 6.
    Property<String> firstText, secondText;
    VBox top(nullptr);
    HeadlessWindow window(top, 200, 80);
    auto* first = new LineEdit(&top, firstText);
    auto* second = new LineEdit(&top, secondText);
    top.updateLayout();
    enableKeyboardFocus(top);
    setFocus(*first);
    auto caretShown = [&](LineEdit* edit) {
        return window.pixel(edit->worldX() + 6, edit->worldY() + edit->height() / 2) != 0xFFFFFFu;
    };
    for (int phase = 0; phase < 2; ++phase) {
        window.tick(first->m_timerId);
        window.tick(second->m_timerId);
        window.paint();
        EXPECT_EQ(caretShown(first), first->m_caretVisible) << phase;
        EXPECT_FALSE(caretShown(second)) << phase;
    }
    // The focus moves on: so does the caret.
    setFocus(*second);
    if (!second->m_caretVisible)
        window.tick(second->m_timerId);
    window.paint();
    EXPECT_TRUE(caretShown(second));
    EXPECT_FALSE(caretShown(first));

    // Without the focus layer every line edit blinks.
    enableKeyboardFocus(top, false);
    if (!first->m_caretVisible)
        window.tick(first->m_timerId);
    window.paint();
    EXPECT_TRUE(caretShown(first));
    EXPECT_TRUE(caretShown(second));
}

namespace {

// Where the edit's caret stands, in its own coordinates.
int caretXOf(Editing& e)
{
    Painter painter(e.edit);
    look::setCaptionFont(painter);
    return 6 + painter.textCaretX(e.text.get(), e.edit->m_caret);
}

} // namespace

TEST(LineEditText, EachStepAndBackspaceTakesOneUserPerceivedCharacter)
{
    struct Case
    {
        char const* text;
        std::vector<std::string> characters;
    };
    Case const cases[] = {
        {"Grüße", {"G", "r", "ü", "ß", "e"}},
        {"日本語", {"日", "本", "語"}},
        {"हिन्दी", {"हि", "न्", "दी"}},
        {"👩‍👩‍👧 🇩🇪", {"👩‍👩‍👧", " ", "🇩🇪"}},
        {"e\u0301", {"e\u0301"}},
        {"العربية", {"ا", "ل", "ع", "ر", "ب", "ي", "ة"}},
    };
    for (Case const& c : cases) {
        Editing e;
        for (std::string const& one : c.characters)
            e.press(0x1000000, one.c_str()); // a key that types the whole character
        ASSERT_EQ(e.text.get(), c.text);
        // The arrows cross one character per press: Home, then End-ward steps.
        e.press(KeyCode::Home);
        std::size_t offset = 0;
        bool const rtl = utf8text::hasRightToLeft(c.text);
        for (std::string const& one : c.characters) {
            e.press(rtl ? KeyCode::Left : KeyCode::Right);
            offset += one.size();
            EXPECT_EQ(e.edit->m_caret, offset) << c.text;
        }
        // Backspace from the end removes one character each time.
        std::string expected = c.text;
        for (std::size_t i = c.characters.size(); i-- > 0;) {
            e.press(KeyCode::BackSpace);
            expected.erase(expected.size() - c.characters[i].size());
            EXPECT_EQ(e.text.get(), expected) << c.text;
        }
    }
}

TEST(LineEditText, InRightToLeftTextTheCaretMovesTheWayTheArrowPoints)
{
    // Hebrew reads from the right: the caret starts at the word's right end, Left
    // walks it through the word to the left end, Right walks it back.
    Editing e("עברית");
    e.press(KeyCode::Home);
    Painter painter(e.edit);
    look::setCaptionFont(painter);
    int const width = painter.textExtents(e.text.get().c_str()).width;
    EXPECT_NEAR(caretXOf(e), 6 + width, 1);
    int last = caretXOf(e);
    for (int i = 0; i < 5; ++i) {
        e.press(KeyCode::Left);
        EXPECT_LT(caretXOf(e), last) << i;
        last = caretXOf(e);
    }
    EXPECT_EQ(e.edit->m_caret, e.text.get().size());
    EXPECT_EQ(caretXOf(e), 6);
    e.press(KeyCode::Right);
    EXPECT_EQ(e.edit->m_caret, e.text.get().size() - 2); // back over the last letter, ת
    e.press(KeyCode::BackSpace);
    EXPECT_EQ(e.text.get(), "עברת"); // the letter before the caret in reading order, י
}

TEST(LineEditText, InMixedTextTheCaretStepsAcrossBothDirections)
{
    // "ab " then a Hebrew word: on screen "ab " and the word with its first letter
    // at the right. Right from the start visits every place once, left to right.
    Editing e("ab אבג");
    e.press(KeyCode::Home);
    std::vector<std::size_t> offsets;
    int last = caretXOf(e);
    for (int i = 0; i < 6; ++i) {
        e.press(KeyCode::Right);
        EXPECT_GT(caretXOf(e), last) << i;
        last = caretXOf(e);
        offsets.push_back(e.edit->m_caret);
    }
    EXPECT_EQ(offsets, (std::vector<std::size_t>{1, 2, 9, 7, 5, 3}));
    // The word's first letter, selected, is highlighted where it shows: at the right.
    Painter painter(e.edit);
    look::setCaptionFont(painter);
    std::vector<TextSpan> const spans = painter.textSpans(e.text.get(), 3, 5);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(spans[0].right, painter.textExtents(e.text.get().c_str()).width, 1);
    EXPECT_GT(spans[0].left, painter.textExtents("ab \u05D1\u05D2").width - 2);
}
