#include "common/ListBox.h"

#include "common/Look.h"
#include "widgets/Clipboard.h"
#include "widgets/KeyCodes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Tavo {

namespace {

constexpr int c_barThickness = 17;
constexpr unsigned c_frameColour = look::c_listFrame;
constexpr unsigned c_rowColour = look::c_listBackground;
constexpr unsigned c_selectedColour = look::c_listHighlight;
constexpr unsigned c_selectedText = look::c_listHighlightText;
constexpr unsigned c_text = look::c_listText;
constexpr int c_wheelNotch = 120;
constexpr int c_rowsPerNotch = 3;
constexpr auto c_doubleClick = std::chrono::milliseconds(400);
constexpr auto c_typeAheadPause = std::chrono::seconds(1);

bool startsWithIgnoringCase(String const& text, String const& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        auto const a = static_cast<unsigned char>(text[i]);
        auto const b = static_cast<unsigned char>(prefix[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

} // namespace

// --- RowSelection --------------------------------------------------------------------

bool RowSelection::contains(int row) const
{
    // The first range that ends after the row holds it, if any does.
    auto const at = std::upper_bound(m_ranges.begin(), m_ranges.end(), row,
        [](int r, std::pair<int, int> const& range) { return r < range.second; });
    return at != m_ranges.end() && at->first <= row;
}

void RowSelection::add(int first, int last)
{
    if (first >= last)
        return;
    // Ranges that overlap or touch [first, last) merge into it.
    auto begin = std::lower_bound(m_ranges.begin(), m_ranges.end(), first,
        [](std::pair<int, int> const& range, int r) { return range.second < r; });
    auto end = begin;
    while (end != m_ranges.end() && end->first <= last) {
        first = std::min(first, end->first);
        last = std::max(last, end->second);
        ++end;
    }
    begin = m_ranges.erase(begin, end);
    m_ranges.insert(begin, {first, last});
}

void RowSelection::remove(int row)
{
    auto const at = std::upper_bound(m_ranges.begin(), m_ranges.end(), row,
        [](int r, std::pair<int, int> const& range) { return r < range.second; });
    if (at == m_ranges.end() || at->first > row)
        return;
    std::pair<int, int> const range = *at;
    auto const next = m_ranges.erase(at);
    std::vector<std::pair<int, int>> pieces;
    if (range.first < row)
        pieces.push_back({range.first, row});
    if (row + 1 < range.second)
        pieces.push_back({row + 1, range.second});
    m_ranges.insert(next, pieces.begin(), pieces.end());
}

void RowSelection::toggle(int row)
{
    if (contains(row))
        remove(row);
    else
        add(row, row + 1);
}

void RowSelection::truncate(int count)
{
    while (!m_ranges.empty() && m_ranges.back().first >= count)
        m_ranges.pop_back();
    if (!m_ranges.empty() && m_ranges.back().second > count)
        m_ranges.back().second = count;
}

// --- ListBox -------------------------------------------------------------------------

ListBox::ListBox(Widget* parent) : Widget(parent, nullptr, LayoutVertical, 0, 0, 10, 10)
{
    setClipsChildren(true); // the bar reaches the right edge exactly
    m_bar = new ScrollBar(this, m_top, ScrollBar::Orientation::Vertical);
    m_hbar = new ScrollBar(this, m_left, ScrollBar::Orientation::Horizontal);
    m_top.connect(this, &ListBox::scrolled);
    m_left.connect(this, &ListBox::scrolled);
    updateLayout();
}

void ListBox::setModel(ListModel* model)
{
    m_model = model;
    m_selection.clear();
    m_current = -1;
    m_anchor = -1;
    m_top.set(0);
    m_left.set(0);
    m_widest = 0;
    modelChanged();
}

void ListBox::setItems(std::vector<String> items)
{
    auto model = std::make_unique<StringListModel>(std::move(items));
    setModel(model.get());
    m_ownModel = std::move(model); // after setModel: the old model is no longer shown
}

void ListBox::modelChanged()
{
    int const count = rowCount();
    m_selection.truncate(count);
    if (m_current >= count)
        m_current = count - 1;
    if (m_anchor >= count)
        m_anchor = count - 1;
    updateLayout();
    repaint();
}

void ListBox::setSelectionMode(SelectionMode mode)
{
    m_mode = mode;
    if (mode == SelectionMode::Single && m_current >= 0) {
        m_selection.clear();
        m_selection.add(m_current, m_current + 1);
    }
    repaint();
}

void ListBox::setCurrentRow(int row)
{
    moveTo(row, false, false);
}

String ListBox::selectedText()
{
    String text;
    if (!m_model)
        return text;
    int const count = rowCount();
    for (auto const& range : m_selection.ranges()) {
        for (int row = range.first; row < std::min(range.second, count); ++row) {
            if (!text.empty())
                text += '\n';
            text += m_model->rowText(row);
        }
    }
    return text;
}

int ListBox::visibleRows()
{
    return std::max(1, (rowsBottom() - 1) / c_rowHeight);
}

int ListBox::rowsWidth()
{
    return std::max(0, width() - 2 - (m_bar && m_bar->width() > 0 ? c_barThickness - 1 : 0));
}

int ListBox::rowsBottom()
{
    return height() - 1 - (m_hbar && m_hbar->height() > 0 ? c_barThickness - 1 : 0);
}

void ListBox::setLeftOffset(int pixels)
{
    pixels = std::clamp(pixels, 0, std::max(0, m_hbar->m_maximum.get()));
    if (pixels != m_left.get())
        m_left.setValue(pixels);
}

void ListBox::setTopRow(int row)
{
    int const last = std::max(0, rowCount() - visibleRows());
    row = std::clamp(row, 0, last);
    if (row != m_top.get())
        m_top.setValue(row);
}

void ListBox::scrolled()
{
    repaint();
}

void ListBox::syncBar()
{
    int const count = rowCount();
    int const page = visibleRows();
    int const last = std::max(0, count - page);
    if (m_top.get() > last || m_top.get() < 0)
        m_top.set(std::clamp(m_top.get(), 0, last));
    m_bar->m_minimum.setValue(0);
    m_bar->m_maximum.setValue(last);
    m_bar->m_pageStep.setValue(page);
    m_bar->m_lineStep.setValue(1);
    // Sideways: the widest row plus the text's margins, against the rows' width.
    int const across = std::max(0, m_widest + 8 - rowsWidth());
    if (m_left.get() > across)
        m_left.set(across);
    m_hbar->m_minimum.setValue(0);
    m_hbar->m_maximum.setValue(across);
    m_hbar->m_pageStep.setValue(std::max(1, rowsWidth()));
    m_hbar->m_lineStep.setValue(c_rowHeight);
}

void ListBox::updateLayout()
{
    if (!m_bar || !m_hbar)
        return;
    int const w = width();
    int const h = height();
    // Each bar takes room from the other direction: deciding twice settles it.
    bool vertical = false;
    bool horizontal = false;
    for (int pass = 0; pass < 2; ++pass) {
        int const rowsHeight = h - 2 - (horizontal ? c_barThickness - 1 : 0);
        vertical = rowCount() > std::max(1, rowsHeight / c_rowHeight);
        int const across = w - 2 - (vertical ? c_barThickness - 1 : 0);
        horizontal = m_widest + 8 > across;
    }
    int const barsBottom = horizontal ? h - c_barThickness : h;
    if (vertical)
        m_bar->setGeometry(w - c_barThickness, 0, c_barThickness, barsBottom);
    else
        m_bar->setGeometry(0, 0, 0, 0);
    if (horizontal)
        m_hbar->setGeometry(0, h - c_barThickness, vertical ? w - c_barThickness : w, c_barThickness);
    else
        m_hbar->setGeometry(0, 0, 0, 0);
    syncBar();
}

void ListBox::sizeOptions(SizeOptions& options)
{
    options = {3 * c_barThickness, 2 * c_rowHeight + 2, 200, 8 * c_rowHeight + 2, c_noSizeLimit, c_noSizeLimit};
}

int ListBox::rowAt(int y)
{
    if (y < 1)
        return -1;
    int const row = m_top.get() + (y - 1) / c_rowHeight;
    return row < rowCount() ? row : -1;
}

// --- painting ----------------------------------------------------------------------

void ListBox::paintEvent(PaintEvent&)
{
    int const w = width();
    int const h = height();
    Painter painter(this);
    painter.setBrush(c_frameColour);
    painter.drawRectangle(0, 0, w, h, false);
    painter.setBrush(c_rowColour);
    painter.drawRectangle(1, 1, w - 2, h - 2, false);

    look::setCaptionFont(painter);
    int const across = rowsWidth();
    int const bottom = rowsBottom();
    int const left = m_left.get();
    int const count = rowCount();
    int widest = m_widest;
    for (int row = m_top.get(), y = 1; row < count && y < bottom; ++row, y += c_rowHeight) {
        bool const selected = m_selection.contains(row);
        if (selected) {
            painter.setBrush(c_selectedColour);
            painter.drawRectangle(1, y, across, std::min(c_rowHeight, bottom - y), false);
        }
        String const text = m_model->rowText(row);
        painter.setPen(selected ? c_selectedText : c_text);
        painter.drawText(4 - left, y + 3, text);
        widest = std::max(widest, painter.textExtents(text.c_str()).width);
        if (m_focused && row == m_current) {
            painter.setPen(selected ? c_selectedText : c_text);
            painter.drawFocusRectangle(1, y, across, std::min(c_rowHeight, bottom - y));
        }
    }
    if (m_focused && m_current < 0) {
        painter.setPen(c_text);
        painter.drawFocusRectangle(1, 1, across, bottom - 1);
    }
    // Rows scrolled or running past the frame: draw its edges again.
    painter.setBrush(c_frameColour);
    painter.drawRectangle(0, 0, 1, h, false);
    painter.drawRectangle(w - 1, 0, 1, h, false);
    painter.drawRectangle(0, h - 1, w, 1, false);

    // A wider row than any before may call for the horizontal bar: the bars are
    // placed again now, before they paint, and the rows at the next frame.
    if (widest != m_widest) {
        bool const hadBar = m_hbar->height() > 0;
        m_widest = widest;
        updateLayout();
        if (hadBar != (m_hbar->height() > 0))
            repaint();
    }
}

// --- input ---------------------------------------------------------------------------

void ListBox::scrollIntoView(int row)
{
    if (row < 0)
        return;
    if (row < m_top.get())
        setTopRow(row);
    else if (row >= m_top.get() + visibleRows())
        setTopRow(row - visibleRows() + 1);
}

void ListBox::moveTo(int row, bool extend, bool keep)
{
    int const count = rowCount();
    if (count == 0) {
        m_current = m_anchor = -1;
        repaint();
        return;
    }
    row = std::clamp(row, 0, count - 1);
    bool const moved = row != m_current;
    m_current = row;
    if (m_mode == SelectionMode::Single || (!extend && !keep)) {
        m_selection.clear();
        m_selection.add(row, row + 1);
        m_anchor = row;
    } else if (extend) {
        if (m_anchor < 0)
            m_anchor = row;
        m_selection.clear();
        m_selection.add(std::min(m_anchor, row), std::max(m_anchor, row) + 1);
    }
    scrollIntoView(row);
    repaint();
    if (moved)
        m_currentChanged.emit(row);
    if (!keep || extend)
        m_selectionChanged.emit(row);
}

int ListBox::heldModifiers(int eventModifiers) const
{
    // Command (where the platform has it) extends a selection as Control does.
    bool const control = m_controlHeld || (eventModifiers & CommandModifier) != 0;
    return eventModifiers | (m_shiftHeld ? ShiftModifier : 0) | (control ? ControlModifier : 0);
}

void ListBox::mouseEvent(MouseEvent& e)
{
    e.accepted = true;
    bool const press = e.oldButtons == 0 && (e.buttons & LeftButton);
    bool const drag = e.oldButtons != 0 && (e.buttons & LeftButton);
    int const rowsRight = width() - (m_bar->width() > 0 ? c_barThickness : 0);
    if (press) {
        if (e.x >= rowsRight || e.y >= rowsBottom())
            return;
        int const row = rowAt(e.y);
        if (row < 0)
            return;
        // The record's modifiers, where the window system reports them with the pointer
        // (some send no key events for modifiers alone), and the keys seen go down.
        int const held = heldModifiers(e.modifiers);
        auto const now = std::chrono::steady_clock::now();
        bool const twice = row == m_lastClickRow && now - m_lastClick < c_doubleClick;
        m_lastClickRow = twice ? -1 : row;
        m_lastClick = now;
        if (m_mode == SelectionMode::Extended && (held & ControlModifier)) {
            m_selection.toggle(row);
            m_current = m_anchor = row;
            repaint();
            m_selectionChanged.emit(row);
        } else {
            moveTo(row, (held & ShiftModifier) != 0, false);
        }
        if (twice)
            m_activated.emit(row);
        return;
    }
    if (drag && isPressed() && m_current >= 0) {
        // Dragging over the rows moves the selection (extends it in extended mode),
        // a row at a time past either edge.
        int y = std::clamp(e.y, 0, height());
        int row = y < 1 ? m_top.get() - 1 : m_top.get() + (y - 1) / c_rowHeight;
        row = std::clamp(row, 0, std::max(0, rowCount() - 1));
        if (row != m_current)
            moveTo(row, m_mode == SelectionMode::Extended, false);
    }
}

void ListBox::typeAhead(char const* text)
{
    auto const now = std::chrono::steady_clock::now();
    if (now - m_lastTyped > c_typeAheadPause)
        m_typed.clear();
    m_lastTyped = now;
    m_typed += text;
    int const count = rowCount();
    if (count == 0)
        return;
    // A new search starts after the current row; a longer prefix may still match it.
    int const start = m_current < 0 ? 0 : (m_typed.size() > std::strlen(text) ? m_current : m_current + 1);
    for (int i = 0; i < count; ++i) {
        int const row = (start + i) % count;
        if (startsWithIgnoringCase(m_model->rowText(row), m_typed)) {
            moveTo(row, false, false);
            return;
        }
    }
}

void ListBox::keyEvent(KeyEvent& e)
{
    int const key = e.key;
    if (key == KeyCode::ShiftKey || key == KeyCode::ShiftKeyRight) {
        m_shiftHeld = !e.released;
        return;
    }
    if (key == KeyCode::ControlKey || key == KeyCode::ControlKeyRight) {
        m_controlHeld = !e.released;
        return;
    }
    if (e.released)
        return;

    int const held = heldModifiers(e.modifiers);
    bool const shift = (held & ShiftModifier) != 0;
    bool const control = (held & ControlModifier) != 0;
    bool const extended = m_mode == SelectionMode::Extended;
    int const count = rowCount();
    int const page = std::max(1, visibleRows() - 1);
    int const from = m_current < 0 ? -1 : m_current;
    auto step = [&](int row) { moveTo(row, extended && shift, extended && control && !shift); };

    if (key == KeyCode::Up)
        step(from < 0 ? 0 : from - 1);
    else if (key == KeyCode::Down)
        step(from + 1);
    else if (key == KeyCode::PageUp)
        step(from < 0 ? 0 : from - page);
    else if (key == KeyCode::PageDown)
        step(from < 0 ? page : from + page);
    else if (key == KeyCode::Home)
        step(0);
    else if (key == KeyCode::End)
        step(count - 1);
    else if (key == KeyCode::Left)
        setLeftOffset(m_left.get() - c_rowHeight);
    else if (key == KeyCode::Right)
        setLeftOffset(m_left.get() + c_rowHeight);
    else if ((key == KeyCode::Return || key == KeyCode::Enter) && m_current >= 0)
        m_activated.emit(m_current);
    else if (key == KeyCode::Space && extended && control && m_current >= 0) {
        m_selection.toggle(m_current);
        repaint();
        m_selectionChanged.emit(m_current);
    } else if (key == KeyCode::Space && m_current >= 0)
        moveTo(m_current, false, false);
    else if (control && (key == 'a' || key == 'A') && extended && count > 0) {
        m_selection.clear();
        m_selection.add(0, count);
        repaint();
        m_selectionChanged.emit(m_current);
    } else if (control && (key == 'c' || key == 'C')) {
        if (!m_selection.empty())
            clipboardFor(*this).setText(ClipboardKind::Clipboard, selectedText());
    } else if (!control && e.text && static_cast<unsigned char>(e.text[0]) >= 0x20 && e.text[0] != 0x7F)
        typeAhead(e.text);
    else
        return;
    e.accepted = true;
}

void ListBox::wheelEvent(WheelEvent& e)
{
    int const from = m_top.get();
    long long const step = -static_cast<long long>(e.delta) * c_rowsPerNotch / c_wheelNotch;
    setTopRow(int(std::clamp<long long>(from + step, 0, rowCount())));
    // At either end the wheel goes on to whatever lies around the list.
    if (m_top.get() != from)
        e.accepted = true;
}

void ListBox::focusChanged(bool focused)
{
    m_focused = focused;
    if (!focused)
        m_shiftHeld = m_controlHeld = false;
    repaint();
}

} // namespace Tavo
