// The backend contract (support/BackendContract.h) on the wayland backend: a window of
// this process under weston's desktop shell (nested on Xvfb), the script as real input
// sent to weston's X window with xdotool, the resize by the compositor (weston's
// Super + right-button drag), and the close request from the window's own title bar;
// the presented pixels read back from the Xvfb screen.
#include "WestonDisplay.h"

#include "platform/WindowBackend.h"
#include "support/BackendContract.h"
#include "support/PumpEvents.h"
#include "widgets/Application.h"
#include "widgets/SizeOptions.h"
#include "widgets/WindowCore.h"
#include "widgets/WindowFilter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

using namespace contract;
using namespace std::chrono_literals;
using test::pumpUntil;

namespace {

// Lets the compositor and the window trade events for a while.
void pumpFor(std::chrono::milliseconds duration)
{
    auto const end = std::chrono::steady_clock::now() + duration;
    pumpUntil([&] { return std::chrono::steady_clock::now() > end; });
}

// Weston's desktop shell for this process's windows.
std::unique_ptr<test::WestonDisplay> desktop()
{
    test::WestonOptions options;
    options.width = 640;
    options.height = 480;
    options.desktop = true;
    auto weston = std::make_unique<test::WestonDisplay>(options);
    if (weston->failure().empty()) {
        for (auto const& [name, value] : weston->environment())
            setenv(name.c_str(), value->c_str(), 1);
        setenv("TAVO_PLATFORM", "wayland", 1);
    }
    return weston;
}

// Drags with Super and the right button held, weston's way of resizing a window.
void resizeDrag(test::WestonDisplay const& weston, int x, int y, int dx, int dy)
{
    weston.pointTo(x, y);
    pumpFor(100ms);
    weston.xdotool({"keydown", "super"});
    weston.xdotool({"mousedown", "3"});
    pumpFor(100ms);
    for (int step = 1; step <= 4; ++step) {
        weston.pointTo(x + step * dx / 4, y + step * dy / 4);
        pumpFor(50ms);
    }
    weston.xdotool({"mouseup", "3"});
    weston.xdotool({"keyup", "super"});
    pumpFor(300ms);
}

// A probe whose size options hold its window between 150 x 100 and 260 x 180.
class LimitedProbe final : public Probe
{
public:
    LimitedProbe() : Probe("Tavo limits") {}
    void sizeOptions(Tavo::SizeOptions& options) override
    {
        Probe::sizeOptions(options);
        options.minWidth = 150;
        options.minHeight = 100;
        options.maxWidth = 260;
        options.maxHeight = 180;
    }
};

} // namespace

TEST(WaylandWindow, SizeLimitsHoldWhenTheCompositorResizes)
{
    auto const weston = desktop();
    ASSERT_EQ(weston->failure(), "");
    Tavo::Application application;
    LimitedProbe probe;
    probe.setNewSize(c_width, c_height);
    ASSERT_TRUE(pumpUntil([&] { return probe.paints > 0; }));
    pumpFor(200ms);
    int left = 0, top = 0;
    ASSERT_TRUE(weston->findClientArea(c_width, left, top)) << "the window's title bar does not show";

    resizeDrag(*weston, left + c_width - 10, top + c_height - 10, 150, 150);
    ASSERT_FALSE(probe.sizes.empty());
    EXPECT_EQ(probe.sizes.back().newWidth, 260 + 1);
    EXPECT_EQ(probe.sizes.back().newHeight, 180 + 1);
    resizeDrag(*weston, left + 250, top + 170, -200, -200);
    EXPECT_EQ(probe.sizes.back().newWidth, 150 + 1);
    EXPECT_EQ(probe.sizes.back().newHeight, 100 + 1);
}

TEST(BackendContract, Wayland)
{
    auto const owned = desktop();
    test::WestonDisplay& weston = *owned;
    ASSERT_EQ(weston.failure(), "");
    Tavo::Application application;
    Probe probe("Tavo contract");
    probe.setNewSize(c_width, c_height);
    ASSERT_TRUE(pumpUntil([&] { return probe.paints > 0; }));

    int left = 0, top = 0;
    pumpFor(200ms);
    bool const found = weston.findClientArea(c_width, left, top);
    ASSERT_TRUE(found) << "the window's title bar does not show";
    auto xdotool = [&](std::vector<std::string> arguments) { return weston.xdotool(std::move(arguments)).status; };
    auto pointTo = [&](int x, int y) { weston.pointTo(left + x, top + y); };

    // The pointer to the press point, the press, the drag and the release.
    pointTo(c_pressX, c_pressY);
    pumpUntil([&] { return !probe.mice.empty() && probe.mice.back().x == c_pressX; });
    ASSERT_EQ(xdotool({"mousedown", "1"}), 0);
    pumpUntil([&] { return !probe.mice.empty() && probe.mice.back().buttons == Tavo::LeftButton; });
    pointTo(c_dragX, c_dragY);
    pumpUntil([&] { return !probe.mice.empty() && probe.mice.back().x == c_dragX; });
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    // A wheel notch, then the Left key.
    ASSERT_EQ(xdotool({"click", "4"}), 0);
    ASSERT_EQ(xdotool({"key", "Left"}), 0);
    ASSERT_TRUE(pumpUntil([&] { return hasInput(probe); }));
    pumpFor(100ms);
    // The keys before the resize, which holds Super down.
    expectPointerContract(probe);
    expectWheelAndKeyContract(probe);
    // The compositor resizes the window by as much as the pointer moves.
    resizeDrag(weston, left + c_width - 10, top + c_height - 10, c_resizedWidth - c_width, c_resizedHeight - c_height);
    EXPECT_TRUE(pumpUntil([&] { return !probe.sizes.empty() && probe.sizes.back().newWidth == c_resizedWidth + 1; }))
        << (probe.sizes.empty() ? 0 : probe.sizes.back().newWidth);
    pointTo(-40, c_resizedHeight / 2); // the compositor's cursor off the window
    pumpFor(300ms);

    expectResizeContract(probe);
    std::vector<std::uint32_t> const shot = weston.pixels();
    expectPresentedContract([&](int x, int y) { return shot[std::size_t((top + y) * weston.width + left + x)]; });

    // The close box at the right end of the title bar: a close request, which the
    // program may refuse; the window stays while it does.
    int refused = 0;
    {
        Tavo::CloseGuard guard(probe, [&] {
            ++refused;
            return false;
        });
        pointTo(c_resizedWidth - 12, -12);
        pumpFor(100ms);
        ASSERT_EQ(xdotool({"click", "1"}), 0);
        EXPECT_TRUE(pumpUntil([&] { return refused > 0; }));
        pumpFor(200ms);
        EXPECT_TRUE(Tavo::WindowSystem::current()->hasOpenWindows());
    }
    ASSERT_EQ(xdotool({"click", "1"}), 0);
    EXPECT_TRUE(pumpUntil([&] { return !Tavo::WindowSystem::current()->hasOpenWindows(); }));
    EXPECT_EQ(probe.host(), nullptr);
}
