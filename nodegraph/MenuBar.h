#pragma once
// The menu bar over the node-graph scene: menus built from a flat list of strings,
// and the state machine that hovering and clicking drive, one step per frame. The
// state is computed here without drawing; SceneDrawing.cpp draws what a step reports.

#include <string>
#include <vector>

namespace Tavo {

struct Menu
{
    std::string m_title;
    std::vector<std::string> m_items;
};

// An item of this text is drawn as a separator line.
inline constexpr char const* c_menuSeparator = "**********";

// The menus of a definition: a string that begins with "___" starts a menu titled by
// the text after it up to the next underscore; any other string is an item of the
// last menu started (items before the first title have no menu and are dropped).
std::vector<Menu> buildMenus(char const* const* strings, int count);

// The scene's definition: File, Edit, View and Help.
extern char const* const g_menuDefinition[28];

// Where one title sits in a frame and whether it was drawn open.
struct MenuTitleLayout
{
    float x;     // text position
    float right; // x + 15 x the title's width in em
    bool open;   // the menu was the open one when this title was drawn
};

// The open drop-down of a frame, in the bar's units.
struct DropDownLayout
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Per item: the row's offset u from the drop-down's top, whether it is a
    // separator, whether it is highlighted.
    struct Item
    {
        int u;
        bool separator;
        bool highlighted;
    };
    std::vector<Item> items;
};

struct MenuFrame
{
    std::vector<MenuTitleLayout> titles;
    bool hasDropDown = false;
    DropDownLayout dropDown;
};

// The width of a text in em units (textWidth of the drawing helpers, or a stand-in).
using TextMeasure = float (*)(char const* text);

class MenuBar
{
public:
    int m_lastFlags = 0;
    bool m_active = false;
    int m_dropX = 0;
    int m_dropY = 20;
    int m_barWidth = 0;
    int m_openIndex = -1;
    std::vector<Menu> m_menus;

    // One frame's step with the pointer at (mx, my) in whole units and the mouse
    // button flags of the last mouse message: updates the menu mode and the open
    // menu, the drop-down's place (m_dropX, m_barWidth) and m_lastFlags, and tells
    // what to draw.
    MenuFrame step(int mx, int my, int flags, TextMeasure measure);

    // Height of a menu's drop-down: 6, plus 20 per item and 12 per separator.
    static int dropDownHeight(Menu const& menu);
};

} // namespace Tavo
