#pragma once
// Shortcut: a key with modifiers that triggers an action (Ctrl+O; Command+O on
// Cocoa), and ShortcutTable, the shortcuts of one window.
//
//     Action open("&Open...", Shortcut::command('O'));
//     ShortcutTable shortcuts(window);   // any widget of the window
//     shortcuts.add(open);               // Ctrl+O now triggers it
//
// A table sees the window's key presses before the widgets do (after popups and a
// modal dialog): a press that matches an enabled action triggers it and goes no
// further; every other key is delivered as usual.

#include "foundation/String.h"
#include "widgets/Event.h"
#include "widgets/WindowFilter.h"

#include <vector>

namespace Tavo {

class Action;
class Widget;

struct Shortcut
{
    int modifiers = 0; // KeyModifier bits
    int key = 0;       // a key code (widgets/KeyCodes.h); 0 for none

    // `key` with the platform's shortcut modifier (Ctrl; Command on Cocoa) and any
    // others. Letters match in either case.
    static Shortcut command(int key, int extraModifiers = 0);

    bool isEmpty() const { return key == 0; }
    // Whether a key press is this shortcut (releases never are).
    bool matches(KeyEvent const& e) const;
    // As menus show it: "Ctrl+Shift+S", "F1".
    String text() const;

    friend bool operator==(Shortcut const& a, Shortcut const& b)
    {
        return a.modifiers == b.modifiers && a.key == b.key;
    }
};

class ShortcutTable final : public WindowFilter
{
public:
    // Installs the table on the window of `anyWidget`.
    explicit ShortcutTable(Widget& anyWidget);
    ~ShortcutTable() override;

    // The action's own shortcut (m_shortcut) triggers it; an action may be added
    // with further shortcuts.
    void add(Action& action);
    void add(Shortcut shortcut, Action& action);
    void remove(Action& action);
    // The enabled action a key press triggers, or null.
    Action* find(KeyEvent const& e) const;

    bool filterEvent(Widget& topLevel, Event& e) override;
    void windowClosed(Widget&) override { m_window = nullptr; }

private:
    struct Entry
    {
        Shortcut shortcut;
        Action* action;
    };
    Widget* m_window;
    std::vector<Entry> m_entries;
};

} // namespace Tavo
