// The Windows window layer on a real (Wine) desktop: the window class, the back
// buffer's section, the window procedure's translation of every message it handles,
// resizing and its printed lines, timers, invalidation, the quit message, the two
// loops, the scene hooks, and windows or buffers that cannot be made.
#include "platform/win32/CoreWindow.h"
#include "widgets/BackBuffer.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/Windows.h"
#include "platform/win32/WindowLayer.h"
#include "platform/win32/WindowRules.h"

#include "foundation/Diagnostics.h"
#include "widgets/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Tavo;

namespace {

// Everything the toolkit prints while the object lives.
class CapturedOutput
{
public:
    CapturedOutput()
    {
        m_previous = setDiagnosticSink([this](DiagnosticStream stream, std::string_view text) {
            (stream == DiagnosticStream::Output ? m_out : m_err).append(text);
        });
    }
    ~CapturedOutput() { setDiagnosticSink(m_previous); }
    std::string const& out() const { return m_out; }
    std::string const& err() const { return m_err; }
    void clear()
    {
        m_out.clear();
        m_err.clear();
    }

private:
    DiagnosticSink m_previous;
    std::string m_out;
    std::string m_err;
};

HWND handleOf(NativeWindow const& window)
{
    return static_cast<HWND>(window.nativeHandle());
}

// Dispatches messages until `done` holds or `limit` has passed; true if it held.
bool pumpUntil(std::function<bool()> const& done, std::chrono::milliseconds limit = std::chrono::seconds(3))
{
    auto const end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// The quit message, if one is waiting: its code, or -1.
int takeQuitMessage()
{
    MSG msg;
    if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return int(msg.wParam);
    return -1;
}

// Gives the window a client area of exactly width x height.
void setClientSize(HWND window, int width, int height)
{
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
        DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A widget that writes down what reaches it.
class Recorder : public Widget
{
public:
    explicit Recorder(Widget* parent) : Widget(parent, "recorder", LayoutHorizontal, 0, 0, 10, 10) {}
    void timerEvent(TimerEvent& e) override { timers.push_back(e.id); }
    void sizeEvent(SizeEvent& e) override { sizes.push_back(e); }
    std::vector<unsigned long> timers;
    std::vector<SizeEvent> sizes;
};

// A native window that writes down the input and paints that reach it itself.
class RecordingWindow : public NativeWindow
{
public:
    explicit RecordingWindow(char const* title = "recording") : NativeWindow(title) {}
    void mouseEvent(MouseEvent& e) override { mice.push_back(e); }
    void keyEvent(KeyEvent& e) override { keys.push_back(e); }
    void wheelEvent(WheelEvent& e) override
    {
        wheels.push_back(e.delta);
        wheelAt.push_back({e.x, e.y});
    }
    void paintEvent(PaintEvent& e) override
    {
        paints.push_back(e.rect);
        paintCount.fetch_add(1);
        NativeWindow::paintEvent(e);
    }
    void sizeOptions(SizeOptions& options) override
    {
        NativeWindow::sizeOptions(options);
        if (maxWidth)
            options.maxWidth = maxWidth;
        if (maxHeight)
            options.maxHeight = maxHeight;
    }
    std::vector<MouseEvent> mice;
    std::vector<KeyEvent> keys;
    std::atomic<int> paintCount{0}; // paints.size(), readable from another thread
    std::vector<int> wheels;
    std::vector<std::pair<int, int>> wheelAt; // the pointer each wheel record carried
    std::vector<Tavo::Rectangle> paints;
    int maxWidth = 0;
    int maxHeight = 0;
};

class NativeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { takeQuitMessage(); }
    void TearDown() override { takeQuitMessage(); }
    Application application;
    // The window's lines ("WM_SIZE ...") stay out of the test report.
    CapturedOutput quiet;
};

} // namespace

// --- arithmetic that needs no window -----------------------------------------------------

// The window's buffer (width x height: the client area plus one) has the layout every
// window has, in a section no larger than GDI can be asked for.
TEST(BackBufferSection, PowersOfTwoAtLeastTheBufferWithStrideInBytes)
{
    struct Case
    {
        int width, height;
        int stride, rows;
        bool fits;
    };
    Case const cases[] = {
        {641, 481, 4096, 512, true},
        {1, 1, 4, 1, true},
        {0, 0, 4, 1, true},
        {1024, 1025, 4096, 2048, true},
        {16384, 16384, 65536, 16384, true},
        // 4 GiB: more than GDI can be asked for in one section.
        {32768, 32768, 131072, 32768, false},
        {65536, 65536, 262144, 65536, false},
        // Beyond the last power of two an int can reach: no layout, never a wrapped size.
        {INT_MAX, 1, 0, 0, false},
    };
    for (Case const& c : cases) {
        BackBufferLayout const layout = backBufferLayout(c.width - 1, c.height - 1);
        EXPECT_EQ(layout.stride, c.stride) << c.width << " x " << c.height;
        EXPECT_EQ(layout.rows, c.rows) << c.width << " x " << c.height;
        EXPECT_EQ(layout.bytes(), std::size_t(c.stride) * std::size_t(c.rows)) << c.width << " x " << c.height;
        EXPECT_EQ(win32::gdiCanMake(layout), c.fits) << c.width << " x " << c.height;
    }
}

TEST(WindowRules, MouseMessageNumbering)
{
    struct Case
    {
        int number, button, action;
    };
    Case const cases[] = {
        {0, 0, 0},
        {3, LeftButton, 0}, {4, LeftButton, 1}, {5, LeftButton, 2},
        {6, MiddleButton, 0}, {7, MiddleButton, 1}, {8, MiddleButton, 2},
        {9, RightButton, 0}, {10, RightButton, 1}, {11, RightButton, 2},
    };
    for (Case const& c : cases) {
        win32::MouseAction const m = win32::mouseAction(c.number);
        EXPECT_EQ(m.button, c.button) << c.number;
        EXPECT_EQ(m.action, c.action) << c.number;
    }
    // A double click counts as a press; a move changes no button.
    EXPECT_EQ(win32::buttonsAfter(0, win32::mouseAction(5)), LeftButton);
    EXPECT_EQ(win32::buttonsAfter(LeftButton | RightButton, win32::mouseAction(0)), LeftButton | RightButton);
    EXPECT_EQ(win32::buttonsAfter(LeftButton | RightButton, win32::mouseAction(9)), LeftButton);
}

TEST(WindowRules, DraggedFrameIsHeldToTheSizeOptions)
{
    SizeOptions const options{200, 100, 300, 150, 500, 400};
    struct Case
    {
        int edge;
        win32::Frame dragged, expected;
    };
    Case const cases[] = {
        // Too wide: the dragged edge moves so that the width becomes 501.
        {1, {100, 100, 700, 300}, {199, 100, 700, 300}},
        {2, {100, 100, 700, 300}, {100, 100, 601, 300}},
        // Too narrow and too low at once, from the top-left corner.
        {4, {100, 100, 150, 150}, {-51, 49, 150, 150}},
        // Too high from the bottom edge.
        {6, {0, 0, 300, 450}, {0, 0, 300, 401}},
        {3, {0, 0, 300, 450}, {0, 49, 300, 450}},
        // Inside the limits: untouched.
        {8, {10, 20, 310, 220}, {10, 20, 310, 220}},
    };
    for (Case const& c : cases) {
        win32::Frame frame = c.dragged;
        win32::limitDrag(frame, c.edge, options);
        EXPECT_EQ(frame.left, c.expected.left) << "edge " << c.edge;
        EXPECT_EQ(frame.top, c.expected.top) << "edge " << c.edge;
        EXPECT_EQ(frame.right, c.expected.right) << "edge " << c.edge;
        EXPECT_EQ(frame.bottom, c.expected.bottom) << "edge " << c.edge;
    }
    // The minimum wins over a maximum below it.
    win32::Frame frame{0, 0, 50, 50};
    win32::limitDrag(frame, 2, SizeOptions{100, 0, 0, 0, 80, 1000});
    EXPECT_EQ(frame.right, 101);
}

// --- a window that cannot be made ------------------------------------------------------------

// Without the window class (the Application registers it) CreateWindowExW fails. The
// test removes the class itself; the next Application registers it again.
TEST(NativeWindowWithoutClass, StaysUsableAndDoesNotHoldTheLoopOpen)
{
    UnregisterClassW(win32::c_windowClassName, GetModuleHandleW(nullptr));
    int const before = NativeWindow::openWindowCount();
    CapturedOutput output;
    {
        NativeWindow window("nowhere");
        EXPECT_EQ(window.nativeHandle(), nullptr);
        EXPECT_FALSE(window.isCreated());
        EXPECT_EQ(NativeWindow::openWindowCount(), before);
        EXPECT_EQ(window.startTimer(10), 0u);
        window.repaint();
        Recorder child(&window);
        window.killTimer(1);
        EXPECT_EQ(window.width(), 1);
        EXPECT_EQ(window.height(), 1);
    }
    EXPECT_NE(output.err().find("cannot create the window \"nowhere\""), std::string::npos) << output.err();
    EXPECT_EQ(NativeWindow::openWindowCount(), before);
}

// --- the class and construction ------------------------------------------------------------------

TEST_F(NativeWindowTest, ClassIsRegisteredAsTabled)
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"MainWClass", &info));
    EXPECT_EQ(info.style, UINT(CS_OWNDC | CS_HREDRAW | CS_VREDRAW));
    EXPECT_NE(info.lpfnWndProc, nullptr);
    EXPECT_EQ(info.hIcon, nullptr);
    EXPECT_EQ(info.hCursor, nullptr);
    EXPECT_EQ(info.hbrBackground, nullptr);
    EXPECT_EQ(info.lpszMenuName, nullptr);
    EXPECT_EQ(info.cbClsExtra, 0);
    EXPECT_EQ(info.cbWndExtra, 0);
}

TEST_F(NativeWindowTest, ConstructionShowsTheWindowWithItsTitleAndFirstBuffer)
{
    CapturedOutput output;
    int const before = NativeWindow::openWindowCount();
    NativeWindow window("Tavo \xC3\xA9t\xC3\xA9"); // UTF-8 in, UTF-16 on the window
    HWND const hwnd = handleOf(window);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(window.isCreated());
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(NativeWindow::openWindowCount(), before + 1);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    EXPECT_EQ(std::wstring(title), L"Tavo \u00E9t\u00E9");
    wchar_t className[64] = {};
    GetClassNameW(hwnd, className, 64);
    EXPECT_EQ(std::wstring(className), L"MainWClass");

    // The first WM_SIZE (from ShowWindow) made the buffer for the client area plus one.
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(window.clientWidth(), client.right + 1);
    EXPECT_EQ(window.clientHeight(), client.bottom + 1);
    EXPECT_EQ(window.width(), client.right + 1);
    EXPECT_EQ(window.height(), client.bottom + 1);
    char expected[64];
    std::snprintf(expected, sizeof expected, "WM_SIZE  %ld  %ld", client.right + 1, client.bottom + 1);
    EXPECT_EQ(output.out().rfind(expected, 0), 0u) << output.out();
    EXPECT_EQ(SendMessageW(hwnd, WM_SETCURSOR, WPARAM(hwnd), MAKELPARAM(HTLEFT, WM_MOUSEMOVE)), 1);
}

TEST_F(NativeWindowTest, Resize640x480GivesA1024x512SectionWithStride4096)
{
    RecordingWindow window;
    Recorder child(&window);
    HWND const hwnd = handleOf(window);
    CapturedOutput output;
    setClientSize(hwnd, 640, 480);
    // No "resizing to" line: the message and the client rectangle agree.
    EXPECT_EQ(output.out(), "WM_SIZE  641  481") << output.out();
    EXPECT_EQ(window.clientWidth(), 641);
    EXPECT_EQ(window.clientHeight(), 481);
    EXPECT_EQ(window.sectionWidth(), 1024);
    EXPECT_EQ(window.sectionHeight(), 512);
    TargetBuffer const* buffer = window.targetBuffer();
    EXPECT_EQ(buffer->width, 641);
    EXPECT_EQ(buffer->height, 481);
    EXPECT_EQ(buffer->stride, 4096);
    EXPECT_EQ(buffer->bitsPerPixel, 32);
    EXPECT_NE(buffer->pixels, nullptr);
    // Every pixel of the section is there to write.
    buffer->pixels[(buffer->stride / 4) * 480 + 1023] = 0xFF123456u;
    ASSERT_FALSE(child.sizes.empty());
    EXPECT_EQ(child.sizes.back().newWidth, 641);
    EXPECT_EQ(child.sizes.back().newHeight, 481);

    // A WM_SIZE that disagrees with the client rectangle: the rectangle wins.
    output.clear();
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 50));
    EXPECT_EQ(output.out(), "WM_SIZE  101  51resizing to 101 51   641 481\n");
    EXPECT_EQ(window.width(), 641);
    EXPECT_EQ(child.sizes.back().oldWidth, 641);
    EXPECT_EQ(child.sizes.back().newWidth, 641);
}

TEST_F(NativeWindowTest, SizeRequestResizesTheClientArea)
{
    NativeWindow window("sized");
    window.setNewSize(300, 200);
    RECT client;
    GetClientRect(handleOf(window), &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(window.width(), 301);
}

// --- requests from the tree ----------------------------------------------------------------

TEST_F(NativeWindowTest, TimerIdsStartAtOneAndTicksReachEveryWidget)
{
    NativeWindow window("timers");
    Recorder outer(&window);
    Recorder inner(&outer);
    unsigned long const first = inner.startTimer(20);
    unsigned long const second = outer.startTimer(10000);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    ASSERT_TRUE(pumpUntil([&] { return !inner.timers.empty(); }));
    EXPECT_EQ(inner.timers.front(), 1u);
    EXPECT_EQ(outer.timers.front(), 1u);
    inner.killTimer(first);
    outer.killTimer(second);
    // Never reused.
    EXPECT_EQ(window.startTimer(5000), 3u);
    window.killTimer(3);
}

TEST_F(NativeWindowTest, RepaintInvalidatesTheRectangleShortOfItsLastColumnAndRow)
{
    RecordingWindow window;
    HWND const hwnd = handleOf(window);
    setClientSize(hwnd, 200, 100);
    Recorder child(&window);
    child.setGeometry(10, 5, 30, 20);
    pumpUntil([&] { return !GetUpdateRect(hwnd, nullptr, FALSE); }, std::chrono::milliseconds(500));
    ValidateRect(hwnd, nullptr);

    child.repaint();
    RECT r{};
    ASSERT_TRUE(GetUpdateRect(hwnd, &r, FALSE));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 39);
    EXPECT_EQ(r.bottom, 24);

    // WM_PAINT presents the tree: one paint event for that rectangle (the Windows
    // rectangle widened by the one-pixel convention), then the window is valid.
    window.paints.clear();
    UpdateWindow(hwnd);
    ASSERT_EQ(window.paints.size(), 1u);
    EXPECT_EQ(window.paints[0].x, 10);
    EXPECT_EQ(window.paints[0].y, 5);
    EXPECT_EQ(window.paints[0].width, 30);
    EXPECT_EQ(window.paints[0].height, 20);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
}

TEST_F(NativeWindowTest, SoftwarePresentationCopiesTheBackBufferToTheScreen)
{
    NativeWindow window("colours");
    HWND const hwnd = handleOf(window);
    setClientSize(hwnd, 120, 80);
    window.m_backgroundColour.setValue(0x00336699u);
    window.repaint();
    UpdateWindow(hwnd);
    HDC const dc = GetDC(hwnd);
    COLORREF const seen = GetPixel(dc, 60, 40);
    ReleaseDC(hwnd, dc);
    EXPECT_EQ(seen, RGB(0x33, 0x66, 0x99));
}

TEST_F(NativeWindowTest, SizeOptionsAddTheFrame)
{
    NativeWindow window("frame");
    Recorder child(&window);
    HWND const hwnd = handleOf(window);
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    int const frameWidth = (outer.right - outer.left) - client.right;
    int const frameHeight = (outer.bottom - outer.top) - client.bottom;
    EXPECT_GT(frameWidth, 0);
    EXPECT_GT(frameHeight, 0);
    SizeOptions inner{}, options{};
    window.Widget::sizeOptions(inner);
    window.sizeOptions(options);
    EXPECT_EQ(options.minWidth, inner.minWidth + frameWidth);
    EXPECT_EQ(options.preferredWidth, inner.preferredWidth + frameWidth);
    EXPECT_EQ(options.maxWidth, inner.maxWidth + frameWidth);
    EXPECT_EQ(options.minHeight, inner.minHeight + frameHeight);
    EXPECT_EQ(options.preferredHeight, inner.preferredHeight + frameHeight);
    EXPECT_EQ(options.maxHeight, inner.maxHeight + frameHeight);
}

TEST_F(NativeWindowTest, SizingMessageHoldsTheDragToTheMaximumWidth)
{
    RecordingWindow window;
    window.maxWidth = 500;
    RECT dragged{100, 100, 700, 400};
    EXPECT_EQ(SendMessageW(handleOf(window), WM_SIZING, WMSZ_LEFT, LPARAM(&dragged)), 0);
    EXPECT_EQ(dragged.right - dragged.left, 501);
    EXPECT_EQ(dragged.right, 700);
}

// --- input ---------------------------------------------------------------------------------

TEST_F(NativeWindowTest, MouseRecordsKeepThePreviousPositionAndButtons)
{
    RecordingWindow window;
    HWND const hwnd = handleOf(window);
    setClientSize(hwnd, 200, 100);
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(20, 30));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(25, 35));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(25, 35));
    SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(25, 35));
    SendMessageW(hwnd, WM_MBUTTONDBLCLK, MK_RBUTTON | MK_MBUTTON, MAKELPARAM(25, 35));
    ASSERT_EQ(window.mice.size(), 6u);
    MouseEvent const& press = window.mice[1];
    EXPECT_EQ(press.oldButtons, 0);
    EXPECT_EQ(press.buttons, LeftButton);
    MouseEvent const& move = window.mice[2];
    EXPECT_EQ(move.oldX, 20);
    EXPECT_EQ(move.oldY, 30);
    EXPECT_EQ(move.x, 25);
    EXPECT_EQ(move.y, 35);
    EXPECT_EQ(move.oldButtons, LeftButton);
    EXPECT_EQ(move.buttons, LeftButton);
    MouseEvent const& release = window.mice[3];
    EXPECT_EQ(release.oldButtons, LeftButton);
    EXPECT_EQ(release.buttons, 0);
    EXPECT_EQ(window.mice[4].buttons, RightButton);
    // A double click is a press of its button.
    EXPECT_EQ(window.mice[5].buttons, RightButton | MiddleButton);
}

TEST_F(NativeWindowTest, KeysAndWheelArriveAsTheirRecords)
{
    RecordingWindow window;
    HWND const hwnd = handleOf(window);
    SendMessageW(hwnd, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageW(hwnd, WM_KEYUP, VK_LEFT, 0);
    SendMessageW(hwnd, WM_KEYDOWN, 'A', 0);
    SendMessageW(hwnd, WM_CHAR, 'a', 0); // not translated
    // The message has the pointer in screen coordinates; the record, in the client's.
    POINT pointer{10, 12};
    ClientToScreen(hwnd, &pointer);
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), MAKELPARAM(pointer.x, pointer.y));
    ASSERT_EQ(window.keys.size(), 3u);
    EXPECT_EQ(window.keys[0].key, 0x25);
    EXPECT_EQ(window.keys[0].released, 0);
    EXPECT_EQ(window.keys[1].key, 0x25);
    EXPECT_EQ(window.keys[1].released, 1);
    EXPECT_EQ(window.keys[2].key, 'A');
    ASSERT_EQ(window.wheels.size(), 1u);
    EXPECT_EQ(window.wheels[0], -120);
    EXPECT_EQ(window.wheelAt[0], std::make_pair(10, 12));
}

// --- closing and the loops -----------------------------------------------------------------------

TEST_F(NativeWindowTest, QuitOnlyWhenTheLastOfTwoWindowsCloses)
{
    ASSERT_EQ(NativeWindow::openWindowCount(), 0);
    NativeWindow first("first");
    NativeWindow second("second");
    EXPECT_EQ(NativeWindow::openWindowCount(), 2);
    SendMessageW(handleOf(first), WM_CLOSE, 0, 0);
    EXPECT_FALSE(first.isCreated());
    EXPECT_EQ(first.nativeHandle(), nullptr);
    EXPECT_EQ(first.width(), 0); // no view into a section that has gone
    EXPECT_EQ(NativeWindow::openWindowCount(), 1);
    EXPECT_EQ(takeQuitMessage(), -1);
    SendMessageW(handleOf(second), WM_CLOSE, 0, 0);
    EXPECT_EQ(NativeWindow::openWindowCount(), 0);
    EXPECT_EQ(takeQuitMessage(), 1);
}

TEST_F(NativeWindowTest, ClosingTheOnlyWindowEndsExecWithZero)
{
    ASSERT_EQ(NativeWindow::openWindowCount(), 0);
    NativeWindow window("only");
    PostMessageW(handleOf(window), WM_CLOSE, 0, 0);
    EXPECT_EQ(application.exec(), 0);
    EXPECT_FALSE(window.isCreated());
}

TEST_F(NativeWindowTest, DestroyingTheObjectClosesTheWindowWithoutQuitting)
{
    int const before = NativeWindow::openWindowCount();
    HWND hwnd = nullptr;
    {
        NativeWindow window("short-lived");
        hwnd = handleOf(window);
        EXPECT_TRUE(IsWindow(hwnd));
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(NativeWindow::openWindowCount(), before);
    EXPECT_EQ(takeQuitMessage(), -1);
}

TEST_F(NativeWindowTest, GameLoopRepaintsTheMainWindowUntilEscape)
{
    RecordingWindow window;
    EXPECT_EQ(application.mainWindow(), &window); // the first window shown
    // Escape goes down once the loop has painted a few frames (at most 20 s later, on a
    // loaded machine).
    std::thread presser([&window] {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (window.paintCount.load() <= 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_ESCAPE;
        SendInput(1, &input, sizeof input);
    });
    application.gameLoop();
    presser.join();
    EXPECT_TRUE(window.isCreated());
    EXPECT_GT(window.paints.size(), 2u);
    INPUT up{};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = VK_ESCAPE;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &up, sizeof up);
    GetAsyncKeyState(VK_ESCAPE);
}

// An Escape pressed and released before the loop starts (in another program on the
// same desktop, say) does not end it: the loop's first test is not "since" anything.
TEST_F(NativeWindowTest, GameLoopIgnoresAnEscapePressedBeforeItStarted)
{
    INPUT earlier[2]{};
    earlier[0].type = earlier[1].type = INPUT_KEYBOARD;
    earlier[0].ki.wVk = earlier[1].ki.wVk = VK_ESCAPE;
    earlier[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, earlier, sizeof(INPUT));
    ASSERT_TRUE(pumpUntil([] { return GetKeyState(VK_ESCAPE) >= 0; }));

    RecordingWindow window;
    application.setMainWindow(&window);
    std::thread presser([&window] {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (window.paintCount.load() <= 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        INPUT input[2]{};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wVk = input[1].ki.wVk = VK_ESCAPE;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(1, &input[0], sizeof(INPUT));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SendInput(1, &input[1], sizeof(INPUT));
    });
    application.gameLoop();
    presser.join();
    EXPECT_GT(window.paints.size(), 2u);
    GetAsyncKeyState(VK_ESCAPE);
}

TEST_F(NativeWindowTest, GameLoopEndsWhenTheLastWindowHasGone)
{
    ASSERT_EQ(NativeWindow::openWindowCount(), 0);
    NativeWindow window("game");
    application.setMainWindow(&window);
    PostMessageW(handleOf(window), WM_CLOSE, 0, 0);
    application.gameLoop();
    EXPECT_FALSE(window.isCreated());
    EXPECT_EQ(application.mainWindow(), nullptr);
}

// --- a back buffer that cannot be made ---------------------------------------------------------

namespace {

// The window procedure of the window under test, wrapped so that the window may grow
// beyond the screen, as a program that answers WM_GETMINMAXINFO lets it.
WNDPROC s_classProcedure = nullptr;

LRESULT CALLBACK allowHugeWindows(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT const result = CallWindowProcW(s_classProcedure, window, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxTrackSize = POINT{40000, 40000};
        info->ptMaxSize = POINT{40000, 40000};
    }
    return result;
}

} // namespace

TEST_F(NativeWindowTest, HugeWindowGetsAnEmptyBufferAndGoesOn)
{
    RecordingWindow window;
    Recorder child(&window);
    HWND const hwnd = handleOf(window);
    s_classProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&allowHugeWindows)));
    CapturedOutput output;
    // A client area whose section would be 4 GiB: refused before GDI is asked.
    setClientSize(hwnd, 30000, 30000);
    RECT client;
    GetClientRect(hwnd, &client);
    ASSERT_EQ(client.right, 30000) << "the desktop kept the window smaller";
    EXPECT_EQ(output.out(), "WM_SIZE  30001  30001error making back buffer\n");
    EXPECT_EQ(window.width(), 0);
    EXPECT_EQ(window.height(), 0);
    EXPECT_EQ(window.sectionWidth(), 0);
    EXPECT_EQ(window.targetBuffer()->pixels, nullptr);
    EXPECT_EQ(child.width(), 0);
    // The size event still tells the tree the client size.
    ASSERT_FALSE(child.sizes.empty());
    EXPECT_EQ(child.sizes.back().newWidth, 30001);
    // Painting draws nothing and breaks nothing.
    window.repaint();
    UpdateWindow(hwnd);

    // A sensible size afterwards works again.
    output.clear();
    setClientSize(hwnd, 320, 240);
    EXPECT_EQ(output.out(), "WM_SIZE  321  241");
    EXPECT_EQ(window.width(), 321);
    EXPECT_EQ(window.sectionWidth(), 512);
    EXPECT_EQ(child.sizes.back().oldWidth, 30001);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_classProcedure));
}

// --- the OpenGL presentation ---------------------------------------------------------------------

namespace {

// Part of the client area waits for WM_PAINT. (Under Wine a swap of buffers leaves an
// update with an empty rectangle.)
bool needsFrame(HWND window)
{
    RECT r{};
    return GetUpdateRect(window, &r, FALSE) && !IsRectEmpty(&r);
}

// A window that presents with OpenGL and writes down where its hooks are called.
class OpenGlRecordingWindow final : public NativeWindow
{
public:
    explicit OpenGlRecordingWindow(std::vector<std::string>& calls)
        : NativeWindow("OpenGL", Presentation::OpenGl), m_calls(calls)
    {
        create();
    }
    void sizeEvent(SizeEvent& e) override
    {
        m_calls.push_back(std::string(wglGetCurrentContext() ? "size " : "size(no context) ")
            + std::to_string(e.newWidth) + "x" + std::to_string(e.newHeight));
    }
    void glPaint() override
    {
        m_calls.push_back(std::string(wglGetCurrentContext() ? "frame " : "frame(no context) ")
            + std::to_string(width()) + "x" + std::to_string(height()));
        if (duringFrame)
            duringFrame();
    }
    void wheelEvent(WheelEvent& e) override { m_calls.push_back("wheel " + std::to_string(e.delta)); }
    void mouseEvent(MouseEvent& e) override
    {
        m_calls.push_back("mouse " + std::to_string(e.x) + "," + std::to_string(e.y) + " "
            + std::to_string(e.buttons));
    }
    void paintEvent(PaintEvent&) override { m_calls.push_back("paint"); }

    // Called inside every glPaint().
    std::function<void()> duringFrame;

private:
    std::vector<std::string>& m_calls;
};

} // namespace

TEST_F(NativeWindowTest, OpenGlWindowDrawsWhereOpenGlWorkBelongs)
{
    std::vector<std::string> calls;
    HGLRC context = nullptr;
    {
        OpenGlRecordingWindow window(calls);
        HWND const hwnd = handleOf(window);
        EXPECT_EQ(window.presentation(), NativeWindow::Presentation::OpenGl);
        // The context exists from WM_CREATE: the first size event has it, then the
        // first frame.
        std::string const size = std::to_string(window.clientWidth()) + "x" + std::to_string(window.clientHeight());
        EXPECT_EQ(calls, (std::vector<std::string>{"size " + size, "frame " + size}));
        context = wglGetCurrentContext();
        ASSERT_NE(context, nullptr);

        // A resize keeps the context.
        calls.clear();
        setClientSize(hwnd, 640, 480);
        EXPECT_EQ(calls, std::vector<std::string>{"size 641x481"});
        EXPECT_EQ(wglGetCurrentContext(), context);

        // The resize asked for a frame; WM_PAINT draws it, not the widgets, and
        // validates: no frame is drawn again until something asks for one.
        EXPECT_TRUE(needsFrame(hwnd));
        calls.clear();
        UpdateWindow(hwnd);
        EXPECT_EQ(calls, std::vector<std::string>{"frame 641x481"});
        EXPECT_FALSE(needsFrame(hwnd));

        // A widget's repaint of a part asks for no frame; a repaint of the whole
        // window (as the game loop makes on every pass) does.
        Tavo::Rectangle part{10, 10, 30, 20};
        window.update(part);
        EXPECT_FALSE(needsFrame(hwnd));
        window.repaint();
        EXPECT_TRUE(needsFrame(hwnd));
        calls.clear();
        UpdateWindow(hwnd);
        EXPECT_EQ(calls, std::vector<std::string>{"frame 641x481"});

        // The wheel is delivered, then drawn at once.
        calls.clear();
        SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(5, 5));
        EXPECT_EQ(calls, (std::vector<std::string>{"wheel 240", "frame 641x481"}));
        EXPECT_FALSE(needsFrame(hwnd));

        // A button change is drawn at once; a move is not.
        calls.clear();
        SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(7, 9));
        SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 9));
        EXPECT_EQ(calls, (std::vector<std::string>{"mouse 7,9 0", "mouse 7,9 4", "frame 641x481"}));

        // Closing deletes the context.
        calls.clear();
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
        EXPECT_FALSE(window.isCreated());
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(NativeWindowTest, ARepaintAskedForWhileAnOpenGlFrameDrawsIsTheNextFrame)
{
    std::vector<std::string> calls;
    OpenGlRecordingWindow window(calls);
    HWND const hwnd = handleOf(window);
    setClientSize(hwnd, 320, 240);
    UpdateWindow(hwnd);
    ASSERT_FALSE(needsFrame(hwnd));

    // A frame that asks for another (once): WM_PAINT draws it and leaves the window
    // asking, so the next WM_PAINT draws again, and then nothing is asked for.
    int asks = 1;
    window.duringFrame = [&] {
        if (asks-- > 0)
            window.repaint();
    };
    calls.clear();
    window.repaint();
    UpdateWindow(hwnd);
    EXPECT_EQ(calls, std::vector<std::string>{"frame 321x241"});
    EXPECT_TRUE(needsFrame(hwnd));
    calls.clear();
    UpdateWindow(hwnd);
    EXPECT_EQ(calls, std::vector<std::string>{"frame 321x241"});
    EXPECT_FALSE(needsFrame(hwnd));

    // The wheel's frame the same way.
    asks = 1;
    calls.clear();
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(5, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"wheel 120", "frame 321x241"}));
    EXPECT_TRUE(needsFrame(hwnd));
    calls.clear();
    UpdateWindow(hwnd);
    EXPECT_EQ(calls, std::vector<std::string>{"frame 321x241"});
    EXPECT_FALSE(needsFrame(hwnd));
    window.duringFrame = nullptr;
}
