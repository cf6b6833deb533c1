#pragma once
// Menus of actions: an ActionMenu holds items (actions, separators, submenus); an
// ActionMenuBar shows a row of them at the top of a window; ActionMenu::popup opens
// one as a context menu. (The node-graph scene has a menu bar of its own, drawn with
// OpenGL: Menu and MenuBar.)
//
//     ActionMenu file("&File");
//     file.addAction(openAction);          // an Action (common/Action.h), not owned
//     file.addSeparator();
//     Action& quit = file.addAction("&Quit", Shortcut::command('Q')); // owned
//     ActionMenu& recent = file.addMenu("&Recent");
//     auto* bar = new ActionMenuBar(window);     // first child of a vertical window
//     bar->addMenu(file);
//     edit.popup(*someWidget, x, y);       // a context menu at (x, y), top-level
//
// Items show the action's text (its '&' mnemonic underlined), a check mark or a
// radio dot for checkable actions, the shortcut on the right, a disabled action
// greyed, and an arrow for a submenu. The mouse: a press on a title opens its menu
// (and moving along the bar switches menus), a release over an item triggers it, a
// press outside every menu closes them. The keyboard: Alt alone or F10 puts the bar
// in keyboard mode (Left and Right pick a title, Down or Return open it); Alt and a
// title's mnemonic open that menu; in a menu Up and Down move, Return or Space
// trigger, Right opens a submenu (or the next menu of the bar), Left closes it (or
// opens the previous one), a mnemonic triggers its item and Escape closes the menu.
// Keys with Ctrl (Command) are never mnemonics: they leave the bar's keyboard mode
// and reach the shortcut table.
// Menus are popups over the window (widgets/PopupWindow.h).

#include "common/Action.h"
#include "foundation/String.h"
#include "widgets/PopupWindow.h"
#include "widgets/Widget.h"
#include "widgets/WindowFilter.h"

#include <memory>
#include <vector>

namespace Tavo {

class ActionMenuBar;
class PopupMenu;

class ActionMenu
{
public:
    explicit ActionMenu(String title = String());
    ~ActionMenu();
    ActionMenu(ActionMenu const&) = delete;
    ActionMenu& operator=(ActionMenu const&) = delete;

    // The menu keeps a pointer: the action must outlive it.
    Action& addAction(Action& action);
    // An action owned by the menu.
    Action& addAction(String text, Shortcut shortcut = Shortcut());
    void addSeparator();
    // A submenu owned by this menu.
    ActionMenu& addMenu(String title);

    struct Item
    {
        Action* action = nullptr; // an action item
        ActionMenu* submenu = nullptr;  // a submenu item; neither: a separator
        bool isSeparator() const { return !action && !submenu; }
    };
    std::vector<Item> const& items() const { return m_items; }
    String const& title() const { return m_title; }
    void setTitle(String title) { m_title = std::move(title); }

    // Opens the menu as a context menu with its corner at (x, y), top-level
    // coordinates of the window of `anyWidget`; returns the popup (it deletes itself
    // when it closes).
    PopupMenu* popup(Widget& anyWidget, int x, int y);

private:
    String m_title;
    std::vector<Item> m_items;
    std::vector<std::unique_ptr<Action>> m_ownedActions;
    std::vector<std::unique_ptr<ActionMenu>> m_ownedMenus;
};

// One open menu. Made by ActionMenuBar and ActionMenu::popup; deletes itself when closed.
class PopupMenu final : public PopupWindow
{
public:
    // Item heights and the spaces of the one look, in logical units.
    static constexpr int c_itemHeight = 22;
    static constexpr int c_separatorHeight = 7;

    PopupMenu(ActionMenu& menu, PopupMenu* parentMenu, ActionMenuBar* bar);
    ~PopupMenu() override;

    // Shows the menu with its corner at (x, y) of the window of `anyWidget`.
    void open(Widget& anyWidget, int x, int y);
    // Closes this menu and every menu it opened, and then its parents up to the first.
    void closeAll();
    // Closes this menu and its submenus only.
    void close();

    ActionMenu& menu() const { return m_menu; }
    // The highlighted item, -1 for none.
    int currentItem() const { return m_current; }
    void setCurrentItem(int index);
    PopupMenu* openSubmenu() const { return m_submenu; }
    // The size the menu asks for.
    int menuWidth();
    int menuHeight() const;
    // The item at y (menu coordinates), -1 for none or a separator.
    int itemAt(int y) const;
    // Triggers an action item (after closing every menu) or opens a submenu item.
    void activateItem(int index, bool fromKeyboard);

    void paintEvent(PaintEvent& e) override;
    void mouseEvent(MouseEvent& e) override;
    void mouseLeaveEvent(MouseEvent& e) override;
    void keyEvent(KeyEvent& e) override;
    void outsidePress() override;
    void windowClosed() override;

private:
    friend class ActionMenuBar;
    int itemTop(int index) const;
    bool isSelectable(int index) const;
    void step(int direction);
    void openSubmenuAt(int index, bool selectFirst);

    ActionMenu& m_menu;
    PopupMenu* m_parentMenu;
    ActionMenuBar* m_bar;
    PopupMenu* m_submenu = nullptr;
    int m_current = -1;
    bool m_closing = false;
    bool m_armed = false; // a press on it, or a move over it, since it opened
};

class ActionMenuBar final : public Widget
{
public:
    static constexpr int c_height = 22;
    static constexpr int c_titlePadding = 8;

    explicit ActionMenuBar(Widget* parent);
    ~ActionMenuBar() override;

    // The bar keeps a pointer: the menu must outlive it.
    void addMenu(ActionMenu& menu);
    std::vector<ActionMenu*> const& menus() const { return m_menus; }

    // Opens menu `index` (closing another); with `selectFirst` its first item is
    // highlighted (keyboard use).
    void openMenu(int index, bool selectFirst);
    void closeMenu();
    // The menu that is open, -1 for none.
    int openIndex() const { return m_open; }
    PopupMenu* openPopup() const { return m_popup; }
    // Keyboard mode: a title highlighted, keys go to the bar. Ended by Escape, a
    // press, or an item triggered.
    bool isKeyboardActive() const { return m_keyboard; }
    int highlightedIndex() const { return m_highlight; }
    void setKeyboardActive(bool active, int index = 0);
    // The title's left edge and width, in bar coordinates.
    int titleLeft(int index);
    int titleWidth(int index);
    int titleAt(int x);

    // For the open menu: a key asked for the next (+1) or previous (-1) menu.
    void openAdjacent(int direction);
    // The open menu closed (Escape in a menu opened from the keyboard keeps the
    // keyboard mode on its title).
    void popupClosed(PopupMenu& popup, bool keepKeyboard);

    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent& e) override;
    void mouseEvent(MouseEvent& e) override;
    void mouseLeaveEvent(MouseEvent& e) override;

private:
    class Keys;
    std::vector<ActionMenu*> m_menus;
    std::unique_ptr<Keys> m_keys;
    PopupMenu* m_popup = nullptr;
    int m_open = -1;
    int m_hover = -1;
    int m_highlight = -1;
    bool m_keyboard = false;
    bool m_openedByKeyboard = false;
};

namespace look {

// Draws a menu text with its mnemonic underlined: `text` still holds the '&'.
void drawMnemonicText(Painter& painter, int x, int y, String const& text);

inline constexpr unsigned c_menuBackground = 0xF9F9F9;
inline constexpr unsigned c_menuFrame = 0x979797;
inline constexpr unsigned c_menuHighlight = 0x3A9BFC;
inline constexpr unsigned c_menuHighlightText = 0xFFF7F7F7;
inline constexpr unsigned c_menuText = 0xFF000000;
inline constexpr unsigned c_menuDisabledText = 0xFF838383;
inline constexpr unsigned c_menuSeparator = 0xD9D9D9;

} // namespace look

} // namespace Tavo
