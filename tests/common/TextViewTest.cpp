// TextView and TextEditor in a headless window: the line index, what rows show and
// how they scroll, wrapping, selection with mouse and keys, copy, editing and undo,
// Tab with keyboard focus, scale 2 and golden pictures.

#include "support/DiagnosticCapture.h"
#include "support/Golden.h"
#include "support/TypeText.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include "platform/TextRasterizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavo;

namespace {

template <typename W = TextView>
struct Scene
{
    explicit Scene(int width = 320, int height = 200, float scale = 1.0f) : window(top, width, height, scale)
    {
        view = new W(&top);
        top.updateLayout();
        enableKeyboardFocus(top);
        setFocus(*view);
        window.paint();
    }

    void press(int key, char const* typed = nullptr, int modifiers = 0)
    {
        Event e = Event::makeKey(key, 0, typed, modifiers);
        window.send(e);
        Event up = Event::makeKey(key, 1, nullptr, modifiers);
        window.send(up);
    }
    void type(std::string const& utf8)
    {
        test::typeText(utf8, [this](int key, char const* typed) { press(key, typed); });
    }
    void ctrl(char letter, int more = 0) { press(letter, nullptr, ControlModifier | more); }
    void shift(int key) { press(key, nullptr, ShiftModifier); }
    // The point in the window where `pos` is drawn, in the middle of its row.
    void pointAt(std::size_t pos, int& x, int& y)
    {
        ASSERT_TRUE(view->pointOf(pos, x, y)) << pos;
        x += view->worldX();
        y += view->worldY() + view->rowHeight() / 2;
    }
    void clickOn(std::size_t pos)
    {
        int x = 0, y = 0;
        pointAt(pos, x, y);
        window.click(x, y);
    }
    std::string rowText(TextView::ShownRow const& row) { return view->document().text().substr(row.start, row.end - row.start); }
    std::string firstShown() { return rowText(view->shownRows().front()); }

    VBox top{nullptr};
    HeadlessWindow window;
    W* view;
};

std::string numberedLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

bool monospacePinned()
{
    return platform::resolvedFontFamily(Font::Monospace) == "DejaVu Sans Mono";
}

} // namespace

// --- the document ------------------------------------------------------------------

TEST(TextDocument, IndexesLinesAtLineFeeds)
{
    struct Case { char const* text; std::vector<std::string> lines; };
    Case const cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"a\r\nb", {"a", "b"}},      // the CR before the LF is not shown
        {"\n\n", {"", "", ""}},
        {"x\ry\n", {"x\ry", ""}},    // a lone CR stays in its line
    };
    for (Case const& c : cases) {
        TextDocument doc;
        doc.setText(c.text);
        ASSERT_EQ(doc.lineCount(), c.lines.size()) << c.text;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(doc.lineText(i), c.lines[i]) << c.text << " line " << i;
    }
}

TEST(TextDocument, EditsKeepTheIndexAsARebuildWouldMakeIt)
{
    struct Edit { std::size_t start, end; char const* with; };
    Edit const edits[] = {
        {0, 0, "new\n"}, {5, 9, ""}, {3, 3, "a\nb\nc"}, {0, 4, "\n"}, {100, 200, "tail\n"}, {7, 2, "x"}, {0, 1000, ""},
    };
    TextDocument doc;
    doc.setText("one\ntwo\nthree\n\nfive");
    for (Edit const& edit : edits) {
        doc.replace(edit.start, edit.end, edit.with);
        TextDocument rebuilt;
        rebuilt.setText(doc.text());
        ASSERT_EQ(doc.lineCount(), rebuilt.lineCount()) << doc.text();
        for (std::size_t i = 0; i < doc.lineCount(); ++i) {
            EXPECT_EQ(doc.lineStart(i), rebuilt.lineStart(i)) << doc.text();
            EXPECT_EQ(doc.lineOf(doc.lineStart(i)), i);
        }
    }
}

TEST(TextDocument, LoadsAFileAndRefusesAMissingOne)
{
    std::string const path = testing::TempDir() + "textview-load.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("alpha\nbeta\n", f);
    std::fclose(f);
    TextDocument doc;
    ASSERT_TRUE(doc.loadFile(path.c_str()));
    EXPECT_EQ(doc.lineCount(), 3u);
    EXPECT_EQ(doc.lineText(1), "beta");
    EXPECT_FALSE(doc.loadFile((path + ".missing").c_str()));
    EXPECT_EQ(doc.lineText(0), "alpha"); // unchanged
    std::remove(path.c_str());
}

// --- rows and scrolling --------------------------------------------------------------

TEST(TextView, ShowsTheRowsThatFitFromTheTop)
{
    Scene<> s;
    s.view->setText(numberedLines(100));
    s.window.paint();
    auto const rows = s.view->shownRows();
    int const rowHeight = s.view->rowHeight();
    ASSERT_GT(rows.size(), 3u);
    EXPECT_EQ(s.rowText(rows[0]), "line 0");
    EXPECT_EQ(s.rowText(rows[2]), "line 2");
    // Every row that starts inside the text area (the view less its bottom bar and
    // margins) is shown; the last may be cut.
    int const area = s.view->height() - 17 - 4;
    EXPECT_EQ(int(rows.size()), (area + rowHeight - 1) / rowHeight);
    EXPECT_EQ(s.view->verticalBar()->m_maximum.get(), 100 + 1 - s.view->pageRows());
}

TEST(TextView, ScrollsByWheelPageKeysAndTheBar)
{
    Scene<> s;
    s.view->setText(numberedLines(1000));
    int const page = s.view->pageRows();

    s.window.mouseMove(s.view->worldX() + 50, s.view->worldY() + 50);
    s.window.wheel(-120); // a notch towards the user: three rows down
    EXPECT_EQ(s.firstShown(), "line 3");
    EXPECT_EQ(s.view->verticalBar()->m_property->get(), 3);
    s.window.wheel(120);
    s.window.wheel(120); // not above the top
    EXPECT_EQ(s.firstShown(), "line 0");

    s.press(KeyCode::PageDown);
    EXPECT_EQ(s.view->topRow().line, std::size_t(page));
    EXPECT_EQ(s.view->document().lineOf(s.view->caret()), std::size_t(page));
    s.press(KeyCode::PageUp);
    EXPECT_EQ(s.view->topRow().line, 0u);

    s.press(KeyCode::End, nullptr, ControlModifier);
    EXPECT_EQ(s.view->caret(), s.view->document().size());
    auto const rows = s.view->shownRows();
    EXPECT_EQ(rows.back().position.line, 1000u); // the empty line after the last LF
    EXPECT_EQ(s.view->topRow().line, std::size_t(1001 - page));
    s.press(KeyCode::Home, nullptr, ControlModifier);
    EXPECT_EQ(s.view->caret(), 0u);
    EXPECT_EQ(s.firstShown(), "line 0");

    // The bar moves the view.
    s.view->verticalBar()->m_property->setValue(500);
    EXPECT_EQ(s.firstShown(), "line 500");
    s.window.paint();
    EXPECT_EQ(s.view->verticalBar()->m_maximum.get(), 1001 - page);
}

TEST(TextView, ArrowsMoveTheCaretAndTheViewFollowsIt)
{
    Scene<> s;
    s.view->setText(numberedLines(200));
    int const page = s.view->pageRows();
    for (int i = 0; i < page + 2; ++i)
        s.press(KeyCode::Down);
    EXPECT_EQ(s.view->document().lineOf(s.view->caret()), std::size_t(page + 2));
    EXPECT_EQ(s.view->topRow().line, 3u); // the caret's row is the last one shown
    s.press(KeyCode::End);
    s.press(KeyCode::Up);
    // Up keeps the column: "line 12" ends further right than "line 9" does.
    EXPECT_EQ(s.view->document().lineOf(s.view->caret()), std::size_t(page + 1));
}

TEST(TextView, LongLinesScrollSideways)
{
    Scene<> s(200, 120);
    std::string const longLine(400, 'w');
    s.view->setText("short\n" + longLine + "\nend");
    s.window.paint();
    ASSERT_GT(s.view->horizontalBar()->m_maximum.get(), 0); // the long line was measured
    s.press(KeyCode::Down);
    s.press(KeyCode::End);
    EXPECT_GT(s.view->scrollX(), 0);
    int x = 0, y = 0;
    ASSERT_TRUE(s.view->pointOf(s.view->caret(), x, y));
    EXPECT_GT(x, 0);
    EXPECT_LT(x, s.view->width() - 17);
    s.press(KeyCode::Home);
    EXPECT_EQ(s.view->scrollX(), 0);
}

// --- wrapping ------------------------------------------------------------------------

TEST(TextView, WrapsAtSpacesAndBetweenCharactersOfLongWords)
{
    Scene<> s(200, 200);
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word" + std::to_string(i) + " ";
    std::string longWord;
    for (int i = 0; i < 200; ++i)
        longWord += "\xC3\xA9"; // é: two bytes each
    s.view->setText(words + "\n" + longWord + "\n" + numberedLines(50)); // more than fits
    s.view->setWrapping(true);
    s.window.paint();
    EXPECT_EQ(s.view->horizontalBar()->height(), 0); // hidden while wrapping

    Painter painter(s.view);
    painter.setFontFamily(Font::Monospace);
    painter.setFontSize(look::c_captionFontSize);
    int const area = s.view->width() - 17 - 8;
    auto const rows = s.view->shownRows();
    std::size_t wordRows = 0, longRows = 0;
    std::string rejoined;
    for (auto const& row : rows) {
        std::string const text = s.rowText(row);
        if (row.position.line == 0) {
            ++wordRows;
            rejoined += text;
            // Each row but the last ends with the space it broke after.
            if (row.end != s.view->document().lineEnd(0)) {
                EXPECT_EQ(text.back(), ' ') << text;
                std::string trimmed = text;
                while (!trimmed.empty() && trimmed.back() == ' ')
                    trimmed.pop_back();
                EXPECT_LE(painter.textExtents(trimmed.c_str()).width, area) << text;
            }
        } else if (row.position.line == 1) {
            ++longRows;
            EXPECT_EQ(text.size() % 2, 0u) << "a row starts or ends inside a character";
            EXPECT_LE(painter.textExtents(text.c_str()).width, area);
        }
    }
    EXPECT_GT(wordRows, 2u);
    EXPECT_EQ(rejoined, words);
    EXPECT_GT(longRows, 2u);

    // Scrolling goes row by row through a wrapped line.
    s.view->scrollRows(1);
    EXPECT_EQ(s.view->topRow().line, 0u);
    EXPECT_EQ(s.view->topRow().row, 1u);
    s.view->scrollRows(-5);
    EXPECT_EQ(s.view->topRow().row, 0u);
    // Off again: one row per line.
    s.view->setWrapping(false);
    s.window.paint();
    EXPECT_EQ(s.view->shownRows()[1].position.line, 1u);
    EXPECT_GT(s.view->horizontalBar()->height(), 10); // shown again
}

TEST(TextView, WrapsWhereTheUnicodeLineBreakingRulesAllow)
{
    // Rows of a narrow view over text without spaces: a hyphenated word breaks after
    // its hyphen, ideographs between each other but never before the full stop that
    // closes them, and an emoji family stays whole.
    struct Case
    {
        std::string text;
        std::vector<std::string> forbiddenStarts; // no row may start with these
        std::vector<std::string> rowEnds;         // some row ends with each
    };
    std::string ideographs;
    for (int i = 0; i < 12; ++i)
        ideographs += "日本語。";
    std::string families;
    for (int i = 0; i < 30; ++i)
        families += "👩‍👩‍👧";
    Case const cases[] = {
        {"well-known-long-hyphenated-compound-words-wrap-after-hyphens", {}, {"-"}},
        {ideographs, {"。"}, {}},
        {families, {"‍"}, {"👧"}},
    };
    for (Case const& c : cases) {
        Scene<> s(120, 400);
        s.view->setText(c.text);
        s.view->setWrapping(true);
        s.window.paint();
        auto const rows = s.view->shownRows();
        ASSERT_GT(rows.size(), 1u) << c.text;
        std::string rejoined;
        std::vector<bool> ends(c.rowEnds.size(), false);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::string const text = s.rowText(rows[r]);
            rejoined += text;
            if (r > 0) {
                for (std::string const& start : c.forbiddenStarts)
                    EXPECT_NE(text.rfind(start, 0), 0u) << "row " << r << " starts with " << start;
            }
            if (r + 1 < rows.size()) {
                for (std::size_t i = 0; i < c.rowEnds.size(); ++i)
                    ends[i] = ends[i] || (text.size() >= c.rowEnds[i].size()
                        && text.compare(text.size() - c.rowEnds[i].size(), c.rowEnds[i].size(), c.rowEnds[i]) == 0);
            }
        }
        EXPECT_EQ(rejoined, c.text);
        for (std::size_t i = 0; i < ends.size(); ++i)
            EXPECT_TRUE(ends[i]) << "no row ends with " << c.rowEnds[i] << " in " << c.text;
        // An emoji family is never cut: every row holds whole families.
        if (c.text == families) {
            for (auto const& row : rows)
                EXPECT_EQ(s.rowText(row).size() % std::string("👩‍👩‍👧").size(), 0u);
        }
    }
}

TEST(TextView, InRightToLeftRowsTheCaretStandsWhereTheLetterShows)
{
    // A Hebrew word reads from the right: the place before its first letter is the
    // row's right end, the place after its last letter the left end, and a click
    // near the right end puts the caret before the first letter.
    Scene<> s;
    s.view->setText("עברית\nabc");
    s.window.paint();
    Painter painter(s.view);
    painter.setFontFamily(Font::Monospace);
    painter.setFontSize(look::c_captionFontSize);
    int const width = painter.textExtents("עברית").width;
    int x0 = 0, xEnd = 0, y = 0;
    ASSERT_TRUE(s.view->pointOf(0, x0, y));
    ASSERT_TRUE(s.view->pointOf(10, xEnd, y));
    EXPECT_NEAR(x0 - xEnd, width, 1);
    int x2 = 0;
    ASSERT_TRUE(s.view->pointOf(2, x2, y)); // after the first letter: left of its start
    EXPECT_LT(x2, x0);
    EXPECT_GT(x2, xEnd);
    int cx = 0, cy = 0;
    s.pointAt(0, cx, cy);
    s.window.click(cx - 1, cy);
    EXPECT_EQ(s.view->caret(), 0u);
    // Left walks the caret through the word towards its left end, one letter a press.
    int last = x0;
    for (std::size_t i = 1; i <= 5; ++i) {
        s.press(KeyCode::Left);
        EXPECT_EQ(s.view->caret(), 2 * i);
        int x = 0;
        ASSERT_TRUE(s.view->pointOf(s.view->caret(), x, y));
        EXPECT_LT(x, last);
        last = x;
    }
    // At the word's left end, where it ends, Left goes on to the next line.
    s.press(KeyCode::Left);
    EXPECT_EQ(s.view->caret(), 11u);
}

// --- selection and copy ----------------------------------------------------------------

TEST(TextView, MouseSelectsByDragDoubleClickAndShiftClick)
{
    Scene<> s;
    s.view->setText("alpha beta gamma\nsecond line\n");
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    s.pointAt(6, x0, y0);  // before "beta"
    s.pointAt(23, x1, y1); // "second" ends at 23
    s.window.mouseMove(x0 + 1, y0);
    s.window.mousePress(LeftButton);
    s.window.mouseMove(x1 + 1, y1);
    s.window.mouseRelease(LeftButton);
    EXPECT_EQ(s.view->selectedText(), "beta gamma\nsecond");

    s.clickOn(12); // inside "gamma" ...
    s.clickOn(12); // ... twice
    EXPECT_EQ(s.view->selectedText(), "gamma");

    s.window.mouseMove(1, 1); // the next press is no double click
    s.clickOn(0);
    Event shiftDown = Event::makeKey(KeyCode::ShiftKey, 0, nullptr, 0);
    s.window.send(shiftDown);
    s.clickOn(5);
    Event shiftUp = Event::makeKey(KeyCode::ShiftKey, 1, nullptr, ShiftModifier);
    s.window.send(shiftUp);
    EXPECT_EQ(s.view->selectedText(), "alpha");
    s.window.mouseMove(1, 1);
    s.clickOn(2); // without Shift: the selection goes
    EXPECT_FALSE(s.view->hasSelection());

    // Shift in the mouse record alone (no key event for it) extends too.
    s.window.mouseMove(1, 1);
    s.clickOn(6);
    s.window.setModifiers(ShiftModifier);
    s.clickOn(10);
    s.window.setModifiers(0);
    EXPECT_EQ(s.view->selectedText(), "beta");
}

TEST(TextView, KeysSelectAndCtrlCCopies)
{
    Scene<> s;
    s.view->setText("h\xC3\xA9llo world\nnext\n");
    s.shift(KeyCode::Right);
    s.shift(KeyCode::Right);
    EXPECT_EQ(s.view->selectedText(), "h\xC3\xA9"); // whole characters
    s.shift(KeyCode::End);
    EXPECT_EQ(s.view->selectedText(), "h\xC3\xA9llo world");
    s.shift(KeyCode::Down);
    EXPECT_EQ(s.view->document().lineOf(s.view->caret()), 1u);
    s.ctrl('c');
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Clipboard), s.view->selectedText());
    s.ctrl('a');
    s.ctrl('C');
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Clipboard), "h\xC3\xA9llo world\nnext\n");
    s.press(KeyCode::Left);
    EXPECT_FALSE(s.view->hasSelection());
    EXPECT_EQ(s.view->caret(), 0u);
    // Ctrl with the arrows steps over words, and the "é" is part of its word.
    s.press(KeyCode::Right, nullptr, ControlModifier);
    EXPECT_EQ(s.view->caret(), 6u); // after "héllo"
    s.press(KeyCode::Right, nullptr, ControlModifier | ShiftModifier);
    EXPECT_EQ(s.view->selectedText(), " world");
    s.press(KeyCode::Left, nullptr, ControlModifier);
    EXPECT_EQ(s.view->caret(), 7u); // the start of "world"
}

TEST(TextView, AViewTypesNothingAndLetsTabMoveTheFocus)
{
    Scene<> s;
    auto* other = new TextView(&s.top);
    s.top.updateLayout();
    s.view->setText("read only");
    s.type("xyz");
    s.press(KeyCode::BackSpace);
    EXPECT_EQ(s.view->text(), "read only");
    s.press(KeyCode::Tab);
    EXPECT_EQ(focusWidget(s.top), other);
}

// --- editing -------------------------------------------------------------------------

TEST(TextEditor, TypesReturnsTabsAndDeletesWholeCharacters)
{
    Scene<TextEditor> s;
    s.type("Gr\xC3\xBC\xC3\x9F" "e");
    s.press(KeyCode::Return);
    s.press(KeyCode::Tab);
    s.type("\xE2\x82\xAC!");
    EXPECT_EQ(s.view->text(), "Gr\xC3\xBC\xC3\x9F" "e\n\t\xE2\x82\xAC!");
    EXPECT_EQ(s.view->document().lineCount(), 2u);
    s.press(KeyCode::Left);
    s.press(KeyCode::BackSpace); // the euro sign's three bytes
    EXPECT_EQ(s.view->text(), "Gr\xC3\xBC\xC3\x9F" "e\n\t!");
    s.press(KeyCode::Home, nullptr, ControlModifier);
    s.press(KeyCode::Right);
    s.press(KeyCode::Right);
    s.press(KeyCode::Delete); // both bytes of the ü
    EXPECT_EQ(s.view->text(), "Gr\xC3\x9F" "e\n\t!");
    s.press('q', "q", ControlModifier); // chords type nothing
    s.press('q', "q", AltModifier);
    EXPECT_EQ(s.view->text(), "Gr\xC3\x9F" "e\n\t!");
}

TEST(TextEditor, UndoAndRedoTypingAndPaste)
{
    Scene<TextEditor> s;
    s.type("hello");
    s.press(KeyCode::Return);
    s.type("world");
    s.ctrl('z'); // the run of typing since the Return
    EXPECT_EQ(s.view->text(), "hello");
    s.ctrl('z');
    EXPECT_EQ(s.view->text(), "");
    s.ctrl('y');
    s.ctrl('y');
    EXPECT_EQ(s.view->text(), "hello\nworld");
    EXPECT_EQ(s.view->caret(), s.view->text().size());

    memoryClipboard().setText(ClipboardKind::Clipboard, "one\ntwo\n");
    s.press(KeyCode::Home, nullptr, ControlModifier);
    s.ctrl('v');
    EXPECT_EQ(s.view->text(), "one\ntwo\nhello\nworld");
    EXPECT_EQ(s.view->document().lineCount(), 4u);
    s.type("X"); // a step of its own after the paste
    s.ctrl('z');
    EXPECT_EQ(s.view->text(), "one\ntwo\nhello\nworld");
    s.ctrl('z');
    EXPECT_EQ(s.view->text(), "hello\nworld");
    EXPECT_EQ(s.view->caret(), 0u);
    s.ctrl('Z', ShiftModifier); // Ctrl+Shift+Z redoes
    EXPECT_EQ(s.view->text(), "one\ntwo\nhello\nworld");

    // Backspaces in a row are one step; a new change clears the redo list.
    s.press(KeyCode::End, nullptr, ControlModifier);
    for (int i = 0; i < 3; ++i)
        s.press(KeyCode::BackSpace);
    EXPECT_EQ(s.view->text(), "one\ntwo\nhello\nwo");
    s.ctrl('z');
    EXPECT_EQ(s.view->text(), "one\ntwo\nhello\nworld");
    s.type("!");
    EXPECT_FALSE(s.view->canRedo());
}

TEST(TextEditor, CutAndTypingOverASelection)
{
    Scene<TextEditor> s;
    s.view->setText("keep cut keep");
    s.view->select(5, 9);
    s.ctrl('x');
    EXPECT_EQ(s.view->text(), "keep keep");
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Clipboard), "cut ");
    s.view->select(0, 4);
    s.type("new");
    EXPECT_EQ(s.view->text(), "new keep");
    s.ctrl('z');
    EXPECT_EQ(s.view->text(), "keep keep");
    EXPECT_EQ(s.view->selectedText(), "keep");
    s.ctrl('z');
    EXPECT_EQ(s.view->text(), "keep cut keep");
}

TEST(TextEditor, TabIsTextAndCtrlTabLeaves)
{
    Scene<TextEditor> s;
    auto* other = new TextEditor(&s.top);
    s.top.updateLayout();
    s.press(KeyCode::Tab);
    EXPECT_EQ(s.view->text(), "\t");
    EXPECT_EQ(focusWidget(s.top), s.view);
    s.press(KeyCode::Tab, nullptr, ControlModifier);
    EXPECT_EQ(focusWidget(s.top), other);
    EXPECT_EQ(s.view->text(), "\t");
    s.press(KeyCode::Tab, nullptr, ShiftModifier); // back
    EXPECT_EQ(focusWidget(s.top), s.view);
    EXPECT_EQ(other->text(), "");
}

TEST(TextEditor, EditingAHugeTextKeepsItsLines)
{
    Scene<TextEditor> s;
    s.view->setText(numberedLines(100000));
    s.press(KeyCode::End, nullptr, ControlModifier);
    s.type("tail");
    s.press(KeyCode::Home, nullptr, ControlModifier);
    s.press(KeyCode::Return);
    EXPECT_EQ(s.view->document().lineCount(), 100002u);
    EXPECT_EQ(s.view->document().lineText(100001), "tail");
    EXPECT_EQ(s.view->document().lineText(1), "line 0");
    EXPECT_EQ(s.view->document().lineText(50001), "line 50000");
}

// --- scale 2 and pictures -------------------------------------------------------------

TEST(TextView, AtScaleTwoClicksAndRowsAreInLogicalUnits)
{
    Scene<> s(320, 200, 2.0f);
    s.view->setText("first\nsecond\nthird\n");
    s.window.paint();
    s.clickOn(9); // inside "second"
    EXPECT_EQ(s.view->caret(), 9u);
    EXPECT_EQ(s.view->shownRows().size(), 4u);
    int x = 0, y = 0;
    ASSERT_TRUE(s.view->pointOf(13, x, y)); // "third"
    EXPECT_EQ(y, 2 + 2 * s.view->rowHeight());
}

TEST(TextViewGolden, SelectionCaretAndBarsAtScaleOneAndTwo)
{
    if (!monospacePinned())
        GTEST_SKIP() << "the golden pictures were made with DejaVu Sans Mono, not " << platform::resolvedFontFamily(Font::Monospace);
    for (float scale : {1.0f, 2.0f}) {
        Scene<TextEditor> s(180, 90, scale);
        s.view->setText("int main()\n{\n\treturn 0; // d\xC3\xA9j\xC3\xA0 vu\n}\n" + numberedLines(6));
        s.view->select(4, 20);
        s.window.paint();
        int const w = int(180 * scale), h = int(90 * scale);
        EXPECT_TRUE(golden::matches(s.window.buffer(), {0, 0, w, h}, scale == 1.0f ? "textview-editor" : "scale2-textview-editor"));
    }
}

TEST(TextViewGolden, WrappedRows)
{
    if (!monospacePinned())
        GTEST_SKIP() << "the golden pictures were made with DejaVu Sans Mono, not " << platform::resolvedFontFamily(Font::Monospace);
    Scene<> s(160, 80);
    s.view->setText("A line long enough to wrap at its spaces, twice or more.\nshort");
    s.view->setWrapping(true);
    clearFocus(s.top);
    s.window.paint();
    EXPECT_TRUE(golden::matches(s.window.buffer(), {0, 0, 160, 80}, "textview-wrapped"));
}

// --- the horizontal scroll bar ---------------------------------------------------------

TEST(HorizontalScrollBar, IsTheUprightBarOnItsSide)
{
    // A bar 134 wide: with the defaults the handle is 17 long and the track 83, as an
    // upright bar 134 high has them.
    VBox top{nullptr};
    top.m_margin.setValue(0);
    HeadlessWindow window(top, 134, 40);
    Property<int> position;
    auto* bar = new ScrollBar(&top, position, ScrollBar::Orientation::Horizontal);
    top.updateLayout();
    ASSERT_EQ(bar->width(), 134);
    ASSERT_EQ(bar->height(), 17);
    EXPECT_EQ(position.get(), 0); // a bar made with an orientation keeps the value
    position.setValue(50);
    Rectangle const handle = bar->getScrollHandleRectangle();
    EXPECT_EQ(handle.x, 50 * 83 / 100 + 17);
    EXPECT_EQ(handle.width, 17);
    EXPECT_EQ(handle.height, 17);

    test::DiagnosticCapture const printed;
    struct Press { int x; int expected; };
    Press const presses[] = {
        {5, 49},    // the left arrow: a line towards the minimum
        {130, 50},  // the right arrow
        {30, 30},   // the page area left of the handle
        {100, 50},  // right of it
    };
    for (Press const& p : presses) {
        window.mouseMove(p.x, 8);
        window.mousePress(LeftButton);
        window.mouseRelease(LeftButton);
        EXPECT_EQ(position.get(), p.expected) << p.x;
    }
    // A drag of the handle 10 pixels right moves it as an upright drag 10 down would.
    int const grab = bar->getScrollHandleRectangle().x + 8;
    window.mouseMove(grab, 8);
    window.mousePress(LeftButton);
    window.mouseMove(grab + 10, 8);
    window.mouseRelease(LeftButton);
    EXPECT_EQ(position.get(), 50 + 1000 / 83);
    EXPECT_TRUE(printed.lines().empty()); // it prints no steps
}

TEST(TextView, ATallerWindowShowsMoreRowsAndKeepsTheEndInPlace)
{
    Scene<> s(320, 120);
    s.view->setText(numberedLines(30));
    s.view->scrollToEnd();
    s.window.paint();
    std::size_t const before = s.view->shownRows().size();
    s.window.resize(320, 240);
    s.window.paint();
    auto const rows = s.view->shownRows();
    EXPECT_GT(rows.size(), before);
    EXPECT_EQ(rows.back().position.line, 30u); // no empty room below the last line
    EXPECT_EQ(s.view->topRow().line, std::size_t(31 - s.view->pageRows()));
}

TEST(TextEditor, InAWindowWithoutKeyboardFocusTakesEveryKeyOfferedToIt)
{
    VBox top{nullptr};
    HeadlessWindow window(top, 200, 100);
    auto* editor = new TextEditor(&top);
    top.updateLayout();
    for (char const* typed : {"o", "k"}) {
        Event e = Event::makeKey(typed[0], 0, typed, 0);
        window.send(e);
        EXPECT_TRUE(e.accepted());
    }
    Event tab = Event::makeKey(KeyCode::Tab, 0, "\t", 0);
    window.send(tab);
    EXPECT_EQ(editor->text(), "ok\t");
    // The caret shows without a focus: the column left of the text's start is black.
    editor->setText("");
    window.paint();
    int x = 0, y = 0;
    ASSERT_TRUE(editor->pointOf(0, x, y));
    EXPECT_EQ(window.pixel(editor->worldX() + x, editor->worldY() + y + 2) & 0xFFFFFF, 0u);
}

TEST(TextEditor, ReturnIsANewLineEvenBesideADefaultButton)
{
    Scene<TextEditor> s;
    auto* ok = new Button(&s.top, "OK");
    ok->m_default.setValue(true);
    s.top.updateLayout();
    int clicks = 0;
    ok->m_clicked.connect([&clicks] { ++clicks; });
    s.type("a");
    s.press(KeyCode::Return);
    EXPECT_EQ(s.view->text(), "a\n");
    EXPECT_EQ(clicks, 0);
    // A read-only view leaves Return to the default button.
    auto* view = new TextView(&s.top);
    s.top.updateLayout();
    setFocus(*view);
    s.press(KeyCode::Return);
    EXPECT_EQ(clicks, 1);
}

TEST(TextView, ALineOfMegabytesIsShownAndWrappedWithoutMeasuringItWhole)
{
    Scene<> s(300, 150);
    std::string huge;
    for (int i = 0; i < 1000000; ++i)
        huge += "\xC3\xA9"; // é: 2 MB, no space
    s.view->setText(huge + "\nafter");
    s.window.paint();
    // The part beyond the right edge is estimated: the bar reaches far to the right.
    EXPECT_GT(s.view->horizontalBar()->m_maximum.get(), 100000);

    s.view->setWrapping(true);
    s.window.paint();
    auto const rows = s.view->shownRows();
    ASSERT_GT(rows.size(), 3u);
    std::size_t const first = rows[0].end - rows[0].start;
    EXPECT_GT(first, 10u);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_EQ(rows[i].position.line, 0u);
        EXPECT_EQ(rows[i].start % 2, 0u) << "row " << i << " starts inside a character";
        EXPECT_EQ(rows[i].end - rows[i].start, first);
    }
    s.press(KeyCode::End, nullptr, ControlModifier);
    auto const last = s.view->shownRows();
    EXPECT_EQ(s.rowText(last.back()), "after");
    EXPECT_EQ(last.front().position.line, 0u); // the rows before it are the long line's
}

TEST(TextView, TheWheelPassesOnAtTheTopAndTheEnd)
{
    Scene<> s;
    s.view->setText(numberedLines(100));
    int const x = s.view->worldX() + 50, y = s.view->worldY() + 50;
    s.window.mouseMove(x, y);
    Event up = Event::makeWheel(120, x, y);
    s.window.send(up);
    EXPECT_FALSE(up.accepted()); // already at the top
    Event down = Event::makeWheel(-120, x, y);
    s.window.send(down);
    EXPECT_TRUE(down.accepted());
    EXPECT_EQ(s.view->topRow().line, 3u);
    s.view->scrollToEnd();
    Event more = Event::makeWheel(-120, x, y);
    s.window.send(more);
    EXPECT_FALSE(more.accepted());
}

TEST(TextEditor, SelectionsArePrimaryAndTheMiddleButtonPastesThem)
{
    Scene<TextEditor> s;
    s.view->setText("one two\nthree\n");
    s.shift(KeyCode::Right);
    s.shift(KeyCode::Right);
    s.shift(KeyCode::Right);
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Selection), "one");
    s.clickOn(10); // inside "three" ...
    s.clickOn(10); // ... twice: the word
    EXPECT_EQ(memoryClipboard().text(ClipboardKind::Selection), "three");

    int x = 0, y = 0;
    s.pointAt(3, x, y); // after "one"
    s.window.mouseMove(x, y);
    s.window.mousePress(MiddleButton);
    s.window.mouseRelease(MiddleButton);
    EXPECT_EQ(s.view->text(), "onethree two\nthree\n");
}
