#include "common/MessageDialog.h"

#include "common/Button.h"
#include "common/HSpace.h"
#include "common/Label.h"
#include "widgets/Boxes.h"
#include "widgets/KeyCodes.h"

namespace Tavo {

MessageDialog::MessageDialog(Widget& parent, String const& title, String const& text, int buttons, int defaultButton)
    : Dialog(parent, title.c_str()), m_shown(buttons & (Ok | Cancel | Yes | No))
{
    if (m_shown == 0)
        m_shown = Ok;
    m_margin.setValue(10);
    DeferredLayout building;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == String::npos)
            end = text.size();
        m_lines.push_back(std::make_unique<Property<String>>());
        m_lines.back()->set(String(text.substr(start, end - start)));
        new Label(this, *m_lines.back());
        start = end + 1;
    }
    auto* row = new HBox(this);
    new HSpace(row);
    if (defaultButton == 0 || !(m_shown & defaultButton))
        defaultButton = (m_shown & Yes) ? Yes : (m_shown & Ok) ? Ok : (m_shown & No) ? No : Cancel;
    static constexpr std::pair<int, char const*> c_order[] = {{Yes, "Yes"}, {No, "No"}, {Ok, "OK"}, {Cancel, "Cancel"}};
    for (auto const& [value, caption] : c_order) {
        if (!(m_shown & value))
            continue;
        auto* button = new Button(row, caption);
        button->m_default.setValue(value == defaultButton);
        int const answer = value;
        button->m_clicked.connect([this, answer] { done(answer); });
        m_buttons.emplace_back(value, button);
    }
}

MessageDialog::~MessageDialog() = default;

MessageDialog* MessageDialog::ask(Widget& parent, String const& title, String const& text, int buttons,
                            std::function<void(int)> answered, Modality modality, int defaultButton)
{
    auto* box = new MessageDialog(parent, title, text, buttons, defaultButton);
    if (answered)
        box->m_finished.connect(std::move(answered));
    box->open(modality);
    return box;
}

Button* MessageDialog::button(StandardButton which) const
{
    for (auto const& [value, button] : m_buttons) {
        if (value == which)
            return button;
    }
    return nullptr;
}

int MessageDialog::escapeButton() const
{
    return (m_shown & Cancel) ? Cancel : (m_shown & No) ? No : Ok;
}

void MessageDialog::keyEvent(KeyEvent& e)
{
    if (!e.released && e.key == KeyCode::Escape) {
        e.accepted = true;
        done(escapeButton());
    }
}

} // namespace Tavo
