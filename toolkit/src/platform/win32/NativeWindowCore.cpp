#include "platform/win32/NativeWindowCore.h"

#include "foundation/Diagnostics.h"
#include "foundation/String.h"
#include "platform/win32/CoreWindow.h"
#include "platform/win32/InputTranslation.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/WindowLayer.h"
#include "platform/win32/WindowRules.h"
#include "widgets/Event.h"
#include "widgets/SizeOptions.h"

#include <map>

namespace Tavo::win32 {

namespace {

// The window table: handle to window, for the window procedure.
std::map<HWND, NativeWindowCore*>& windowTable()
{
    static std::map<HWND, NativeWindowCore*> table;
    return table;
}

int s_openWindowCount = 0;

// The number of a mouse message (see mouseAction), -1 for any other message.
int mouseMessageNumber(UINT message)
{
    static constexpr UINT numbered[12] = {WM_MOUSEMOVE, 0, 0, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK,
        WM_MBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_RBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK};
    for (int number = 0; number < 12; ++number) {
        if (numbered[number] == message && (number == 0 || number >= 3))
            return number;
    }
    return -1;
}

} // namespace

// --- the surface ------------------------------------------------------------------------------

NativeWindowSurface::~NativeWindowSurface()
{
    m_gl.destroy();
}

std::uint32_t* NativeWindowSurface::allocateBuffer(BackBufferLayout const& layout)
{
    // The memory context follows in makeMemoryDC(), as the resize makes it.
    return m_section.make(layout);
}

void NativeWindowSurface::releaseBuffer()
{
    m_section.release();
}

void NativeWindowSurface::makeMemoryDC()
{
    HDC const windowDC = GetDC(m_window);
    m_section.makeMemoryDC(windowDC);
    if (windowDC)
        ReleaseDC(m_window, windowDC);
}

void NativeWindowSurface::setTitle(char const* utf8)
{
    if (!m_window)
        return;
    Utf16String const title = utf8ToUtf16(utf8 ? utf8 : "");
    SetWindowTextW(m_window, reinterpret_cast<wchar_t const*>(title.c_str()));
}

void NativeWindowSurface::setClientSize(int width, int height)
{
    // The client area asked for, with the frame around it; WM_SIZE does the rest.
    if (!m_window)
        return;
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtrW(m_window, GWL_STYLE)), FALSE,
        DWORD(GetWindowLongPtrW(m_window, GWL_EXSTYLE)));
    SetWindowPos(m_window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeWindowSurface::present(Rectangle const& rect)
{
    m_section.copyTo(m_window, rect);
}

void NativeWindowSurface::destroy()
{
    HWND const window = m_window;
    m_window = nullptr;
    if (window)
        DestroyWindow(window);
}

// --- the window ---------------------------------------------------------------------------------

NativeWindowCore::NativeWindowCore(NativeWindow& owner, bool openGl)
    : WindowCore(owner, 1.0f), m_owner(owner), m_native(new NativeWindowSurface), m_openGl(openGl)
{
    adopt(std::unique_ptr<NativeSurface>(m_native));
}

NativeWindowCore::~NativeWindowCore()
{
    ownerGoing();
}

void NativeWindowCore::create(char const* title)
{
    // Counted from the start, so a failed creation can take itself off again.
    ++s_openWindowCount;
    // A 1 x 1 buffer until the first WM_SIZE, without a device context.
    makeBuffer(0, 0);
    attachAndLayout();

    // WM_CREATE arrives inside this call, before the window is in the table; the
    // window procedure finds the window in the creation parameters.
    Utf16String const wideTitle = utf8ToUtf16(title ? title : "");
    HWND const window = CreateWindowExW(0, c_windowClassName, reinterpret_cast<wchar_t const*>(wideTitle.c_str()),
        WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
        GetModuleHandleW(nullptr), static_cast<void*>(this));
    if (!window) {
        // Never shown, so never destroyed natively: it must not keep the last real
        // window's closing from ending the loop.
        diagErr("cannot create the window \"%s\" (error %lu)\n", title ? title : "",
            static_cast<unsigned long>(GetLastError()));
        --s_openWindowCount;
        return;
    }
    // In the table, then shown.
    m_native->setWindow(window);
    windowTable()[window] = this;
    windowShown(&m_owner);
    // ShowWindow delivers the first WM_SIZE: the real buffer, layout, size event.
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    m_created = true;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void NativeWindowCore::ownerGoing()
{
    destroyNatively(false, false);
    if (!isClosed())
        widgetDestroyed();
}

int NativeWindowCore::openWindowCount()
{
    return s_openWindowCount;
}

// --- requests from the tree ------------------------------------------------------------------

void NativeWindowCore::update(Rectangle const& rect)
{
    // The rectangle's last column and row stay outside, by the Windows convention of
    // an exclusive right and bottom: the buffer is one pixel larger than the client
    // area, so the two conventions cancel.
    HWND const hwnd = window();
    if (!hwnd)
        return;
    if (m_openGl) {
        // Only a request for the whole window asks for a frame.
        TargetBuffer const& target = buffer();
        if (rect.x > 0 || rect.y > 0 || rect.x + rect.width < target.width || rect.y + rect.height < target.height)
            return;
    }
    RECT const native{rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1};
    InvalidateRect(hwnd, &native, FALSE);
}

unsigned long NativeWindowCore::startTimer(int interval)
{
    unsigned int const id = m_nextTimerId++;
    // Without a window SetTimer would make a thread timer with an id of its own.
    HWND const hwnd = window();
    if (!hwnd)
        return 0;
    return static_cast<unsigned long>(SetTimer(hwnd, id, UINT(interval < 0 ? 0 : interval), nullptr));
}

void NativeWindowCore::killTimer(unsigned long id)
{
    if (HWND const hwnd = window())
        KillTimer(hwnd, id);
}

void NativeWindowCore::resize(int width, int height)
{
    if (!window()) {
        m_owner.updateLayout();
        return;
    }
    // The client-size rule of every window.
    m_native->setClientSize(clientExtent(width), clientExtent(height));
}

void NativeWindowCore::addFrame(SizeOptions& options) const
{
    RECT outer{0, 0, 0, 0};
    RECT client{0, 0, 0, 0};
    if (HWND const hwnd = window()) {
        GetWindowRect(hwnd, &outer);
        GetClientRect(hwnd, &client);
    }
    int const frameWidth = (outer.right - outer.left) - (client.right - client.left);
    int const frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    options.minWidth += frameWidth;
    options.preferredWidth += frameWidth;
    options.maxWidth += frameWidth;
    options.minHeight += frameHeight;
    options.preferredHeight += frameHeight;
    options.maxHeight += frameHeight;
}

void NativeWindowCore::presentSoftware()
{
    HWND const hwnd = window();
    if (!hwnd)
        return;
    // The part to paint.
    RECT r{0, 0, 0, 0};
    GetUpdateRect(hwnd, &r, FALSE);
    Rectangle const rect{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    // The widgets paint it into the buffer.
    Event e = Event::makePaint(rect);
    deliver(e, false);
    // The buffer onto the window.
    TargetBuffer const& target = buffer();
    m_native->present({0, 0, target.width, target.height});
    // That part is valid again.
    RECT const painted{rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1};
    ValidateRect(hwnd, &painted);
}

// --- the protocol's steps ---------------------------------------------------------------------

void NativeWindowCore::resizeTo(int width, int height)
{
    HWND const hwnd = window();
    // The old size.
    int const oldWidth = m_clientWidth;
    int const oldHeight = m_clientHeight;
    // The new client size, one more each way than the rectangle says.
    RECT client{0, 0, 0, 0};
    GetClientRect(hwnd, &client);
    m_clientWidth = client.right - client.left + 1;
    m_clientHeight = client.bottom - client.top + 1;
    // A size other than asked for is logged.
    if (m_clientWidth != width || m_clientHeight != height)
        diagOut("resizing to %i %i   %i %i\n", width, height, m_clientWidth, m_clientHeight);
    // The core's buffer for the client area (one pixel larger each way).
    makeBuffer(m_clientWidth - 1, m_clientHeight - 1);
    // A memory context holding it.
    m_native->makeMemoryDC();
    // Every view recomputed.
    attachAndLayout();
    // The size event: the client size, whether or not the buffer could be made.
    Event e = Event::makeSize(oldWidth, oldHeight, m_clientWidth, m_clientHeight);
    deliver(e, false);
}

void NativeWindowCore::destroyNatively(bool fromDestroyMessage, bool layOut)
{
    if (!m_created)
        return;
    m_created = false;
    windowTable().erase(window());
    // From WM_DESTROY the window is already on its way out: destroying it again from
    // inside its own destruction is not asked of Windows. From the destructor, the
    // window is out of the table first: its WM_DESTROY goes to DefWindowProcW.
    if (fromDestroyMessage)
        m_native->forgetWindow();
    --s_openWindowCount;
    // The core destroys the window (unless it is gone already), deletes the section
    // and its memory context, and leaves no view pointing into them. The owner being
    // destroyed is not laid out again.
    if (layOut) {
        close();
        // Still this window's: a size request of the owner finds no window and only
        // lays out, instead of showing the widget in a window of another kind.
        m_owner.attachHost(this, TargetBuffer{nullptr, 0, 0, 0, 32});
    } else {
        widgetDestroyed();
    }
    windowGone(&m_owner);
}

void NativeWindowCore::mouse(int number, WPARAM wParam, LPARAM lParam)
{
    MouseAction const m = mouseAction(number);
    // Signed: while a button is held the pointer may be left of or above the client
    // area.
    MouseEvent record{false, m_mouseX, m_mouseY, m_mouseButtons, 0, 0, 0,
        mouseModifiers(static_cast<unsigned long>(wParam), GetKeyState(VK_MENU) < 0)};
    m_mouseX = GET_X_LPARAM(lParam);
    m_mouseY = GET_Y_LPARAM(lParam);
    m_mouseButtons = buttonsAfter(m_mouseButtons, m);
    record.x = m_mouseX;
    record.y = m_mouseY;
    record.buttons = m_mouseButtons;
    Event e = Event::makeMouse(record);
    deliver(e, false);
    // An OpenGL window draws a frame for each button change, so a program that compares
    // button states from frame to frame sees a press even when its release is queued
    // behind it.
    if (m_openGl && record.buttons != record.oldButtons && m_created)
        drawOpenGl();
}

void NativeWindowCore::limitDrag(WPARAM edge, RECT* dragged)
{
    if (!dragged)
        return;
    SizeOptions options{};
    m_owner.sizeOptions(options);
    Frame frame{dragged->left, dragged->top, dragged->right, dragged->bottom};
    win32::limitDrag(frame, int(edge), options);
    *dragged = RECT{frame.left, frame.top, frame.right, frame.bottom};
}

void NativeWindowCore::drawOpenGl()
{
    if (!m_native->openGl().exists() || !widget())
        return;
    m_native->makeCurrent();
    widget()->glPaint();
    if (!isClosed())
        m_native->swapBuffers();
}

void NativeWindowCore::askForFrame()
{
    if (HWND const hwnd = window(); hwnd && m_openGl)
        InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT NativeWindowCore::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND const hwnd = window();
    switch (message) {
    case WM_CREATE:
        if (m_openGl)
            m_native->openGl().create(hwnd);
        return 0;
    case WM_DESTROY:
        destroyNatively(true, true);
        // The OpenGL teardown: deleting the context frees what it held.
        m_native->openGl().destroy();
        if (s_openWindowCount == 0)
            PostQuitMessage(1);
        return 0;
    case WM_SIZE: {
        int const width = LOWORD(lParam) + 1;
        int const height = HIWORD(lParam) + 1;
        diagOut("WM_SIZE  %i  %i", width, height);
        // The context lives on across the resize; the widget sets its OpenGL state up
        // again for the new buffer in its size event.
        m_native->makeCurrent();
        resizeTo(width, height);
        askForFrame();
        return 0;
    }
    case WM_PAINT:
        if (m_openGl) {
            // Validated first: a frame asked for while this one draws stays asked for.
            ValidateRect(hwnd, nullptr);
            drawOpenGl();
        } else {
            presentSoftware();
        }
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return 1;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        Event e = Event::makeKey(int(wParam), message == WM_KEYUP ? 1 : 0);
        deliver(e, false);
        return 0;
    }
    case WM_TIMER: {
        Event e = Event::makeTimer(static_cast<unsigned long>(wParam));
        deliver(e, false);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        int const delta = GET_WHEEL_DELTA_WPARAM(wParam);
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; // the screen's, not the client's
        ScreenToClient(hwnd, &at);
        Event e = Event::makeWheel(delta, at.x, at.y);
        deliver(e, false);
        if (m_openGl && m_created) {
            // That frame shows all there is, unless it asks for another.
            ValidateRect(hwnd, nullptr);
            drawOpenGl();
        }
        return 0;
    }
    case WM_SIZING:
        limitDrag(wParam, reinterpret_cast<RECT*>(lParam));
        return 0;
    default:
        if (int const number = mouseMessageNumber(message); number >= 0) {
            mouse(number, wParam, lParam);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT NativeWindowCore::route(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The windows of portable top-level widgets are of the same class.
    LRESULT result = 0;
    if (CoreWindow::route(window, message, wParam, lParam, result))
        return result;
    auto const& table = windowTable();
    auto const found = table.find(window);
    if (found == table.end()) {
        // Not in the table yet (inside CreateWindowExW) or any more: WM_CREATE still
        // makes the OpenGL context of the window being created.
        if (message == WM_CREATE && lParam) {
            auto const* create = reinterpret_cast<CREATESTRUCTW const*>(lParam);
            if (auto* const core = static_cast<NativeWindowCore*>(create->lpCreateParams); core && core->m_openGl)
                core->m_native->openGl().create(window);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return found->second->handle(message, wParam, lParam);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return NativeWindowCore::route(window, message, wParam, lParam);
}

} // namespace Tavo::win32
