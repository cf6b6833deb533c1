// The window of a portable top-level widget on Windows (the win32 backend under the
// window core), on the Wine desktop: shown by the first size, input as records (with
// the modifiers), the size protocol, a change of density, closing, and memory over
// many resizes.
#include "platform/win32/CoreWindow.h"
#include "platform/win32/Windows.h"

#include "foundation/Diagnostics.h"
#include "support/ResidentMemory.h"
#include "widgets/Application.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace Tavo;

namespace {

class Probe : public Widget
{
public:
    Probe() : Widget(nullptr, "portable probe", LayoutHorizontal, 0, 0, 10, 10) {}
    void mouseEvent(MouseEvent& e) override { mice.push_back(e); }
    void keyEvent(KeyEvent& e) override { keys.push_back(e); }
    void wheelEvent(WheelEvent& e) override { wheels.push_back(e.delta); }
    void sizeEvent(SizeEvent& e) override { sizes.push_back(e); }
    void paintEvent(PaintEvent& e) override { paints.push_back(e.rect); }
    std::vector<MouseEvent> mice;
    std::vector<KeyEvent> keys;
    std::vector<int> wheels;
    std::vector<SizeEvent> sizes;
    std::vector<Tavo::Rectangle> paints;
};

class CoreWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The null-parent line of every size request stays out of the report.
        m_previous = setDiagnosticSink([](DiagnosticStream, std::string_view) {});
    }
    void TearDown() override { setDiagnosticSink(m_previous); }

    WindowCore* coreOf(Widget& widget) { return static_cast<WindowCore*>(widget.host()); }
    HWND handleOf(Widget& widget)
    {
        WindowCore* const core = coreOf(widget);
        return core ? static_cast<win32::CoreWindow*>(core->surface())->handle() : nullptr;
    }
    void deliver() { WindowSystem::current()->backend().pollEvents(); }

    Application application;
    DiagnosticSink m_previous;
};

} // namespace

TEST_F(CoreWindowTest, FirstSizeShowsAWindowOfTheClassWithThatClientArea)
{
    Probe probe;
    probe.setNewSize(320, 200);
    HWND const window = handleOf(probe);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_EQ(std::wstring(className), L"MainWClass");
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::wstring(title), L"portable probe");
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    ASSERT_FALSE(probe.sizes.empty());
    EXPECT_EQ(probe.sizes[0].newWidth, 321);
    EXPECT_EQ(probe.sizes[0].newHeight, 201);
    EXPECT_EQ(application.mainWindow(), &probe);
}

TEST_F(CoreWindowTest, MessagesArriveAsRecords)
{
    Probe probe;
    probe.setNewSize(200, 100);
    HWND const window = handleOf(probe);
    ASSERT_NE(window, nullptr);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 20));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(40, 20));
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(40, 20));
    SendMessageW(window, WM_KEYDOWN, 'A', 0);
    SendMessageW(window, WM_KEYUP, 'A', 0);
    ASSERT_EQ(probe.mice.size(), 4u);
    EXPECT_EQ(probe.mice[1].buttons, LeftButton);
    EXPECT_EQ(probe.mice[2].oldX, 10);
    EXPECT_EQ(probe.mice[2].x, 40);
    EXPECT_EQ(probe.mice[2].buttons, LeftButton);
    EXPECT_EQ(probe.mice[3].oldButtons, LeftButton);
    EXPECT_EQ(probe.mice[3].buttons, 0);
    EXPECT_EQ(probe.wheels, std::vector<int>{120});
    ASSERT_EQ(probe.keys.size(), 2u);
    EXPECT_EQ(probe.keys[0].key, 'A');
    EXPECT_EQ(probe.keys[1].released, 1);

    // The loop paints what is dirty: the first frame covers the client area.
    WindowSystem::current()->paintDirtyWindows();
    ASSERT_FALSE(probe.paints.empty());
    EXPECT_EQ(probe.paints[0].width, 200);
    EXPECT_EQ(probe.paints[0].height, 100);
}

TEST_F(CoreWindowTest, MouseRecordsCarryShiftControlAndAlt)
{
    Probe probe;
    probe.setNewSize(200, 100);
    HWND const window = handleOf(probe);
    ASSERT_NE(window, nullptr);
    SendMessageW(window, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(10, 20));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(10, 20));
    SendMessageW(window, WM_LBUTTONUP, MK_SHIFT | MK_CONTROL, MAKELPARAM(10, 20));
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(12, 20));
    ASSERT_EQ(probe.mice.size(), 4u);
    EXPECT_EQ(probe.mice[0].modifiers, ShiftModifier);
    EXPECT_EQ(probe.mice[1].modifiers, ControlModifier);
    EXPECT_EQ(probe.mice[2].modifiers, ShiftModifier | ControlModifier);
    EXPECT_EQ(probe.mice[3].modifiers, 0);
}

namespace {

// The outer rectangle of a window whose client area is width x height, at (x, y).
RECT framed(int x, int y, int width, int height)
{
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    return {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
}

} // namespace

TEST_F(CoreWindowTest, WmDpiChangedGivesTheWindowTheNewScaleInTheSuggestedRectangle)
{
    UINT const dpiChanged = 0x02E0; // WM_DPICHANGED
    Probe probe;
    probe.setNewSize(200, 100);
    HWND const window = handleOf(probe);
    WindowCore* const core = coreOf(probe);
    ASSERT_NE(window, nullptr);
    if (core->scale() != 1.0f)
        GTEST_SKIP() << "the prefix's density (or TAVO_SCALE) is not 96 dpi";
    probe.sizes.clear();

    // A density that rounds to the same scale changes nothing.
    RECT before{};
    GetWindowRect(window, &before);
    RECT same = framed(300, 300, 250, 125);
    SendMessageW(window, dpiChanged, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&same));
    EXPECT_FLOAT_EQ(core->scale(), 1.0f);
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_EQ(now.left, before.left);
    EXPECT_EQ(now.right - now.left, before.right - before.left);
    EXPECT_TRUE(probe.sizes.empty());

    // 192 dpi, as when the window moves to such a monitor: the system suggests a
    // rectangle whose client area is twice the size, somewhere else.
    RECT suggested = framed(40, 50, 400, 200);
    SendMessageW(window, dpiChanged, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    deliver();
    EXPECT_FLOAT_EQ(core->scale(), 2.0f);
    GetWindowRect(window, &now);
    EXPECT_EQ(now.left, 40);
    EXPECT_EQ(now.top, 50);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 200);
    // The buffer follows in device pixels; the tree keeps its logical size.
    EXPECT_EQ(core->deviceWidth(), 400);
    EXPECT_EQ(core->deviceHeight(), 200);
    EXPECT_EQ(core->buffer().width, 401);
    EXPECT_EQ(probe.width(), 200);
    EXPECT_EQ(probe.height(), 100);
    EXPECT_FLOAT_EQ(probe.targetScale(), 2.0f);
    ASSERT_FALSE(probe.sizes.empty());
    EXPECT_EQ(probe.sizes.back().newWidth, 401);
    // Mouse positions come in logical units.
    probe.mice.clear();
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 60));
    ASSERT_EQ(probe.mice.size(), 1u);
    EXPECT_EQ(probe.mice[0].x, 50);
    EXPECT_EQ(probe.mice[0].y, 30);
    // The next frame paints the whole window.
    probe.paints.clear();
    WindowSystem::current()->paintDirtyWindows();
    ASSERT_FALSE(probe.paints.empty());
    EXPECT_EQ(probe.paints[0].width, 200);
    EXPECT_EQ(probe.paints[0].height, 100);
}

TEST_F(CoreWindowTest, ACloseRequestClosesTheWindowAndEndsTheLoop)
{
    Probe probe;
    probe.setNewSize(200, 100);
    HWND const window = handleOf(probe);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    application.exec();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(probe.host(), nullptr);
    EXPECT_EQ(application.mainWindow(), nullptr);
}

// A thousand resizes, each with its messages delivered and a frame presented, leave
// the process no larger.
TEST_F(CoreWindowTest, MemoryStaysFlatOverAThousandResizes)
{
    if (!test::residentBytesTellLeaks())
        GTEST_SKIP() << "freed memory stays in the sanitizer's quarantine";
    Probe probe;
    probe.setNewSize(300, 200);
    WindowCore* const core = coreOf(probe);
    ASSERT_NE(core, nullptr);
    long long const growth = test::growthOverAThousandSteps([&](int n) {
        auto const [width, height] = test::resizeStep(n);
        probe.setNewSize(width, height);
        deliver();
        core->frame();
    });
    ASSERT_GE(growth, 0) << "the process's memory cannot be read";
    EXPECT_LT(growth, test::c_flatGrowth) << "grew by " << growth / 1000 << " bytes per resize";
    probe.paints.clear();
}
