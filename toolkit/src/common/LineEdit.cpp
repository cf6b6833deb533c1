#include "common/LineEdit.h"

#include "common/Look.h"
#include "widgets/KeyCodes.h"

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
        --m_caret; // 3. From 0 this wraps; the clamp below brings it back.
    } else if (key == KeyCode::Right) {
        ++m_caret;
    } else if (KeyCode::isLetterOrDigit(key)) {
        // 4. Insert at the caret; a caret at or past the end appends.
        if (m_caret < text.size())
            text.insert(m_caret, 1, static_cast<char>(key));
        else
            text.push_back(static_cast<char>(key));
        m_textProperty->setValue(text);
        ++m_caret;
    }

    // 5. Every key press, handled or not (other keys change no text): clamp the caret, read as a signed number,
    //    to the text as it is now, and show it.
    long long const caret = static_cast<std::int32_t>(m_caret);
    long long const length = static_cast<long long>(m_textProperty->get().size());
    m_caret = static_cast<unsigned>(caret < 0 ? 0 : caret > length ? length : caret);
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
