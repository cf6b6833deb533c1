/*
 * Passes a top-level widget's requests on to its window core, which does the native work.
 * Construction attaches the core as host with an empty buffer, and create() then makes the window.
 * The destructor ends the native window first and cuts the host link after it.
 */
#include "platform/win32/NativeWindow.h"

#include "platform/win32/NativeWindowCore.h"
#include "widgets/SizeOptions.h"

namespace Tavo {

NativeWindow::NativeWindow(char const* title) : NativeWindow(title, Presentation::Software)
{
    create();
}

NativeWindow::NativeWindow(char const* title, Presentation presentation)
    : Widget(nullptr, title, LayoutHorizontal, 0, 0, 0, 0)
    , m_core(std::make_unique<win32::NativeWindowCore>(*this, presentation == Presentation::OpenGl))
{
    // This window's from the start: a size asked for before create() only lays out.
    attachHost(m_core.get(), TargetBuffer{nullptr, 0, 0, 0, 32});
}

// As a member, m_core is destroyed after this body but before the Widget base, so a host pointer
// left in place would dangle while the base destructor runs.
NativeWindow::~NativeWindow()
{
    // The subclass's members are gone: no layout pass now.
    m_core->ownerGoing();
    // The widget part must not report its end to the core, which goes first.
    attachHost(nullptr, TargetBuffer{nullptr, 0, 0, 0, 32});
}

void NativeWindow::create()
{
    if (m_createAsked)
        return;
    // Set before the core is called, so a nested call returns at once and a failed creation is not
    // tried again.
    m_createAsked = true;
    m_core->create(name().c_str());
}

void NativeWindow::update(Rectangle& rect)
{
    m_core->update(rect);
}

unsigned long NativeWindow::startTimer(int interval)
{
    return m_core->startTimer(interval);
}

void NativeWindow::killTimer(unsigned long id)
{
    m_core->killTimer(id);
}

TargetBuffer* NativeWindow::targetBuffer()
{
    return Widget::targetBuffer();
}

void NativeWindow::sizeOptions(SizeOptions& options)
{
    // Fills in the widget's own limits first, because addFrame() adds to them: with a frame 16
    // pixels wide, a minimum width of 200 becomes 216.
    Widget::sizeOptions(options);
    m_core->addFrame(options);
}

void* NativeWindow::nativeHandle() const
{
    return m_core->window();
}

bool NativeWindow::isCreated() const
{
    return m_core->isCreated();
}

int NativeWindow::clientWidth() const
{
    return m_core->clientWidth();
}

int NativeWindow::clientHeight() const
{
    return m_core->clientHeight();
}

int NativeWindow::sectionWidth() const
{
    return m_core->native().sectionWidth();
}

int NativeWindow::sectionHeight() const
{
    return m_core->native().sectionHeight();
}

NativeWindow::Presentation NativeWindow::presentation() const
{
    return m_core->presentsOpenGl() ? Presentation::OpenGl : Presentation::Software;
}

void NativeWindow::presentSoftware()
{
    m_core->presentSoftware();
}

int NativeWindow::openWindowCount()
{
    // A window counts from the start of its create(), not from construction, and a failed creation
    // takes itself off again.
    return win32::NativeWindowCore::openWindowCount();
}

} // namespace Tavo
