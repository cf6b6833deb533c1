/*
 * Creates shared-memory wl_buffers and works out which pixels must move into them from a back
 * buffer. The memory is mapped here and shared with the compositor by descriptor, and the busy
 * flag drops when the release event arrives. The free functions serve partial updates: one finds
 * what differs between two pixel buffers, one merges areas and one copies the result.
 */
#include "platform/wayland/ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace Tavo::wayland {

namespace {

wl_buffer_listener const bufferListener = {
    &ShmBuffer::released,
};

} // namespace

void ShmBuffer::released(void* data, wl_buffer*)
{
    static_cast<ShmBuffer*>(data)->m_busy = false;
}

ShmBuffer::ShmBuffer(wl_shm* shm, int width, int height, bool alpha)
{
    // Each early return leaves m_buffer null, which is what isValid() reports.
    if (width <= 0 || height <= 0)
        return;
    int const stride = width * 4;
    m_bytes = std::size_t(stride) * std::size_t(height);
    int const fd = memfd_create("tavo-window", MFD_CLOEXEC);
    if (fd < 0)
        return;
    if (ftruncate(fd, off_t(m_bytes)) != 0) {
        close(fd);
        return;
    }
    m_memory = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (m_memory == MAP_FAILED) {
        // MAP_FAILED is not null, so without this reset the destructor would try to unmap it.
        m_memory = nullptr;
        close(fd);
        return;
    }
    wl_shm_pool* const pool = wl_shm_create_pool(shm, fd, int(m_bytes));
    m_buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, alpha ? WL_SHM_FORMAT_ARGB8888 : WL_SHM_FORMAT_XRGB8888);
    // The pool and the descriptor can go at once: the wl_buffer keeps the pool's storage alive,
    // and the mapping outlives its descriptor.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(m_buffer, &bufferListener, this);
    m_target = {static_cast<std::uint32_t*>(m_memory), stride, width, height, 32};
    // New memory shows nothing yet: all of it is stale.
    stale = {0, 0, width, height};
}

ShmBuffer::~ShmBuffer()
{
    if (m_buffer)
        wl_buffer_destroy(m_buffer);
    if (m_memory)
        munmap(m_memory, m_bytes);
}

Rectangle changedArea(TargetBuffer const& a, TargetBuffer const& b, Rectangle const& rect)
{
    int top = -1, bottom = -1, left = rect.x + rect.width, right = rect.x - 1;
    std::size_t const rowBytes = std::size_t(std::max(0, rect.width)) * 4;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        std::uint32_t const* const pa = a.row(y) + rect.x;
        std::uint32_t const* const pb = b.row(y) + rect.x;
        if (std::memcmp(pa, pb, rowBytes) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int first = 0;
        // memcmp found a difference in this row, so both scans stop inside it without a bounds
        // check.
        while (pa[first] == pb[first])
            ++first;
        int last = rect.width - 1;
        while (pa[last] == pb[last])
            --last;
        left = std::min(left, rect.x + first);
        right = std::max(right, rect.x + last);
    }
    if (top < 0)
        return {0, 0, 0, 0};
    // The edges are inclusive, hence the + 1: differences in columns 12 to 15 of rows 3 to 4 give
    // {12, 3, 4, 2}.
    return {left, top, right - left + 1, bottom - top + 1};
}

Rectangle unite(Rectangle const& a, Rectangle const& b)
{
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    int const left = std::min(a.x, b.x);
    int const top = std::min(a.y, b.y);
    int const right = std::max(a.x + a.width, b.x + b.width);
    int const bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

void copyPixels(TargetBuffer const& from, TargetBuffer const& to, Rectangle const& rect)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        std::memcpy(to.row(y) + rect.x, from.row(y) + rect.x, std::size_t(rect.width) * 4);
}

} // namespace Tavo::wayland
