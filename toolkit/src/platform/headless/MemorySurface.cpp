/*
 * Lends out the pixels of its own BackBuffer until releaseBuffer puts an empty one there.
 */
#include "platform/headless/MemorySurface.h"

namespace Tavo::headless {

std::uint32_t* MemorySurface::allocateBuffer(BackBufferLayout const& layout)
{
    return m_buffer.allocate(layout) ? m_buffer.target().pixels : nullptr;
}

void MemorySurface::releaseBuffer()
{
    m_buffer = BackBuffer();
}

} // namespace Tavo::headless
