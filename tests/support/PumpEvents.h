#pragma once
// For tests that show windows in their own process: the normal loop's steps (events,
// timer ticks, frames) run until a condition holds.

#include "platform/WindowBackend.h"
#include "widgets/WindowCore.h"

#include <chrono>
#include <functional>

namespace test {

// Delivers events, timer ticks and frames, as the normal loop does, until `done` or
// five seconds have passed; false on the time limit.
inline bool pumpUntil(std::function<bool()> const& done)
{
    Tavo::WindowSystem& system = *Tavo::WindowSystem::current();
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        system.backend().pollEvents();
        system.fireTimers();
        system.paintDirtyWindows();
        system.backend().waitForEvents(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace test
