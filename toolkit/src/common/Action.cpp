/*
 * Gives one command a shared entry point, trigger(), which updates the checked state and then
 * tells the listeners. An action and its group hold plain pointers to each other, and both
 * destructors clear the other's side, so either may go first. The '&' helpers count bytes and must
 * agree on which marks they drop, because mnemonicKey() uses the index from mnemonicIndex() to
 * read the string made by withoutMnemonic().
 */
#include "common/Action.h"

#include "common/Button.h"

#include <algorithm>

namespace Tavo {

Action::Action(String text, Shortcut shortcut) : m_shortcut(shortcut)
{
    m_text.setValue(std::move(text));
    m_enabled.setValue(true);
    m_checked.setValue(false);
}

Action::~Action()
{
    if (m_group)
        m_group->remove(*this);
}

void Action::trigger()
{
    if (!m_enabled.get())
        return;
    if (m_group)
        m_group->check(*this);
    else if (m_checkable)
        m_checked.setValue(!m_checked.get());
    m_triggered.emit();
}

ActionGroup::~ActionGroup()
{
    for (Action* action : m_actions)
        action->m_group = nullptr;
}

void ActionGroup::add(Action& action)
{
    if (action.m_group == this)
        return;
    // Leaving the old group first keeps the action in one list at a time; otherwise the old group
    // would go on clearing its checked state.
    if (action.m_group)
        action.m_group->remove(action);
    action.m_group = this;
    m_actions.push_back(&action);
}

void ActionGroup::remove(Action& action)
{
    m_actions.erase(std::remove(m_actions.begin(), m_actions.end(), &action), m_actions.end());
    if (action.m_group == this)
        action.m_group = nullptr;
}

void ActionGroup::check(Action& action)
{
    // Clearing the others first means listeners see none checked for a moment rather than two.
    // Values that already fit are not set again.
    for (Action* other : m_actions) {
        if (other != &action && other->m_checked.get())
            other->m_checked.setValue(false);
    }
    if (!action.m_checked.get())
        action.m_checked.setValue(true);
}

Action* ActionGroup::checked() const
{
    for (Action* action : m_actions) {
        if (action->m_checked.get())
            return action;
    }
    return nullptr;
}

String withoutMnemonic(String const& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        out += text[i];
    }
    return String(out);
}

int mnemonicIndex(String const& text)
{
    // Counts the bytes withoutMnemonic() would have kept so far: "Save && &Quit" becomes "Save &
    // Quit", and the Q is found at 7.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            if (text[i + 1] != '&')
                return int(shown);
            ++i;
        }
        ++shown;
    }
    return -1;
}

int mnemonicKey(String const& text)
{
    int const index = mnemonicIndex(text);
    if (index < 0)
        return 0;
    char const c = withoutMnemonic(text)[std::size_t(index)];
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return c;
    return 0;
}

void bindButton(Button& button, Action& action)
{
    button.m_text.setValue(withoutMnemonic(action.m_text.get()));
    button.m_disabled.setValue(!action.m_enabled.get());
    action.m_enabled.connect([&button](bool enabled) { button.m_disabled.setValue(!enabled); });
    action.m_text.connect([&button](String const& text) { button.m_text.setValue(withoutMnemonic(text)); });
    button.m_clicked.connect([&action] { action.trigger(); });
}

} // namespace Tavo
