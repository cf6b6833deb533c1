// The menu bar without drawing: menus from the flat definition, and the per-frame
// state machine of hovering and clicking, with a stand-in measure of half an em per
// character (File spans 0..50, Edit 50..100, View 100..150, Help 150..200).
#include "MenuBar.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tavo;

namespace {

float halfEmPerCharacter(char const* text)
{
    return 0.5f * float(std::strlen(text));
}

class MenuBarTest : public ::testing::Test
{
protected:
    void SetUp() override { bar.m_menus = buildMenus(g_menuDefinition, 28); }

    // One frame as the scene runs it: the drop-down's place is reset first.
    MenuFrame frame(int mx, int my, int flags)
    {
        bar.m_dropX = 0;
        bar.m_dropY = 20;
        bar.m_barWidth = 800;
        return bar.step(mx, my, flags, &halfEmPerCharacter);
    }
    // A press and a release seen by two frames.
    MenuFrame click(int mx, int my)
    {
        frame(mx, my, 0x1);
        return frame(mx, my, 0);
    }

    MenuBar bar;
};

} // namespace

TEST(BuildMenus, TitlesComeFromThreeUnderscoresAndItemsFollowThem)
{
    std::vector<Menu> const menus = buildMenus(g_menuDefinition, 28);
    ASSERT_EQ(menus.size(), 4u);
    EXPECT_EQ(menus[0].m_title, "File");
    EXPECT_EQ(menus[1].m_title, "Edit");
    EXPECT_EQ(menus[2].m_title, "View");
    EXPECT_EQ(menus[3].m_title, "Help");
    EXPECT_EQ(menus[0].m_items.size(), 12u);
    EXPECT_EQ(menus[1].m_items.size(), 8u);
    EXPECT_EQ(menus[2].m_items, (std::vector<std::string>{"Full Screen", "Log"}));
    EXPECT_EQ(menus[3].m_items, (std::vector<std::string>{"View Help", "About"}));
    EXPECT_EQ(menus[0].m_items[6], c_menuSeparator);
    EXPECT_EQ(menus[0].m_items[11], "Quit");
}

TEST(BuildMenus, ItemsBeforeTheFirstTitleAreDropped)
{
    char const* const definition[] = {"Orphan", "___Tools_and_more", "Hammer", "__Not a title", "___", "x"};
    std::vector<Menu> const menus = buildMenus(definition, 6);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].m_title, "Tools");
    EXPECT_EQ(menus[0].m_items, (std::vector<std::string>{"Hammer", "__Not a title"}));
    EXPECT_EQ(menus[1].m_title, "");
    EXPECT_EQ(menus[1].m_items, (std::vector<std::string>{"x"}));
    EXPECT_TRUE(buildMenus(definition, 0).empty());
}

TEST(BuildMenus, DropDownHeightsCountItemsAndSeparators)
{
    std::vector<Menu> const menus = buildMenus(g_menuDefinition, 28);
    EXPECT_EQ(MenuBar::dropDownHeight(menus[0]), 6 + 10 * 20 + 2 * 12);
    EXPECT_EQ(MenuBar::dropDownHeight(menus[0]), 230);
    EXPECT_EQ(MenuBar::dropDownHeight(menus[1]), 6 + 6 * 20 + 2 * 12);
    EXPECT_EQ(MenuBar::dropDownHeight(menus[2]), 46);
}

TEST_F(MenuBarTest, TitlesAreLaidOutLeftToRight)
{
    MenuFrame const f = frame(400, 300, 0);
    ASSERT_EQ(f.titles.size(), 4u);
    float const expected[4][2] = {{10, 40}, {60, 90}, {110, 140}, {160, 190}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(f.titles[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(f.titles[i].right, expected[i][1]);
        EXPECT_FALSE(f.titles[i].open);
    }
    EXPECT_FALSE(f.hasDropDown);
}

TEST_F(MenuBarTest, HoveringOpensNothingUntilTheFirstClick)
{
    for (int i = 0; i < 3; ++i) {
        MenuFrame const f = frame(75, 10, 0);
        EXPECT_FALSE(f.titles[1].open);
        EXPECT_FALSE(f.hasDropDown);
    }
    // The press alone does not open it either; the release (a click) does.
    EXPECT_FALSE(frame(75, 10, 0x1).titles[1].open);
    MenuFrame const f = frame(75, 10, 0);
    EXPECT_TRUE(bar.m_active);
    EXPECT_EQ(bar.m_openIndex, 1);
    EXPECT_TRUE(f.titles[1].open);
    EXPECT_FALSE(f.titles[0].open);
    ASSERT_TRUE(f.hasDropDown);
    EXPECT_EQ(f.dropDown.x, 50);
    EXPECT_EQ(f.dropDown.y, 20);
    EXPECT_EQ(f.dropDown.width, 165);
    EXPECT_EQ(f.dropDown.height, 150);
    EXPECT_EQ(bar.m_barWidth, 165);
    EXPECT_EQ(bar.m_lastFlags, 0);
}

TEST_F(MenuBarTest, InMenuModeMovingAlongTheBarOpensEachTitleInTurn)
{
    click(75, 10);
    int const centres[] = {25, 75, 125, 175, 125, 25};
    int const expected[] = {0, 1, 2, 3, 2, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        MenuFrame const f = frame(centres[i], 12, 0);
        EXPECT_EQ(bar.m_openIndex, expected[i]) << centres[i];
        EXPECT_TRUE(f.titles[std::size_t(expected[i])].open);
        EXPECT_EQ(f.dropDown.x, int(f.titles[std::size_t(expected[i])].x) - 10);
    }
    // Leaving the bar keeps the open menu.
    frame(400, 300, 0);
    EXPECT_EQ(bar.m_openIndex, 0);
}

TEST_F(MenuBarTest, ASecondClickOnATitleClosesTheMenuAndLeavesMenuMode)
{
    click(75, 10);
    MenuFrame const f = click(125, 10);
    EXPECT_FALSE(bar.m_active);
    EXPECT_EQ(bar.m_openIndex, -1);
    EXPECT_FALSE(f.hasDropDown);
    for (MenuTitleLayout const& title : f.titles)
        EXPECT_FALSE(title.open);
    // Hovering now opens nothing again.
    EXPECT_FALSE(frame(25, 10, 0).hasDropDown);
    // A click beside the bar does nothing.
    click(400, 300);
    EXPECT_FALSE(bar.m_active);
}

TEST_F(MenuBarTest, TheTitleAreaReachesTenUnitsBesideTheTextAndTheBarsHeight)
{
    struct Point
    {
        int x, y;
        bool on;
    };
    for (Point const p : {Point{0, 0, true}, Point{49, 20, true}, Point{-1, 10, false}, Point{25, 21, false},
             Point{25, -1, false}, Point{200, 10, true}, Point{201, 10, false}}) {
        MenuBar fresh;
        fresh.m_menus = bar.m_menus;
        fresh.m_lastFlags = 0x1;
        fresh.step(p.x, p.y, 0, &halfEmPerCharacter);
        EXPECT_EQ(fresh.m_active, p.on) << p.x << "," << p.y;
    }
}

TEST_F(MenuBarTest, ItemRowsLightUpByHeightAlone)
{
    click(25, 10); // File
    // Rows: item k at u, lit for my in dy + u + 5 .. dy + u + 22 (dy = 20).
    struct Probe
    {
        int my;
        int lit; // index of the lit item, -1 for none
    };
    for (Probe const p : {Probe{24, -1}, Probe{25, 0}, Probe{42, 0}, Probe{43, -1}, Probe{45, 1}, Probe{137, 5},
             Probe{145, -1}, Probe{157, 7}, Probe{230, 11}}) {
        // Far right of the drop-down: only the height counts.
        MenuFrame const f = frame(700, p.my, 0);
        ASSERT_TRUE(f.hasDropDown);
        ASSERT_EQ(f.dropDown.items.size(), 12u);
        for (std::size_t k = 0; k < f.dropDown.items.size(); ++k)
            EXPECT_EQ(f.dropDown.items[k].highlighted, int(k) == p.lit) << "my " << p.my << " item " << k;
    }
    MenuFrame const f = frame(700, 30, 0);
    EXPECT_TRUE(f.dropDown.items[6].separator);
    EXPECT_EQ(f.dropDown.items[6].u, 120);
    EXPECT_EQ(f.dropDown.items[7].u, 132);
    EXPECT_EQ(f.dropDown.items[11].u, 204);
}
