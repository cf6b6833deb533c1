#pragma once
// The in-memory backend as a window system: its windows are MemorySurfaces, it has no
// events of its own, and waiting sleeps until the deadline or a wake(). The core's
// loops run over it as over any other backend (programs and tests without a display).

#include "platform/WindowBackend.h"

#include <condition_variable>
#include <mutex>

namespace Tavo::headless {

class MemoryBackend final : public WindowBackend
{
public:
    std::unique_ptr<NativeSurface> create(WindowCore& core, SurfaceRequest const& request) override;
    void pollEvents() override {}
    void waitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) override;
    void wake() override;

private:
    std::mutex m_lock;
    std::condition_variable m_woken;
    bool m_wakePending = false;
};

} // namespace Tavo::headless
