#pragma once
// ShmBuffer: one wl_buffer over shared memory (an anonymous memfd), in the XRGB8888
// format whose pixels are the toolkit's 0xAARRGGBB words (alpha ignored), or
// ARGB8888 (alpha used; new memory is then transparent). The
// compositor reads it from the commit that attaches it until it sends release; the
// window draws into it only in between.

#include "paint/TargetBuffer.h"
#include "widgets/Rectangle.h"

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tavo::wayland {

class ShmBuffer
{
public:
    // A buffer of width x height pixels; check isValid().
    ShmBuffer(wl_shm* shm, int width, int height, bool alpha = false);
    ~ShmBuffer();

    ShmBuffer(ShmBuffer const&) = delete;
    ShmBuffer& operator=(ShmBuffer const&) = delete;

    bool isValid() const { return m_buffer != nullptr; }
    wl_buffer* buffer() const { return m_buffer; }
    TargetBuffer const& target() const { return m_target; }
    int width() const { return m_target.width; }
    int height() const { return m_target.height; }

    // Attached and not yet released by the compositor.
    bool isBusy() const { return m_busy; }
    void setBusy() { m_busy = true; }

    // What changed on the screen since this buffer was last attached: the pixels it
    // must take from the back buffer before it is attached again.
    Rectangle stale{0, 0, 0, 0};

    // wl_buffer.release.
    static void released(void* data, wl_buffer* buffer);

private:

    wl_buffer* m_buffer = nullptr;
    void* m_memory = nullptr;
    std::size_t m_bytes = 0;
    TargetBuffer m_target{nullptr, 0, 0, 0, 32};
    bool m_busy = false;
};

// The bounding box of the pixels of `rect` where `a` and `b` differ (empty when none
// do). Both cover `rect`.
Rectangle changedArea(TargetBuffer const& a, TargetBuffer const& b, Rectangle const& rect);

// The smallest rectangle holding both (an empty one holds nothing).
Rectangle unite(Rectangle const& a, Rectangle const& b);

// Copies `rect` of `from` to `to` (both cover it).
void copyPixels(TargetBuffer const& from, TargetBuffer const& to, Rectangle const& rect);

} // namespace Tavo::wayland
