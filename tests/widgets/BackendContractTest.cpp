// The backend contract (support/BackendContract.h) on the in-memory backend: the
// script as calls, the records and the buffer checked as on every native backend.
#include "support/BackendContract.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

using namespace contract;

TEST(BackendContract, Headless)
{
    Probe probe("contract");
    Tavo::HeadlessWindow window(probe, c_width, c_height);
    window.mouseMove(c_pressX, c_pressY);
    window.mousePress(Tavo::LeftButton);
    window.mouseMove(c_dragX, c_dragY);
    window.mouseRelease(Tavo::LeftButton);
    window.wheel(120);
    window.key(Tavo::KeyCode::Left);
    window.key(Tavo::KeyCode::Left, true);
    window.resized(c_resizedWidth, c_resizedHeight);
    window.frame();
    int const paints = probe.paints;
    window.expose({0, 0, 50, 50});
    window.frame();
    EXPECT_EQ(probe.paints, paints + 1);

    expectPointerContract(probe);
    expectWheelAndKeyContract(probe);
    expectResizeContract(probe);
    expectPresentedContract([&](int x, int y) { return window.pixel(x, y) & 0xFFFFFFu; });

    window.close();
    EXPECT_EQ(probe.host(), nullptr);
    EXPECT_EQ(probe.width(), 0);
}
