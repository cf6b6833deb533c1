#include "platform/win32/NativeWindow.h"

#include "foundation/Diagnostics.h"
#include "foundation/String.h"
#include "platform/win32/CoreWindow.h"
#include "platform/win32/GlScene.h"
#include "platform/win32/WindowLayer.h"
#include "platform/win32/WindowRules.h"
#include "widgets/BackBuffer.h"
#include "widgets/Event.h"
#include "widgets/WindowCore.h"

#include <map>

namespace Tavo {

// The window's native state. The OpenGL context of a window that presents a scene is
// the scene's own (GlScene::setUp makes it for the window); the section's size follows
// the scene.
//
// A window that presents a scene draws a frame whenever the picture may have changed
// and validates itself after it: after its mouse and wheel input, after each resize,
// for a part Windows reports uncovered, and for a repaint of the whole window (the
// game loop asks for one on every pass, so there frames follow each other without
// pause). The widgets behind the scene are not shown: their own repaint requests for
// parts of the window ask for no frame. So the message loop waits while nothing can
// change, instead of drawing the same frame over and over.
struct NativeWindow::Platform
{
    explicit Platform(NativeWindow& owner, std::unique_ptr<GlScene> scene) : owner(owner), scene(std::move(scene)) {}

    NativeWindow& owner;
    HWND window = nullptr;
    // Compatible with the window, with the back buffer's bitmap selected.
    HDC memoryDC = nullptr;
    HBITMAP bitmap = nullptr;
    TargetBuffer backBuffer{nullptr, 0, 0, 0, 32};
    int mouseX = 0;
    int mouseY = 0;
    int mouseButtons = 0;
    // The client area plus one in each direction, as of the last resize.
    int clientWidth = 0;
    int clientHeight = 0;
    bool created = false;
    unsigned int nextTimerId = 1;

    std::unique_ptr<GlScene> scene;
    int sectionWidth = 0;
    int sectionHeight = 0;

    // Replaces the bitmap with a section for a width x height buffer; false (and an
    // empty buffer) when there is none.
    bool makeBackBuffer(int width, int height);
    void resize(int width, int height);
    void destroyNatively(bool fromDestroyMessage);
    void deliver(Event& e) { owner.event(e); }
    void mouse(int number, WPARAM wParam, LPARAM lParam);
    void limitDrag(WPARAM edge, RECT* dragged);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void glSetUp()
    {
        if (scene)
            scene->setUp(window, backBuffer);
    }
    void glTearDown()
    {
        if (scene)
            scene->tearDown();
    }
    void glDraw()
    {
        if (scene)
            scene->draw(backBuffer.width, backBuffer.height);
    }
    // The next frame of a scene: the whole window is drawn again.
    void askForFrame()
    {
        if (scene && window)
            InvalidateRect(window, nullptr, FALSE);
    }
};

namespace {

// The window table: handle to window, for the window procedure. An entry exists from
// just after creation until the window is destroyed natively.
std::map<HWND, NativeWindow*>& windowTable()
{
    static std::map<HWND, NativeWindow*> table;
    return table;
}

int s_openWindowCount = 0;

// The number of a mouse message (see win32::mouseAction), -1 for any other message.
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

NativeWindow::NativeWindow(char const* title, std::unique_ptr<GlScene> scene)
    : Widget(nullptr, title, LayoutHorizontal, 0, 0, 0, 0)
    , m_platform(std::make_unique<Platform>(*this, std::move(scene)))
{
    Platform& p = *m_platform;
    // Counted from the start, so a failed creation can take itself off again.
    ++s_openWindowCount;
    // A 1 x 1 buffer until the first WM_SIZE.
    p.makeBackBuffer(1, 1);
    attachHost(this, p.backBuffer);

    // WM_CREATE arrives inside this call, before the window is in the table; the
    // window procedure finds the window in the creation parameters.
    Utf16String const wideTitle = utf8ToUtf16(title ? title : "");
    HINSTANCE const instance = GetModuleHandleW(nullptr);
    p.window = CreateWindowExW(0, win32::c_windowClassName, reinterpret_cast<wchar_t const*>(wideTitle.c_str()),
        WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
        static_cast<void*>(this));
    if (!p.window) {
        // Never shown, so never destroyed natively: it must not keep the last real
        // window's closing from ending the loop.
        diagErr("cannot create the window \"%s\" (error %lu)\n", title ? title : "",
            static_cast<unsigned long>(GetLastError()));
        --s_openWindowCount;
        return;
    }

    // In the table, then shown.
    windowTable()[p.window] = this;
    win32::windowShown(this);
    // ShowWindow delivers the first WM_SIZE: the real buffer, layout, size event.
    ShowWindow(p.window, SW_SHOW);
    UpdateWindow(p.window);
    p.created = true;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

NativeWindow::~NativeWindow()
{
    Platform& p = *m_platform;
    // The subclass's members are gone: no layout pass now.
    p.destroyNatively(false);
    // The context first: a bitmap still selected into it cannot be deleted.
    if (p.memoryDC)
        DeleteDC(p.memoryDC);
    if (p.bitmap)
        DeleteObject(p.bitmap);
    win32::windowGone(this);
    // The widget part must not report its end to this host, which is half gone.
    attachHost(nullptr, TargetBuffer{nullptr, 0, 0, 0, 32});
}

// --- Widget ----------------------------------------------------------------------------

void NativeWindow::update(Rectangle& rect)
{
    // The rectangle's last column and row stay outside, by the Windows convention of
    // an exclusive right and bottom: the buffer is one pixel larger than the client
    // area, so the two conventions cancel.
    HWND const window = m_platform->window;
    if (!window)
        return;
    if (m_platform->scene) {
        // Only a request for the whole window asks the scene for a frame.
        TargetBuffer const& buffer = m_platform->backBuffer;
        if (rect.x > 0 || rect.y > 0 || rect.x + rect.width < buffer.width || rect.y + rect.height < buffer.height)
            return;
    }
    RECT const native{rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1};
    InvalidateRect(window, &native, FALSE);
}

unsigned long NativeWindow::startTimer(int interval)
{
    Platform& p = *m_platform;
    unsigned int const id = p.nextTimerId++;
    // Without a window SetTimer would make a thread timer with an id of its own.
    if (!p.window)
        return 0;
    return static_cast<unsigned long>(SetTimer(p.window, id, UINT(interval < 0 ? 0 : interval), nullptr));
}

void NativeWindow::killTimer(unsigned long id)
{
    if (HWND const window = m_platform->window)
        KillTimer(window, id);
}

TargetBuffer* NativeWindow::targetBuffer()
{
    return &m_platform->backBuffer;
}

void NativeWindow::sizeOptions(SizeOptions& options)
{
    Widget::sizeOptions(options);
    RECT outer{0, 0, 0, 0};
    RECT client{0, 0, 0, 0};
    if (HWND const window = m_platform->window) {
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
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

// --- WindowHost ----------------------------------------------------------------------

void NativeWindow::invalidate(Rectangle const& rect)
{
    Rectangle copy = rect;
    update(copy);
}

void NativeWindow::resize(int width, int height)
{
    // The client area asked for, with the frame around it; WM_SIZE does the rest.
    HWND const window = m_platform->window;
    if (!window) {
        updateLayout();
        return;
    }
    // The client-size rule of every window (widgets/WindowCore.h).
    RECT outer{0, 0, clientExtent(width), clientExtent(height)};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
        DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- the native side -------------------------------------------------------------------

void* NativeWindow::nativeHandle() const
{
    return m_platform->window;
}

bool NativeWindow::isCreated() const
{
    return m_platform->created;
}

int NativeWindow::clientWidth() const
{
    return m_platform->clientWidth;
}

int NativeWindow::clientHeight() const
{
    return m_platform->clientHeight;
}

int NativeWindow::sectionWidth() const
{
    return m_platform->sectionWidth;
}

int NativeWindow::sectionHeight() const
{
    return m_platform->sectionHeight;
}

int NativeWindow::openWindowCount()
{
    return s_openWindowCount;
}

void NativeWindow::presentSoftware()
{
    Platform& p = *m_platform;
    if (!p.window)
        return;
    // The part to paint.
    RECT r{0, 0, 0, 0};
    GetUpdateRect(p.window, &r, FALSE);
    Rectangle const rect{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    // The widgets paint it into the buffer.
    Event e = Event::makePaint(rect);
    event(e);
    // The buffer onto the window.
    if (HDC const dc = GetDC(p.window)) {
        BitBlt(dc, 0, 0, p.backBuffer.width, p.backBuffer.height, p.memoryDC, 0, 0, SRCCOPY);
        ReleaseDC(p.window, dc);
    }
    // That part is valid again.
    RECT const painted{rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1};
    ValidateRect(p.window, &painted);
}

// --- the record's work -----------------------------------------------------------------

bool NativeWindow::Platform::makeBackBuffer(int width, int height)
{
    // GDI refuses to delete a bitmap that is still selected into a device context
    // (the section would leak on every resize): the memory context goes first, and
    // resize makes a new one for the new section.
    if (memoryDC) {
        DeleteDC(memoryDC);
        memoryDC = nullptr;
    }
    if (bitmap) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    backBuffer = {nullptr, 0, 0, 0, 32};
    sectionWidth = 0;
    sectionHeight = 0;

    // The buffer is width x height: the client area plus one each way.
    BackBufferLayout const layout = backBufferLayout(width - 1, height - 1);
    if (!win32::gdiCanMake(layout))
        return false;
    void* bits = nullptr;
    bitmap = win32::createTopDownSection(long(layout.stride / 4), long(layout.rows), bits);
    if (!bitmap)
        return false;
    backBuffer = {static_cast<std::uint32_t*>(bits), layout.stride, layout.width, layout.height, 32};
    sectionWidth = layout.stride / 4;
    sectionHeight = layout.rows;
    return true;
}

void NativeWindow::Platform::resize(int width, int height)
{
    // The old size.
    int const oldWidth = clientWidth;
    int const oldHeight = clientHeight;
    // The new client size, one more each way than the rectangle says.
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    clientWidth = client.right - client.left + 1;
    clientHeight = client.bottom - client.top + 1;
    // A size other than asked for is logged.
    if (clientWidth != width || clientHeight != height)
        diagOut("resizing to %i %i   %i %i\n", width, height, clientWidth, clientHeight);
    // A new buffer.
    if (!makeBackBuffer(clientWidth, clientHeight))
        diagOut("error making back buffer\n");
    // A memory context holding it.
    HDC const windowDC = GetDC(window);
    if (memoryDC)
        DeleteDC(memoryDC);
    memoryDC = CreateCompatibleDC(windowDC);
    if (memoryDC && bitmap)
        SelectObject(memoryDC, bitmap);
    if (windowDC)
        ReleaseDC(window, windowDC);
    // Layout.
    owner.updateLayout();
    // The size event.
    Event e = Event::makeSize(oldWidth, oldHeight, clientWidth, clientHeight);
    deliver(e);
}

void NativeWindow::Platform::destroyNatively(bool fromDestroyMessage)
{
    if (!created)
        return;
    created = false;
    windowTable().erase(window);
    // From WM_DESTROY the window is already on its way out: destroying it again from
    // inside its own destruction is not asked of Windows.
    if (!fromDestroyMessage)
        DestroyWindow(window);
    window = nullptr;
    --s_openWindowCount;
    if (memoryDC)
        DeleteDC(memoryDC);
    memoryDC = nullptr;
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = nullptr;
    // No view may point into the section that has just gone.
    backBuffer = {nullptr, 0, 0, 0, 32};
    sectionWidth = 0;
    sectionHeight = 0;
    win32::windowGone(&owner);
}

void NativeWindow::Platform::mouse(int number, WPARAM wParam, LPARAM lParam)
{
    win32::MouseAction const m = win32::mouseAction(number);
    // The scene gets the position as the message words have it.
    if (scene) {
        scene->mouse(LOWORD(lParam), HIWORD(lParam), unsigned(wParam), m.button, m.action);
        askForFrame();
    }
    // The widgets get it signed: while a button is held the pointer may be left of
    // or above the client area.
    MouseEvent record{false, mouseX, mouseY, mouseButtons, 0, 0, 0,
        win32::mouseModifiers(static_cast<unsigned long>(wParam), GetKeyState(VK_MENU) < 0)};
    mouseX = GET_X_LPARAM(lParam);
    mouseY = GET_Y_LPARAM(lParam);
    mouseButtons = win32::buttonsAfter(mouseButtons, m);
    record.x = mouseX;
    record.y = mouseY;
    record.buttons = mouseButtons;
    Event e = Event::makeMouse(record);
    deliver(e);
}

void NativeWindow::Platform::limitDrag(WPARAM edge, RECT* dragged)
{
    if (!dragged)
        return;
    SizeOptions options{};
    owner.sizeOptions(options);
    win32::Frame frame{dragged->left, dragged->top, dragged->right, dragged->bottom};
    win32::limitDrag(frame, int(edge), options);
    *dragged = RECT{frame.left, frame.top, frame.right, frame.bottom};
}

LRESULT NativeWindow::Platform::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        glSetUp();
        return 0;
    case WM_DESTROY:
        destroyNatively(true);
        glTearDown();
        // The layout pass leaves every view empty: the section has gone.
        owner.updateLayout();
        if (s_openWindowCount == 0)
            PostQuitMessage(1);
        return 0;
    case WM_SIZE: {
        int const width = LOWORD(lParam) + 1;
        int const height = HIWORD(lParam) + 1;
        diagOut("WM_SIZE  %i  %i", width, height);
        glTearDown();
        resize(width, height);
        glSetUp();
        askForFrame();
        return 0;
    }
    case WM_PAINT:
        if (scene) {
            // Validated first: a frame asked for while this one draws stays asked for.
            ValidateRect(window, nullptr);
            glDraw();
        } else {
            owner.presentSoftware();
        }
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return 1;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        Event e = Event::makeKey(int(wParam), message == WM_KEYUP ? 1 : 0);
        deliver(e);
        return 0;
    }
    case WM_TIMER: {
        Event e = Event::makeTimer(static_cast<unsigned long>(wParam));
        deliver(e);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        int const delta = GET_WHEEL_DELTA_WPARAM(wParam);
        if (scene)
            scene->zoom(delta);
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; // the screen's, not the client's
        ScreenToClient(window, &at);
        Event e = Event::makeWheel(delta, at.x, at.y);
        deliver(e);
        if (scene) {
            // That frame shows all there is, unless it asks for another.
            ValidateRect(window, nullptr);
            glDraw();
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
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT NativeWindow::Platform::route(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The windows of portable top-level widgets are of the same class.
    LRESULT result = 0;
    if (win32::CoreWindow::route(window, message, wParam, lParam, result))
        return result;
    auto const& table = windowTable();
    auto const found = table.find(window);
    if (found == table.end()) {
        // Not in the table yet (inside CreateWindowExW) or any more: WM_CREATE still
        // makes the OpenGL state of the window being created.
        if (message == WM_CREATE && lParam) {
            auto const* create = reinterpret_cast<CREATESTRUCTW const*>(lParam);
            if (auto* const owner = static_cast<NativeWindow*>(create->lpCreateParams)) {
                Platform const& p = *owner->m_platform;
                if (p.scene)
                    p.scene->setUp(window, p.backBuffer);
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return found->second->m_platform->handle(message, wParam, lParam);
}

namespace win32 {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return NativeWindow::Platform::route(window, message, wParam, lParam);
}

} // namespace win32

} // namespace Tavo
