#pragma once
// Grid: children in rows and columns, so that the labels and fields of a form line
// up.
//
//     auto* grid = new Grid(&window);
//     grid->add(new Label(grid, "Name:"), 0, 0);
//     grid->add(new LineEdit(grid, name), 0, 1);
//     grid->add(new Button(grid, "OK"), 1, 0, 1, 2);   // row 1, both columns
//     grid->setColumnStretch(1, 1);                       // column 1 takes the width
//
// Each child sits in a cell (row, column) and may span several rows and columns.
// Along each direction a column (or row) asks for the largest minimum, preferred and
// maximum size of the children that sit in it alone; a child spanning several adds
// what it lacks equally to the ones it spans. The grid gives every column its
// preferred width, then shares a surplus among the columns with a stretch factor, in
// proportion to it, or, when none has one, equally among those below their maximum
// (what is left stays after the last column); a shortage is taken equally from those
// above their minimum. Rows work the same way with heights. The margin lies around
// the cells and the spacing between neighbouring columns and rows (m_margin and
// m_spacing, 5 each as in the boxes); a column or row that no child covers takes no
// room and no spacing.
//
// Inside its cell a child is as wide as the cell allows up to its maximum width, from
// the cell's left edge. Vertically it follows its alignment: centred at its
// preferred height by default, or at the top, at the bottom, or filling the row up
// to its maximum height. A child is never made smaller than its minimum.
//
// A child that was never placed flows: it takes the cell after the previous child's
// (the next column in the same row), starting at (0, 0); with setColumns(n) the flow
// wraps to the next row after n columns.

#include "widgets/Widget.h"

#include <unordered_map>
#include <vector>

namespace Tavo {

class Grid : public Inherit<Widget, Grid>
{
public:
    // Rows and columns beyond this are put in the last one: a description cannot make
    // the grid allocate without bound.
    static constexpr int c_maxTracks = 4096;

    struct Cell
    {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        VerticalAlignment alignment = VerticalAlignment::Centre;
    };

    explicit Grid(Widget* parent);

    // Puts `child`, made with this grid as its parent, into a cell and returns it.
    template <typename W>
    W* add(W* child, int row, int column, int rowSpan = 1, int columnSpan = 1)
    {
        place(*child, row, column, rowSpan, columnSpan);
        return child;
    }
    void place(Widget& child, int row, int column, int rowSpan = 1, int columnSpan = 1);
    // Spans for a child that keeps its flowing position.
    void setSpan(Widget& child, int rowSpan, int columnSpan);
    void setAlignment(Widget& child, VerticalAlignment alignment);
    // The cell `child` takes at the next layout.
    Cell cellOf(Widget const& child) const;

    // Where flowing children wrap: after `count` columns; 0 (the default) never.
    void setColumns(int count);
    int columns() const { return m_columns; }
    void setColumnStretch(int column, int factor);
    void setRowStretch(int row, int factor);
    int columnStretch(int column) const;
    int rowStretch(int row) const;

    void sizeOptions(SizeOptions& options) override;
    // Places the children in their cells.
    void updateLayout() override;
    // A new child flows until it is placed.
    void childAdded(Object* child) override;

private:
    struct Placement
    {
        Cell cell;
        bool positioned = false; // row and column given; otherwise the flow decides
    };
    struct Item
    {
        Widget* widget;
        Cell cell;
        SizeOptions options;
    };
    struct Track
    {
        int min = 0;
        int preferred = 0;
        int max = 0;
        int stretch = 0;
        bool used = false;
        int size = 0;
        int position = 0;
    };

    void collect(std::vector<Item>& items, bool measured) const;
    void measure(std::vector<Item> const& items, std::vector<Track>& tracks, bool vertical) const;
    void distribute(std::vector<Track>& tracks, int available) const;
    int overhead(std::vector<Track> const& tracks) const;
    Placement& placementOf(Widget const& child);
    void changed();

    std::unordered_map<Object const*, Placement> m_placements;
    std::vector<int> m_columnStretch;
    std::vector<int> m_rowStretch;
    int m_columns = 0;
};

} // namespace Tavo
