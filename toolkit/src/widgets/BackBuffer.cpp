/*
 * Works out the padded, power-of-two size of a window's back buffer and allocates it zeroed; an
 * empty layout and a failed allocation end alike, as a 0 x 0 buffer.
 */
#include "widgets/BackBuffer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace Tavo {

int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

namespace {

std::int64_t powerOfTwoAtLeast64(std::int64_t n)
{
    std::int64_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace

BackBufferLayout backBufferLayout(int clientWidth, int clientHeight)
{
    // A client area of 800 x 600 gives 801 x 601, a stride of 1024 * 4 = 4096 bytes and 1024 rows.
    std::int64_t const width = std::int64_t(std::max(0, clientWidth)) + 1;
    std::int64_t const height = std::int64_t(std::max(0, clientHeight)) + 1;
    std::int64_t const stride = powerOfTwoAtLeast64(width) * 4;
    std::int64_t const rows = powerOfTwoAtLeast64(height);
    // Both at most 2^31 here, so the product cannot overflow 64 bits.
    std::uint64_t const bytes = std::uint64_t(stride) * std::uint64_t(rows);
    std::uint64_t const maxBytes = std::min<std::uint64_t>(PTRDIFF_MAX, SIZE_MAX);
    // The stride gives out before the width: 2^28 + 1 pixels round up to 2^29, whose 2^31 bytes
    // exceed an int.
    if (width > INT_MAX || height > INT_MAX || stride > INT_MAX || rows > INT_MAX || bytes > maxBytes)
        return {0, 0, 0, 0};
    return {int(width), int(height), int(stride), int(rows)};
}

bool BackBuffer::allocate(int clientWidth, int clientHeight)
{
    return allocate(backBufferLayout(clientWidth, clientHeight));
}

bool BackBuffer::allocate(BackBufferLayout const& layout)
{
    // The new block is made before reset() frees the old one, so both exist for a moment.
    m_pixels.reset(layout.bytes() == 0 ? nullptr : new (std::nothrow) std::uint32_t[layout.bytes() / 4]());
    if (!m_pixels) {
        m_layout = {0, 0, 0, 0};
        m_target = {nullptr, 0, 0, 0, 32};
        return false;
    }
    m_layout = layout;
    m_target = {m_pixels.get(), layout.stride, layout.width, layout.height, 32};
    return true;
}

} // namespace Tavo
