#pragma once
// The back buffer convention every top-level window follows: one pixel wider and
// higher than the client area (views are cut one pixel short of their parent's far
// edges, so the two conventions cancel), rows of a power-of-two number of pixels and
// a power-of-two number of rows, so the same pixels can serve as an OpenGL texture.

#include "paint/Paint.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tavo {

struct BackBufferLayout
{
    int width;  // client width + 1
    int height; // client height + 1
    int stride; // bytes per row: 4 x the power of two not below width
    int rows;   // the power of two not below height
    std::size_t bytes() const { return std::size_t(stride) * std::size_t(rows); }
    friend bool operator==(BackBufferLayout const& a, BackBufferLayout const& b)
    {
        return a.width == b.width && a.height == b.height && a.stride == b.stride && a.rows == b.rows;
    }
    friend bool operator!=(BackBufferLayout const& a, BackBufferLayout const& b) { return !(a == b); }
};

// The smallest power of two not below n (1 for n <= 1; 2^30 at most, as no buffer
// this toolkit makes is larger).
int powerOfTwoAtLeast(int n);

// The layout for a client area; negative sizes count as 0. Every size is computed in
// 64 bits. A layout that does not fit - width or height (client + 1), stride or rows
// beyond an int, or the byte count beyond what one block of memory can hold - comes
// back as the empty layout {0, 0, 0, 0} (bytes() == 0): every platform layer treats
// that as an allocation failure ("error making back buffer", a 0 x 0 buffer) and
// never allocates or paints for it.
BackBufferLayout backBufferLayout(int clientWidth, int clientHeight);

// A back buffer in ordinary memory, zero-filled.
class BackBuffer
{
public:
    BackBuffer() = default;
    // False when the layout does not fit or the memory cannot be had; the buffer is
    // then empty (0 x 0).
    bool allocate(int clientWidth, int clientHeight);
    bool allocate(BackBufferLayout const& layout);

    TargetBuffer const& target() const { return m_target; }
    BackBufferLayout const& layout() const { return m_layout; }

private:
    std::unique_ptr<std::uint32_t[]> m_pixels;
    BackBufferLayout m_layout{0, 0, 0, 0};
    TargetBuffer m_target{nullptr, 0, 0, 0, 32};
};

} // namespace Tavo
