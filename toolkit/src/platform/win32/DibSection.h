#pragma once
// DibSection: the memory behind a back buffer on Windows, for both kinds of window: a
// top-down 32-bit device-independent section in the layout of backBufferLayout(), and
// the memory device context it is selected into for copying it to a window.

#include "platform/win32/Windows.h"

#include "widgets/BackBuffer.h"
#include "widgets/Rectangle.h"

#include <cstdint>

namespace Tavo::win32 {

// Whether GDI can be asked for a section of the layout: a non-empty layout whose rows
// and whole size stay below 2^31 bytes.
bool gdiCanMake(BackBufferLayout const& layout);

// A top-down 32-bit DIB section of columns x rows pixels, zero-filled; null (and
// `bits` null) when none can be made.
HBITMAP createTopDownSection(long columns, long rows, void*& bits);

class DibSection
{
public:
    DibSection() = default;
    ~DibSection() { release(); }

    DibSection(DibSection const&) = delete;
    DibSection& operator=(DibSection const&) = delete;

    // A new zero-filled section for the layout (the one before goes first, with its
    // memory context); null when none can be made.
    std::uint32_t* make(BackBufferLayout const& layout);
    // A new memory device context compatible with `compatibleWith` (null: the screen),
    // the section selected into it; false when none can be made.
    bool makeMemoryDC(HDC compatibleWith);
    // The memory context first: GDI refuses to delete a bitmap still selected into one
    // (the section would leak on every resize).
    void release();

    HDC memoryDC() const { return m_memoryDC; }
    // The section's size in pixels; 0 x 0 without one.
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // Copies a rectangle of the section to the same place on the window.
    void copyTo(HWND window, Rectangle const& rect) const;

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_memoryDC = nullptr;
    int m_columns = 0;
    int m_rows = 0;
};

} // namespace Tavo::win32
