#pragma once
// A fuzz target's input read as little-endian 32-bit integers; past its end the
// missing bytes read as zeros.

#include <cstddef>
#include <cstdint>

namespace fuzz {

struct Input
{
    std::uint8_t const* data;
    std::size_t size;

    std::int32_t next()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= std::uint32_t(size ? *data : 0) << (8 * i);
            if (size) {
                ++data;
                --size;
            }
        }
        return std::int32_t(v);
    }
};

} // namespace fuzz
