/*
 * Shows a TextDocument, scrolls it, and moves a caret and a selection through it by keys and
 * mouse. Positions in the text are byte offsets; a RowPosition names a line and a row within it,
 * and wrappedRows, which caches the row starts of each wrapped line, links the two. Rows with
 * right-to-left text are measured whole by the painter, the others in pieces by forEachPiece, and
 * painting, caret and hit testing share these measures. clampTop brings the scroll state into
 * range and syncBars copies it to the bars, which report the user's moves back. Whatever changes
 * the text, the font or the wrapping must clear m_wrapCache before rows are asked for again.
 */
#include "common/TextView.h"

#include "platform/LineBreaks.h"

#include "common/Look.h"
#include "common/TextEditing.h"
#include "widgets/Clipboard.h"
#include "widgets/Focus.h"
#include "widgets/KeyCodes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace Tavo {

namespace {

constexpr int c_textLeft = 4; // the frame, then a margin of 3
constexpr int c_textTop = 2;
constexpr int c_barThickness = 17;
constexpr unsigned c_field = look::c_textField;
constexpr unsigned c_text = 0xFF000000;
constexpr unsigned c_selection = 0xFFB4D5FE;         // with the focus
constexpr unsigned c_inactiveSelection = 0xFFDADADA; // without
constexpr int c_tabColumns = 8;
constexpr std::size_t c_pieceBytes = 256; // the longest run shaped at once
// Lines longer than this wrap every so many bytes, without measuring each row.
constexpr std::size_t c_measuredLine = 64 * 1024;
constexpr int c_wheelRowsPerNotch = 3;
// A full cache is emptied whole, see wrappedRows.
constexpr std::size_t c_wrapCacheLines = 4096; // lines whose wrapped rows are kept
// Two presses this close in time and place make a double click.
constexpr auto c_doubleClickTime = std::chrono::milliseconds(400);
constexpr int c_doubleClickDistance = 4;

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

bool isWordByte(char c)
{
    auto const b = static_cast<unsigned char>(c);
    // Bytes of multi-byte sequences count as letters, so a word never ends inside one.
    return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
}

// The bars count in int, so a line number beyond INT_MAX is shown as INT_MAX.
int clampToInt(std::size_t v)
{
    return v > std::size_t(INT_MAX) ? INT_MAX : int(v);
}

// Walks text[start, end) as the painter measures and draws it: in pieces between tabs
// (a tab goes to the next stop, a CR takes no room), and a long run of text in pieces
// of at most c_pieceBytes, so that no line is ever shaped whole. For each piece,
// `scratch` holds its text and visit(pieceStart, x) is called with the x where it
// starts; visit returns false to stop there. Returns the x reached.
template <typename Visit>
int forEachPiece(Painter& painter, std::string const& text, String& scratch, std::size_t start, std::size_t end,
    Visit&& visit)
{
    // `scratch` is measured again after visit returns, so a visitor must not call anything that
    // refills the same string, as widthOf does with m_scratch.
    int x = 0;
    int tab = 0;
    std::size_t piece = start;
    // The loop runs one step past the last byte so that the final piece is handed out as well;
    // `last` keeps text[end] from being read as part of the range.
    for (std::size_t i = start; i <= end; ++i) {
        bool const last = i == end;
        bool const control = !last && (text[i] == '\t' || text[i] == '\r');
        // A full piece ends only at a code point boundary, so it can run a few bytes over
        // c_pieceBytes.
        bool const full = !last && !control && i - piece >= c_pieceBytes && utf8text::boundaryAtOrBefore(text, i) == i;
        if (!last && !control && !full)
            continue;
        if (i > piece) {
            scratch.assign(text, piece, i - piece);
            if (!visit(piece, x))
                return x;
            x += painter.textExtents(scratch.c_str()).width;
        }
        if (control && text[i] == '\t') {
            // The stop distance is measured at the first tab only; 0 means not measured yet.
            if (tab == 0)
                tab = std::max(1, c_tabColumns * painter.textExtents(" ").width);
            // A tab moves on even from a stop: with stops 56 apart, x 60 goes to 112 and x 56 goes
            // to 112 as well.
            x = (x / tab + 1) * tab;
        }
        // The tab or CR itself is left out of the next piece; a piece cut for its length goes on
        // at this very byte.
        piece = control ? i + 1 : i;
    }
    return x;
}

} // namespace

// The area the text is drawn in: everything of the view but its scroll bars.
class TextViewPage final : public Widget
{
public:
    TextViewPage(Widget* parent, TextView& view) : Widget(parent, nullptr, LayoutVertical, 0, 0, 10, 10), m_view(view)
    {
    }
    void sizeOptions(SizeOptions& options) override { options = {16, 16, 256, 256, c_noSizeLimit, c_noSizeLimit}; }
    void paintEvent(PaintEvent&) override { m_view.paintPage(*this); }

private:
    TextView& m_view;
};

// The row of the horizontal bar, which takes no height while lines wrap.
class TextViewBarRow final : public Widget
{
public:
    TextViewBarRow(Widget* parent, TextView& view) : Widget(parent, nullptr, LayoutHorizontal, 0, 0, 10, 10), m_view(view)
    {
        m_margin.setValue(0);
        m_spacing.setValue(0);
    }
    void sizeOptions(SizeOptions& options) override
    {
        // setWrapping asks for a new layout because this answer depends on the mode.
        if (m_view.wrapping())
            options = {0, 0, 0, 0, c_noSizeLimit, 0};
        else
            Widget::sizeOptions(options);
    }

private:
    TextView& m_view;
};

namespace {

// The square between the two bars.
class Corner final : public Widget
{
public:
    explicit Corner(Widget* parent) : Widget(parent, nullptr, LayoutVertical, 0, 0, 10, 10) {}
    void sizeOptions(SizeOptions& options) override
    {
        options = {c_barThickness, c_barThickness, c_barThickness, c_barThickness, c_barThickness, c_barThickness};
    }
};

} // namespace

TextView::TextView(Widget* parent)
    : Widget(parent, nullptr, LayoutVertical, 0, 0, 10, 10)
    , m_fontFamily(Font::Monospace)
    , m_fontSize(look::c_captionFontSize)
{
    // Without margins, and with the page made first, the page begins at the view's top left
    // corner; mouseEvent and positionAt rely on this when they use the view's coordinates for the
    // page.
    m_margin.setValue(0);
    m_spacing.setValue(0);
    auto* body = new Widget(this, nullptr, LayoutHorizontal, 0, 0, 10, 10);
    body->m_margin.setValue(0);
    body->m_spacing.setValue(0);
    m_page = new TextViewPage(body, *this);
    // Bars made with an orientation keep the position's value and print nothing.
    m_verticalBar = new ScrollBar(body, m_verticalPosition, ScrollBar::Orientation::Vertical);
    m_barRow = new TextViewBarRow(this, *this);
    m_horizontalBar = new ScrollBar(m_barRow, m_horizontalPosition, ScrollBar::Orientation::Horizontal);
    // Fills the end of the lower row, so that the horizontal bar stops where the vertical one
    // stands.
    new Corner(m_barRow);
    for (ScrollBar* bar : {m_verticalBar, m_horizontalBar})
        bar->m_maximum.set(0);
    // These also run when syncBars sets the positions; m_syncingBars tells the two cases apart.
    m_verticalPosition.connect(this, &TextView::verticalBarMoved);
    m_horizontalPosition.connect(this, &TextView::horizontalBarMoved);
}

// --- the text ------------------------------------------------------------------------

void TextView::setText(String text)
{
    m_document.setText(std::move(text)); // a text moved in is not copied
    textReset();
}

bool TextView::loadFile(char const* path)
{
    // After a failure the document is unchanged, so caret, scroll position and cached rows still
    // fit it and are kept.
    if (!m_document.loadFile(path))
        return false;
    textReset();
    return true;
}

// Drops everything that was kept about the old text. The cache goes before syncBars, which asks
// for rows again, and textChanged comes last, when caret, scroll position and bars already match
// the new text.
void TextView::textReset()
{
    m_caret = m_anchor = 0;
    m_top = {};
    m_scrollX = 0;
    m_widest = 0;
    m_goalX = -1;
    m_wrapCache.clear();
    syncBars();
    repaintText();
    textChanged();
}

// Changes the text and leaves the caret, without a selection, behind what was inserted: replacing
// [10, 14) by two bytes puts it at 12. The offsets must already lie within the text, because the
// caret is computed from them as passed, not from the values the document clamps. The caret is not
// scrolled into view here; the callers see to that.
void TextView::replaceText(std::size_t start, std::size_t end, std::string_view with)
{
    m_document.replace(start, end, with);
    m_wrapCache.clear();
    m_caret = m_anchor = std::min(start, end) + with.size();
    m_goalX = -1;
    clampTop();
    syncBars();
    repaintText();
    textChanged();
}

// --- look ----------------------------------------------------------------------------

void TextView::setWrapping(bool wrap)
{
    if (wrap == m_wrapping)
        return;
    m_wrapping = wrap;
    // Cached rows belong to the old mode. The view keeps its top line but goes to that line's
    // first row, as row numbers mean nothing across the change.
    m_wrapCache.clear();
    m_top.row = 0;
    m_scrollX = 0;
    // The bar row gains or loses its height, which changes the page, so the layout comes before
    // clampTop and syncBars measure it.
    updateLayout();
    clampTop();
    syncBars();
    repaint();
}

void TextView::setFont(char const* family, unsigned size)
{
    // Null selects the default monospace family.
    m_fontFamily = family ? family : Font::Monospace;
    m_fontSize = size;
    // Both the row starts and the widest width were measured with the old font.
    m_wrapCache.clear();
    m_widest = 0;
    clampTop();
    syncBars();
    repaintText();
}

// Needed on each painter before it measures or draws text: widths taken in another font would not
// match the rows and the caret.
void TextView::setFont(Painter& painter)
{
    painter.setFontFamily(m_fontFamily.c_str());
    painter.setFontSize(m_fontSize);
}

int TextView::rowHeight()
{
    Painter painter(m_page);
    setFont(painter);
    // At least 1, since pageRows and positionAt divide by it and shownRows advances by it.
    return std::max(1, painter.textExtents("").height);
}

int TextView::textAreaWidth()
{
    // At least 1 even when the page is narrower than its margins, so wrapping always has a width
    // to work with.
    return std::max(1, m_page->width() - 2 * c_textLeft);
}

int TextView::textAreaHeight()
{
    return std::max(0, m_page->height() - 2 * c_textTop);
}

// Counts whole rows only, while shownRows includes one cut at the bottom: an area 100 high with
// rows of 16 has a page of 6 rows and shows 7.
int TextView::pageRows()
{
    return std::max(1, textAreaHeight() / rowHeight());
}

void TextView::sizeOptions(SizeOptions& options)
{
    options = {48, 48, 320, 200, c_noSizeLimit, c_noSizeLimit};
}

// --- measuring -----------------------------------------------------------------------

int TextView::widthOf(Painter& painter, std::size_t start, std::size_t end)
{
    return forEachPiece(painter, m_document.text(), m_scratch, start, end, [](std::size_t, int) { return true; });
}

// Tells whether the row must be measured as one run, because its carets may not advance from left
// to right. When it returns true, m_rowText holds the row's text, and the callers pass offsets
// relative to `start` into it; the next call may overwrite it. Empty rows, rows over c_pieceBytes
// and rows with a tab or CR answer false and are measured in pieces.
bool TextView::isBidiRow(std::size_t start, std::size_t end)
{
    std::string const& text = m_document.text();
    if (end <= start || end - start > c_pieceBytes)
        return false;
    for (std::size_t i = start; i < end; ++i) {
        if (text[i] == '\t' || text[i] == '\r')
            return false;
    }
    m_rowText.assign(text, start, end - start);
    return utf8text::hasRightToLeft(m_rowText);
}

// The x is relative to the row's start, without margin or scroll offset. `pos` must lie within
// [start, end].
int TextView::caretXIn(Painter& painter, std::size_t start, std::size_t end, std::size_t pos)
{
    if (isBidiRow(start, end))
        return painter.textCaretX(m_rowText, pos - start);
    return widthOf(painter, start, pos);
}

// Finds where the Left or Right key takes the caret. In an ordinary row that is the next boundary
// in the text; in a row with right-to-left characters it is the next one on screen, which may lie
// the other way in the text.
std::size_t TextView::visualStep(std::size_t from, bool right)
{
    std::string const& text = m_document.text();
    std::size_t const logical = right ? utf8text::nextBoundary(text, from) : utf8text::previousBoundary(text, from);
    RowPosition const row = rowOf(from);
    std::size_t const start = rowStart(row);
    std::size_t const end = rowEnd(row);
    if (!isBidiRow(start, end))
        return logical;
    // The boundary of the row whose caret stands nearest on that side.
    Painter painter(m_page);
    setFont(painter);
    int const here = painter.textCaretX(m_rowText, from - start);
    std::size_t best = from;
    int bestX = 0;
    // Tries each boundary of the row, its end included. The min keeps a character that reaches
    // past the row from carrying the search beyond it.
    for (std::size_t pos = start;; pos = std::min(utf8text::nextBoundary(text, pos), end)) {
        int const x = painter.textCaretX(m_rowText, pos - start);
        // `best == from` means none found yet. Going right from x 20 with carets at 5, 30 and 44,
        // 5 is on the wrong side and 30 beats 44. A caret at the same x is skipped, as moving
        // there would show no movement.
        if (pos != from && (right ? x > here : x < here) && (best == from || (right ? x < bestX : x > bestX))) {
            best = pos;
            bestX = x;
        }
        if (pos >= end)
            break;
    }
    if (best != from)
        return best;
    // At the row's edge that way: the row's end goes on to the next row, its start
    // back to the one before, whichever way the row reads.
    if (from == end)
        return utf8text::nextBoundary(text, from);
    if (from == start)
        return utf8text::previousBoundary(text, from);
    return logical;
}

// Bisects for the last boundary whose text from `start` is no wider than `width`. On entry `fits`
// must be known to fit and `over` known not to, and each round keeps that true. The result can lie
// between the code points of one user-perceived character; breakLine corrects for that afterwards.
std::size_t TextView::lastFitting(Painter& painter, std::size_t start, std::size_t fits, std::size_t over, int width)
{
    std::string const& text = m_document.text();
    for (;;) {
        // With `fits` 10 and `over` 20 the middle is 15, or 14 when 15 is inside a sequence that
        // starts at 14. If this falls back to `fits`, the next character is tried instead, so each
        // round narrows the range.
        std::size_t mid = utf8text::boundaryAtOrBefore(text, fits + (over - fits) / 2);
        if (mid <= fits)
            mid = utf8text::nextBoundary(text, fits);
        // No boundary is left between the two, so `fits` is the answer.
        if (mid >= over)
            return fits;
        if (widthOf(painter, start, mid) <= width)
            fits = mid;
        else
            over = mid;
    }
}

// The reverse of caretXIn: `x` counts from the row's start, and a point left or right of the row
// gives its first or last boundary.
std::size_t TextView::nearestBoundary(Painter& painter, std::size_t start, std::size_t end, int x)
{
    std::string const& text = m_document.text();
    if (isBidiRow(start, end)) {
        // Right-to-left text: the boundary whose caret stands nearest.
        std::size_t best = start;
        // m_rowText was filled by isBidiRow just above, and offset 0 in it is `start`. Carets may
        // run in either direction here, so all of them are compared rather than bisected.
        int bestDistance = std::abs(x - painter.textCaretX(m_rowText, 0));
        for (std::size_t pos = start; pos < end;) {
            pos = std::min(utf8text::nextBoundary(text, pos), end);
            int const distance = std::abs(x - painter.textCaretX(m_rowText, pos - start));
            if (distance < bestDistance) {
                best = pos;
                bestDistance = distance;
            }
        }
        return best;
    }
    // These two exits also set up lastFitting: past them, `start` fits in x and `end` does not.
    if (x <= 0 || start >= end)
        return start;
    if (widthOf(painter, start, end) <= x)
        return end;
    // The last boundary that starts at or before x; then whichever of it and the next
    // one is nearer.
    std::size_t const lo = lastFitting(painter, start, start, end, x);
    std::size_t const next = std::min(utf8text::nextBoundary(text, lo), end);
    int const before = x - widthOf(painter, start, lo);
    int const after = widthOf(painter, start, next) - x;
    // With x 25 between carets at 21 and 28 the distances are 4 and 3, so the later boundary is
    // taken; a tie stays with the earlier one.
    return after < before ? next : lo;
}

// --- rows ----------------------------------------------------------------------------

std::vector<std::size_t> const& TextView::wrappedRows(std::size_t line)
{
    // Unwrapped lines share one list and never enter the cache. In either mode the entries are
    // offsets from the start of the line, not of the text.
    if (!m_wrapping)
        return m_oneRow;
    // A resize is noticed here, when rows are next asked for: rows broken for another width are
    // useless.
    if (m_wrapWidth != textAreaWidth()) {
        m_wrapCache.clear();
        m_wrapWidth = textAreaWidth();
    }
    auto const found = m_wrapCache.find(line);
    if (found != m_wrapCache.end())
        return found->second;
    // Emptying the cache, here or after a resize, ends references returned earlier, so a caller
    // must be done with one list before it asks for another line's.
    if (m_wrapCache.size() >= c_wrapCacheLines)
        m_wrapCache.clear();
    // The entry exists before it is filled, so breakLine must not call wrappedRows, which could
    // clear it away.
    std::vector<std::size_t>& starts = m_wrapCache[line];
    breakLine(line, starts);
    return starts;
}

// Fills `starts` with the offset of each row from the line's start. The first is always 0, so even
// an empty line has one row. Very long lines are cut by byte count; others are measured, one row
// per turn of the main loop.
void TextView::breakLine(std::size_t line, std::vector<std::size_t>& starts)
{
    std::string const& text = m_document.text();
    std::size_t const lineStart = m_document.lineStart(line);
    std::size_t const end = m_document.lineEnd(line);
    int const width = textAreaWidth();
    Painter painter(m_page);
    setFont(painter);
    starts.assign(1, 0);
    if (end - lineStart > c_measuredLine) {
        // So long a line is cut every so many bytes, as many as fit of the widest
        // ASCII letter, each cut brought back onto a character boundary.
        std::size_t const step = std::size_t(std::max(1, width / std::max(1, painter.textExtents("W").width)));
        // With a width of 700 and a W 8 wide, rows are cut about every 87 bytes.
        for (std::size_t previous = lineStart;;) {
            std::size_t cut = utf8text::boundaryAtOrBefore(text, previous + step);
            // When the step is smaller than the next character, the row takes that whole
            // character, so the loop moves on.
            if (cut <= previous)
                cut = utf8text::nextBoundary(text, previous);
            // What remains is the last row, whose start is already in the list.
            if (cut >= end)
                return;
            starts.push_back(cut - lineStart);
            previous = cut;
        }
    }
    // Where the Unicode line-breaking rules let a row start (after a space or a
    // hyphen, between ideographs ...), and never inside a user-perceived character.
    platform::lineBreakOpportunities(text.data() + lineStart, end - lineStart, m_breakScratch);
    // m_breakScratch is indexed from the line's start, and is asked only about offsets before
    // `end`. Stepping forward and back again returns to `at` only when a user-perceived character
    // starts there.
    auto canBreakBefore = [&](std::size_t at) {
        return m_breakScratch[at - lineStart] && utf8text::previousBoundary(text, utf8text::nextBoundary(text, at)) == at;
    };
    std::size_t pos = lineStart;
    while (pos < end) {
        // Probe ever longer pieces until one does not fit, so a long line is not
        // measured whole for every row.
        std::size_t fits = pos;
        // Stands for no known limit: nothing has been found too wide yet.
        std::size_t over = end + 1;
        // Each step starts from what already fits, so the probes lie 64, 192 and 448 bytes into
        // the row, and so on.
        for (std::size_t step = 64;; step *= 2) {
            std::size_t probe = utf8text::boundaryAtOrBefore(text, std::min(end, fits + step));
            if (probe <= fits)
                probe = utf8text::nextBoundary(text, fits);
            // Measured from the row's start, not from `fits`, because tab stops depend on the x
            // reached.
            if (widthOf(painter, pos, probe) > width) {
                over = probe;
                break;
            }
            fits = probe;
            if (fits >= end)
                break;
        }
        if (fits >= end)
            break; // the rest of the line fits
        // The last boundary that fits.
        fits = lastFitting(painter, pos, fits, over, width);
        // Break after the last space that fits (spaces after it hang past the
        // edge), or between characters when a word alone is wider than the view;
        // a row holds at least one character.
        std::size_t cut = fits;
        // Not even one character fits. It is taken all the same, or `pos` would never advance.
        if (cut == pos) {
            cut = utf8text::nextBoundary(text, pos);
        } else if (isSpace(text[cut])) {
            while (cut < end && isSpace(text[cut]))
                ++cut;
        } else {
            // In "hello world" with 8 bytes fitting, the search goes back from 8 to 6, so "world"
            // starts the next row. If it reaches `pos` there is no place to break, and the cut
            // stays within the word.
            std::size_t opportunity = cut;
            while (opportunity > pos && !canBreakBefore(opportunity))
                --opportunity;
            if (opportunity > pos)
                cut = opportunity;
        }
        // A row never starts inside a user-perceived character.
        if (std::size_t const start = utf8text::previousBoundary(text, utf8text::nextBoundary(text, cut)); start != cut)
            cut = start > pos ? start : utf8text::nextBoundary(text, pos);
        // Hanging spaces or a last wide character can reach the line's end; no empty row is added
        // after them.
        if (cut >= end)
            break;
        starts.push_back(cut - lineStart);
        pos = cut;
    }
}

std::size_t TextView::rowCount(std::size_t line)
{
    return wrappedRows(line).size();
}

// A row number past the line's last row reads as that last row.
std::size_t TextView::rowStart(RowPosition row)
{
    std::vector<std::size_t> const& rows = wrappedRows(row.line);
    return m_document.lineStart(row.line) + rows[std::min(row.row, rows.size() - 1)];
}

// The end of a wrapped row is the start of the row after it, so that offset belongs to two rows;
// rowOf gives it to the later one. Code that wants to stay on the earlier row steps back one
// character.
std::size_t TextView::rowEnd(RowPosition row)
{
    std::vector<std::size_t> const& rows = wrappedRows(row.line);
    if (row.row + 1 < rows.size())
        return m_document.lineStart(row.line) + rows[row.row + 1];
    return m_document.lineEnd(row.line);
}

TextView::RowPosition TextView::rowOf(std::size_t pos)
{
    std::size_t const line = m_document.lineOf(pos);
    std::vector<std::size_t> const& rows = wrappedRows(line);
    std::size_t const offset = pos - m_document.lineStart(line);
    // Finds the first row that starts after the offset; the one before it holds the offset. With
    // starts 0, 40 and 85, offset 84 is in row 1 and 85 in row 2. As the first start is 0, the
    // subtraction cannot go below zero.
    auto const after = std::upper_bound(rows.begin(), rows.end(), offset);
    return {line, std::size_t(after - rows.begin()) - 1};
}

// Steps on to the next row, across lines if need be. At the last row it returns false and leaves
// `row` as it was, so callers can use it as a loop condition.
bool TextView::nextRow(RowPosition& row)
{
    if (row.row + 1 < rowCount(row.line)) {
        ++row.row;
        return true;
    }
    if (row.line + 1 < m_document.lineCount()) {
        row = {row.line + 1, 0};
        return true;
    }
    return false;
}

bool TextView::previousRow(RowPosition& row)
{
    if (row.row > 0) {
        --row.row;
        return true;
    }
    if (row.line > 0) {
        // The number of the last row requires the earlier line to be wrapped, if it is not cached.
        row = {row.line - 1, rowCount(row.line - 1) - 1};
        return true;
    }
    return false;
}

TextView::RowPosition TextView::lastTop()
{
    std::size_t const lines = m_document.lineCount();
    std::size_t const page = std::size_t(pageRows());
    if (!m_wrapping)
        return {lines > page ? lines - page : 0, 0};
    // Walks back one page from the last row, so only the lines near the end are wrapped, however
    // long the text is.
    RowPosition row{lines - 1, rowCount(lines - 1) - 1};
    for (std::size_t i = 1; i < page && previousRow(row); ++i) {
    }
    return row;
}

// Restores the rules for the scroll state after the text, size or font changed. The line is
// corrected first, because rowCount needs one that exists, then the row within it, and then both
// are held to the last page.
void TextView::clampTop()
{
    if (m_top.line >= m_document.lineCount())
        m_top = {m_document.lineCount() - 1, 0};
    m_top.row = std::min(m_top.row, rowCount(m_top.line) - 1);
    RowPosition const last = lastTop();
    if (last < m_top)
        m_top = last;
    // Wrapped rows never scroll sideways. Otherwise the limit comes from m_widest, so whoever
    // scrolls to a wider spot must raise that first.
    m_scrollX = m_wrapping ? 0 : std::clamp(m_scrollX, 0, std::max(0, m_widest - textAreaWidth() + 1));
}

// --- scrolling -----------------------------------------------------------------------

std::vector<TextView::ShownRow> TextView::shownRows()
{
    // Lists the rows from m_top down to the bottom edge, the last one perhaps cut. m_top must be
    // valid, which is why paintPage calls clampTop before.
    std::vector<ShownRow> rows;
    int const height = rowHeight();
    RowPosition row = m_top;
    for (int y = 0; y < textAreaHeight(); y += height) {
        rows.push_back({row, rowStart(row), rowEnd(row)});
        if (!nextRow(row))
            break;
    }
    return rows;
}

void TextView::scrollRows(long long rows)
{
    if (!m_wrapping) {
        // Signed arithmetic lets a move above the first line go negative and be clamped to 0,
        // where an unsigned line number would wrap around.
        long long const line = std::clamp<long long>(static_cast<long long>(m_top.line) + rows, 0,
            static_cast<long long>(lastTop().line));
        m_top = {std::size_t(line), 0};
    } else {
        // Wrapped rows are walked one by one, since their number is known only for lines already
        // broken. The walk stops at either end of the text, and clampTop then brings back a top
        // that went past the last page.
        for (; rows > 0 && nextRow(m_top); --rows) {
        }
        for (; rows < 0 && previousRow(m_top); ++rows) {
        }
    }
    clampTop();
    syncBars();
    repaintText();
}

void TextView::scrollToLine(std::size_t line)
{
    // A line past the end is allowed; clampTop turns it into the last page.
    m_top = {line, 0};
    clampTop();
    syncBars();
    repaintText();
}

void TextView::scrollToEnd()
{
    m_top = lastTop();
    syncBars();
    repaintText();
}

void TextView::setScrollX(int x)
{
    m_scrollX = x;
    clampTop();
    syncBars();
    repaintText();
}

// Copies range, page size and position to both bars. It must run after clampTop, since it takes
// m_top and m_scrollX as they are.
void TextView::syncBars()
{
    // Without this flag the bar's report would come back through verticalBarMoved, which sets the
    // row to 0, and a view scrolled into the middle of a wrapped line would jump to its start.
    m_syncingBars = true;
    bool changed = false;
    // Setting and repainting only on a difference matters because paintPage calls this at the end
    // of each paint.
    auto setIfOther = [&changed](Property<int>& property, int value) {
        if (property.get() != value) {
            property.set(value);
            changed = true;
        }
    };
    // The vertical bar counts lines, not rows, so scrolling within one wrapped line does not move
    // it.
    setIfOther(m_verticalBar->m_maximum, clampToInt(lastTop().line));
    setIfOther(m_verticalBar->m_pageStep, pageRows());
    if (m_verticalPosition.get() != clampToInt(m_top.line))
        m_verticalPosition.setValue(clampToInt(m_top.line));
    if (changed)
        m_verticalBar->repaint();

    changed = false;
    int const width = textAreaWidth();
    setIfOther(m_horizontalBar->m_maximum, m_wrapping ? 0 : std::max(0, m_widest - width + 1));
    setIfOther(m_horizontalBar->m_pageStep, width);
    setIfOther(m_horizontalBar->m_lineStep, 16);
    if (m_horizontalPosition.get() != m_scrollX)
        m_horizontalPosition.setValue(m_scrollX);
    if (changed)
        m_horizontalBar->repaint();
    m_syncingBars = false;
}

void TextView::verticalBarMoved(int value)
{
    if (m_syncingBars)
        return;
    // The bar knows only lines, so the view always lands on a line's first row.
    m_top = {std::size_t(std::max(0, value)), 0};
    clampTop();
    repaintText();
}

void TextView::horizontalBarMoved(int value)
{
    if (m_syncingBars)
        return;
    // The upper limit is applied by clampTop when the page is next painted.
    m_scrollX = std::max(0, value);
    repaintText();
}

void TextView::repaintText()
{
    m_page->repaint();
}

// Scrolls as little as needed for the caret's row to be on the page, then brings the caret into
// the visible width when lines do not wrap. It also clamps, syncs the bars and repaints, so
// callers that moved the caret need nothing more.
void TextView::ensureCaretVisible()
{
    RowPosition const caretRow = rowOf(m_caret);
    int const page = pageRows();
    if (caretRow < m_top) {
        m_top = caretRow;
    } else {
        RowPosition row = m_top;
        int below = 0;
        // Stops after one page, so a caret far below costs no more than a page of steps.
        while (row < caretRow && below < page && nextRow(row))
            ++below;
        if (below >= page) {
            // The caret's row becomes the last one on the page, by walking back one row less than
            // a page.
            m_top = caretRow;
            for (int i = 1; i < page && previousRow(m_top); ++i) {
            }
        }
    }
    if (!m_wrapping) {
        Painter painter(m_page);
        setFont(painter);
        int const x = caretXIn(painter, rowStart(caretRow), rowEnd(caretRow), m_caret);
        int const width = textAreaWidth();
        // The caret may be beyond anything measured so far; without this, clampTop would pull
        // m_scrollX back and leave it hidden.
        m_widest = std::max(m_widest, x + 1);
        // Leaves a quarter of the width beyond the caret, so that typing does not scroll at each
        // character: with a width of 400, a caret reaching x 400 sets the offset to 100 and stands
        // at 300.
        if (x < m_scrollX)
            m_scrollX = std::max(0, x - width / 4);
        else if (x >= m_scrollX + width)
            m_scrollX = x - width + width / 4;
    }
    clampTop();
    syncBars();
    repaintText();
}

// --- caret and selection ------------------------------------------------------------

String TextView::selectedText() const
{
    return String(m_document.text().substr(selectionStart(), selectionEnd() - selectionStart()));
}

// Only sets the offsets; scrolling and repainting are left to the caller. With `extend` the anchor
// stays, and the text between the two is the selection.
void TextView::moveCaret(std::size_t pos, bool extend)
{
    m_caret = utf8text::boundaryAtOrBefore(m_document.text(), pos);
    if (!extend)
        m_anchor = m_caret;
}

void TextView::select(std::size_t anchor, std::size_t caret)
{
    m_anchor = utf8text::boundaryAtOrBefore(m_document.text(), anchor);
    moveCaret(caret, true);
    ensureCaretVisible();
}

// Repaints without scrolling, so the view stays where it is although the caret goes to the end.
void TextView::selectAll()
{
    m_anchor = 0;
    m_caret = m_document.size();
    repaintText();
}

void TextView::copy()
{
    // Without a selection the clipboard keeps what it holds.
    if (hasSelection())
        clipboardFor(*this).setText(ClipboardKind::Clipboard, selectedText());
}

// With wordEnd this gives the range a double click selects: a run of word bytes, a run of spaces
// and tabs, or a single other character. In "foo bar", offset 5 gives 4 here and 7 from wordEnd.
// At a line break or the text's end both return `pos`, so nothing is selected.
std::size_t TextView::wordStart(std::size_t pos)
{
    std::string const& text = m_document.text();
    std::size_t const lineStart = m_document.lineStart(m_document.lineOf(pos));
    if (pos >= text.size() || text[pos] == '\n')
        return pos;
    bool const word = isWordByte(text[pos]);
    bool const space = isSpace(text[pos]);
    if (!word && !space)
        return utf8text::boundaryAtOrBefore(text, pos);
    while (pos > lineStart && (word ? isWordByte(text[pos - 1]) : isSpace(text[pos - 1])))
        --pos;
    return pos;
}

std::size_t TextView::wordEnd(std::size_t pos)
{
    std::string const& text = m_document.text();
    if (pos >= text.size() || text[pos] == '\n')
        return pos;
    bool const word = isWordByte(text[pos]);
    bool const space = isSpace(text[pos]);
    if (!word && !space)
        return utf8text::nextBoundary(text, pos);
    // LF is neither a word byte nor a space, so the run cannot leave the line.
    while (pos < text.size() && (word ? isWordByte(text[pos]) : isSpace(text[pos])))
        ++pos;
    return pos;
}

std::size_t TextView::nextWord(std::size_t pos)
{
    // Over what is not a word, then over the word: to the end of the next word.
    std::string const& text = m_document.text();
    // Line breaks are skipped like other non-word bytes, so the move crosses lines. In "foo, bar",
    // offset 3 goes to 8.
    while (pos < text.size() && !isWordByte(text[pos]))
        ++pos;
    while (pos < text.size() && isWordByte(text[pos]))
        ++pos;
    return pos;
}

std::size_t TextView::previousWord(std::size_t pos)
{
    std::string const& text = m_document.text();
    // The mirror of nextWord, ending at a word's start: in "foo, bar", offset 5 goes back to 0.
    while (pos > 0 && !isWordByte(text[pos - 1]))
        --pos;
    while (pos > 0 && isWordByte(text[pos - 1]))
        --pos;
    return pos;
}

// Turns a point of the page into the nearest caret offset. Points above or below the page count as
// rows not shown, which is how a drag past the edge scrolls; above the first row the result is 0,
// and below the last row that row is used.
std::size_t TextView::positionAt(int x, int y)
{
    int const height = rowHeight();
    int const dy = y - c_textTop;
    // Rounds away from zero above the text: with rows 16 high, dy -1 is one row up and -17 two,
    // where plain division would give 0 and -1.
    long long steps = dy >= 0 ? dy / height : -((-dy + height - 1) / height);
    RowPosition row = m_top;
    if (steps < 0) {
        for (; steps < 0; ++steps) {
            if (!previousRow(row))
                return 0;
        }
    } else {
        for (; steps > 0 && nextRow(row); --steps) {
        }
    }
    std::size_t const start = rowStart(row);
    std::size_t end = rowEnd(row);
    // A wrapped row's end is the next row's start: the caret stays on this row.
    if (row.row + 1 < rowCount(row.line))
        end = utf8text::previousBoundary(m_document.text(), end);
    Painter painter(m_page);
    setFont(painter);
    // Takes off the margin and adds the part scrolled away, as nearestBoundary counts from the
    // row's start.
    return nearestBoundary(painter, start, end, x - c_textLeft + m_scrollX);
}

// Gives the top of the caret's place in page coordinates. It returns false, leaving x and y alone,
// when the row is not on the page; only rows are checked, so x can still lie outside after
// scrolling sideways.
bool TextView::pointOf(std::size_t pos, int& x, int& y)
{
    RowPosition const target = rowOf(pos);
    RowPosition row = m_top;
    int const height = rowHeight();
    for (int i = 0; i * height < textAreaHeight(); ++i) {
        if (row == target) {
            Painter painter(m_page);
            setFont(painter);
            x = c_textLeft - m_scrollX + caretXIn(painter, rowStart(row), rowEnd(row), pos);
            y = c_textTop + i * height;
            return true;
        }
        if (!nextRow(row))
            break;
    }
    return false;
}

// --- painting ------------------------------------------------------------------------

void TextView::paintPage(Widget& page)
{
    // Background, rows, margins and frame go in this order, because rows may be drawn into the
    // margins and are covered there.
    Painter painter(&page);
    int const w = page.width();
    int const h = page.height();
    painter.setBrush(c_field);
    painter.drawRectangle(0, 0, w, h, false);

    setFont(painter);
    int const height = rowHeight();
    clampTop(); // a resize may have left room below the last row
    std::vector<ShownRow> const rows = shownRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        drawRow(painter, rows[i], c_textTop + int(i) * height);

    // Text scrolled sideways or cut at the bottom stays inside the margins: they and
    // the frame are drawn over it.
    painter.setBrush(c_field);
    painter.drawRectangle(0, 0, c_textLeft, h, false);
    painter.drawRectangle(w - c_textLeft, 0, c_textLeft, h, false);
    painter.drawRectangle(0, 0, w, c_textTop, false);
    painter.drawRectangle(0, h - c_textTop, w, c_textTop, false);
    painter.setBrush(look::edgeCols[m_focused ? StateHighlighted : StateNormal]);
    painter.drawRectangle(0, 0, w, 1, false);
    painter.drawRectangle(0, h - 1, w, 1, false);
    painter.drawRectangle(0, 0, 1, h, false);
    painter.drawRectangle(w - 1, 0, 1, h, false);
    // Drawing the rows may have raised m_widest, so the horizontal range is brought up to date
    // afterwards.
    syncBars();
}

void TextView::drawRow(Painter& painter, ShownRow const& row, int y)
{
    std::string const& text = m_document.text();
    int const height = rowHeight();
    int const left = c_textLeft - m_scrollX;
    // Tells the line's last row from a wrapped one, which has no line break to select.
    bool const lastOfLine = row.end == m_document.lineEnd(row.position.line);

    // The selection behind the text; past the line's end when it takes the line
    // break too.
    if (hasSelection()) {
        // The selection limited to this row; where they do not meet, a equals b and no text is
        // marked.
        std::size_t const a = std::min(std::max(selectionStart(), row.start), row.end);
        std::size_t const b = std::min(std::max(selectionEnd(), row.start), row.end);
        // A selected line break shows as one space width after the text, which also makes a
        // selected empty line visible.
        bool const breakSelected = lastOfLine && selectionStart() <= row.end && selectionEnd() > row.end;
        if (a < b && !breakSelected && isBidiRow(row.start, row.end)) {
            // Right-to-left text: the selection may show in pieces.
            painter.setBrush(m_focused ? c_selection : c_inactiveSelection);
            for (TextSpan const& span : painter.textSpans(m_rowText, a - row.start, b - row.start))
                painter.drawRectangle(left + span.left, y, span.right - span.left, height, false);
        } else if (a < b || breakSelected) {
            // In right-to-left text the caret of `b` may stand left of that of `a`, hence the min
            // and abs below.
            int const x0 = caretXIn(painter, row.start, row.end, a);
            int x1 = caretXIn(painter, row.start, row.end, b);
            if (breakSelected)
                x1 += std::max(1, painter.textExtents(" ").width);
            painter.setBrush(m_focused ? c_selection : c_inactiveSelection);
            painter.drawRectangle(left + std::min(x0, x1), y, std::abs(x1 - x0), height, false);
        }
    }

    // The text, piece by piece. Pieces past the view's right edge are not drawn;
    // the width of the rest of a long line is estimated from what was measured
    // (it sets the horizontal range, and grows exact as the line is scrolled).
    painter.setPen(c_text);
    int const visibleRight = m_scrollX + textAreaWidth();
    // Stays at the row's end when all pieces were drawn; otherwise x below is the width of the
    // text before this offset.
    std::size_t stoppedAt = row.end;
    int const x = forEachPiece(painter, text, m_scratch, row.start, row.end, [&](std::size_t piece, int at) {
        if (at > visibleRight) {
            stoppedAt = piece;
            return false;
        }
        painter.drawText(left + at, y, m_scratch);
        return true;
    });
    if (!m_wrapping) {
        long long width = x + 1;
        // With 250 of 1000 bytes measured at 1800, the other 750 count as 5400, giving 7201 with
        // the caret's pixel. The products are 64-bit because a long line would overflow int.
        if (stoppedAt < row.end && stoppedAt > row.start)
            width += static_cast<long long>(row.end - stoppedAt) * x / static_cast<long long>(stoppedAt - row.start);
        // Only grows while the text and font stay, so the range does not shrink when wide lines
        // scroll out of view.
        m_widest = std::max(m_widest, int(std::min<long long>(width, 1 << 30)));
    }

    // The caret, while the view takes keys: with the focus, or in a window without
    // keyboard focus.
    if ((m_focused || !isKeyboardFocusEnabled(*this)) && m_caret >= row.start && m_caret <= row.end && rowOf(m_caret) == row.position) {
        // The check with rowOf keeps a caret at a wrap point from being drawn twice, at the end of
        // one row and the start of the next.
        int const cx = left + caretXIn(painter, row.start, row.end, m_caret);
        painter.setBrush(c_text);
        painter.drawRectangle(cx, y, 1, height, false);
    }
}

// --- input ---------------------------------------------------------------------------

bool TextView::takesInput()
{
    // With keyboard focus enabled only the focused view takes keys; otherwise the view accepts
    // whatever keys reach it.
    if (isKeyboardFocusEnabled(*this))
        return focusWidget(*this) == this;
    return true;
}

void TextView::focusChanged(bool focused)
{
    // The flag selects the frame's colour and the selection's, and whether the caret shows.
    m_focused = focused;
    repaintText();
}

// Moves the caret up (negative) or down by rows, keeping its x. m_goalX remembers the x of the
// first move, so passing through a short row does not lose the column; -1 means none is kept.
void TextView::moveByRows(long long rows, bool extend)
{
    Painter painter(m_page);
    setFont(painter);
    RowPosition row = rowOf(m_caret);
    int const x = m_goalX >= 0 ? m_goalX : caretXIn(painter, rowStart(row), rowEnd(row), m_caret);
    bool moved = true;
    if (!m_wrapping) {
        long long const line = static_cast<long long>(row.line) + rows;
        // A move past either end counts as not moved and goes to the start or end of the text.
        moved = line >= 0 && line < static_cast<long long>(m_document.lineCount());
        row.line = std::size_t(std::clamp<long long>(line, 0, static_cast<long long>(m_document.lineCount()) - 1));
    } else {
        // `rows` changes only after a successful step, so when the walk fails it still has its
        // sign, which the choice between start and end below needs.
        for (; rows > 0 && (moved = nextRow(row)); --rows) {
        }
        for (; rows < 0 && (moved = previousRow(row)); ++rows) {
        }
    }
    std::size_t pos;
    if (!moved) {
        pos = rows < 0 ? 0 : m_document.size(); // past the first or last row
    } else {
        std::size_t end = rowEnd(row);
        if (row.row + 1 < rowCount(row.line))
            end = utf8text::previousBoundary(m_document.text(), end);
        pos = nearestBoundary(painter, rowStart(row), end, x);
    }
    moveCaret(pos, extend);
    // Stored after each vertical move; keyEvent clears it on other keys, and a mouse press or an
    // edit does too.
    m_goalX = x;
}

void TextView::keyEvent(KeyEvent& e)
{
    if (e.key == KeyCode::ShiftKey || e.key == KeyCode::ShiftKeyRight) {
        // Remembered for mouseEvent, which extends the selection when Shift is held; releases are
        // followed too, before the test for input.
        m_shiftHeld = !e.released;
        return;
    }
    if (e.released || !takesInput())
        return;
    bool const shift = (e.modifiers & ShiftModifier) != 0;
    // Command (where the platform has it) makes the same chords as Control.
    bool const control = (e.modifiers & (ControlModifier | CommandModifier)) != 0;
    // The modifiers of a later key correct a Shift press or release that never reached the view.
    m_shiftHeld = shift;
    int const key = e.key;
    bool const vertical = key == KeyCode::Up || key == KeyCode::Down || key == KeyCode::PageUp || key == KeyCode::PageDown;
    if (!vertical)
        m_goalX = -1;

    // The editing subclass is asked first. Typing and deleting only change the text and caret, and
    // rely on the ensureCaretVisible at the end of this method.
    if (editKey(e)) {
        // the editor changed the text or the selection
    } else if (key == KeyCode::Left && control) {
        moveCaret(previousWord(m_caret), shift);
    } else if (key == KeyCode::Right && control) {
        moveCaret(nextWord(m_caret), shift);
    } else if (key == KeyCode::Left) {
        // Without Shift a selection collapses to its near edge instead of moving on from the
        // caret.
        moveCaret(hasSelection() && !shift ? selectionStart() : visualStep(m_caret, false), shift);
    } else if (key == KeyCode::Right) {
        moveCaret(hasSelection() && !shift ? selectionEnd() : visualStep(m_caret, true), shift);
    } else if (key == KeyCode::Up || key == KeyCode::Down) {
        moveByRows(key == KeyCode::Up ? -1 : 1, shift);
    } else if (key == KeyCode::PageUp || key == KeyCode::PageDown) {
        // The view moves a page and the caret with it, keeping its place on screen.
        long long const rows = key == KeyCode::PageUp ? -pageRows() : pageRows();
        // Scrolling first lets the caret land at the same height on the new page, so
        // ensureCaretVisible has nothing left to scroll.
        scrollRows(rows);
        moveByRows(rows, shift);
    } else if (key == KeyCode::Home) {
        moveCaret(control ? 0 : rowStart(rowOf(m_caret)), shift);
    } else if (key == KeyCode::End) {
        RowPosition const row = rowOf(m_caret);
        std::size_t end = rowEnd(row);
        // The end of a wrapped row would show at the start of the next one, so End stops one
        // character earlier.
        if (!control && row.row + 1 < rowCount(row.line))
            end = utf8text::previousBoundary(m_document.text(), end);
        moveCaret(control ? m_document.size() : end, shift);
    } else if (control && (key == 'a' || key == 'A')) {
        // Returns before ensureCaretVisible, which would scroll to the end of the text.
        selectAll();
        offerSelection();
        e.accepted = true;
        return;
    } else if (control && (key == 'c' || key == 'C')) {
        copy();
        e.accepted = true;
        return;
    } else {
        return; // not the view's key: for its ancestors
    }
    e.accepted = true;
    // A selection extended by keys becomes the primary selection, as one made by the mouse does on
    // release.
    if (shift)
        offerSelection();
    ensureCaretVisible();
}

void TextView::offerSelection()
{
    if (hasSelection())
        clipboardFor(*this).setText(ClipboardKind::Selection, selectedText());
}

void TextView::mouseEvent(MouseEvent& e)
{
    // A press counts only when no button was down before, so a second button during a drag does
    // not start a new selection.
    bool const press = e.oldButtons == 0 && e.buttons != 0;
    if (e.buttons == 0) {
        // The selection a drag (or a double click) made is the primary selection.
        if (e.oldButtons != 0 && (m_selecting || hasSelection()))
            offerSelection();
        m_selecting = false;
        return;
    }
    if (press) {
        bool const onText = e.x >= 0 && e.y >= 0 && e.x < m_page->width() && e.y < m_page->height();
        // Other buttons, and presses on the bars, leave m_selecting false, so a drag that begins
        // there selects nothing.
        if (!(e.buttons & LeftButton) || !onText)
            return;
        auto const now = std::chrono::steady_clock::now();
        bool const twice = now - m_lastPress <= c_doubleClickTime
            && std::abs(e.x - m_lastPressX) <= c_doubleClickDistance
            && std::abs(e.y - m_lastPressY) <= c_doubleClickDistance;
        m_lastPress = now;
        m_lastPressX = e.x;
        m_lastPressY = e.y;
        std::size_t const pos = positionAt(e.x, e.y);
        m_goalX = -1;
        if (twice) {
            // Presses on the text have x of at least 0, so the next one is too far from this to
            // count as a double click.
            m_lastPressX = -1000; // a third press starts over
            m_anchor = wordStart(pos);
            m_caret = wordEnd(pos);
            m_selecting = false;
        } else {
            moveCaret(pos, m_shiftHeld || (e.modifiers & ShiftModifier) != 0);
            m_selecting = true;
        }
        ensureCaretVisible();
        return;
    }
    // Needs a drag that began on the text; after a double click m_selecting is false, so a small
    // movement does not spoil the selected word.
    if (m_selecting && (e.buttons & LeftButton) && (e.x != e.oldX || e.y != e.oldY)) {
        // Dragging selects; beyond the view's edges it scrolls.
        moveCaret(positionAt(e.x, e.y), true);
        ensureCaretVisible();
    }
}

void TextView::wheelEvent(WheelEvent& e)
{
    if (!isHovered() && !m_focused)
        return;
    // Small deltas add up until they make a row. At 40 units a row, a delta of 100 scrolls 2 rows
    // and keeps 20; negative deltas work alike, as the division truncates toward zero.
    m_wheelRest += e.delta;
    int const perRow = 120 / c_wheelRowsPerNotch;
    int const rows = m_wheelRest / perRow;
    m_wheelRest -= rows * perRow;
    // Compared after scrolling to see whether the view moved at all; a positive delta scrolls up,
    // hence the minus below.
    RowPosition const before = m_top;
    if (rows != 0)
        scrollRows(-rows);
    // At its top or end the view passes the wheel on (to a scroll area around it).
    e.accepted = rows == 0 || !(m_top == before);
    // The remainder is dropped with the wheel passed on, so it does not count toward a later turn.
    if (!e.accepted)
        m_wheelRest = 0;
}

} // namespace Tavo
