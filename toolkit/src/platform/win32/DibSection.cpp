/*
 * Makes the pixel memory of a back buffer as a GDI section and copies rectangles of it to a
 * window. make() comes first: makeMemoryDC() selects whatever bitmap exists at that moment, and
 * copyTo() draws nothing without the context. release() undoes both and leaves the object ready
 * for another make().
 */
#include "platform/win32/DibSection.h"

#include <cstddef>

namespace Tavo::win32 {

bool gdiCanMake(BackBufferLayout const& layout)
{
    return layout.bytes() > 0 && layout.bytes() <= std::size_t(INT32_MAX);
}

HBITMAP createTopDownSection(long columns, long rows, void*& bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = LONG(columns);
    // A negative height puts row 0 at the start of the memory: 256 rows are passed as -256.
    info.bmiHeader.biHeight = -LONG(rows); // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bits = nullptr;
    // Zero-filled by the system.
    HBITMAP const section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section && !bits) {
        DeleteObject(section);
        return nullptr;
    }
    if (!section)
        bits = nullptr;
    return section;
}

std::uint32_t* DibSection::make(BackBufferLayout const& layout)
{
    // Runs before the layout is checked, so a refused layout also ends the old section and the
    // pointers into it.
    release();
    if (!gdiCanMake(layout))
        return nullptr;
    void* bits = nullptr;
    // The stride counts bytes and a pixel takes four: a stride of 4096 gives 1024 columns.
    m_bitmap = createTopDownSection(layout.stride / 4, layout.rows, bits);
    if (!m_bitmap)
        return nullptr;
    m_columns = layout.stride / 4;
    m_rows = layout.rows;
    return static_cast<std::uint32_t*>(bits);
}

bool DibSection::makeMemoryDC(HDC compatibleWith)
{
    // A bitmap can be selected into only one context at a time, so the old context goes before the
    // new one takes the section.
    if (m_memoryDC)
        DeleteDC(m_memoryDC);
    m_memoryDC = CreateCompatibleDC(compatibleWith);
    if (m_memoryDC && m_bitmap)
        SelectObject(m_memoryDC, m_bitmap);
    return m_memoryDC != nullptr;
}

void DibSection::release()
{
    if (m_memoryDC)
        DeleteDC(m_memoryDC);
    m_memoryDC = nullptr;
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_columns = 0;
    m_rows = 0;
}

void DibSection::copyTo(HWND window, Rectangle const& rect) const
{
    if (!window || !m_memoryDC)
        return;
    if (HDC const dc = GetDC(window)) {
        BitBlt(dc, rect.x, rect.y, rect.width, rect.height, m_memoryDC, rect.x, rect.y, SRCCOPY);
        ReleaseDC(window, dc);
    }
}

} // namespace Tavo::win32
