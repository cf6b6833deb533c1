// Actions, shortcuts and menus: the menu bar with the mouse and the keyboard, check
// and radio items, disabled items, submenus and context menus, drawn over the window.

#include "support/HeadlessWindows.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavo;
using menutest::press;

namespace {

constexpr unsigned c_rgb = 0xFFFFFF;

// A window of a menu bar above a button and a line edit, with File, Edit and Help.
struct MenuScene
{
    explicit MenuScene(float scale = 1.0f) : window(top, 320, 240, scale)
    {
        bar = new ActionMenuBar(&top);
        button = new Button(&top, "Below");
        edit = new LineEdit(&top, text);
        top.updateLayout();
        enableKeyboardFocus(top);

        file.addAction(open);
        file.addAction(save);
        save.m_enabled.setValue(false);
        file.addSeparator();
        ActionMenu& recent = file.addMenu("&Recent");
        recentA = &recent.addAction("a.txt");
        recentB = &recent.addAction("b.txt");
        file.addAction(quit);
        wrap.setCheckable(true);
        editMenu.addAction(wrap);
        editMenu.addSeparator();
        group.add(left);
        group.add(right);
        left.m_checked.setValue(true);
        editMenu.addAction(left);
        editMenu.addAction(right);
        help.addAction(about);
        bar->addMenu(file);
        bar->addMenu(editMenu);
        bar->addMenu(help);

        for (Action* action : {&open, &save, &quit, &wrap, &left, &right, &about, recentA, recentB})
            action->m_triggered.connect([this, action] { triggered.push_back(withoutMnemonic(action->m_text.get())); });
        button->m_clicked.connect([this] { ++buttonClicks; });
        window.paint();
    }

    // The centre of title `index`, and of item `index` of the open menu.
    void clickTitle(int index)
    {
        window.click(bar->worldX() + bar->titleLeft(index) + 5, bar->worldY() + 10);
    }
    PopupMenu* openMenu() const { return bar->openPopup(); }
    void pointAtItem(PopupMenu& menu, int index, int buttons = 0)
    {
        int y = 2;
        for (int i = 0; i < index; ++i)
            y += menu.menu().items()[std::size_t(i)].isSeparator() ? PopupMenu::c_separatorHeight : PopupMenu::c_itemHeight;
        window.mouseMove(menu.area().x + 30, menu.area().y + y + 10);
        (void)buttons;
    }
    void clickItem(PopupMenu& menu, int index)
    {
        pointAtItem(menu, index);
        window.mousePress(LeftButton);
        window.mouseRelease(LeftButton);
    }
    unsigned at(int x, int y) { return window.pixel(x, y) & c_rgb; }

    Property<String> text;
    Widget top{nullptr, "Menus", LayoutVertical, 0, 0, 10, 10};
    HeadlessWindow window;
    ActionMenuBar* bar;
    Button* button;
    LineEdit* edit;
    ActionMenu file{"&File"};
    ActionMenu editMenu{"&Edit"};
    ActionMenu help{"&Help"};
    Action open{"&Open...", Shortcut::command('O')};
    Action save{"&Save", Shortcut::command('S')};
    Action quit{"&Quit", Shortcut::command('Q')};
    Action wrap{"&Wrap lines"};
    Action left{"&Left"};
    Action right{"&Right"};
    Action about{"&About"};
    Action* recentA;
    Action* recentB;
    ActionGroup group;
    std::vector<std::string> triggered;
    int buttonClicks = 0;
};

} // namespace

TEST(Shortcut, MatchesTheKeyWithExactlyItsModifiers)
{
    Shortcut const ctrlO = Shortcut::command('O');
    Shortcut const ctrlShiftS = Shortcut::command('S', ShiftModifier);
    struct Case
    {
        Shortcut shortcut;
        int key;
        int released;
        int modifiers;
        bool matches;
    } const cases[] = {
        {ctrlO, 'o', 0, KeyCode::ShortcutModifier, true},  // the letter as typed
        {ctrlO, 'O', 0, KeyCode::ShortcutModifier, true},  // or as the platform names it
        {ctrlO, 'o', 1, KeyCode::ShortcutModifier, false}, // a release
        {ctrlO, 'o', 0, 0, false},
        {ctrlO, 'O', 0, KeyCode::ShortcutModifier | ShiftModifier, false},
        {ctrlO, 'p', 0, KeyCode::ShortcutModifier, false},
        {ctrlShiftS, 'S', 0, KeyCode::ShortcutModifier | ShiftModifier, true},
        {ctrlShiftS, 's', 0, KeyCode::ShortcutModifier, false},
        {Shortcut{0, KeyCode::F1}, KeyCode::F1, 0, 0, true},
    };
    for (Case const& c : cases) {
        KeyEvent e{false, c.key, c.released, nullptr, c.modifiers};
        EXPECT_EQ(c.shortcut.matches(e), c.matches) << c.key << " modifiers " << c.modifiers;
    }
}

TEST(Shortcut, TextAsMenusShowIt)
{
    std::string const mod = KeyCode::ShortcutModifierName;
    EXPECT_EQ(Shortcut::command('o').text(), mod + "+O");
    EXPECT_EQ(Shortcut::command('S', ShiftModifier).text(), mod + "+Shift+S");
    EXPECT_EQ((Shortcut{AltModifier, KeyCode::F1 + 3}).text(), "Alt+F4");
    EXPECT_EQ(Shortcut().text(), "");
}

TEST(Mnemonic, MarksAndLiteralAmpersands)
{
    EXPECT_EQ(withoutMnemonic("&Open"), "Open");
    EXPECT_EQ(withoutMnemonic("Save &As"), "Save As");
    EXPECT_EQ(withoutMnemonic("Fish && &Chips"), "Fish & Chips");
    EXPECT_EQ(mnemonicIndex("Fish && &Chips"), 7);
    EXPECT_EQ(mnemonicKey("Fish && &Chips"), 'C');
    EXPECT_EQ(mnemonicKey("save &as"), 'A');
    EXPECT_EQ(mnemonicKey("No mark"), 0);
    EXPECT_EQ(mnemonicKey("Trailing&"), 0);
}

TEST(Action, CheckableAndGroupedStates)
{
    Action wrap("Wrap");
    wrap.setCheckable(true);
    int fired = 0;
    wrap.m_triggered.connect([&] { ++fired; });
    wrap.trigger();
    EXPECT_TRUE(wrap.m_checked.get());
    wrap.trigger();
    EXPECT_FALSE(wrap.m_checked.get());
    wrap.m_enabled.setValue(false);
    wrap.trigger();
    EXPECT_FALSE(wrap.m_checked.get());
    EXPECT_EQ(fired, 2);

    ActionGroup group;
    Action a("A"), b("B"), c("C");
    group.add(a);
    group.add(b);
    group.add(c);
    b.trigger();
    b.trigger(); // a radio item stays checked
    EXPECT_EQ(group.checked(), &b);
    c.trigger();
    EXPECT_FALSE(b.m_checked.get());
    EXPECT_EQ(group.checked(), &c);
}

TEST(Action, OneActionServesAButtonAndAShortcut)
{
    Property<String> text;
    Widget top(nullptr, "Top", LayoutVertical, 0, 0, 10, 10);
    HeadlessWindow window(top, 200, 100);
    auto* button = new Button(&top, "x");
    auto* edit = new LineEdit(&top, text);
    top.updateLayout();
    enableKeyboardFocus(top);
    ASSERT_TRUE(setFocus(*edit));

    Action save("&Save", Shortcut::command('S'));
    int saved = 0;
    save.m_triggered.connect([&] { ++saved; });
    bindButton(*button, save);
    ShortcutTable shortcuts(*edit);
    shortcuts.add(save);
    EXPECT_EQ(button->m_text.get(), "Save");

    press(window, 's', KeyCode::ShortcutModifier, "s");
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(text.get(), ""); // the shortcut went no further
    window.click(button->worldX() + 5, button->worldY() + 5);
    EXPECT_EQ(saved, 2);

    save.m_enabled.setValue(false);
    EXPECT_TRUE(button->m_disabled.get());
    press(window, 's', KeyCode::ShortcutModifier, "s");
    window.click(button->worldX() + 5, button->worldY() + 5);
    EXPECT_EQ(saved, 2);
    ASSERT_TRUE(setFocus(*edit));
    press(window, 'x', 0, "x"); // an ordinary key still reaches the focused edit
    EXPECT_EQ(text.get(), "x");
}

TEST(ActionMenuBar, AClickOpensAMenuAboveTheWindowAndAnItemTriggers)
{
    MenuScene s;
    unsigned const before = s.at(s.button->worldX() + 20, s.button->worldY() + 10);
    s.clickTitle(0);
    PopupMenu* menu = s.openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(s.bar->openIndex(), 0);
    EXPECT_EQ(menu->area().x, s.bar->worldX() + s.bar->titleLeft(0));
    EXPECT_EQ(menu->area().y, s.bar->worldY() + ActionMenuBar::c_height - 1);
    // Drawn over the button below the bar, after the tree.
    s.window.paint();
    EXPECT_EQ(s.at(s.button->worldX() + 20, s.button->worldY() + 10), look::c_menuBackground);
    EXPECT_NE(before, look::c_menuBackground);

    s.clickItem(*menu, 0);
    EXPECT_EQ(s.triggered, std::vector<std::string>{"Open..."});
    EXPECT_EQ(s.openMenu(), nullptr);
    s.window.paint();
    EXPECT_EQ(s.at(s.button->worldX() + 20, s.button->worldY() + 10), before);
}

TEST(ActionMenuBar, APressOutsideClosesTheMenuAndGoesNoFurther)
{
    MenuScene s;
    s.clickTitle(1);
    ASSERT_NE(s.openMenu(), nullptr);
    // The button lies partly under the menu: press where the menu is not.
    int const x = s.button->worldX() + s.button->width() - 5;
    int const y = s.button->worldY() + s.button->height() - 3;
    ASSERT_FALSE(x < s.openMenu()->area().x + s.openMenu()->area().width && y < s.openMenu()->area().y + s.openMenu()->area().height);
    s.window.click(x, y);
    EXPECT_EQ(s.openMenu(), nullptr);
    EXPECT_EQ(s.buttonClicks, 0);
    EXPECT_TRUE(s.triggered.empty());
    s.window.click(x, y);
    EXPECT_EQ(s.buttonClicks, 1);
}

TEST(ActionMenuBar, DisabledItemsAndSeparatorsDoNothing)
{
    MenuScene s;
    s.clickTitle(0);
    PopupMenu* menu = s.openMenu();
    ASSERT_NE(menu, nullptr);
    s.clickItem(*menu, 1); // Save, disabled
    s.clickItem(*menu, 2); // the separator
    EXPECT_TRUE(s.triggered.empty());
    EXPECT_EQ(s.openMenu(), menu);
    // A disabled item is drawn in the disabled colour: no highlight under the pointer.
    s.pointAtItem(*menu, 1);
    EXPECT_EQ(menu->currentItem(), -1);
}

TEST(ActionMenuBar, CheckAndRadioItems)
{
    MenuScene s;
    s.clickTitle(1);
    s.clickItem(*s.openMenu(), 0);
    EXPECT_TRUE(s.wrap.m_checked.get());
    s.clickTitle(1);
    s.clickItem(*s.openMenu(), 3); // Right
    EXPECT_TRUE(s.right.m_checked.get());
    EXPECT_FALSE(s.left.m_checked.get());
    EXPECT_EQ(s.triggered, (std::vector<std::string>{"Wrap lines", "Right"}));
}

TEST(ActionMenuBar, MovingAlongTheBarSwitchesMenus)
{
    MenuScene s;
    s.clickTitle(0);
    s.window.mouseMove(s.bar->worldX() + s.bar->titleLeft(2) + 5, s.bar->worldY() + 10);
    EXPECT_EQ(s.bar->openIndex(), 2);
    ASSERT_NE(s.openMenu(), nullptr);
    EXPECT_EQ(&s.openMenu()->menu(), &s.help);
}

TEST(ActionMenuBar, SubmenusOpenOnHoverAndTrigger)
{
    MenuScene s;
    s.clickTitle(0);
    PopupMenu* menu = s.openMenu();
    s.pointAtItem(*menu, 3);
    PopupMenu* sub = menu->openSubmenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_GE(sub->area().x, menu->area().x + menu->area().width - 3);
    s.clickItem(*sub, 1);
    EXPECT_EQ(s.triggered, std::vector<std::string>{"b.txt"});
    EXPECT_EQ(s.openMenu(), nullptr);
}

TEST(ActionMenuBar, KeyboardOnly)
{
    MenuScene s;
    press(s.window, KeyCode::F10);
    EXPECT_TRUE(s.bar->isKeyboardActive());
    EXPECT_EQ(s.bar->highlightedIndex(), 0);
    press(s.window, KeyCode::Right);
    EXPECT_EQ(s.bar->highlightedIndex(), 1);
    press(s.window, KeyCode::Left);
    press(s.window, KeyCode::Down);
    PopupMenu* menu = s.openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->currentItem(), 0);
    press(s.window, KeyCode::Down); // over the disabled Save and the separator
    EXPECT_EQ(menu->currentItem(), 3);
    press(s.window, KeyCode::Right); // into Recent
    ASSERT_NE(menu->openSubmenu(), nullptr);
    EXPECT_EQ(menu->openSubmenu()->currentItem(), 0);
    press(s.window, KeyCode::Left);
    EXPECT_EQ(menu->openSubmenu(), nullptr);
    press(s.window, KeyCode::Up);
    press(s.window, KeyCode::Up); // wraps round to Quit
    EXPECT_EQ(menu->currentItem(), 4);
    press(s.window, KeyCode::Escape); // the menu closes, the bar keeps the title
    EXPECT_EQ(s.openMenu(), nullptr);
    EXPECT_TRUE(s.bar->isKeyboardActive());
    press(s.window, KeyCode::Escape);
    EXPECT_FALSE(s.bar->isKeyboardActive());
    EXPECT_TRUE(s.triggered.empty());

    press(s.window, KeyCode::F10);
    press(s.window, KeyCode::Return);
    press(s.window, KeyCode::Up);
    press(s.window, KeyCode::Return);
    EXPECT_EQ(s.triggered, std::vector<std::string>{"Quit"});
    EXPECT_FALSE(s.bar->isKeyboardActive());
    EXPECT_EQ(s.openMenu(), nullptr);
}

TEST(ActionMenuBar, AltAndMnemonics)
{
    MenuScene s;
    ASSERT_TRUE(setFocus(*s.edit));
    // Alt alone: the bar; Alt again: back to the window.
    press(s.window, KeyCode::AltKey, AltModifier);
    EXPECT_TRUE(s.bar->isKeyboardActive());
    press(s.window, KeyCode::AltKey, AltModifier);
    EXPECT_FALSE(s.bar->isKeyboardActive());
    // Alt+E opens Edit; W triggers its Wrap item.
    Event altDown = Event::makeKey(KeyCode::AltKey, 0, nullptr, 0);
    s.window.send(altDown);
    press(s.window, 'e', AltModifier, "e");
    Event altUp = Event::makeKey(KeyCode::AltKey, 1, nullptr, AltModifier);
    s.window.send(altUp);
    EXPECT_EQ(s.bar->openIndex(), 1);
    EXPECT_FALSE(s.bar->isKeyboardActive()); // the release after a chord is not Alt alone
    press(s.window, 'w', 0, "w");
    EXPECT_EQ(s.triggered, std::vector<std::string>{"Wrap lines"});
    EXPECT_EQ(s.text.get(), ""); // nothing reached the line edit
    // Right from the last menu wraps to the first.
    press(s.window, 'h', AltModifier, "h");
    press(s.window, KeyCode::Right);
    EXPECT_EQ(s.bar->openIndex(), 0);
    press(s.window, KeyCode::Escape);
    press(s.window, KeyCode::Escape);
    press(s.window, 'z', 0, "z");
    EXPECT_EQ(s.text.get(), "z");
}

TEST(ActionMenuBar, ShortcutsAreShownAndTriggerThroughTheTable)
{
    MenuScene s;
    ShortcutTable shortcuts(s.top);
    for (Action* action : {&s.open, &s.save, &s.quit})
        shortcuts.add(*action);
    press(s.window, 'q', KeyCode::ShortcutModifier, "q");
    press(s.window, 's', KeyCode::ShortcutModifier, "s"); // disabled
    EXPECT_EQ(s.triggered, std::vector<std::string>{"Quit"});
    // The menu is wide enough for its texts and shortcuts.
    s.clickTitle(0);
    PopupMenu* menu = s.openMenu();
    int const shortcutWidth = look::captionExtents(*menu, s.open.m_shortcut.text()).width;
    EXPECT_GT(menu->area().width, look::captionExtents(*menu, "Open...").width + shortcutWidth + 24);
}

TEST(ActionMenuBar, ShortcutKeysAreNoMnemonicsAndAMouseMenuLeavesNoKeyboardMode)
{
    MenuScene s;
    ShortcutTable shortcuts(s.top);
    shortcuts.add(s.quit);
    // Escape in a menu opened with the mouse gives the keys back to the window.
    s.clickTitle(0);
    press(s.window, KeyCode::Escape);
    EXPECT_EQ(s.openMenu(), nullptr);
    EXPECT_FALSE(s.bar->isKeyboardActive());
    // In keyboard mode, Ctrl+Q is the shortcut, not the Q of an item or a title.
    press(s.window, KeyCode::F10);
    press(s.window, 'q', KeyCode::ShortcutModifier, "q");
    EXPECT_FALSE(s.bar->isKeyboardActive());
    EXPECT_EQ(s.triggered, std::vector<std::string>{"Quit"});
    // In an open menu, Ctrl+O is not the O of Open.
    press(s.window, 'f', AltModifier, "f");
    ASSERT_NE(s.openMenu(), nullptr);
    press(s.window, 'o', KeyCode::ShortcutModifier, "o");
    EXPECT_EQ(s.triggered, std::vector<std::string>{"Quit"});
    ASSERT_NE(s.openMenu(), nullptr);
    press(s.window, 'o', 0, "o");
    EXPECT_EQ(s.triggered, (std::vector<std::string>{"Quit", "Open..."}));
}

TEST(ContextMenu, OpensWhereAskedInsideTheWindowAndItsOpeningReleaseTriggersNothing)
{
    MenuScene s;
    s.window.mouseMove(300, 230);
    s.window.mousePress(RightButton);
    PopupMenu* menu = s.editMenu.popup(*s.button, 300, 230);
    // Moved to lie inside the 320 x 240 window.
    EXPECT_LE(menu->area().x + menu->area().width, s.top.width());
    EXPECT_LE(menu->area().y + menu->area().height, s.top.height());
    s.window.mouseRelease(RightButton);
    EXPECT_TRUE(menu->isShown());
    EXPECT_TRUE(s.triggered.empty());
    press(s.window, KeyCode::Down);
    press(s.window, KeyCode::Return);
    EXPECT_EQ(s.triggered, std::vector<std::string>{"Wrap lines"});
    // The menu closed (and went after the event): the keys no longer reach it.
    press(s.window, KeyCode::Down);
    press(s.window, KeyCode::Return);
    EXPECT_EQ(s.triggered, std::vector<std::string>{"Wrap lines"});
}

TEST(ContextMenu, ClosesWithItsWindow)
{
    ActionMenu menu;
    Action item("Item");
    menu.addAction(item);
    // A widget inside the popup tells when the popup is destroyed.
    struct Witness : Widget
    {
        Witness(Widget* parent, bool& gone) : Widget(parent, "witness", LayoutVertical, 0, 0, 0, 0), gone(gone) {}
        ~Witness() override { gone = true; }
        bool& gone;
    };
    bool gone = false;
    {
        Widget top(nullptr, "Top", LayoutVertical, 0, 0, 10, 10);
        HeadlessWindow window(top, 200, 100);
        PopupMenu* const popup = menu.popup(top, 10, 10);
        ASSERT_TRUE(popup->isShown());
        new Witness(popup, gone);
    }
    // The window went outside any event: no loop comes back, so the popup went with it.
    EXPECT_TRUE(gone);
}
