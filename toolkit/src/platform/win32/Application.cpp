// Application on Windows: the window class every top-level window is made of, and
// the two message loops.
//
//   normalLoop()  GetMessageW / TranslateMessage / DispatchMessageW until the quit
//                 message, which the window procedure posts when the last window has
//                 been destroyed.
//   gameLoop()    never blocks: delivers what is queued, then (unless Escape is down)
//                 repaints the main window, over and over.
// Deferred deletions run after every message the loops dispatch.

#include "widgets/Application.h"

#include "platform/win32/CoreWindow.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/WindowLayer.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

#include <ctime>
#include <memory>

namespace Tavo {

struct Application::Platform
{
    int screenWidth = 0;
    int screenHeight = 0;
    // The processor clock at the game loop's last idle pass.
    std::clock_t ticks = 0;
    bool launched = false;
    // The windows of portable top-level widgets; the window list also keeps the main
    // window, NativeWindow widgets included.
    win32::Backend backend;
    std::unique_ptr<WindowSystem> system;
};

namespace {

Application::Platform* s_platform = nullptr;

// Translates and dispatches one message, then runs the deletions its handlers asked
// for. False for the quit message.
bool dispatch(MSG& msg)
{
    if (msg.message == WM_QUIT)
        return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    runDeferredDeletions();
    return true;
}

} // namespace

namespace win32 {

void windowShown(Widget* widget)
{
    if (s_platform && !s_platform->system->mainWindow())
        s_platform->system->setMainWindow(widget);
}

void windowGone(Widget* widget)
{
    if (s_platform && s_platform->system->mainWindow() == widget)
        s_platform->system->setMainWindow(nullptr);
}

} // namespace win32

Application::Application() : m_platform(std::make_unique<Platform>())
{
    m_platform->screenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_platform->screenHeight = GetSystemMetrics(SM_CYSCREEN);

    // Once per process; a second Application finds the class there already. A failed
    // registration shows when the first window cannot be created.
    HINSTANCE const instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExW(instance, win32::c_windowClassName, &existing)) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &win32::windowProcedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = win32::c_windowClassName;
        RegisterClassExW(&windowClass);
    }
    m_platform->system = std::make_unique<WindowSystem>(m_platform->backend);
    s_platform = m_platform.get();
}

Application::~Application()
{
    if (s_platform == m_platform.get())
        s_platform = nullptr;
    // Portable windows still open are closed (their widgets are detached); NativeWindow
    // widgets close no window here.
    m_platform->system.reset();
}

int Application::exec()
{
    normalLoop();
    return 0;
}

void Application::normalLoop()
{
    // Portable windows: the core's loop, until they have closed; then the NativeWindow
    // widgets' loop, for those still open (unless the quit message has come already).
    if (m_platform->system->hasOpenWindows()) {
        m_platform->system->normalLoop();
        bool const quitMessage = m_platform->backend.takeQuit();
        if (quitMessage || m_platform->system->isQuitting() || NativeWindow::openWindowCount() == 0) {
            m_platform->system->quitDone();
            return;
        }
    }
    MSG msg{};
    // GetMessageW gives -1 for an invalid call; nothing here makes one, but it must not
    // spin. What other threads post arrives with a thread message that wakes it.
    WindowSystem& system = *m_platform->system;
    while (!system.isQuitting() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        dispatch(msg);
        system.runPosted();
    }
    system.quitDone();
}

void Application::quit()
{
    m_platform->system->quit();
}

void Application::gameLoop()
{
    Platform& p = *m_platform;
    if (p.system->hasOpenWindows()) {
        p.system->gameLoop();
        p.system->quitDone();
        return;
    }
    // The key state's "pressed since the last test" is the desktop's: an Escape that
    // another program (or this one, before the loop) saw would end the loop at its
    // first test. The loop's tests count from here; a key held down still ends it.
    GetAsyncKeyState(VK_ESCAPE);
    for (;;) {
        // Everything queued. The quit message (the last window has gone) ends the
        // loop too: with no window left there is nothing to repaint or to press
        // Escape in.
        MSG msg{};
        while (HIWORD(GetQueueStatus(QS_ALLEVENTS)) != 0 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!dispatch(msg))
                return;
        }
        p.system->runPosted();
        if (p.system->isQuitting()) {
            p.system->quitDone();
            return;
        }
        // The time of this pass.
        p.ticks = std::clock();
        // Down now, or pressed since the last test.
        if (GetAsyncKeyState(VK_ESCAPE) != 0)
            return;
        // The main window again.
        if (Widget* const main = p.system->mainWindow())
            main->repaint();
    }
}

void Application::start()
{
    m_platform->launched = true;
}

bool Application::isLaunched() const
{
    return m_platform->launched;
}

void Application::setMainWindow(Widget* widget)
{
    m_platform->system->setMainWindow(widget);
}

Widget* Application::mainWindow() const
{
    return m_platform->system->mainWindow();
}

} // namespace Tavo
