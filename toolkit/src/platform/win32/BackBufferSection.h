#pragma once
// The shape of a native window's back buffer: a top-down 32-bit device-independent
// section whose width and height are powers of two (so the same pixels can serve as an
// OpenGL texture), of which the buffer uses the top-left width x height pixels. The
// width and height asked for are the client area's plus one in each direction.
//
// All arithmetic is 64-bit: a size whose section could not be described to GDI (a
// row or the whole section beyond 2^31 - 1 bytes) is refused before any allocation,
// never wrapped round to a small number.

#include <cstdint>

namespace Tavo::win32 {

// The smallest power of two not below n: 1 for n <= 1, 2^31 when no smaller power of
// two reaches n.
std::int64_t sectionExtent(std::int64_t n);

struct SectionLayout
{
    int width;             // pixels of a row that the buffer uses
    int height;            // rows that the buffer uses
    std::int64_t columns;  // the section's width, sectionExtent(width)
    std::int64_t rows;     // the section's height, sectionExtent(height)
    std::int64_t stride;   // bytes per row, columns * 4
    std::int64_t bytes;    // stride * rows
    bool fits;             // GDI can be asked for it (every figure below 2^31)
};

SectionLayout sectionLayout(int width, int height);

} // namespace Tavo::win32
