#pragma once
// ComboBox: chooses one of a list of texts. Bound to an int property holding the
// chosen index; shows the chosen text beside a down arrow; a click opens a list of
// the items below it (a second click closes it again), and the up and down arrow keys
// step through the items.
//
//     Property<int> size;
//     auto* combo = new ComboBox(box, size); // sets `size` to 0
//     combo->addItem("Small");
//     combo->addItem("Large");

#include "common/AbstractValueWidget.h"
#include "common/ItemList.h"

namespace Tavo {

class ComboBox : public AbstractValueWidget<int>
{
public:
    ComboBox(Widget* parent, AbstractProperty<int>& property);

    // Appends an item; the first one added to a fresh combo box is shown at once.
    void addItem(String text);
    // Delegate of the selected text and of the three flags: repaints.
    void refresh2();
    // Delegate of the list's m_chosen: the popup is done.
    void listChanged();

    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent& e) override;
    void keyEvent(KeyEvent& e) override;
    void mouseEvent(MouseEvent& e) override;
    void mouseEnterEvent(MouseEvent& e) override;
    void mouseLeaveEvent(MouseEvent& e) override;

    // Keyboard focus (widgets/Focus.h): taken while enabled; shown through m_focus.
    bool acceptsFocus() override { return !m_disabled.get(); }
    void focusChanged(bool focused) override
    {
        m_focus.setValue(focused);
        repaint();
    }

    Signal<void> m_popupOpened;
    Signal<void> m_popupClosed; // a click on the combo box closed the popup
    Property<bool> m_disabled;
    Property<bool> m_focus;
    Property<bool> m_default;
    bool m_down = false;
    bool m_inside = false;
    bool m_popupOpen = false;
    Widget* m_popup = nullptr; // a child of the combo box, or null
    ItemList m_itemList;       // m_index is the bound property

private:
    void togglePopup();
    void openPopup();
};

} // namespace Tavo
