#pragma once
// MessageDialog: a message box - a dialog with a text and a row of buttons (OK, Cancel, Yes, No), no
// icon. Return presses the default button, Escape (or closing the window) answers
// with the escape button: Cancel if there is one, else No, else OK.
//
//     MessageDialog::ask(window, "Notes", "Save changes to \"a.txt\"?",
//                     MessageDialog::Yes | MessageDialog::No | MessageDialog::Cancel,
//                     [](int answer) { if (answer == MessageDialog::Yes) save(); });
//
// The text may hold line breaks. The answer is the button's value. (Not called
// MessageBox: windows.h defines that name as a macro.)

#include "common/Dialog.h"
#include "foundation/String.h"
#include "object/Property.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tavo {

class Button;

class MessageDialog final : public Dialog
{
public:
    enum StandardButton { Ok = 1, Cancel = 2, Yes = 4, No = 8 };

    // `buttons` are StandardButton bits; `defaultButton` one of them (0: the first
    // shown of Yes, OK).
    MessageDialog(Widget& parent, String const& title, String const& text, int buttons, int defaultButton = 0);
    ~MessageDialog() override;

    // Makes and opens a message box; `answered` receives the answer.
    static MessageDialog* ask(Widget& parent, String const& title, String const& text, int buttons,
                           std::function<void(int)> answered, Modality modality = Modality::Modal,
                           int defaultButton = 0);

    Button* button(StandardButton which) const;
    int escapeButton() const;

    void keyEvent(KeyEvent& e) override;
    int closeResult() override { return escapeButton(); }

private:
    std::vector<std::unique_ptr<Property<String>>> m_lines;
    std::vector<std::pair<int, Button*>> m_buttons;
    int m_shown;
};

} // namespace Tavo
