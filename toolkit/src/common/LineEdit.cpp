#include "common/LineEdit.h"

#include "common/Look.h"
#include "widgets/KeyCodes.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Tavo {

namespace {
constexpr int c_caretInterval = 500; // milliseconds: the caret blinks once a second
constexpr int c_textX = 6;           // where the text and a caret at 0 start
constexpr unsigned c_field = 0xFFFFFF;
} // namespace

LineEdit::LineEdit(Widget* parent, AbstractProperty<String>& property)
    : AbstractValueWidget<String>(parent, property), m_textProperty(&property)
{
    connectBound(this, &LineEdit::refresh2);
    m_disabled.connect(this, &LineEdit::refresh2);
    m_focus.connect(this, &LineEdit::refresh2);
    m_timerId = startTimer(c_caretInterval);
}

void LineEdit::sizeOptions(SizeOptions& options)
{
    // Taken from the text's length at layout time; typing does not re-lay out.
    int const n = static_cast<int>(m_textProperty->get().size());
    options = {8 * n, 24, 12 * n + 16, 28, 12 * n + 32, 32};
}

void LineEdit::timerEvent(TimerEvent& e)
{
    if (e.id != m_timerId)
        return; // another widget's timer
    m_caretVisible = !m_caretVisible;
    repaint();
}

void LineEdit::paintEvent(PaintEvent&)
{
    // 1. Highlighted while the pointer is over it or once it has the focus.
    VisualState state = StateNormal;
    if (m_disabled.get())
        state = StateDisabled;
    else if (m_inside || m_focus.get())
        state = StateHighlighted;

    // 2. A one-pixel frame around a white field.
    Painter painter(this);
    int const w = width();
    int const h = height();
    painter.setBrush(look::edgeCols[state]);
    painter.drawRectangle(0, 0, w, h, false);
    painter.setBrush(c_field);
    painter.drawRectangle(1, 1, w - 2, h - 2, false);

    // 3. The text, centred vertically.
    String const& text = m_textProperty->get();
    painter.setPen(look::textCols[state]);
    look::setCaptionFont(painter);
    int const textHeight = painter.textExtents(text.c_str()).height;
    painter.drawText(c_textX, (h - textHeight) / 2, text);

    // 4. The caret: a vertical line at the insertion point. A caret beyond the text
    //    (the application shortened it) stands at its end.
    if (m_caretVisible) {
        String const before = text.substr(0, m_caret);
        int const x = c_textX + painter.textExtents(before.c_str()).width;
        painter.drawLine(x, 4, x, h - 4);
    }
}

void LineEdit::keyEvent(KeyEvent& e)
{
    if (e.released)
        return;

    // Work on a copy: the property's own text changes under setValue.
    String text = m_textProperty->get();
    int const key = e.key;
    if (key == KeyCode::BackSpace) {
        // 1. Delete before the caret.
        if (m_caret > 0) {
            --m_caret;
            if (m_caret < text.size()) {
                text.erase(m_caret, 1);
                m_textProperty->setValue(text);
            }
        }
    } else if (key == KeyCode::Delete) {
        // 2. Delete at the caret; nothing at (or past) the end.
        if (m_caret < text.size()) {
            text.erase(m_caret, 1);
            m_textProperty->setValue(text);
        }
    } else if (key == KeyCode::Left) {
        // 3. A step left from 0 stays at 0; steps never wrap the unsigned index.
        if (m_caret > 0)
            --m_caret;
    } else if (key == KeyCode::Right) {
        if (m_caret < UINT_MAX)
            ++m_caret;
    } else if (KeyCode::isLetterOrDigit(key)) {
        // 4. Insert at the caret; a caret at or past the end appends.
        if (m_caret < text.size())
            text.insert(m_caret, 1, static_cast<char>(key));
        else
            text.push_back(static_cast<char>(key));
        m_textProperty->setValue(text);
        if (m_caret < UINT_MAX)
            ++m_caret;
    }

    // 5. Every key press, handled or not (other keys change no text): clamp the caret
    //    to the text as it is now, and show it. The index is compared unsigned and in
    //    64 bits, so a caret past 2^31 in a long text stays where it is (as a signed
    //    32-bit number it would read negative and jump to the start).
    unsigned long long const length = std::min<unsigned long long>(m_textProperty->get().size(), UINT_MAX);
    m_caret = static_cast<unsigned>(std::min<unsigned long long>(m_caret, length));
    m_caretVisible = true;
    repaint();
}

void LineEdit::mouseEvent(MouseEvent& e)
{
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

} // namespace Tavo
