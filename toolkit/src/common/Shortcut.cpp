/*
 * Matches key presses against a window's list of shortcuts and triggers the action that belongs to
 * the match. A table hooks itself into the window as a filter; each key event then goes from
 * filterEvent through find to Shortcut::matches. Entries hold plain pointers to actions the table
 * does not own, so an action has to outlive its entries or be removed first.
 */
#include "common/Shortcut.h"

#include "common/Action.h"
#include "widgets/KeyCodes.h"
#include "widgets/Widget.h"

#include <algorithm>

namespace Tavo {

namespace {

// Modifier bits outside this mask are dropped from the event before the comparison.
constexpr int c_modifierMask = ShiftModifier | ControlModifier | AltModifier | CommandModifier;

} // namespace

Shortcut Shortcut::command(int key, int extraModifiers)
{
    return Shortcut{KeyCode::ShortcutModifier | extraModifiers, key};
}

// The modifiers must be equal, not just included: Ctrl+Shift+S does not trigger Ctrl+S.
bool Shortcut::matches(KeyEvent const& e) const
{
    return key != 0 && !e.released && (e.modifiers & c_modifierMask) == modifiers
           && KeyCode::foldLetterCase(e.key) == KeyCode::foldLetterCase(key);
}

String Shortcut::text() const
{
    if (key == 0)
        return String();
    std::string text;
    if (modifiers & CommandModifier)
        text += "Cmd+";
    if (modifiers & ControlModifier)
        text += KeyCode::ControlName, text += "+";
    if (modifiers & AltModifier)
        text += "Alt+";
    if (modifiers & ShiftModifier)
        text += "Shift+";
    // F1 + 4 gives "F5"; the range ends at F12.
    if (key >= KeyCode::F1 && key < KeyCode::F1 + 12)
        text += "F" + std::to_string(key - KeyCode::F1 + 1);
    else if (key == KeyCode::Delete)
        text += "Del";
    else if (key == KeyCode::Escape)
        text += "Esc";
    else if (key == KeyCode::Return)
        text += "Return";
    else if (key == KeyCode::Space)
        text += "Space";
    else if (key > ' ' && key < 0x7F)
        text += char(KeyCode::foldLetterCase(key));
    else
        text += "?";
    return String(text);
}

ShortcutTable::ShortcutTable(Widget& anyWidget) : m_window(&topLevelOf(anyWidget))
{
    installWindowFilter(*m_window, *this, FilterOrder::Shortcut);
}

ShortcutTable::~ShortcutTable() = default; // the filter removes itself

void ShortcutTable::add(Action& action)
{
    if (!action.m_shortcut.isEmpty())
        add(action.m_shortcut, action);
}

void ShortcutTable::add(Shortcut shortcut, Action& action)
{
    m_entries.push_back(Entry{shortcut, &action});
}

// Drops every entry of the action, its further shortcuts included.
void ShortcutTable::remove(Action& action)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](Entry const& entry) { return entry.action == &action; }),
                    m_entries.end());
}

// A disabled action is passed over and the search goes on, so of several actions sharing a
// shortcut the first enabled one added wins.
Action* ShortcutTable::find(KeyEvent const& e) const
{
    for (Entry const& entry : m_entries) {
        if (entry.shortcut.matches(e) && entry.action->m_enabled.get())
            return entry.action;
    }
    return nullptr;
}

bool ShortcutTable::filterEvent(Widget&, Event& e)
{
    if (e.type != Key)
        return false;
    Action* const action = find(e.key);
    if (!action)
        return false;
    action->trigger();
    e.key.accepted = true;
    return true;
}

} // namespace Tavo
