#pragma once
// The in-memory backend: a surface that is nothing but its back buffer, for
// HeadlessWindow (tests and programs without a display). Presenting leaves the pixels
// where they are; the window system's requests (title, limits, size, frames) have
// nothing to act on.

#include "platform/WindowBackend.h"
#include "widgets/BackBuffer.h"
#include "widgets/Rectangle.h"

namespace Tavo::headless {

class MemorySurface final : public NativeSurface
{
public:
    std::uint32_t* allocateBuffer(BackBufferLayout const& layout) override;
    void releaseBuffer() override;
    void setTitle(char const*) override {}
    void setLimits(WindowLimits const&) override {}
    void setClientSize(int, int) override {}
    void present(Rectangle const& rect) override { m_presented = rect; }
    void destroy() override {}

    // The rectangle the last frame presented (empty before the first).
    Rectangle const& presented() const { return m_presented; }

private:
    Rectangle m_presented{0, 0, 0, 0};
    BackBuffer m_buffer;
};

} // namespace Tavo::headless
