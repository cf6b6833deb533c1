#pragma once
// ListView: the texts of an ItemList in 20-pixel rows inside a dark frame. The row
// under the pointer is highlighted; releasing a button over the list chooses the row
// there (sets the index and the selected text) and emits the list's m_chosen - also
// when no row is there, with the index unchanged. There is no scrolling: rows below
// the bottom are cut off. The list view serves as the combo box's popup.

#include "common/ItemList.h"
#include "widgets/Widget.h"

namespace Tavo {

class ListView : public Widget
{
public:
    ListView(Widget* parent, ItemList& items);

    void paintEvent(PaintEvent& e) override;
    // Takes every key, and does nothing with it.
    void keyEvent(KeyEvent& e) override;
    void mouseEvent(MouseEvent& e) override;
    void mouseEnterEvent(MouseEvent& e) override;
    void mouseLeaveEvent(MouseEvent& e) override;

    ItemList* m_itemList; // not owned
    bool m_inside = false;
    int m_mouseX = 0; // the pointer at the last mouse event while inside; kept after it leaves
    int m_mouseY = 0;

private:
    bool isRowHighlighted(int row);
    // The first row under the last pointer position seen while inside, or -1.
    int rowAtPointer();
};

} // namespace Tavo
