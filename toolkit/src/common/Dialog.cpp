#include "common/Dialog.h"

#include "widgets/Focus.h"
#include "widgets/ModernOptions.h"
#include "widgets/WindowHost.h"

namespace Tavo {

// On the parent window: while the dialog is modal its input goes nowhere; when the
// parent closes, the dialog closes too.
class Dialog::ParentWatch final : public WindowFilter
{
public:
    explicit ParentWatch(Dialog& dialog) : m_dialog(dialog) {}

    bool filterEvent(Widget&, Event& e) override
    {
        bool const input = e.type == Mouse || e.type == Key || e.type == Wheel;
        return input && m_dialog.isModal() && m_dialog.isOpen();
    }
    void windowClosed(Widget&) override
    {
        m_dialog.m_parent = nullptr;
        m_dialog.done(m_dialog.closeResult());
    }

private:
    Dialog& m_dialog;
};

// On the dialog's own window: closed from outside, the dialog is done.
class Dialog::OwnWatch final : public WindowFilter
{
public:
    explicit OwnWatch(Dialog& dialog) : m_dialog(dialog) {}

    bool filterEvent(Widget&, Event&) override { return false; }
    void windowClosed(Widget&) override { m_dialog.done(m_dialog.closeResult()); }

private:
    Dialog& m_dialog;
};

Dialog::Dialog(Widget& parent, char const* title, LayoutPolicy policy)
    : Widget(nullptr, title, policy, 0, 0, 10, 10), m_parent(&topLevelOf(parent))
{
    m_parentWatch = std::make_unique<ParentWatch>(*this);
    m_ownWatch = std::make_unique<OwnWatch>(*this);
    installWindowFilter(*m_parent, *m_parentWatch, FilterOrder::Modal);
    setTargetScale(m_parent->targetScale());
}

Dialog::~Dialog() = default;

void Dialog::open(Modality modality)
{
    if (m_opened || m_done)
        return;
    m_opened = true;
    m_modality = modality;
    enableModernOptions(*this);
    SizeOptions options;
    sizeOptions(options);
    // Straight to the window factory: a dialog is a window of its own by design, and
    // the top-level setNewSize would print its message about the missing parent.
    // Made over the parent's window, so it appears in its place at once.
    WindowHost* const owner = m_parent ? m_parent->host() : nullptr;
    if (WindowHost::Factory const makeWindow = WindowHost::factory())
        makeWindow(*this, options.preferredWidth, options.preferredHeight, owner);
    if (host())
        installWindowFilter(*this, *m_ownWatch, FilterOrder::Modal);
    moveFocus(*this, true);
}

void Dialog::done(int result)
{
    if (m_done)
        return;
    m_done = true;
    if (m_parent)
        removeWindowFilter(*m_parent, *m_parentWatch);
    removeWindowFilter(*this, *m_ownWatch);
    m_finished.emit(result);
    delayDelete();
}

} // namespace Tavo
