#pragma once
// The plain walk over a zlib stream that Inflate.h defines, one bit at a time down an
// explicit code tree, written for clarity only. Tests and the differential fuzz target
// require the toolkit's table-driven decoder to give the same bytes and code.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ReferenceInflate {

// Returns 0 or the first problem's code; `out` receives the bytes decoded before it.
int zlibDecompress(std::uint8_t const* data, std::size_t size, std::vector<std::uint8_t>& out);

} // namespace ReferenceInflate
