#pragma once
// Compares what an Xvfb display shows with a widget tree painted in memory.

#include "support/XvfbDisplay.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace test {

// Waits (for up to `attempts` tenths of a second, while the program catches up) until
// the screen shows the pixels of `region` of `expected` exactly (RGB), with the
// window's client area at (`left`, `top`) on the screen.
inline ::testing::AssertionResult screenShows(XvfbDisplay const& display, int left, int top,
    Tavo::HeadlessWindow const& expected, Tavo::Rectangle region, int attempts = 20)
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
