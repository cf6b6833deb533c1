// The backend contract (support/BackendContract.h) on the win32 backend: a portable
// window of this process on the Wine desktop, the script as the window messages the
// system sends for it, the resize by the system (SetWindowPos), an expose
// (InvalidateRect, then WM_PAINT), the close request (WM_CLOSE), and the presented
// pixels read back from the window.
#include "platform/win32/CoreWindow.h"
#include "platform/win32/Windows.h"

#include "foundation/Diagnostics.h"
#include "support/BackendContract.h"
#include "widgets/Application.h"
#include "widgets/WindowCore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

using namespace contract;

namespace {

// Delivers the queued messages, timer ticks and frames, as the normal loop does.
void pump()
{
    Tavo::WindowSystem& system = *Tavo::WindowSystem::current();
    for (int i = 0; i < 5; ++i) {
        system.backend().pollEvents();
        system.fireTimers();
        system.paintDirtyWindows();
    }
}

// The window's pixel at a client position, as 0xRRGGBB.
std::uint32_t windowPixel(HWND window, int x, int y)
{
    HDC const dc = GetDC(window);
    COLORREF const c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

} // namespace

TEST(BackendContract, Win32)
{
    Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    Tavo::Application application;
    Probe probe("Tavo contract");
    probe.setNewSize(c_width, c_height);
    auto* const core = static_cast<Tavo::WindowCore*>(probe.host());
    ASSERT_NE(core, nullptr);
    HWND const window = static_cast<Tavo::win32::CoreWindow*>(core->surface())->handle();
    ASSERT_NE(window, nullptr);
    pump();

    // The pointer to the press point, the press, the drag and the release.
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(c_pressX, c_pressY));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c_pressX, c_pressY));
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c_dragX, c_dragY));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(c_dragX, c_dragY));
    // A wheel notch, then the Left key.
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(c_dragX, c_dragY));
    SendMessageW(window, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageW(window, WM_KEYUP, VK_LEFT, 0);
    // The window system resizes the window.
    RECT outer{0, 0, c_resizedWidth, c_resizedHeight};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
        DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    // Part of the window exposed.
    int const paints = probe.paints;
    RECT const part{0, 0, 50, 50};
    InvalidateRect(window, &part, FALSE);
    pump();
    EXPECT_GT(probe.paints, paints);

    expectPointerContract(probe);
    expectWheelAndKeyContract(probe);
    expectResizeContract(probe);
    expectPresentedContract([&](int x, int y) { return windowPixel(window, x, y); });

    // A close request.
    PostMessageW(window, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(Tavo::WindowSystem::current()->hasOpenWindows());
    EXPECT_EQ(probe.host(), nullptr);
    Tavo::setDiagnosticSink(previous);
}

// A window that paints only what shows answers WM_PAINT from its last frame: the
// window's pixels are painted over with GDI, the part invalidated, and the probe's
// halves come back without a paint event.
TEST(BackendContract, Win32ExposeShowsTheLastFrameAgain)
{
    Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    Tavo::Application application;
    Probe probe("Tavo kept frame");
    Tavo::paintOnlyWhatShows(probe);
    probe.setNewSize(c_width, c_height);
    auto* const core = static_cast<Tavo::WindowCore*>(probe.host());
    ASSERT_NE(core, nullptr);
    HWND const window = static_cast<Tavo::win32::CoreWindow*>(core->surface())->handle();
    ASSERT_NE(window, nullptr);
    pump();
    ASSERT_GT(probe.paints, 0);

    auto pixel = [&](int x, int y) { return windowPixel(window, x, y); };
    HDC const dc = GetDC(window);
    HBRUSH const green = CreateSolidBrush(RGB(0, 255, 0));
    RECT const all{0, 0, c_width, c_height};
    FillRect(dc, &all, green);
    DeleteObject(green);
    ReleaseDC(window, dc);
    ASSERT_EQ(pixel(10, 10), 0x00FF00u);

    int const paints = probe.paints;
    InvalidateRect(window, &all, FALSE);
    pump();
    EXPECT_EQ(probe.paints, paints);
    expectProbeHalves(pixel, c_width, c_height);

    PostMessageW(window, WM_CLOSE, 0, 0);
    pump();
    Tavo::setDiagnosticSink(previous);
}
