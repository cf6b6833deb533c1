// Bitmap files on Windows: LoadImageW reads the file into a DIB section, GetObjectW
// gives its size, GetDIBits copies it out as 32-bit top-down rows.
//
// Bitmaps carry no alpha unless they are 32-bit with alpha: when every fourth byte
// the copy holds is 0 (what GDI gives for 1- to 24-bit bitmaps, and the usual
// "reserved" byte of a 32-bit one) the picture is opaque; otherwise those bytes are
// its alpha. This is the rule of the toolkit's own decoder on the other builds.
#include "platform/BitmapLoader.h"

#include "platform/TextCodec.h"

#include <windows.h>

#include <algorithm>

namespace Tavo::platform {

bool loadBitmapFile(char const* fileName, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    pixels.clear();
    width = height = 0;
    std::u16string const name = utf8ToUtf16(fileName);
    if (name.empty())
        return false;
    auto const bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, reinterpret_cast<wchar_t const*>(name.c_str()),
                                                        IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap)
        return false;
    BITMAP description{};
    bool loaded = false;
    if (GetObjectW(bitmap, sizeof description, &description) && description.bmWidth > 0 && description.bmHeight > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = description.bmWidth;
        info.bmiHeader.biHeight = -description.bmHeight; // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        pixels.resize(std::size_t(description.bmWidth) * std::size_t(description.bmHeight));
        HDC const dc = CreateCompatibleDC(nullptr);
        loaded = dc
            && GetDIBits(dc, bitmap, 0, UINT(description.bmHeight), pixels.data(), &info, DIB_RGB_COLORS)
                == description.bmHeight;
        if (dc)
            DeleteDC(dc);
    }
    DeleteObject(bitmap);
    if (!loaded) {
        pixels.clear();
        return false;
    }
    width = int(description.bmWidth);
    height = int(description.bmHeight);
    if (std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0; }))
        for (std::uint32_t& p : pixels)
            p |= 0xFF000000u;
    return true;
}

} // namespace Tavo::platform
