#include "MenuBar.h"

#include <cstring>

namespace Tavo {

char const* const g_menuDefinition[28] = {
    "___File___", "New...", "Open...", "Open Recent...", "Revert", "Recover Last Session", "Recover Auto Save...",
    "**********", "Save", "Save As...", "Save Copy...", "**********", "Quit",
    "___Edit___", "Undo", "Redo", "**********", "Cut", "Copy", "Paste", "**********", "Select All",
    "___View___", "Full Screen", "Log",
    "___Help___", "View Help", "About",
};

std::vector<Menu> buildMenus(char const* const* strings, int count)
{
    std::vector<Menu> menus;
    for (int i = 0; i < count; ++i) {
        char const* const text = strings[i];
        if (std::strncmp(text, "___", 3) == 0) {
            char const* const title = text + 3;
            menus.push_back({std::string(title, std::strcspn(title, "_")), {}});
        } else if (!menus.empty()) {
            menus.back().m_items.emplace_back(text);
        }
    }
    return menus;
}

int MenuBar::dropDownHeight(Menu const& menu)
{
    int height = 6;
    for (auto const& item : menu.m_items)
        height += item == c_menuSeparator ? 12 : 20;
    return height;
}

MenuFrame MenuBar::step(int mx, int my, int flags, TextMeasure measure)
{
    MenuFrame frame;
    // Titles, left to right; the pointer is on a title within 10 units of its text.
    float x = 10;
    std::vector<float> titleX;
    for (int i = 0; i < int(m_menus.size()); ++i) {
        float const right = x + 15 * measure(m_menus[std::size_t(i)].m_title.c_str());
        bool const onTitle = int(x - 10) <= mx && mx <= int(right + 10) && 0 <= my && my <= 20;
        if (onTitle) {
            if (flags == m_lastFlags) {
                // Hovering: in menu mode, or while some menu is open, the menu under
                // the pointer opens.
                if (m_active || m_openIndex != -1)
                    m_openIndex = i;
            } else {
                // A button changed; its release is a click, which toggles menu mode.
                if (flags == 0)
                    m_active = !m_active;
                m_openIndex = m_active ? i : -1;
            }
        }
        frame.titles.push_back({x, right, m_openIndex == i});
        titleX.push_back(x);
        x = right + 20;
    }

    // The open menu's drop-down, under its title.
    if (m_openIndex >= 0 && m_openIndex < int(m_menus.size())) {
        Menu const& menu = m_menus[std::size_t(m_openIndex)];
        m_dropX += int(titleX[std::size_t(m_openIndex)] - 10);
        m_barWidth = 165;
        DropDownLayout& d = frame.dropDown;
        frame.hasDropDown = true;
        d.x = m_dropX;
        d.y = m_dropY;
        d.width = 165;
        d.height = dropDownHeight(menu);
        int u = 0;
        for (auto const& item : menu.m_items) {
            if (item == c_menuSeparator) {
                d.items.push_back({u, true, false});
                u += 12;
            } else {
                // Only the height is tested: a row lights up with the pointer beside
                // the drop-down too.
                bool const highlighted = d.y + u + 5 <= my && my <= d.y + u + 22;
                d.items.push_back({u, false, highlighted});
                u += 20;
            }
        }
    }
    m_lastFlags = flags;
    return frame;
}

} // namespace Tavo
