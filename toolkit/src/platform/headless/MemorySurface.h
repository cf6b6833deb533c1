#pragma once
// The in-memory backend: a surface that is nothing but its back buffer, for
// HeadlessWindow (tests and programs without a display). Presenting leaves the pixels
// where they are; the window system's requests (title, limits, size, frames) have
// nothing to act on.

#include "platform/WindowBackend.h"
#include "widgets/BackBuffer.h"

namespace Tavo::headless {

class MemorySurface final : public NativeSurface
{
public:
    std::uint32_t* allocateBuffer(BackBufferLayout const& layout) override;
    void releaseBuffer() override;
    void setTitle(char const*) override {}
    void setLimits(WindowLimits const&) override {}
    void setClientSize(int, int) override {}
    void present(Rectangle const&) override {}
    void destroy() override {}

private:
    BackBuffer m_buffer;
};

} // namespace Tavo::headless
