/*
 * Makes MemorySurfaces and lets a thread sleep in waitForEvents until wake() sets m_wakePending
 * under m_lock or the deadline passes.
 */
#include "platform/headless/MemoryBackend.h"
#include "platform/headless/MemorySurface.h"

namespace Tavo::headless {

std::unique_ptr<NativeSurface> MemoryBackend::create(WindowCore&, SurfaceRequest const&)
{
    return std::make_unique<MemorySurface>();
}

void MemoryBackend::waitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    // The flag keeps a wake() that came before the wait, and a spurious wake-up sleeps on.
    std::unique_lock<std::mutex> lock(m_lock);
    auto const woken = [this] { return m_wakePending; };
    if (deadline)
        m_woken.wait_until(lock, *deadline, woken);
    else
        m_woken.wait(lock, woken);
    m_wakePending = false;
}

void MemoryBackend::wake()
{
    {
        std::lock_guard<std::mutex> const guard(m_lock);
        m_wakePending = true;
    }
    m_woken.notify_one();
}

} // namespace Tavo::headless
