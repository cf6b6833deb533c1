#include "common/Caption.h"
#include "common/Look.h"
#include "common/ActionMenu.h"
#include "widgets/KeyCodes.h"

namespace Tavo {

namespace {

bool isAltKey(int key)
{
    return key == KeyCode::AltKey || key == KeyCode::AltKeyRight;
}

} // namespace

// The bar's keys, seen before the window's widgets: Alt alone and F10 toggle the
// keyboard mode, Alt with a mnemonic opens a menu, and in keyboard mode every key is
// the bar's.
class ActionMenuBar::Keys final : public WindowFilter
{
public:
    explicit Keys(ActionMenuBar& bar) : m_bar(bar) {}

    bool filterEvent(Widget&, Event& e) override
    {
        if (e.type == Mouse) {
            if (m_bar.m_keyboard && e.mouse.oldButtons == 0 && e.mouse.buttons != 0)
                m_bar.setKeyboardActive(false);
            return false;
        }
        if (e.type != Key)
            return false;
        KeyEvent const& k = e.key;
        if (isAltKey(k.key)) {
            if (!k.released) {
                m_altAlone = true;
                return m_bar.m_keyboard;
            }
            bool const toggle = m_altAlone;
            m_altAlone = false;
            if (!toggle)
                return m_bar.m_keyboard;
            m_bar.setKeyboardActive(!m_bar.m_keyboard, 0);
            return true;
        }
        if (!k.released)
            m_altAlone = false;
        if (k.released)
            return m_bar.m_keyboard;
        if (k.key == KeyCode::F10 && (k.modifiers & ~AltModifier) == 0) {
            m_bar.setKeyboardActive(!m_bar.m_keyboard, 0);
            return true;
        }
        if (k.modifiers & (ControlModifier | CommandModifier)) {
            // A shortcut: the bar lets go and the shortcut table sees it.
            if (m_bar.m_keyboard)
                m_bar.setKeyboardActive(false);
            return false;
        }
        bool const alt = (k.modifiers & AltModifier) != 0;
        if ((alt || m_bar.m_keyboard) && KeyCode::isLetterOrDigit(k.key)) {
            int const index = mnemonicTitle(k.key);
            if (index >= 0) {
                m_bar.openMenu(index, true);
                return true;
            }
        }
        if (!m_bar.m_keyboard)
            return false;
        int const count = int(m_bar.m_menus.size());
        if (k.key == KeyCode::Left || k.key == KeyCode::Right) {
            int const step = k.key == KeyCode::Right ? 1 : -1;
            m_bar.setKeyboardActive(true, (m_bar.m_highlight + step + count) % count);
        } else if (k.key == KeyCode::Down || k.key == KeyCode::Up || k.key == KeyCode::Return
                   || k.key == KeyCode::Enter || k.key == KeyCode::Space) {
            m_bar.openMenu(m_bar.m_highlight, true);
        } else if (k.key == KeyCode::Escape) {
            m_bar.setKeyboardActive(false);
        }
        return true;
    }

private:
    int mnemonicTitle(int key) const
    {
        for (int i = 0; i < int(m_bar.m_menus.size()); ++i) {
            if (mnemonicKey(m_bar.m_menus[std::size_t(i)]->title()) == KeyCode::foldLetterCase(key))
                return i;
        }
        return -1;
    }

    ActionMenuBar& m_bar;
    bool m_altAlone = false;
};

ActionMenuBar::ActionMenuBar(Widget* parent) : Widget(parent, "ActionMenuBar", LayoutHorizontal, 0, 0, 100, c_height)
{
    m_keys = std::make_unique<Keys>(*this);
    installWindowFilter(topLevelOf(*this), *m_keys, FilterOrder::MenuBar);
}

ActionMenuBar::~ActionMenuBar()
{
    if (m_popup) {
        PopupMenu* const popup = m_popup;
        m_popup = nullptr;
        popup->m_bar = nullptr;
        popup->close();
        // Outside any event nothing of the popup's runs any more, and no loop may come
        // to delete it: it goes with the bar.
        if (!isDeliveringEvent())
            delete popup;
    }
}

void ActionMenuBar::addMenu(ActionMenu& menu)
{
    m_menus.push_back(&menu);
    look::relayoutForText(*this);
    repaint();
}

int ActionMenuBar::titleWidth(int index)
{
    String const text = withoutMnemonic(m_menus[std::size_t(index)]->title());
    return look::captionExtents(*this, text).width + 2 * c_titlePadding;
}

int ActionMenuBar::titleLeft(int index)
{
    int left = 4;
    for (int i = 0; i < index; ++i)
        left += titleWidth(i);
    return left;
}

int ActionMenuBar::titleAt(int x)
{
    int left = 4;
    for (int i = 0; i < int(m_menus.size()); ++i) {
        int const width = titleWidth(i);
        if (x >= left && x < left + width)
            return i;
        left += width;
    }
    return -1;
}

void ActionMenuBar::openMenu(int index, bool selectFirst)
{
    if (index < 0 || index >= int(m_menus.size()))
        return;
    closeMenu();
    m_keyboard = false;
    m_highlight = -1;
    m_open = index;
    m_openedByKeyboard = selectFirst;
    m_popup = new PopupMenu(*m_menus[std::size_t(index)], nullptr, this);
    m_popup->open(*this, worldX() + titleLeft(index), worldY() + c_height - 1);
    if (selectFirst)
        m_popup->step(1);
    repaint();
}

void ActionMenuBar::closeMenu()
{
    if (m_popup)
        m_popup->close(); // calls popupClosed
}

void ActionMenuBar::popupClosed(PopupMenu& popup, bool keepKeyboard)
{
    if (m_popup != &popup)
        return;
    int const index = m_open;
    m_popup = nullptr;
    m_open = -1;
    if (keepKeyboard && m_openedByKeyboard)
        setKeyboardActive(true, index);
    repaint();
}

void ActionMenuBar::openAdjacent(int direction)
{
    int const count = int(m_menus.size());
    if (count == 0 || m_open < 0)
        return;
    openMenu((m_open + direction + count) % count, true);
}

void ActionMenuBar::setKeyboardActive(bool active, int index)
{
    if (active && m_menus.empty())
        active = false;
    m_keyboard = active;
    m_highlight = active ? std::max(0, std::min(index, int(m_menus.size()) - 1)) : -1;
    repaint();
}

void ActionMenuBar::sizeOptions(SizeOptions& options)
{
    int width = 8;
    for (int i = 0; i < int(m_menus.size()); ++i)
        width += titleWidth(i);
    options = {width, c_height, width, c_height, c_noSizeLimit, c_height};
}

void ActionMenuBar::paintEvent(PaintEvent&)
{
    Painter painter(this);
    int const w = width();
    int const h = height();
    painter.setBrush(m_backgroundColour.get());
    painter.drawRectangle(0, 0, w, h, false);
    painter.setPen(look::c_grooveDark);
    painter.drawLine(0, h - 1, w, h - 1);
    look::setCaptionFont(painter);
    int const textHeight = painter.textExtents("Ag").height;
    for (int i = 0; i < int(m_menus.size()); ++i) {
        int const left = titleLeft(i);
        int const tw = titleWidth(i);
        bool const active = i == m_open || (m_keyboard && i == m_highlight);
        if (active) {
            painter.setBrush(look::c_menuHighlight);
            painter.drawRectangle(left, 1, tw, h - 3, false);
        } else if (i == m_hover && m_open < 0) {
            painter.setBrush(look::edgeCols[StateHovered]);
            painter.drawRectangle(left, 1, tw, h - 3, false);
            painter.setBrush(look::bgA1Cols[StateHovered]);
            painter.drawRectangle(left + 1, 2, tw - 2, h - 5, false);
        }
        painter.setPen(active ? look::c_menuHighlightText : look::c_menuText);
        look::drawMnemonicText(painter, left + c_titlePadding, (h - 1 - textHeight) / 2,
                               m_menus[std::size_t(i)]->title());
    }
}

void ActionMenuBar::mouseEvent(MouseEvent& e)
{
    e.accepted = true;
    int const index = titleAt(e.x);
    if (e.oldButtons == 0 && e.buttons != 0) {
        if (index >= 0 && index == m_open)
            closeMenu();
        else if (index >= 0)
            openMenu(index, false);
        return;
    }
    if (e.buttons == 0 && index != m_hover) {
        m_hover = index;
        if (m_open >= 0 && index >= 0 && index != m_open)
            openMenu(index, false);
        repaint();
    }
}

void ActionMenuBar::mouseLeaveEvent(MouseEvent&)
{
    if (m_hover != -1) {
        m_hover = -1;
        repaint();
    }
}

} // namespace Tavo
