/*
 * Paints the item texts as fixed-height rows and turns a button release into a choice. Mouse
 * events store the pointer position and ask for a repaint; painting and choosing both test that
 * stored position through isRowHighlighted, so they agree on the row. The texts are read from the
 * shared ItemList on each use, with no copy kept here.
 */
#include "common/ListView.h"
#include "foundation/Diagnostics.h"

#include "common/Look.h"

#include <cstdio>

namespace Tavo {

namespace {

constexpr int c_rowHeight = look::c_listRowHeight;

constexpr unsigned c_frameColour = look::c_listFrame;
constexpr unsigned c_listColour = look::c_listBackground;
constexpr unsigned c_highlightColour = look::c_listHighlight;
constexpr unsigned c_highlightTextColour = look::c_listHighlightText;
constexpr unsigned c_textColour = look::c_listText;

} // namespace

ListView::ListView(Widget* parent, ItemList& items)
    : Widget(parent, nullptr, LayoutVertical, 0, 0, 10, 10), m_itemList(&items)
{
}

// Row i covers y = 20i + 1 ... 20i + 20, inside the frame's columns.
bool ListView::isRowHighlighted(int row)
{
    // Row 1 has top 21 and matches y from 22 to 40.
    int const top = c_rowHeight * row + 1;
    return 2 <= m_mouseX && m_mouseX < width() - 1 && top < m_mouseY && m_mouseY < top + c_rowHeight;
}

int ListView::rowAtPointer()
{
    int const count = int(m_itemList->m_items.size());
    for (int row = 0; row < count; ++row) {
        if (isRowHighlighted(row))
            return row;
    }
    return -1;
}

void ListView::paintEvent(PaintEvent&)
{
    int const w = width();
    int const h = height();
    Painter painter(this);

    // A dark one-pixel frame.
    painter.setBrush(c_frameColour);
    painter.drawRectangle(0, 0, w, h, false);
    painter.setBrush(c_listColour);
    painter.drawRectangle(1, 1, w - 2, h - 2, false);

    // The rows, until the bottom cuts them off.
    look::setCaptionFont(painter);
    int const count = int(m_itemList->m_items.size());
    for (int row = 0; row < count; ++row) {
        int const top = c_rowHeight * row + 1;
        // With h = 50, rows start at 1, 21 and 41, and the one at 61 ends the loop, so a long list
        // costs no more than the rows that fit.
        if (top >= h)
            break;
        bool const highlighted = isRowHighlighted(row);
        painter.setBrush(highlighted ? c_highlightColour : c_listColour);
        painter.setPen(highlighted ? c_highlightTextColour : c_textColour);
        painter.drawRectangle(1, top, w - 2, c_rowHeight, false);
        painter.drawText(4, top + 3, m_itemList->m_items[std::size_t(row)]);
    }
}

void ListView::keyEvent(KeyEvent& e)
{
    e.accepted = true;
}

void ListView::mouseEnterEvent(MouseEvent& e)
{
    e.accepted = true;
    m_inside = true;
    repaint();
}

void ListView::mouseLeaveEvent(MouseEvent& e)
{
    e.accepted = true;
    m_inside = false;
    repaint();
}

void ListView::mouseEvent(MouseEvent& e)
{
    e.accepted = true;
    if (m_inside) {
        m_mouseX = e.x;
        m_mouseY = e.y;
        repaint();
    }
    // Passes only when the last held button goes up with the pointer inside; letting go of one of
    // two held buttons returns here. Where the press began is not checked.
    if (e.oldButtons == 0 || e.buttons != 0 || !m_inside)
        return;

    // A release over the list: choose the row there, if any, and tell the owner.
    diagOut("list view mouse event\n");
    int const row = rowAtPointer();
    if (row >= 0) {
        // Index and text are both set before m_chosen is emitted, so its receivers find the new
        // choice in place.
        m_itemList->m_index->setValue(row);
        m_itemList->m_selectedText.setValue(m_itemList->m_items[std::size_t(row)]);
    }
    m_itemList->m_chosen.emit(m_itemList->m_index->get());
    diagOut("end list view mouse event\n");
}

} // namespace Tavo
