#pragma once
// For the end-to-end tests of testapp on every build: its window as the same tree
// is built and painted in memory at 800 x 600, and the comparison of the screen with
// it.

#include "TestWindow.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace test {

struct TestAppReference
{
    TestAppReference()
    {
        ::testing::internal::CaptureStdout();
        window = new TestWindow(&box, "Test Window", TAVO_TESTUI_PATH);
        scrollBar = new Tavo::ScrollBar(&box, scroll);
        ::testing::internal::GetCapturedStdout();
        host = std::make_unique<Tavo::HeadlessWindow>(box, 800, 600);
        box.updateLayout();
        host->paint();
    }
    ~TestAppReference() { host.reset(); }

    Tavo::HBox box{nullptr};
    TestWindow* window;
    Tavo::Property<int> scroll;
    Tavo::ScrollBar* scrollBar;
    std::unique_ptr<Tavo::HeadlessWindow> host;
};

// Waits until the screen shows the region of `expected` exactly (RGB), the window's
// client area being at (left, top) on the screen; for up to `attempts` tenths of a
// second while the program catches up.
inline ::testing::AssertionResult screenShows(XvfbDisplay const& display, Tavo::HeadlessWindow const& expected,
    Tavo::Rectangle region, int left, int top, int attempts = 20)
{
    std::string problem;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Screenshot const shot = display.screenshot();
        int differing = 0;
        problem.clear();
        for (int y = region.y; y < region.y + region.height; ++y) {
            for (int x = region.x; x < region.x + region.width; ++x) {
                std::uint32_t const want = expected.pixel(x, y) & 0xFFFFFF;
                std::uint32_t const seen = shot.pixel(left + x, top + y);
                if (want != seen && differing++ < 3) {
                    char text[80];
                    std::snprintf(text, sizeof text, " (%d,%d) shows %06X, expected %06X", x, y, seen, want);
                    problem += text;
                }
            }
        }
        if (!differing)
            return ::testing::AssertionSuccess();
        problem = std::to_string(differing) + " pixels differ:" + problem;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ::testing::AssertionFailure() << problem;
}

} // namespace test
