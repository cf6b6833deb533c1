// An X11 window in this process on an Xvfb server of its own: a thousand resizes, each
// with its events delivered and a frame presented, leave the process no larger.
#include "platform/WindowBackend.h"
#include "support/ResidentMemory.h"
#include "support/XvfbDisplay.h"
#include "widgets/Application.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

class Probe : public Tavo::Widget
{
public:
    Probe() : Widget(nullptr, "resize probe", Tavo::LayoutHorizontal, 0, 0, 10, 10)
    {
        m_flags.setValue(Tavo::FillBackground);
    }
    void sizeEvent(Tavo::SizeEvent&) override { ++sizes; }
    int sizes = 0;
};

} // namespace

TEST(X11WindowMemory, StaysFlatOverAThousandResizes)
{
    if (!test::residentBytesTellLeaks())
        GTEST_SKIP() << "freed memory stays in the sanitizer's quarantine";
    test::XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    setenv("DISPLAY", display.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY"); // this test measures the X11 window
    Tavo::Application application;
    Probe probe;
    probe.setNewSize(300, 200);
    Tavo::WindowSystem* const system = Tavo::WindowSystem::current();
    auto* const core = static_cast<Tavo::WindowCore*>(probe.host());
    ASSERT_NE(core, nullptr);
    long long const growth = test::growthOverAThousandSteps([&](int n) {
        auto const [width, height] = test::resizeStep(n);
        probe.setNewSize(width, height);
        system->backend().pollEvents();
        for (int wait = 0; wait < 50 && core->isDirty() && !core->canPaint(); ++wait) {
            system->backend().waitForEvents(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
            system->backend().pollEvents();
        }
        core->frame();
    });
    ASSERT_GE(growth, 0) << "the process's memory cannot be read";
    EXPECT_LT(growth, test::c_flatGrowth) << "grew by " << growth / 1000 << " bytes per resize";
    EXPECT_GE(probe.sizes, 1200);
}
