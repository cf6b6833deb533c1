#include "platform/win32/CoreWindow.h"

#include "foundation/Diagnostics.h"
#include "foundation/String.h"
#include "platform/win32/InputTranslation.h"
#include "platform/win32/WindowLayer.h"
#include "widgets/Event.h"
#include "widgets/TargetScale.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace Tavo::win32 {

namespace {

// Handle to surface, from just after creation until the window is destroyed.
std::map<HWND, CoreWindow*>& table()
{
    static std::map<HWND, CoreWindow*> windows;
    return windows;
}

DWORD const c_style = WS_OVERLAPPEDWINDOW;
// Older headers lack it.
UINT const c_dpiChanged = 0x02E0; // WM_DPICHANGED

// The buttons held, from a mouse message's key-state flags.
int buttonsOf(WPARAM flags)
{
    return ((flags & MK_LBUTTON) ? LeftButton : 0) | ((flags & MK_MBUTTON) ? MiddleButton : 0)
        | ((flags & MK_RBUTTON) ? RightButton : 0);
}

} // namespace

CoreWindow::CoreWindow(WindowCore& core, SurfaceRequest const& request) : m_core(core)
{
    Utf16String const title = utf8ToUtf16(request.title ? request.title : "");
    SIZE const outer = outerSize(request.width, request.height);
    // A dialog is an owned window: made centred over its owner, kept above it, and
    // destroyed with it.
    auto const* const owner = dynamic_cast<CoreWindow const*>(request.owner);
    HWND const ownerWindow = owner ? owner->m_window : nullptr;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    RECT ownerRect{};
    if (ownerWindow && GetWindowRect(ownerWindow, &ownerRect)) {
        x = std::max(0, int(ownerRect.left + (ownerRect.right - ownerRect.left - outer.cx) / 2));
        y = std::max(0, int(ownerRect.top + (ownerRect.bottom - ownerRect.top - outer.cy) / 2));
    }
    m_window = CreateWindowExW(0, c_windowClassName, reinterpret_cast<wchar_t const*>(title.c_str()), c_style, x, y,
        outer.cx, outer.cy, ownerWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_window) {
        diagErr("cannot create the window \"%s\" (error %lu)\n", request.title ? request.title : "",
            static_cast<unsigned long>(GetLastError()));
        return;
    }
    table()[m_window] = this;
    if (!request.openGl)
        return;
    // The context is current before the widget's first size event, which is where a
    // scene sets its OpenGL state up.
    if (!m_gl.create(m_window)) {
        diagErr("OpenGL: no context could be made for the window\n");
        m_failed = true;
        destroy();
    }
}

CoreWindow::~CoreWindow()
{
    destroy();
    releaseBuffer();
}

SIZE CoreWindow::outerSize(int width, int height) const
{
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, c_style, FALSE, 0);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

std::uint32_t* CoreWindow::allocateBuffer(BackBufferLayout const& layout)
{
    std::uint32_t* const pixels = m_section.make(layout);
    if (!pixels || !m_section.makeMemoryDC(nullptr)) {
        m_section.release();
        return nullptr;
    }
    return pixels;
}

void CoreWindow::releaseBuffer()
{
    m_section.release();
}

void CoreWindow::setTitle(char const* utf8)
{
    if (!m_window)
        return;
    Utf16String const title = utf8ToUtf16(utf8 ? utf8 : "");
    SetWindowTextW(m_window, reinterpret_cast<wchar_t const*>(title.c_str()));
}

void CoreWindow::setLimits(WindowLimits const& limits)
{
    m_limits = limits;
}

void CoreWindow::setClientSize(int width, int height)
{
    // While the density changes the window takes the rectangle the system suggests.
    if (!m_window || m_dpiChanging)
        return;
    SIZE const outer = outerSize(width, height);
    // WM_SIZE arrives inside this call: the core makes the buffer for this size itself.
    m_resizing = true;
    SetWindowPos(m_window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_resizing = false;
}

void CoreWindow::show()
{
    if (!m_window)
        return;
    // The first WM_SIZE reports the size the core has the buffer for already, unless
    // the system settled on another one.
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
}

void CoreWindow::present(Rectangle const& rect)
{
    m_section.copyTo(m_window, rect);
}

void CoreWindow::makeCurrent()
{
    m_gl.makeCurrent();
}

void CoreWindow::swapBuffers()
{
    m_gl.swapBuffers();
}

void CoreWindow::setViewport(int width, int height)
{
    if (!m_gl.exists())
        return;
    makeCurrent();
    glViewport(0, 0, width, height);
}

Clipboard* CoreWindow::clipboard()
{
    if (!m_window)
        return nullptr;
    if (!m_clipboard)
        m_clipboard = std::make_unique<SystemClipboard>(m_window);
    return m_clipboard.get();
}

void CoreWindow::destroy()
{
    // The context goes before its window.
    m_gl.destroy();
    HWND const window = m_window;
    if (!window)
        return;
    m_window = nullptr;
    table().erase(window);
    DestroyWindow(window);
}

bool CoreWindow::route(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    auto const found = table().find(window);
    if (found == table().end())
        return false;
    result = found->second->handle(message, wParam, lParam);
    return true;
}

LRESULT CoreWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // The close button or the window manager: the program may keep the window
        // open; otherwise the default handling destroys it.
        if (!m_core.closeRequested())
            return 0;
        break;
    case WM_DESTROY:
        // Destroyed by the default handling of a close request: the core closes (the
        // context goes, the window is on its way already).
        m_gl.destroy();
        table().erase(m_window);
        m_window = nullptr;
        m_core.close();
        return 0;
    case WM_SIZE:
        if (!m_resizing && wParam != SIZE_MINIMIZED)
            m_core.resized(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        BeginPaint(m_window, &paint);
        RECT const& r = paint.rcPaint;
        EndPaint(m_window, &paint);
        // Painted and presented by the loop.
        m_core.expose({int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)});
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case c_dpiChanged: {
        // Moved to a monitor of another density (or the setting changed): the core
        // takes the new scale with the client area's logical size, then the window
        // takes the rectangle the system suggests for that density and reports the
        // client area it settles on. A scale TAVO_SCALE forces, or one the new density
        // rounds to as well, keeps the window as it is.
        float const before = m_core.scale();
        m_dpiChanging = true;
        m_core.changeScale(scaleForDpi(HIWORD(wParam)));
        m_dpiChanging = false;
        auto const* const suggested = reinterpret_cast<RECT const*>(lParam);
        if (m_window && suggested && m_core.scale() != before)
            SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            return 1;
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* const info = reinterpret_cast<MINMAXINFO*>(lParam);
        SIZE const least = outerSize(m_limits.minWidth, m_limits.minHeight);
        info->ptMinTrackSize = {least.cx, least.cy};
        if (m_limits.maxWidth > 0 || m_limits.maxHeight > 0) {
            SIZE const most = outerSize(m_limits.maxWidth > 0 ? m_limits.maxWidth : 32767,
                m_limits.maxHeight > 0 ? m_limits.maxHeight : 32767);
            info->ptMaxTrackSize = {most.cx, most.cy};
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // TranslateMessage has queued the characters of this key (none for a dead key,
        // whose character comes with the next one): they travel in its record.
        std::string const typed = takeTypedText();
        keyRecord(int(wParam), false, typed);
        // Alt+F4 closes, as everywhere; the system's other Alt chords (the window
        // menu) would take the keys that follow away from the window.
        if (message == WM_SYSKEYDOWN && wParam == VK_F4)
            break;
        return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        keyRecord(int(wParam), true, {});
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        // Characters without a key-down of their own (Alt with the numeric keypad,
        // another program's message): a record with no key code.
        m_stray.addUnit(unsigned(wParam));
        if (!m_stray.isEmpty() && !(wParam >= 0xD800 && wParam <= 0xDBFF))
            keyRecord(0, false, m_stray.take());
        return 0;
    case WM_UNICHAR:
        if (wParam == UNICODE_NOCHAR)
            return TRUE;
        m_stray.addCodePoint(unsigned(wParam));
        keyRecord(0, false, m_stray.take());
        return 0;
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        return 0;
    case WM_MOUSEWHEEL:
        m_core.wheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        // Signed: while a button is held the pointer may be left of or above the
        // client area.
        m_core.pointer(m_core.toLogical(GET_X_LPARAM(lParam)), m_core.toLogical(GET_Y_LPARAM(lParam)),
            buttonsOf(wParam), mouseModifiers(static_cast<unsigned long>(wParam), GetKeyState(VK_MENU) < 0));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

std::string CoreWindow::takeTypedText()
{
    TypedText typed;
    MSG msg{};
    // Two ranges: the one from WM_CHAR to WM_SYSDEADCHAR would take the next key's
    // WM_SYSKEYDOWN too.
    while (PeekMessageW(&msg, m_window, WM_CHAR, WM_DEADCHAR, PM_REMOVE)
        || PeekMessageW(&msg, m_window, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE)) {
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
            typed.addUnit(unsigned(msg.wParam));
    }
    return typed.take();
}

void CoreWindow::keyRecord(int key, bool released, std::string const& typed)
{
    bool const shift = GetKeyState(VK_SHIFT) < 0;
    bool const control = GetKeyState(VK_CONTROL) < 0;
    bool const alt = GetKeyState(VK_MENU) < 0;
    m_core.key(key, released, typed.c_str(), keyModifiers(shift, control, alt, typed));
}

// --- the backend -------------------------------------------------------------------------

float systemScale()
{
    if (float const forced = forcedScale(std::getenv("TAVO_SCALE")); forced > 0.0f)
        return forced;
    // Aware of each monitor's density (else the system would stretch the windows'
    // pixels); the calls of older systems where the newer one is missing.
    HMODULE const user = GetModuleHandleW(L"user32.dll");
    using SetContext = BOOL(WINAPI*)(HANDLE);
    using SetAware = BOOL(WINAPI*)();
    if (auto const setContext
        = reinterpret_cast<SetContext>(reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext"))))
        setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4))); // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    else if (auto const setAware
             = reinterpret_cast<SetAware>(reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDPIAware"))))
        setAware();
    // The primary monitor's density (under Wine, the prefix's LogPixels).
    HDC const screen = GetDC(nullptr);
    int const dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return scaleForDpi(dpi);
}

Backend::Backend() : m_thread(GetCurrentThreadId()), m_scale(systemScale())
{
}

void Backend::wake()
{
    // A thread message: it wakes MsgWaitForMultipleObjectsEx and GetMessageW, and
    // dispatching it does nothing.
    PostThreadMessageW(m_thread, WM_NULL, 0, 0);
}

std::unique_ptr<NativeSurface> Backend::create(WindowCore& core, SurfaceRequest const& request)
{
    auto window = std::make_unique<CoreWindow>(core, request);
    if (!window->handle() || window->isFailed())
        return nullptr;
    return window;
}

void* Backend::openGlProcAddress(char const* name)
{
    auto const entry = reinterpret_cast<std::intptr_t>(wglGetProcAddress(name));
    // Some drivers answer 1, 2, 3 or -1 for "none".
    if (entry != 0 && entry != 1 && entry != 2 && entry != 3 && entry != -1)
        return reinterpret_cast<void*>(entry);
    static HMODULE const s_library = LoadLibraryW(L"opengl32.dll");
    return s_library ? reinterpret_cast<void*>(GetProcAddress(s_library, name)) : nullptr;
}

void Backend::pollEvents()
{
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            m_quit = true;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        runDeferredDeletions();
    }
}

void Backend::waitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    DWORD timeout = INFINITE;
    if (deadline) {
        auto const left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
        timeout = DWORD(std::clamp<long long>(left.count(), 0, 24 * 60 * 60 * 1000));
        if (timeout == 0)
            return;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

} // namespace Tavo::win32
