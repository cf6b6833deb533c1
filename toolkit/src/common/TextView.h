#pragma once
// TextView: many lines of UTF-8 text, read-only, with selection, copy and scrolling.
//
//     auto* view = new TextView(box);
//     if (!view->loadFile("/var/log/big.log")) ...
//     view->setWrapping(true);
//
// The view keeps its text in a TextDocument (one buffer and a line index), so opening
// a 100 MB log is one read and one memchr pass; only the rows on screen are shaped and
// drawn. It has its own vertical and horizontal ScrollBar; the horizontal one is
// hidden while lines wrap.
//
// Input, where the window enabled keyboard focus (widgets/Focus.h) while the view has
// the focus, and in a window without focus everywhere:
//   - a press places the caret, a drag selects, a double click selects a word, a press
//     with Shift held extends the selection (Shift as the mouse record reports it, or
//     as the view's key events saw it go down);
//   - arrows (Ctrl+Left and Ctrl+Right by words), Home/End (the row), Ctrl+Home/End
//     (the text) and Page Up/Down move the caret, with Shift extending the selection;
//     the view scrolls to keep the caret in sight; Ctrl+A selects everything, Ctrl+C
//     copies to the window's clipboard;
//     what the mouse or Shift selects is offered as the primary selection;
//   - the wheel (over the view, or while it has the focus) scrolls three rows a notch;
//     at the top or the end the view leaves the wheel to its ancestors.
//
// Positions are byte offsets into the text and always lie on character boundaries,
// never inside a UTF-8 sequence.
//
// Wrapping: a line longer than the view breaks at the last place that fits where the
// Unicode line-breaking rules allow a break (after a space or a hyphen, between
// ideographs, never inside a user-perceived character), or between characters when a
// word alone is too long. Wrapped rows are computed only
// for the lines the view shows or walks through and kept in a small cache, so
// opening and scrolling cost the same with wrapping on as off. The vertical bar then
// counts lines (its handle stands at the top row's line), not rows: the number of
// rows of the whole text is never computed.
//
// Without wrapping the horizontal bar's range is the widest line drawn so far (lines
// are measured only when shown, and only up to the view's right edge: the rest of a
// long line is estimated). Text is shaped in pieces of at most 256 bytes, so a line
// of any length is never shaped whole; a line longer than 64 KiB wraps every so many
// bytes (as many as fit of the widest letter) instead of at measured spaces.

#include "common/ScrollBar.h"
#include "common/TextDocument.h"
#include "widgets/Widget.h"

#include <chrono>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tavo {

class Painter;

class TextView : public Widget
{
public:
    explicit TextView(Widget* parent);

    // --- the text ---------------------------------------------------------------------
    // Replaces the text; the caret goes to the start, the view to the top.
    void setText(String text);
    // Reads the file as the text. False, leaving the text as it was, when it cannot
    // be read.
    [[nodiscard]] bool loadFile(char const* path);
    TextDocument const& document() const { return m_document; }
    String text() const { return String(m_document.text()); }

    // --- look -------------------------------------------------------------------------
    void setWrapping(bool wrap);
    bool wrapping() const { return m_wrapping; }
    // The font of the text: monospace at the captions' size unless set.
    void setFont(char const* family, unsigned size);
    // The height of one row, in logical units.
    int rowHeight();

    // --- caret and selection ------------------------------------------------------------
    std::size_t caret() const { return m_caret; }
    std::size_t anchor() const { return m_anchor; }
    std::size_t selectionStart() const { return m_caret < m_anchor ? m_caret : m_anchor; }
    std::size_t selectionEnd() const { return m_caret < m_anchor ? m_anchor : m_caret; }
    bool hasSelection() const { return m_caret != m_anchor; }
    String selectedText() const;
    // Selects from `anchor` to `caret` (both brought onto character boundaries) and
    // scrolls the caret into sight.
    void select(std::size_t anchor, std::size_t caret);
    void selectAll();
    void copy();

    // --- scrolling ----------------------------------------------------------------------
    // A row of the view: its line and, when wrapping, which of the line's rows.
    struct RowPosition
    {
        std::size_t line = 0;
        std::size_t row = 0;
        bool operator==(RowPosition const& o) const { return line == o.line && row == o.row; }
        bool operator<(RowPosition const& o) const { return line < o.line || (line == o.line && row < o.row); }
    };
    // A row on screen: its place and its bytes [start, end) in the text.
    struct ShownRow
    {
        RowPosition position;
        std::size_t start;
        std::size_t end;
    };
    RowPosition topRow() const { return m_top; }
    int scrollX() const { return m_scrollX; }
    // The rows the view shows now, top to bottom (the last may be cut at the bottom).
    std::vector<ShownRow> shownRows();
    // Rows that fit wholly in the view (at least 1).
    int pageRows();
    // Scrolls by `rows` rows (negative: up), kept within the text.
    void scrollRows(long long rows);
    // Puts `line` at the top (as far as the text's end allows).
    void scrollToLine(std::size_t line);
    void scrollToEnd();
    void setScrollX(int x);
    ScrollBar* verticalBar() const { return m_verticalBar; }
    ScrollBar* horizontalBar() const { return m_horizontalBar; }

    // The text position nearest to (x, y), in the view's coordinates.
    std::size_t positionAt(int x, int y);
    // Where `pos` is drawn: the top-left of the caret there, in the view's
    // coordinates; false when its row is not shown.
    bool pointOf(std::size_t pos, int& x, int& y);

    // --- Widget ---------------------------------------------------------------------------
    void sizeOptions(SizeOptions& options) override;
    void keyEvent(KeyEvent& e) override;
    void mouseEvent(MouseEvent& e) override;
    void wheelEvent(WheelEvent& e) override;
    bool acceptsFocus() override { return true; }
    void focusChanged(bool focused) override;

protected:
    // Called after every change of the text: setText, loadFile and each edit.
    virtual void textChanged() {}
    // Whether keys and the wheel are for this view now (see the header comment).
    bool takesInput();
    // The editor's keys, offered before the view's own; true when handled.
    virtual bool editKey(KeyEvent&) { return false; }
    // Moves the caret to `pos` (onto a boundary); the anchor follows unless extending.
    void moveCaret(std::size_t pos, bool extend);
    // Replaces [start, end) by `with`, puts the caret after it, keeps the view's state
    // (wrapped rows, bars, widest line) in step and repaints.
    void replaceText(std::size_t start, std::size_t end, std::string_view with);
    void ensureCaretVisible();
    void repaintText();
    // Offers the selection, when there is one, as the primary selection.
    void offerSelection();

    TextDocument m_document;
    std::size_t m_caret = 0;
    std::size_t m_anchor = 0;

private:
    friend class TextViewPage;
    friend class TextViewBarRow;

    // --- rows ---
    std::size_t rowCount(std::size_t line);
    std::size_t rowStart(RowPosition row);
    std::size_t rowEnd(RowPosition row);
    RowPosition rowOf(std::size_t pos);
    bool nextRow(RowPosition& row);
    bool previousRow(RowPosition& row);
    RowPosition lastTop();
    std::vector<std::size_t> const& wrappedRows(std::size_t line);
    void breakLine(std::size_t line, std::vector<std::size_t>& starts);

    // --- measuring ---
    void setFont(Painter& painter);
    // The width of text[start, end) as drawn from a row's start (tabs to their stops).
    int widthOf(Painter& painter, std::size_t start, std::size_t end);
    // Whether the row [start, end) is drawn as one piece holding right-to-left text,
    // which then is in m_rowText: its positions stand where the shaped row puts them.
    bool isBidiRow(std::size_t start, std::size_t end);
    // The x of a caret at `pos` in the row [start, end), from the row's left.
    int caretXIn(Painter& painter, std::size_t start, std::size_t end, std::size_t pos);
    // Where Left or Right moves the caret from `from`: in a right-to-left row the next
    // place on the screen that way, elsewhere the next character in the text.
    std::size_t visualStep(std::size_t from, bool right);
    // By bisection, the last boundary b in [fits, over) with widthOf(start, b) <= width,
    // where `fits` is known to fit and `over` not to.
    std::size_t lastFitting(Painter& painter, std::size_t start, std::size_t fits, std::size_t over, int width);
    // The boundary in [start, end] whose x (from start) is nearest to `x`.
    std::size_t nearestBoundary(Painter& painter, std::size_t start, std::size_t end, int x);
    int textAreaWidth();
    int textAreaHeight();

    // --- the rest ---
    void paintPage(Widget& page);
    void drawRow(Painter& painter, ShownRow const& row, int y);
    void syncBars();
    void verticalBarMoved(int value);
    void horizontalBarMoved(int value);
    void clampTop();
    void textReset();
    std::size_t wordStart(std::size_t pos);
    std::size_t wordEnd(std::size_t pos);
    // Ctrl+Right and Ctrl+Left: the end of the next word, the start of this or the last.
    std::size_t nextWord(std::size_t pos);
    std::size_t previousWord(std::size_t pos);
    void moveByRows(long long rows, bool extend);

    Widget* m_page = nullptr;
    Widget* m_barRow = nullptr;
    ScrollBar* m_verticalBar = nullptr;
    ScrollBar* m_horizontalBar = nullptr;
    Property<int> m_verticalPosition;
    Property<int> m_horizontalPosition;

    bool m_wrapping = false;
    String m_fontFamily;
    unsigned m_fontSize;
    RowPosition m_top;
    int m_scrollX = 0;
    int m_widest = 0; // the widest line drawn so far (without wrapping)
    bool m_syncingBars = false;
    bool m_focused = false;
    bool m_shiftHeld = false;
    bool m_selecting = false; // a drag that began with a press on the text
    int m_goalX = -1;         // where Up and Down aim, while they repeat
    int m_wheelRest = 0;

    // Wrapped rows of the lines seen lately: row starts, as offsets into the line.
    std::unordered_map<std::size_t, std::vector<std::size_t>> m_wrapCache;
    std::vector<bool> m_breakScratch; // breakLine's line-break opportunities
    int m_wrapWidth = -1;
    std::vector<std::size_t> const m_oneRow{0};

    String m_scratch; // one piece of a row, for measuring and drawing
    String m_rowText; // the row isBidiRow looked at
    std::chrono::steady_clock::time_point m_lastPress{};
    int m_lastPressX = -1000;
    int m_lastPressY = -1000;
};

} // namespace Tavo
