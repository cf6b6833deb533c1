#pragma once
// ListBox: a list of one-line rows read from a model, any number of them. Only the
// rows in view are asked for and painted, so a frame costs the same for a thousand
// rows or ten million.
//
//     struct Lines : ListModel {
//         int rowCount() override { return int(lines.size()); }
//         String rowText(int row) override { return lines[row]; }
//         std::vector<String> lines;
//     } model;
//     auto* list = new ListBox(window);
//     list->setModel(&model);                   // or list->setItems({...})
//     list->m_activated.connect([](int row) { ... });
//     ...                                       // the model changes:
//     list->modelChanged();
//
// The mouse selects a row (Control toggles one and Shift extends to one in extended
// mode: the modifiers of the mouse record, or the keys the focused list saw go down); a double click or Return activates the current row. With
// the focus: Up, Down, Page Up, Page Down, Home and End move the current row (Shift
// extends the selection in extended mode), Control+A selects all, Control+C copies the
// selected rows, a line each, to the clipboard, and typed text jumps to the next row
// that starts with it (type-ahead; a pause of a second starts a new search). The
// wheel and the scroll bar scroll. Rows wider than the list get a horizontal bar (its
// range is the widest row painted so far), and Left and Right scroll sideways.

#include "common/ScrollBar.h"
#include "foundation/String.h"
#include "object/Property.h"
#include "object/Signal.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace Tavo {

// What a ListBox shows; the application implements it and keeps it alive.
class ListModel
{
public:
    virtual ~ListModel() = default;
    virtual int rowCount() = 0;
    // Asked only for rows 0 ... rowCount() - 1, and only for those in view (or
    // searched by type-ahead, or copied).
    virtual String rowText(int row) = 0;
};

// A model over a vector of strings.
class StringListModel final : public ListModel
{
public:
    StringListModel() = default;
    explicit StringListModel(std::vector<String> items) : m_items(std::move(items)) {}
    int rowCount() override { return int(m_items.size()); }
    String rowText(int row) override { return m_items[std::size_t(row)]; }
    std::vector<String>& items() { return m_items; }

private:
    std::vector<String> m_items;
};

// The selected rows as sorted, disjoint half-open ranges [first, last): selecting all
// of ten million rows is one range.
class RowSelection
{
public:
    bool contains(int row) const;
    bool empty() const { return m_ranges.empty(); }
    void clear() { m_ranges.clear(); }
    // Adds rows [first, last).
    void add(int first, int last);
    // Selects or deselects one row.
    void toggle(int row);
    // Drops rows at and after `count`.
    void truncate(int count);
    std::vector<std::pair<int, int>> const& ranges() const { return m_ranges; }

private:
    void remove(int row);
    std::vector<std::pair<int, int>> m_ranges;
};

class ListBox : public Widget
{
public:
    enum class SelectionMode { Single, Extended };

    explicit ListBox(Widget* parent);

    // The model shown (not owned); null shows nothing.
    void setModel(ListModel* model);
    ListModel* model() const { return m_model; }
    // Shows these strings through a model of the list's own.
    void setItems(std::vector<String> items);
    // The model's rows changed: the current row and the selection are kept where
    // they still exist, the scroll position too, and the list repaints.
    void modelChanged();

    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const { return m_mode; }

    // The row with the keyboard cursor, -1 for none.
    int currentRow() const { return m_current; }
    // Makes `row` current and the only selected row, and scrolls it into view.
    void setCurrentRow(int row);
    bool isSelected(int row) const { return m_selection.contains(row); }
    RowSelection const& selection() const { return m_selection; }
    // The selected rows' texts, one line each, in row order.
    String selectedText();

    // The first row in view, and how many rows the view holds.
    int topRow() const { return m_top.get(); }
    void setTopRow(int row);
    int visibleRows();
    static constexpr int c_rowHeight = 20;

    ScrollBar* verticalBar() const { return m_bar; }
    ScrollBar* horizontalBar() const { return m_hbar; }
    // Pixels the rows are scrolled to the left.
    int leftOffset() const { return m_left.get(); }
    void setLeftOffset(int pixels);

    void sizeOptions(SizeOptions& options) override;
    void updateLayout() override;
    void paintEvent(PaintEvent& e) override;
    void mouseEvent(MouseEvent& e) override;
    void keyEvent(KeyEvent& e) override;
    void wheelEvent(WheelEvent& e) override;
    bool acceptsFocus() override { return true; }
    void focusChanged(bool focused) override;

    Signal<int> m_activated;        // Return or a double click on a row
    Signal<int> m_currentChanged;   // the current row moved
    Signal<int> m_selectionChanged; // with the current row

private:
    int rowCount() { return m_model ? std::max(0, m_model->rowCount()) : 0; }
    int rowAt(int y); // -1 below the last row
    // Moves the cursor: with `extend` from the anchor, with `keep` leaving the
    // selection as it is, else selecting the row alone.
    void moveTo(int row, bool extend, bool keep);
    void scrollIntoView(int row);
    void typeAhead(char const* text);
    int heldModifiers(int eventModifiers) const;
    void syncBar();
    // The area the rows take: inside the frame, less the bars that are shown.
    int rowsWidth();
    int rowsBottom();
    void scrolled();

    ListModel* m_model = nullptr;
    std::unique_ptr<StringListModel> m_ownModel;
    SelectionMode m_mode = SelectionMode::Single;
    RowSelection m_selection;
    int m_current = -1;
    int m_anchor = -1;
    Property<int> m_top; // the first row in view; the bar edits it
    ScrollBar* m_bar = nullptr;
    Property<int> m_left; // pixels scrolled sideways; the horizontal bar edits it
    ScrollBar* m_hbar = nullptr;
    int m_widest = 0; // the widest row text painted since the model was set
    bool m_focused = false;
    bool m_shiftHeld = false;
    bool m_controlHeld = false;
    // Double clicks and type-ahead.
    int m_lastClickRow = -1;
    std::chrono::steady_clock::time_point m_lastClick;
    std::chrono::steady_clock::time_point m_lastTyped;
    String m_typed;
};

} // namespace Tavo
