/*
 * Shows menus of actions as popups over a window and turns mouse and key input into triggered
 * actions. An ActionMenu is the lasting model, while a PopupMenu is a short-lived view that reads
 * the model's items again whenever it measures, paints or looks up a position. Open popups form a
 * chain through m_parentMenu and m_submenu, and closing the root closes the whole chain. Mouse
 * releases, Return and mnemonics meet in activateItem(), which opens a submenu or closes the chain
 * and then triggers. Closed popups are deleted later, so a handler may close the popup it runs in.
 */
#include "common/ActionMenu.h"

#include "common/Caption.h"
#include "common/Look.h"
#include "widgets/KeyCodes.h"

#include <algorithm>

namespace Tavo {

namespace {

// The columns of a menu, in logical units: the check mark, the text, the gap before
// the shortcut, and the space right of it that holds a submenu's arrow.
constexpr int c_textLeft = 24;
constexpr int c_shortcutGap = 24;
constexpr int c_rightSpace = 20;
constexpr int c_minimumWidth = 120;
constexpr int c_border = 2;

} // namespace

// --- ActionMenu ---------------------------------------------------------------------------

ActionMenu::ActionMenu(String title) : m_title(std::move(title)) {}

ActionMenu::~ActionMenu() = default;

Action& ActionMenu::addAction(Action& action)
{
    Item item;
    item.action = &action;
    m_items.push_back(item);
    return action;
}

Action& ActionMenu::addAction(String text, Shortcut shortcut)
{
    // Held through a pointer so that the action keeps its address when the vector grows; items and
    // callers refer to it by that address.
    m_ownedActions.push_back(std::make_unique<Action>(std::move(text), shortcut));
    return addAction(*m_ownedActions.back());
}

void ActionMenu::addSeparator()
{
    m_items.push_back(Item{});
}

ActionMenu& ActionMenu::addMenu(String title)
{
    m_ownedMenus.push_back(std::make_unique<ActionMenu>(std::move(title)));
    Item item;
    item.submenu = m_ownedMenus.back().get();
    m_items.push_back(item);
    return *item.submenu;
}

PopupMenu* ActionMenu::popup(Widget& anyWidget, int x, int y)
{
    auto* popup = new PopupMenu(*this, nullptr, nullptr);
    popup->open(anyWidget, x, y);
    return popup;
}

// --- PopupMenu ----------------------------------------------------------------------

PopupMenu::PopupMenu(ActionMenu& menu, PopupMenu* parentMenu, ActionMenuBar* bar)
    : PopupWindow("ActionMenu"), m_menu(menu), m_parentMenu(parentMenu), m_bar(bar)
{
}

// Unlinks whatever close() has not already unlinked, for a popup destroyed without being closed.
// After close() the parent and bar pointers are null, so the bar is not told again here.
PopupMenu::~PopupMenu()
{
    if (m_submenu)
        m_submenu->m_parentMenu = nullptr;
    if (m_parentMenu && m_parentMenu->m_submenu == this)
        m_parentMenu->m_submenu = nullptr;
    if (m_bar && !m_parentMenu)
        m_bar->popupClosed(*this, false);
}

void PopupMenu::open(Widget& anyWidget, int x, int y)
{
    Widget& window = topLevelOf(anyWidget);
    // Must come before show(), whose arguments call menuWidth(): the captions are measured with
    // this popup's scale.
    setTargetScale(window.targetScale()); // measured at the window's scale
    show(window, x, y, menuWidth(), menuHeight());
}

int PopupMenu::menuWidth()
{
    int text = 0;
    int shortcut = 0;
    for (ActionMenu::Item const& item : m_menu.items()) {
        if (item.isSeparator())
            continue;
        String const& label = item.action ? item.action->m_text.get() : item.submenu->title();
        text = std::max(text, look::captionExtents(*this, withoutMnemonic(label)).width);
        if (item.action && !item.action->m_shortcut.isEmpty())
            shortcut = std::max(shortcut, look::captionExtents(*this, item.action->m_shortcut.text()).width);
    }
    // The shortcut column and its gap count only if some item has a shortcut. Text 60 wide with a
    // shortcut of 40 gives 24 + 60 + 24 + 40 + 20 = 168; without one, 104, which is raised to the
    // minimum of 120.
    int const width = c_textLeft + text + (shortcut > 0 ? c_shortcutGap + shortcut : 0) + c_rightSpace;
    return std::max(width, c_minimumWidth);
}

int PopupMenu::menuHeight() const
{
    // The index one past the last item gives the bottom edge of the items. Two actions around a
    // separator make 2 + 22 + 7 + 22 = 53, plus the lower border 55.
    return itemTop(int(m_menu.items().size())) + c_border;
}

int PopupMenu::itemTop(int index) const
{
    int top = c_border;
    std::vector<ActionMenu::Item> const& items = m_menu.items();
    for (int i = 0; i < index && i < int(items.size()); ++i)
        top += items[std::size_t(i)].isSeparator() ? c_separatorHeight : c_itemHeight;
    return top;
}

// Walks the same heights as itemTop(), so the two must change together. The first action covers y
// from 2 to 23; the borders and separators give -1.
int PopupMenu::itemAt(int y) const
{
    std::vector<ActionMenu::Item> const& items = m_menu.items();
    int top = c_border;
    for (int i = 0; i < int(items.size()); ++i) {
        int const height = items[std::size_t(i)].isSeparator() ? c_separatorHeight : c_itemHeight;
        if (y >= top && y < top + height)
            return items[std::size_t(i)].isSeparator() ? -1 : i;
        top += height;
    }
    return -1;
}

bool PopupMenu::isSelectable(int index) const
{
    std::vector<ActionMenu::Item> const& items = m_menu.items();
    if (index < 0 || index >= int(items.size()))
        return false;
    ActionMenu::Item const& item = items[std::size_t(index)];
    // A submenu item can be chosen at any time, an action only while enabled; a separator has
    // neither pointer and fails both tests.
    return item.submenu || (item.action && item.action->m_enabled.get());
}

void PopupMenu::setCurrentItem(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    repaint();
}

void PopupMenu::step(int direction)
{
    int const count = int(m_menu.items().size());
    if (count == 0)
        return;
    int index = m_current;
    // Looks at each item at most once, so a menu with nothing selectable ends the loop with the
    // highlight unchanged. With no highlight it starts at the first or last item. Adding count
    // keeps the remainder from going negative: of 4 items, up from 0 gives (0 - 1 + 4) % 4 = 3.
    for (int tries = 0; tries < count; ++tries) {
        index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
        if (isSelectable(index)) {
            setCurrentItem(index);
            return;
        }
    }
}

void PopupMenu::openSubmenuAt(int index, bool selectFirst)
{
    // The index is not checked here; callers pass that of an existing item.
    ActionMenu* const submenu = m_menu.items()[std::size_t(index)].submenu;
    if (!submenu || !window())
        return;
    // close() on the submenu also clears this menu's m_submenu, which lets the next test create
    // the new one. A submenu already open for this item is kept.
    if (m_submenu && &m_submenu->m_menu != submenu)
        m_submenu->close();
    if (!m_submenu) {
        m_submenu = new PopupMenu(*submenu, this, m_bar);
        m_submenu->setTargetScale(targetScale());
        int const width = m_submenu->menuWidth();
        // Overlaps the parent by 3 units, and flips to its left side if it would pass the window's
        // right edge. A parent at 200, 120 wide, gives 317; a submenu 120 wide in a window of 400
        // goes to 200 - 120 + 3 = 83 instead.
        int x = area().x + area().width - 3;
        if (x + width > window()->width())
            x = area().x - width + 3;
        // Taking off the border lines up the submenu's first row with the item that opened it.
        m_submenu->open(*window(), x, area().y + itemTop(index) - c_border);
    }
    if (selectFirst && m_submenu->m_current < 0)
        m_submenu->step(1);
}

void PopupMenu::activateItem(int index, bool fromKeyboard)
{
    if (!isSelectable(index))
        return;
    setCurrentItem(index);
    ActionMenu::Item const& item = m_menu.items()[std::size_t(index)];
    if (item.submenu) {
        openSubmenuAt(index, fromKeyboard);
        return;
    }
    // The menus close before the action runs, so its listeners start with no menu of this chain
    // open. The action pointer is taken beforehand, so the trigger needs nothing from the popup.
    Action* const action = item.action;
    closeAll();
    action->trigger();
}

void PopupMenu::close()
{
    // Stops a second or nested call, which would otherwise queue the popup for deletion twice.
    if (m_closing)
        return;
    m_closing = true;
    if (m_submenu)
        m_submenu->close();
    hide();
    if (m_parentMenu && m_parentMenu->m_submenu == this)
        m_parentMenu->m_submenu = nullptr;
    // The links are cut now because the object lives on until the deferred deletion, and its
    // destructor would otherwise follow them again.
    m_parentMenu = nullptr;
    if (m_bar)
        m_bar->popupClosed(*this, false);
    m_bar = nullptr;
    delayDelete();
}

void PopupMenu::closeAll()
{
    // Starts from the root because close() works downwards: each menu closes its own submenu
    // first.
    PopupMenu* root = this;
    while (root->m_parentMenu)
        root = root->m_parentMenu;
    root->close();
}

void PopupMenu::windowClosed()
{
    closeAll();
    // Closing queued the menus for deletion; when the window goes outside any event
    // (its widget destroyed by the program), no loop comes back to run that queue.
    if (!isDeliveringEvent())
        runDeferredDeletions();
}

void PopupMenu::outsidePress()
{
    closeAll();
}

void PopupMenu::paintEvent(PaintEvent&)
{
    Painter painter(this);
    int const w = area().width;
    int const h = area().height;
    painter.setBrush(look::c_menuFrame);
    painter.drawRectangle(0, 0, w, h, false);
    painter.setBrush(look::c_menuBackground);
    painter.drawRectangle(1, 1, w - 2, h - 2, false);
    look::setCaptionFont(painter);

    std::vector<ActionMenu::Item> const& items = m_menu.items();
    for (int i = 0; i < int(items.size()); ++i) {
        ActionMenu::Item const& item = items[std::size_t(i)];
        int const top = itemTop(i);
        if (item.isSeparator()) {
            painter.setPen(look::c_menuSeparator);
            painter.drawLine(4, top + c_separatorHeight / 2, w - 4, top + c_separatorHeight / 2);
            continue;
        }
        bool const enabled = isSelectable(i);
        // An item disabled while highlighted loses its highlight at the next paint, though
        // m_current still points at it.
        bool const current = i == m_current && enabled;
        if (current) {
            painter.setBrush(look::c_menuHighlight);
            painter.drawRectangle(2, top, w - 4, c_itemHeight, false);
        }
        unsigned const ink = !enabled ? look::c_menuDisabledText : current ? look::c_menuHighlightText : look::c_menuText;
        painter.setPen(ink);
        painter.setBrush(ink | 0xFF000000u);
        String const& label = item.action ? item.action->m_text.get() : item.submenu->title();
        // A fixed sample with a capital and a descender gives all rows the same text position,
        // whatever letters they hold. A height of 14 puts the text (22 - 14) / 2 = 4 below the
        // row's top.
        int const textHeight = painter.textExtents("Ag").height;
        int const textTop = top + (c_itemHeight - textHeight) / 2;
        look::drawMnemonicText(painter, c_textLeft, textTop, label);

        if (item.action && item.action->m_checked.get()) {
            if (item.action->group()) {
                painter.drawEllipse(9, top + 8, 7, 7);
            } else {
                // A check mark two pixels thick.
                for (int d = 0; d < 2; ++d) {
                    painter.drawLine(8, top + 10 + d, 11, top + 13 + d);
                    painter.drawLine(11, top + 13 + d, 17, top + 7 + d);
                }
            }
        }
        if (item.action && !item.action->m_shortcut.isEmpty()) {
            String const text = item.action->m_shortcut.text();
            int const width = painter.textExtents(text.c_str()).width;
            painter.drawText(w - c_rightSpace - width, textTop, text);
        }
        // Four upright strokes, each shorter by one unit at both ends: the first runs from top + 7
        // to top + 15, the last from top + 10 to top + 12.
        if (item.submenu) {
            // A small arrow pointing right.
            for (int i2 = 0; i2 < 4; ++i2)
                painter.drawLine(w - 13 + i2, top + 7 + i2, w - 13 + i2, top + 15 - i2);
        }
    }
}

void PopupMenu::mouseEvent(MouseEvent& e)
{
    e.accepted = true;
    int const index = itemAt(e.y);
    // Counts as a release once no button is held any more; letting go of one of two buttons does
    // not.
    bool const release = e.oldButtons != 0 && e.buttons == 0;
    // The release of the press that opened the menu triggers nothing unless the
    // pointer moved over the menu first (a menu placed under the pointer).
    if (release) {
        if (m_armed && isSelectable(index))
            activateItem(index, false);
        return;
    }
    if (e.buttons != 0 && e.oldButtons == 0) {
        m_armed = true;
        return; // acted on at the release
    }
    if (e.x != e.oldX || e.y != e.oldY)
        m_armed = true;
    // Reached by moves, also with a button held, so dragging from a title highlights items as
    // well. Disabled items and separators clear the highlight.
    setCurrentItem(isSelectable(index) ? index : -1);
    // Hovering a submenu item opens it, and any other item closes the open submenu. A separator or
    // the border gives -1 and leaves it open.
    if (index >= 0 && isSelectable(index) && m_menu.items()[std::size_t(index)].submenu)
        openSubmenuAt(index, false);
    else if (m_submenu && index >= 0)
        m_submenu->close();
}

void PopupMenu::mouseLeaveEvent(MouseEvent&)
{
    // With a submenu open the highlight stays, so the item it belongs to remains visible while the
    // pointer is inside the submenu.
    if (!m_submenu)
        setCurrentItem(-1);
}

void PopupMenu::keyEvent(KeyEvent& e)
{
    e.accepted = true;
    if (e.released)
        return;
    int const key = e.key;
    if (key == KeyCode::Down) {
        step(1);
    } else if (key == KeyCode::Up) {
        step(-1);
    } else if (key == KeyCode::Return || key == KeyCode::Enter || key == KeyCode::Space) {
        if (m_current >= 0)
            activateItem(m_current, true);
    } else if (key == KeyCode::Escape) {
        if (m_parentMenu) {
            close();
        } else {
            // The bar is told here with keepKeyboard true. m_bar is cleared first so that close()
            // does not report the same popup again with false.
            ActionMenuBar* const bar = m_bar;
            m_bar = nullptr;
            if (bar)
                bar->popupClosed(*this, true);
            close();
        }
    } else if (key == KeyCode::Right) {
        // Without a submenu under the highlight, Right moves on to the bar's next menu, even from
        // inside a submenu, since submenus are given the bar too.
        if (m_current >= 0 && m_menu.items()[std::size_t(m_current)].submenu)
            openSubmenuAt(m_current, true);
        else if (m_bar)
            m_bar->openAdjacent(1);
    } else if (key == KeyCode::Left) {
        if (m_parentMenu)
            close();
        else if (m_bar)
            m_bar->openAdjacent(-1);
    } else if (KeyCode::isLetterOrDigit(key) && !(e.modifiers & (ControlModifier | CommandModifier))) {
        std::vector<ActionMenu::Item> const& items = m_menu.items();
        for (int i = 0; i < int(items.size()); ++i) {
            ActionMenu::Item const& item = items[std::size_t(i)];
            String const& label = item.action ? item.action->m_text.get() : item.isSeparator() ? String() : item.submenu->title();
            // The first selectable match wins, so a disabled item does not block a later one with
            // the same letter. Both sides are compared in one letter case, and a label without a
            // mnemonic gives 0.
            if (isSelectable(i) && mnemonicKey(label) == KeyCode::foldLetterCase(key)) {
                activateItem(i, true);
                return;
            }
        }
    }
}

namespace look {

// The font and pen must be set beforehand: the underline is placed from measured widths. For
// "E&xit" it measures "E" for the left offset and "x" for the length.
void drawMnemonicText(Painter& painter, int x, int y, String const& text)
{
    String const plain = withoutMnemonic(text);
    painter.drawText(x, y, plain);
    int const index = mnemonicIndex(text);
    if (index < 0)
        return;
    // The mnemonic's whole UTF-8 sequence.
    std::size_t end = std::size_t(index) + 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character; stopping after the first byte would
    // split a letter such as a two-byte "é" and measure half of it.
    while (end < plain.size() && (static_cast<unsigned char>(plain[end]) & 0xC0) == 0x80)
        ++end;
    String const before(plain.substr(0, std::size_t(index)));
    String const letter(plain.substr(std::size_t(index), end - std::size_t(index)));
    int const left = painter.textExtents(before.c_str()).width;
    TextExtents const extents = painter.textExtents(letter.c_str());
    int const underline = y + extents.height - 1;
    painter.drawLine(x + left, underline, x + left + extents.width, underline);
}

} // namespace look

} // namespace Tavo
