/*
 * Rounds a requested buffer size up to power-of-two section dimensions and derives the byte
 * figures from them, allocating nothing.
 */
#include "platform/win32/BackBufferSection.h"

#include <algorithm>
#include <limits>

namespace Tavo::win32 {

std::int64_t sectionExtent(std::int64_t n)
{
    std::int64_t p = 1;
    while (p < n && p < (std::int64_t(1) << 31))
        p <<= 1;
    return p;
}

SectionLayout sectionLayout(int width, int height)
{
    SectionLayout layout{};
    layout.width = std::max(0, width);
    layout.height = std::max(0, height);
    // 801 x 601 gives 1024 x 1024, stride 4096 and 4194304 bytes; 0 x 0 still gives a 1 x 1
    // section.
    layout.columns = sectionExtent(layout.width);
    layout.rows = sectionExtent(layout.height);
    layout.stride = layout.columns * 4;
    layout.bytes = layout.stride * layout.rows;
    std::int64_t const limit = std::numeric_limits<std::int32_t>::max();
    layout.fits = layout.columns <= limit && layout.rows <= limit && layout.stride <= limit && layout.bytes <= limit;
    return layout;
}

} // namespace Tavo::win32
