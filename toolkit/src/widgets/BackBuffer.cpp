#include "widgets/BackBuffer.h"

#include <algorithm>
#include <new>

namespace Tavo {

int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

BackBufferLayout backBufferLayout(int clientWidth, int clientHeight)
{
    int const width = std::max(0, clientWidth) + 1;
    int const height = std::max(0, clientHeight) + 1;
    return {width, height, powerOfTwoAtLeast(width) * 4, powerOfTwoAtLeast(height)};
}

bool BackBuffer::allocate(int clientWidth, int clientHeight)
{
    BackBufferLayout const layout = backBufferLayout(clientWidth, clientHeight);
    m_pixels.reset(new (std::nothrow) std::uint32_t[layout.bytes() / 4]());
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
