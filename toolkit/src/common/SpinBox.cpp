/*
 * Edits an int through typed digits, stepping keys and two arrow buttons. Typing lives in m_typed,
 * apart from the property, for as long as m_typing is set; keyEvent passes each edit to typed(),
 * which stores the number only when it lies in the range. settle() ends the typing and brings the
 * number into the range. It has to run before any step and before the focus goes, or the step
 * would start from a value older than the text on show.
 */
#include "common/SpinBox.h"

#include "common/Caption.h"
#include "common/Images.h"
#include "common/Look.h"
#include "widgets/KeyCodes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Tavo {

namespace {

constexpr int c_textX = look::c_textFieldX;
// Ten digits and a sign. Even 99999999999 fits a long long, so strtoll cannot overflow on typed
// text, and the callers compare with the range afterwards.
constexpr std::size_t c_maxTyped = 11;   // "-2147483648"

// The typed text as a number; false for "", "-" and anything out of an int's reach.
bool parseTyped(String const& text, long long& value)
{
    if (text.empty() || text == "-")
        return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}

} // namespace

SpinBox::SpinBox(Widget* parent, AbstractProperty<int>& property, int minimum, int maximum, int step, int pageStep)
    : IntRangeWidget(parent, property, minimum, maximum, step, pageStep)
{
}

String SpinBox::text() const
{
    return m_typing ? m_typed : String("%d", value());
}

void SpinBox::sizeOptions(SizeOptions& options)
{
    // Either end can be the wider one: for -100 to 5 it is the minimum. A text 20 wide gives
    // widths of 47, 59 and 107.
    int const a = std::max(look::captionExtents(*this, String("%d", minimum())).width,
        look::captionExtents(*this, String("%d", maximum())).width);
    options = {a + 27, 24, a + 39, 28, a + 87, 32};
}

// With a width of 60 and a height of 25, x from 45 to 59 is the buttons: y below 12 is Up, 12 to
// 24 is Down, the same split paintEvent draws.
SpinBox::Part SpinBox::partAt(int x, int y)
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return Part::None;
    if (x < width() - c_buttonWidth)
        return Part::Field;
    return y < height() / 2 ? Part::Up : Part::Down;
}

void SpinBox::drawButton(Painter& painter, Part part, int y, int h)
{
    int const x = width() - c_buttonWidth;
    VisualState const state = look::controlState(m_disabled.get(), m_hover == part, m_pressed == part, false);
    painter.setBrush(look::edgeCols[state]);
    painter.drawRectangle(x, y, c_buttonWidth, h, false);
    painter.drawGradient(x + 1, y + 1, look::faceGradient(look::bgA1Cols[state], look::bgB1Cols[state], h),
        c_buttonWidth - 2, h - 2);

    // The chevron, centred: 7 x 6 logical pixels, from the double-resolution bitmap
    // where the painter draws at twice the size or more.
    bool const up = part == Part::Up;
    int const cx = x + (c_buttonWidth - 7) / 2;
    int const cy = y + (h - 6) / 2;
    if (look::useDoubleResolution(painter)) {
        int const side = ScrollBarArrow.width;
        auto pixels = expandBitmap(ScrollBarArrow);
        if (!up) {
            // The large bitmap serves both buttons, so for Down its rows are swapped end for end;
            // the middle row of an odd height stays put.
            for (int top = 0, bottom = ScrollBarArrow.height - 1; top < bottom; ++top, --bottom)
                std::swap_ranges(&pixels[std::size_t(top * side)], &pixels[std::size_t((top + 1) * side)],
                    &pixels[std::size_t(bottom * side)]);
        }
        painter.drawPixelBuffer(cx, cy, reinterpret_cast<unsigned char const*>(pixels.get()), side,
            ScrollBarArrow.height, 4);
    } else {
        auto const& image = up ? g_scrollUpHandleImage : g_scrollDownHandleImage;
        painter.drawPixelBuffer(cx, cy, image.data(), image.width, image.height, 4);
    }
}

void SpinBox::paintEvent(PaintEvent&)
{
    VisualState const state = look::fieldState(m_disabled.get(), m_inside, m_focus.get());
    Painter painter(this);
    int const w = width();
    int const h = height();
    look::paintTextField(painter, w, h, state);

    String const shown = text();
    painter.setPen(look::textCols[state]);
    look::setCaptionFont(painter);
    TextExtents const extents = painter.textExtents(shown.c_str());
    painter.drawText(c_textX, (h - extents.height) / 2, shown);
    // The caret stands after the last character, the only place where typing adds or removes.
    if (m_typing && m_focus.get()) {
        int const x = c_textX + extents.width;
        painter.drawLine(x, 4, x, h - 4);
    }

    drawButton(painter, Part::Up, 0, h / 2);
    // h - h / 2 gives the odd pixel to the lower button, leaving no gap at the bottom.
    drawButton(painter, Part::Down, h / 2, h - h / 2);
}

void SpinBox::settle()
{
    if (!m_typing)
        return;
    long long typedValue = 0;
    bool const number = parseTyped(m_typed, typedValue);
    // The typing ends before the value is set, so that text() already gives the value to whatever
    // reacts to the change.
    m_typing = false;
    m_typed.clear();
    if (number)
        setValueClamped(typedValue);
    repaint();
}

// With a range of 10 to 99, typing 4 only shows it and leaves the value alone; a following 2 makes
// 42, which is stored at once. Settling after the 4 alone would store 10. An empty text still
// counts as typing, so the field stays blank.
void SpinBox::typed(String text)
{
    m_typing = true;
    m_typed = std::move(text);
    long long typedValue = 0;
    if (parseTyped(m_typed, typedValue) && typedValue >= minimum() && typedValue <= maximum())
        setValueClamped(typedValue);
    repaint();
}

void SpinBox::keyEvent(KeyEvent& e)
{
    if (e.released || !takesKeys())
        return;
    int const key = e.key;
    char typedChar = 0;
    // A single byte of text takes precedence over the key code; longer text falls back on the
    // code.
    if (e.text && e.text[0] && !e.text[1])
        typedChar = e.text[0];
    else if (key >= 0x20 && key <= 0x7E)
        typedChar = char(key); // printable keys arrive as their characters

    if (typedChar >= '0' && typedChar <= '9') {
        // The first digit starts from nothing and so replaces the shown number. Digits beyond the
        // limit are dropped but still accepted.
        String const base = m_typing ? m_typed : String();
        if (base.size() < c_maxTyped)
            typed(base + typedChar);
        e.accepted = true;
        return;
    }
    if (typedChar == '-' && minimum() < 0) {
        // A minus counts only as the first character; later ones are swallowed.
        if (!m_typing || m_typed.empty())
            typed(String("-"));
        e.accepted = true;
        return;
    }
    if (key == KeyCode::BackSpace) {
        // Without typing, BackSpace starts from the value: 42 becomes a typed 4.
        String text = m_typing ? m_typed : String("%d", value());
        if (!text.empty())
            text.pop_back();
        typed(text);
        e.accepted = true;
        return;
    }
    if (key == KeyCode::Return || key == KeyCode::Enter) {
        settle();
        e.accepted = true;
        return;
    }
    // Drops the text only: a number typed() has already stored remains the value. Without typing,
    // Escape stays unaccepted.
    if (key == KeyCode::Escape && m_typing) {
        m_typing = false;
        m_typed.clear();
        repaint();
        e.accepted = true;
        return;
    }
    // The stepping keys settle the typing first; any other key (a letter, the arrows
    // across: there is no caret to move) leaves it as it is.
    if (key == KeyCode::Up || key == KeyCode::Down || key == KeyCode::PageUp || key == KeyCode::PageDown
        || key == KeyCode::Home || key == KeyCode::End) {
        // With a range of 0 to 99 and 150 typed, Down first settles to 99 and then steps to 98.
        settle();
        IntRangeWidget::keyEvent(e);
    }
}

void SpinBox::mouseEvent(MouseEvent& e)
{
    Part const part = partAt(e.x, e.y);
    Part const oldHover = m_hover;
    Part const oldPressed = m_pressed;
    m_hover = part == Part::Up || part == Part::Down ? part : Part::None;
    if (e.buttons == 0)
        m_pressed = Part::None;
    // Only the change from no button to some button steps, so holding on or adding a second button
    // does not step again.
    if (!m_disabled.get() && e.oldButtons == 0 && e.buttons != 0 && (part == Part::Up || part == Part::Down)) {
        settle();
        m_pressed = part;
        stepBy(part == Part::Up ? 1 : -1);
    }
    if (m_hover != oldHover || m_pressed != oldPressed)
        repaint();
}

void SpinBox::mouseEnterEvent(MouseEvent&)
{
    m_inside = true;
    repaint();
}

// m_pressed is kept here; mouseEvent clears it once no button is down.
void SpinBox::mouseLeaveEvent(MouseEvent&)
{
    m_inside = false;
    m_hover = Part::None;
    repaint();
}

void SpinBox::focusChanged(bool focused)
{
    if (!focused)
        settle();
    IntRangeWidget::focusChanged(focused);
}

} // namespace Tavo
