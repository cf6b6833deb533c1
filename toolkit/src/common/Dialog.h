#pragma once
// Dialog: a window of its own over a parent window - a message box, a file chooser.
// Made with new; it deletes itself when done.
//
//     auto* dialog = new MyDialog(parentWidget, "Title");
//     dialog->m_finished.connect([](int result) { ... });
//     dialog->open(Modality::Modal);   // the parent takes no input until it is done
//
// open() shows the dialog at its preferred size, centred over the parent window (and,
// where the window system has the notion, transient for it). Modal: mouse, wheel and
// keys meant for the parent window go nowhere until the dialog is done; Modeless: the
// parent goes on as before. Either way the dialog reports once, through m_finished,
// and closes with its parent: closing the dialog's window, or the parent's, finishes
// it with closeResult(). The dialog's window has the modern options
// (widgets/ModernOptions.h): keyboard focus, Tab, Return for the default button.

#include "object/Signal.h"
#include "widgets/Widget.h"
#include "widgets/WindowFilter.h"

#include <memory>

namespace Tavo {

enum class Modality { Modal, Modeless };

class Dialog : public Widget
{
public:
    // `parent` is any widget of the parent window. The title is the window's.
    Dialog(Widget& parent, char const* title, LayoutPolicy policy = LayoutVertical);
    ~Dialog() override;

    // Shows the dialog; a second call does nothing.
    void open(Modality modality);
    // Reports `result` through m_finished (once), closes the window and deletes the
    // dialog once the event being handled is over.
    void done(int result);

    bool isOpen() const { return m_opened && !m_done; }
    bool isModal() const { return m_modality == Modality::Modal; }
    // The parent window's top-level widget, null once it has gone.
    Widget* parentWindow() const { return m_parent; }

    // The result when the window is closed from outside (its own close button, or
    // its parent's closing); 0 by default.
    virtual int closeResult() { return 0; }

    Signal<int> m_finished;

private:
    class ParentWatch;
    class OwnWatch;
    Widget* m_parent;
    std::unique_ptr<ParentWatch> m_parentWatch;
    std::unique_ptr<OwnWatch> m_ownWatch;
    Modality m_modality = Modality::Modal;
    bool m_opened = false;
    bool m_done = false;
};

} // namespace Tavo
