#include "common/LineEdit.h"

#include "common/Caption.h"
#include "common/Look.h"
#include "common/TextEditing.h"
#include "widgets/Clipboard.h"
#include "widgets/Focus.h"
#include "widgets/KeyCodes.h"
#include "widgets/ModernOptions.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace Tavo {

namespace {
constexpr int c_caretInterval = 500; // milliseconds: the caret blinks once a second
constexpr int c_textX = look::c_textFieldX; // where the text and a caret at 0 start
constexpr unsigned c_selection = 0xFFB4D5FE; // behind selected text while editing
// Two presses this close in time and place make a double click.
constexpr auto c_doubleClickTime = std::chrono::milliseconds(400);
constexpr int c_doubleClickDistance = 4;

// With the modern options, the text length a line edit's least and usual widths
// stop growing at.
constexpr int c_fieldBytes = 16;
// The text no longer than this is drawn whole; a longer one only as far as it shows.
constexpr std::size_t c_shortText = 256;
// Bytes of text a pixel of the field may take: a character that shows is at least a
// pixel wide and at most four bytes long, and this leaves room for marks that take
// no width of their own.
constexpr std::size_t c_bytesPerPixel = 32;

// The first bytes of `text` that a field `width` wide shows, in whole characters:
// the part reaches past the field's right edge by more than `margin` pixels (so that
// shaping, which looks at neighbours, draws what shows as it would draw the whole
// text), or is the whole text. The part grows by doubling, so finding it costs in
// proportion to the view, never to the whole text.
std::size_t visibleLength(Painter& painter, String const& text, int width, int margin)
{
    if (text.size() <= c_shortText)
        return text.size();
    long long const room = std::max(0, width - c_textX) + static_cast<long long>(std::max(margin, 0));
    std::size_t const most = c_shortText + c_bytesPerPixel * static_cast<std::size_t>(room);
    for (std::size_t length = c_shortText;; length *= 2) {
        length = utf8text::boundaryAtOrBefore(text, std::min(length, most));
        if (length >= text.size())
            return text.size();
        if (length >= most || painter.textExtents(text.substr(0, length).c_str()).width > room)
            return length;
    }
}

// Marks the line edit's own changes of its text for as long as it makes them.
struct EditingScope
{
    explicit EditingScope(bool& flag) : m_flag(flag), m_saved(flag) { flag = true; }
    ~EditingScope() { m_flag = m_saved; }
    bool& m_flag;
    bool m_saved;
};
} // namespace

LineEdit::LineEdit(Widget* parent, AbstractProperty<String>& property)
    : AbstractValueWidget<String>(parent, property), m_textProperty(&property)
{
    connectBound(this, &LineEdit::refresh2);
    m_disabled.connect(this, &LineEdit::refresh2);
    m_focus.connect(this, &LineEdit::refresh2);
    m_timerId = startTimer(c_caretInterval);
    connectBound(this, &LineEdit::textChanged);
}

LineEdit::~LineEdit()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
}

void LineEdit::textChanged()
{
    // Typing does not re-lay out: the field would move under the pointer.
    if (!m_editing)
        look::relayoutForText(*this);
}

void LineEdit::sizeOptions(SizeOptions& options)
{
    // Taken from the text's length at layout time; typing does not re-lay out.
    // Widths in 64 bits, saturated: 12 pixels a byte pass an int at 179 million bytes.
    std::int64_t const n = static_cast<std::int64_t>(m_textProperty->get().size());
    auto width = [n](std::int64_t perByte, std::int64_t extra) { return int(std::min<std::int64_t>(perByte * n + extra, INT_MAX)); };
    options = {width(8, 0), 24, width(12, 16), 28, width(12, 32), 32};
    if (hasModernOptions(*this)) {
        // A field of its own size: a long text does not push its neighbours out.
        int const field = int(std::min<std::int64_t>(n, c_fieldBytes));
        options.minWidth = 8 * field;
        options.preferredWidth = 12 * field + 16;
    }
    if (int const least = m_minimumWidth.get(); least > options.minWidth) {
        options.minWidth = least;
        options.preferredWidth = std::max(options.preferredWidth, least);
        options.maxWidth = std::max(options.maxWidth, least);
    }
}

void LineEdit::timerEvent(TimerEvent& e)
{
    if (e.id != m_timerId)
        return; // another widget's timer
    m_caretVisible = !m_caretVisible;
    if (showsCaret())
        repaint();
}

bool LineEdit::showsCaret()
{
    // In a window with keyboard focus only the focused line edit has a caret: the
    // others would show a second place where typing does not go.
    return !isKeyboardFocusEnabled(*this) || isEditingText();
}

void LineEdit::paintEvent(PaintEvent&)
{
    VisualState const state = look::fieldState(m_disabled.get(), m_inside, m_focus.get());
    Painter painter(this);
    int const w = width();
    int const h = height();
    look::paintTextField(painter, w, h, state);

    // Only the part of the text that shows is measured and drawn: a long text costs
    // what its view costs. A position past that part lies beyond the field's edge.
    String const& whole = m_textProperty->get();
    look::setCaptionFont(painter);
    int const lineHeight = painter.textExtents("").height;
    std::size_t const shown = visibleLength(painter, whole, w, 2 * lineHeight);
    String const cut = shown < whole.size() ? whole.substr(0, shown) : String();
    String const& text = shown < whole.size() ? cut : whole;
    auto xAfter = [&](std::size_t bytes) -> std::optional<int> {
        if (bytes > text.size() && shown < whole.size())
            return std::nullopt;
        return c_textX + painter.textCaretX(text, bytes);
    };

    // The selection behind the text, while editing with one.
    if (selectionStart() != selectionEnd() && isEditingText()) {
        painter.setBrush(c_selection);
        if (shown >= whole.size()) {
            // In text with right-to-left parts a selection may show in pieces.
            for (TextSpan const& span : painter.textSpans(text, selectionStart(), selectionEnd()))
                painter.drawRectangle(c_textX + span.left, 3, span.right - span.left, h - 6, false);
        } else if (std::optional<int> const x0 = xAfter(selectionStart())) {
            int const x1 = xAfter(selectionEnd()).value_or(w);
            painter.drawRectangle(*x0, 3, x1 - *x0, h - 6, false);
        }
    }

    // The text, centred vertically.
    painter.setPen(look::textCols[state]);
    look::setCaptionFont(painter);
    int const textHeight = painter.textExtents(text.c_str()).height;
    painter.drawText(c_textX, (h - textHeight) / 2, text);

    // The caret: a vertical line at the insertion point. A caret beyond the text
    // (the application shortened it) stands at its end.
    if (m_caretVisible && showsCaret()) {
        if (std::optional<int> const x = xAfter(m_caret))
            painter.drawLine(*x, 4, *x, h - 4);
    }
}

void LineEdit::keyEvent(KeyEvent& e)
{
    EditingScope const editing(m_editing);
    if (isEditingText()) {
        editKey(e);
        return;
    }
    if (e.released)
        return;

    // Work on a copy: the property's own text changes under setValue.
    String text = m_textProperty->get();
    int const key = e.key;
    if (key == KeyCode::BackSpace) {
        // Delete before the caret.
        if (m_caret > 0) {
            --m_caret;
            if (m_caret < text.size()) {
                text.erase(m_caret, 1);
                m_textProperty->setValue(text);
            }
        }
    } else if (key == KeyCode::Delete) {
        // Delete at the caret; nothing at (or past) the end.
        if (m_caret < text.size()) {
            text.erase(m_caret, 1);
            m_textProperty->setValue(text);
        }
    } else if (key == KeyCode::Left) {
        // A step left from 0 stays at 0; steps never wrap the unsigned index.
        if (m_caret > 0)
            --m_caret;
    } else if (key == KeyCode::Right) {
        if (m_caret < UINT_MAX)
            ++m_caret;
    } else if (KeyCode::isLetterOrDigit(key)) {
        // Insert at the caret; a caret at or past the end appends.
        if (m_caret < text.size())
            text.insert(m_caret, 1, static_cast<char>(key));
        else
            text.push_back(static_cast<char>(key));
        m_textProperty->setValue(text);
        if (m_caret < UINT_MAX)
            ++m_caret;
    }

    // Every key press, handled or not (other keys change no text): clamp the caret
    // to the text as it is now, and show it. The index is compared unsigned and in
    // 64 bits, so a caret past 2^31 in a long text stays where it is (as a signed
    // 32-bit number it would read negative and jump to the start).
    unsigned long long const length = std::min<unsigned long long>(m_textProperty->get().size(), UINT_MAX);
    m_caret = static_cast<unsigned>(std::min<unsigned long long>(m_caret, length));
    m_caretVisible = true;
    repaint();
}

void LineEdit::mouseEvent(MouseEvent& e)
{
    if (isEditingText()) {
        editMouse(e);
        return;
    }
    // A press focuses; a click does not move the caret.
    if (e.oldButtons == 0 && e.buttons != 0)
        m_focus.setValue(true);
}

void LineEdit::mouseEnterEvent(MouseEvent&)
{
    m_inside = true;
    repaint();
}

void LineEdit::mouseLeaveEvent(MouseEvent&)
{
    m_inside = false;
    repaint();
}

// --- text editing ------------------------------------------------------------------

bool LineEdit::isEditingText()
{
    return focusWidget(*this) == this;
}

std::size_t LineEdit::selectionStart() const
{
    return std::min<std::size_t>(m_anchor, m_caret);
}

std::size_t LineEdit::selectionEnd() const
{
    return std::max<std::size_t>(m_anchor, m_caret);
}

String LineEdit::selectedText() const
{
    String const& text = m_textProperty->get();
    std::size_t const start = std::min(selectionStart(), text.size());
    return text.substr(start, std::min(selectionEnd(), text.size()) - start);
}

void LineEdit::selectAll()
{
    m_anchor = 0;
    m_caret = static_cast<unsigned>(m_textProperty->get().size());
    offerSelection();
    repaint();
}

void LineEdit::copy()
{
    if (selectionStart() != selectionEnd())
        clipboardFor(*this).setText(ClipboardKind::Clipboard, selectedText());
}

void LineEdit::cut()
{
    if (selectionStart() == selectionEnd())
        return;
    copy();
    replaceSelection("");
}

void LineEdit::paste()
{
    pasteFrom(ClipboardKind::Clipboard);
}

void LineEdit::pasteFrom(ClipboardKind kind)
{
    // The text may come later, from another program: by then this line edit may be
    // gone, which the expired token tells.
    std::weak_ptr<int> const alive = m_pasteToken;
    clipboardFor(*this).requestText(kind, [this, alive](String const& text) {
        String const pasted = utf8text::insertableText(text.data(), text.size());
        if (!alive.expired() && !pasted.empty()) {
            EditingScope const editing(m_editing);
            replaceSelection(pasted);
        }
    });
}

void LineEdit::moveCaret(std::size_t pos, bool extend)
{
    m_caret = static_cast<unsigned>(pos);
    if (!extend)
        m_anchor = pos;
    else
        offerSelection();
}

void LineEdit::replaceSelection(String const& with)
{
    String text = m_textProperty->get();
    // The application may have changed the text since: both ends are brought back
    // onto it and onto character boundaries first.
    std::size_t const start = utf8text::boundaryAtOrBefore(text, selectionStart());
    std::size_t const end = utf8text::boundaryAtOrBefore(text, selectionEnd());
    if (start == end && with.empty())
        return;
    text.replace(start, end - start, with);
    moveCaret(start + with.size(), false);
    m_textProperty->setValue(text);
}

void LineEdit::offerSelection()
{
    if (selectionStart() != selectionEnd())
        clipboardFor(*this).setText(ClipboardKind::Selection, selectedText());
}

std::size_t LineEdit::positionAt(int x)
{
    String const& whole = m_textProperty->get();
    Painter painter(this);
    look::setCaptionFont(painter);
    // In left-to-right text the edges only move further away once they do; in text
    // with right-to-left parts every boundary of the part that shows is looked at.
    bool const monotonic = !utf8text::hasRightToLeft(whole);
    String const cut = monotonic ? String() : shownPart(painter, whole);
    String const& text = monotonic || cut.size() == whole.size() ? whole : cut;
    std::size_t best = 0;
    int bestDistance = std::abs(x - (c_textX + painter.textCaretX(text, 0)));
    for (std::size_t pos = 0; pos < text.size();) {
        pos = utf8text::nextBoundary(text, pos);
        int const distance = std::abs(x - (c_textX + painter.textCaretX(text, pos)));
        if (monotonic && distance > bestDistance)
            break;
        if (distance < bestDistance || (monotonic && distance == bestDistance)) {
            best = pos;
            bestDistance = distance;
        }
    }
    return best;
}

String LineEdit::shownPart(Painter& painter, String const& text)
{
    std::size_t const shown = visibleLength(painter, text, width(), 2 * painter.textExtents("").height);
    return shown < text.size() ? String(text.substr(0, shown)) : text;
}

std::size_t LineEdit::visualStep(std::size_t from, bool right)
{
    String const& whole = m_textProperty->get();
    auto logical = [&] { return right ? utf8text::nextBoundary(whole, from) : utf8text::previousBoundary(whole, from); };
    if (!utf8text::hasRightToLeft(whole))
        return logical();
    // The boundary of the part that shows whose caret stands nearest on that side; of
    // boundaries at the same place, the one nearest in the text.
    Painter painter(this);
    look::setCaptionFont(painter);
    String const text = shownPart(painter, whole);
    if (from > text.size() || (from == text.size() && text.size() < whole.size()))
        return logical(); // beyond the field's edge
    int const here = painter.textCaretX(text, from);
    std::size_t best = from;
    int bestX = 0;
    std::size_t bestGap = 0;
    for (std::size_t pos = 0;; pos = utf8text::nextBoundary(text, pos)) {
        int const x = painter.textCaretX(text, pos);
        std::size_t const gap = pos > from ? pos - from : from - pos;
        if (pos != from && (right ? x > here : x < here)) {
            bool const nearer = best == from || (right ? x < bestX : x > bestX) || (x == bestX && gap < bestGap);
            if (nearer) {
                best = pos;
                bestX = x;
                bestGap = gap;
            }
        }
        if (pos >= text.size())
            break;
    }
    return best;
}

void LineEdit::editKey(KeyEvent& e)
{
    if (e.released)
        return;
    String const& text = m_textProperty->get();
    // Positions the application may have invalidated are brought back first.
    m_caret = static_cast<unsigned>(utf8text::boundaryAtOrBefore(text, m_caret));
    m_anchor = utf8text::boundaryAtOrBefore(text, m_anchor);

    bool const shift = (e.modifiers & ShiftModifier) != 0;
    // Command (where the platform has it) makes the same chords as Control.
    bool const control = (e.modifiers & (ControlModifier | CommandModifier)) != 0;
    bool const selection = selectionStart() != selectionEnd();
    int const key = e.key;
    e.accepted = true;
    if (key == KeyCode::BackSpace) {
        if (!selection)
            m_anchor = utf8text::previousBoundary(text, m_caret);
        replaceSelection("");
    } else if (key == KeyCode::Delete) {
        if (!selection)
            m_anchor = utf8text::nextBoundary(text, m_caret);
        replaceSelection("");
    } else if (key == KeyCode::Left) {
        moveCaret(selection && !shift ? selectionStart() : visualStep(m_caret, false), shift);
    } else if (key == KeyCode::Right) {
        moveCaret(selection && !shift ? selectionEnd() : visualStep(m_caret, true), shift);
    } else if (key == KeyCode::Home) {
        moveCaret(0, shift);
    } else if (key == KeyCode::End) {
        moveCaret(text.size(), shift);
    } else if (control) {
        // Chords insert nothing; four of them are editing commands.
        switch (key) {
        case 'a': case 'A': selectAll(); break;
        case 'c': case 'C': copy(); break;
        case 'x': case 'X': cut(); break;
        case 'v': case 'V': paste(); break;
        default: e.accepted = false; break;
        }
    } else if (e.modifiers & AltModifier) {
        e.accepted = false;
    } else {
        String const typed = utf8text::insertableText(e.text);
        if (typed.empty())
            e.accepted = false; // a key that types nothing: for the ancestors
        else
            replaceSelection(typed);
    }
    m_caretVisible = true;
    repaint();
}

void LineEdit::editMouse(MouseEvent& e)
{
    bool const press = e.oldButtons == 0 && e.buttons != 0;
    if (press && (e.buttons & MiddleButton)) {
        // The primary selection goes in where the middle button went down.
        moveCaret(positionAt(e.x), false);
        pasteFrom(ClipboardKind::Selection);
    } else if (press && (e.buttons & LeftButton)) {
        auto const now = std::chrono::steady_clock::now();
        bool const twice = now - m_lastPress <= c_doubleClickTime && std::abs(e.x - m_lastPressX) <= c_doubleClickDistance;
        m_lastPress = now;
        m_lastPressX = e.x;
        if (twice) {
            m_lastPressX = -1000; // a third press starts over
            selectAll();
            return;
        }
        moveCaret(positionAt(e.x), false);
    } else if (isPressed() && (e.buttons & LeftButton) && (e.x != e.oldX || e.y != e.oldY)) {
        moveCaret(positionAt(e.x), true); // dragging selects
    } else {
        return;
    }
    m_caretVisible = true;
    repaint();
}

} // namespace Tavo
