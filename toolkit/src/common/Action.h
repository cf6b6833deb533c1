#pragma once
// Action: one command of a program - its text, shortcut, enabled and checked state,
// and what it does. The same action serves a menu item, a button and a shortcut, so
// disabling it disables all three.
//
//     Action save("&Save", Shortcut::command('S'));
//     save.m_triggered.connect([&] { saveFile(); });
//     fileMenu.addAction(save);
//     bindButton(*saveButton, save);
//     shortcuts.add(save);
//
// The text marks its mnemonic with '&' ("&Save": Alt+S in a menu bar, S in an open
// menu); "&&" is a literal '&'.

#include "common/Shortcut.h"
#include "foundation/String.h"
#include "object/Property.h"
#include "object/Signal.h"

#include <vector>

namespace Tavo {

class ActionGroup;
class Button;

class Action
{
public:
    explicit Action(String text = String(), Shortcut shortcut = Shortcut());
    ~Action();
    Action(Action const&) = delete;
    Action& operator=(Action const&) = delete;

    // A checkable action toggles m_checked each time it is triggered; in a group,
    // triggering one checks it and clears the others (radio items).
    void setCheckable(bool checkable) { m_checkable = checkable; }
    bool isCheckable() const { return m_checkable || m_group; }
    ActionGroup* group() const { return m_group; }

    // Does nothing while disabled; otherwise updates the checked state, then emits
    // m_triggered.
    void trigger();

    Property<String> m_text;  // with the '&' of the mnemonic
    Property<bool> m_enabled; // true at first
    Property<bool> m_checked; // false at first
    Shortcut m_shortcut;      // shown beside the menu item
    Signal<void> m_triggered;

private:
    friend class ActionGroup;
    bool m_checkable = false;
    ActionGroup* m_group = nullptr;
};

// A set of actions of which one is checked at a time.
class ActionGroup
{
public:
    ActionGroup() = default;
    ~ActionGroup();
    ActionGroup(ActionGroup const&) = delete;
    ActionGroup& operator=(ActionGroup const&) = delete;

    void add(Action& action);
    void remove(Action& action);
    // Checks `action` and clears the others.
    void check(Action& action);
    Action* checked() const;
    std::vector<Action*> const& actions() const { return m_actions; }

private:
    std::vector<Action*> m_actions;
};

// The text without its '&' marks ("&&" gives '&').
String withoutMnemonic(String const& text);
// The byte index, in withoutMnemonic(text), of the mnemonic character; -1 for none.
int mnemonicIndex(String const& text);
// The mnemonic as an upper-case ASCII letter or digit; 0 for none.
int mnemonicKey(String const& text);

// The button shows the action's text (without '&'), is disabled while the action is,
// and a click triggers the action. The action must outlive the button.
void bindButton(Button& button, Action& action);

} // namespace Tavo
