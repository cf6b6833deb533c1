// Bitmap files on Windows: LoadImageW reads the file into a DIB section, GetObjectW
// gives its size, GetDIBits copies it out as 32-bit top-down rows.
//
// Bitmaps carry no alpha unless they are 32-bit with alpha: when every fourth byte
// the copy holds is 0 (what GDI gives for 1- to 24-bit bitmaps, and the usual
// "reserved" byte of a 32-bit one) the picture is opaque; otherwise those bytes are
// its alpha. This is the rule of the toolkit's own decoder on the other builds.
//
// Before the system reads the file, its headers are checked against its length: a
// file cut short of the pixel rows it declares is refused (the system loader would
// fill the missing rows with black), and so is one whose size is over the pixel
// budget (the system would make the picture before reading a row).
#include "platform/BitmapLoader.h"

#include "foundation/MemoryMappedFile.h"
#include "platform/TextCodec.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace Tavo::platform {

namespace {

std::uint32_t read16(unsigned char const* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t read32(unsigned char const* p)
{
    return read16(p) | read16(p + 2) << 16;
}

// Decoded when the file holds a bitmap file header, an info header and as many bytes
// of pixel data as they declare, for a picture within the pixel budget: a
// run-length-encoded bitmap declares any size in a few bytes, and the system would
// make a picture of that size before reading a row.
BitmapResult checkHeaders(unsigned char const* data, std::uint64_t size)
{
    constexpr std::uint64_t c_fileHeader = 14;
    constexpr BitmapResult refused = BitmapResult::Refused;
    if (!data || size < c_fileHeader + 12 || data[0] != 'B' || data[1] != 'M')
        return refused;
    std::uint64_t const pixelsAt = read32(data + 10);
    std::uint32_t const infoSize = read32(data + 14);
    std::int64_t width, height, bits;
    std::uint32_t compression = BI_RGB, imageSize = 0;
    if (infoSize == 12) { // BITMAPCOREHEADER
        width = read16(data + 18);
        height = read16(data + 20);
        bits = read16(data + 24);
    } else {
        if (infoSize < 40 || size < c_fileHeader + 40)
            return refused;
        width = std::int32_t(read32(data + 18));
        height = std::int32_t(read32(data + 22));
        bits = read16(data + 28);
        compression = read32(data + 30);
        imageSize = read32(data + 34);
    }
    if (width <= 0 || height == 0 || bits == 0 || bits > 32)
        return refused;
    if (!bitmapWithinBudget(width, height))
        return BitmapResult::TooLarge;
    std::uint64_t pixelBytes = imageSize;
    if (compression == BI_RGB || compression == BI_BITFIELDS)
        pixelBytes = std::uint64_t((width * bits + 31) / 32 * 4) * std::uint64_t(std::llabs(height));
    if (pixelsAt >= c_fileHeader + infoSize && pixelsAt <= size && pixelBytes <= size - pixelsAt)
        return BitmapResult::Decoded;
    return refused;
}

} // namespace

BitmapResult loadBitmapFile(char const* fileName, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    pixels.clear();
    width = height = 0;
    {
        MemoryMappedFile const file(fileName);
        if (BitmapResult const checked = checkHeaders(static_cast<unsigned char const*>(file.data()), file.size());
            checked != BitmapResult::Decoded)
            return checked;
    }
    std::u16string const name = utf8ToUtf16(fileName);
    if (name.empty())
        return BitmapResult::Refused;
    auto const bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, reinterpret_cast<wchar_t const*>(name.c_str()),
                                                        IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap)
        return BitmapResult::Refused;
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
        return BitmapResult::Refused;
    }
    width = int(description.bmWidth);
    height = int(description.bmHeight);
    if (std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0; }))
        for (std::uint32_t& p : pixels)
            p |= 0xFF000000u;
    return BitmapResult::Decoded;
}

} // namespace Tavo::platform
