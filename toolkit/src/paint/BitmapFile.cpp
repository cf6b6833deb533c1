#include "paint/BitmapFile.h"

#include "paint/PngError.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>

namespace Tavo {

namespace {

constexpr std::size_t c_fileHeaderSize = 14;
constexpr std::size_t c_infoHeaderSize = 40;
constexpr unsigned c_rgb = 0;       // BI_RGB
constexpr unsigned c_bitFields = 3; // BI_BITFIELDS

// Building the value byte by byte works at any alignment and host byte order. Each byte is widened
// first, because shifting a promoted int by 24 could reach its sign bit.
std::uint32_t readLittle32(unsigned char const* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

unsigned readLittle16(unsigned char const* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// One colour channel under a bit mask, scaled to 0-255.
struct Channel
{
    std::uint32_t mask = 0;
    unsigned shift = 0;
    std::uint32_t maximum = 0;

    explicit Channel(std::uint32_t bits = 0) : mask(bits)
    {
        if (mask) {
            shift = unsigned(std::countr_zero(mask));
            maximum = mask >> shift;
        }
    }
    unsigned operator()(std::uint32_t pixel) const
    {
        if (!mask)
            return 0;
        // Adding half the maximum rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132, and 31
        // of 31 gives 255. The product needs 64 bits because a mask may be up to 32 bits wide.
        return unsigned((std::uint64_t((pixel & mask) >> shift) * 255 + maximum / 2) / maximum);
    }
};

std::atomic<std::uint64_t> s_pixelBudget{c_defaultBitmapPixelBudget};

} // namespace

void setBitmapPixelBudget(std::uint64_t pixels)
{
    s_pixelBudget.store(pixels, std::memory_order_relaxed);
}

std::uint64_t bitmapPixelBudget()
{
    return s_pixelBudget.load(std::memory_order_relaxed);
}

bool bitmapWithinBudget(std::int64_t width, std::int64_t height)
{
    // Both sides of a bitmap header fit 32 bits, so the product fits 64.
    std::uint64_t const w = std::uint64_t(width < 0 ? -width : width);
    std::uint64_t const h = std::uint64_t(height < 0 ? -height : height);
    if (w > 0xFFFFFFFFu || h > 0xFFFFFFFFu)
        return false;
    std::uint64_t const pixels = w * h;
    return pixels <= bitmapPixelBudget() && pixels <= maxPngPixels;
}

bool decodeBitmapFile(unsigned char const* data, std::size_t size, std::vector<std::uint32_t>& pixels, int& width,
                      int& height)
{
    return decodeBitmap(data, size, pixels, width, height) == BitmapResult::Decoded;
}

BitmapResult decodeBitmap(unsigned char const* data, std::size_t size, std::vector<std::uint32_t>& pixels, int& width,
                          int& height)
{
    pixels.clear();
    width = 0;
    height = 0;
    constexpr BitmapResult refused = BitmapResult::Refused;

    // BITMAPFILEHEADER and the fixed part of BITMAPINFOHEADER.
    if (!data || size < c_fileHeaderSize + c_infoHeaderSize || data[0] != 'B' || data[1] != 'M')
        return refused;
    std::uint32_t const pixelOffset = readLittle32(data + 10);
    unsigned char const* info = data + c_fileHeaderSize;
    std::uint32_t const infoSize = readLittle32(info);
    if (infoSize < c_infoHeaderSize || infoSize > size - c_fileHeaderSize)
        return refused;
    std::int32_t const fileWidth = std::int32_t(readLittle32(info + 4));
    std::int32_t const fileHeight = std::int32_t(readLittle32(info + 8));
    unsigned const planes = readLittle16(info + 12);
    unsigned const bitCount = readLittle16(info + 14);
    std::uint32_t const compression = readLittle32(info + 16);
    std::uint32_t const coloursUsed = readLittle32(info + 32);
    if (fileWidth <= 0 || fileHeight == 0 || fileHeight == INT32_MIN || planes != 1)
        return refused;
    bool const topDown = fileHeight < 0;
    std::uint32_t const rows = std::uint32_t(std::abs(fileHeight));
    // Before the format is looked at: whatever the file holds, a picture of that size
    // is not made.
    if (!bitmapWithinBudget(fileWidth, fileHeight))
        return BitmapResult::TooLarge;

    // The pixel format: a palette, or channel masks.
    bool const paletted = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (paletted ? compression != c_rgb
                 : !((bitCount == 24 && compression == c_rgb)
                     || ((bitCount == 16 || bitCount == 32) && (compression == c_rgb || compression == c_bitFields))))
        return refused;
    std::size_t tableStart = c_fileHeaderSize + infoSize;
    Channel red, green, blue, alpha;
    if (bitCount == 16 && compression == c_rgb) {
        red = Channel(0x7C00);
        green = Channel(0x03E0);
        blue = Channel(0x001F);
    } else if (bitCount == 32 && compression == c_rgb) {
        red = Channel(0xFF0000);
        green = Channel(0xFF00);
        blue = Channel(0xFF);
        alpha = Channel(0xFF000000); // used only when some pixel has a non-zero fourth byte
    } else if (compression == c_bitFields) {
        // Masks follow a 40-byte header; longer headers hold them (and alpha from 56 bytes on).
        unsigned char const* masks = info + c_infoHeaderSize;
        if (infoSize == c_infoHeaderSize) {
            if (size - tableStart < 12)
                return refused;
            tableStart += 12;
        } else if (infoSize < c_infoHeaderSize + 12) {
            return refused;
        }
        red = Channel(readLittle32(masks));
        green = Channel(readLittle32(masks + 4));
        blue = Channel(readLittle32(masks + 8));
        if (infoSize >= c_infoHeaderSize + 16)
            alpha = Channel(readLittle32(masks + 12));
        if (bitCount == 16 && ((red.mask | green.mask | blue.mask | alpha.mask) >> 16))
            return refused;
    }
    std::uint32_t palette[256];
    std::uint32_t paletteCount = 0;
    if (paletted) {
        std::uint32_t const most = 1u << bitCount;
        paletteCount = coloursUsed ? coloursUsed : most;
        if (paletteCount > most || size - tableStart < std::size_t(paletteCount) * 4)
            return refused;
        for (std::uint32_t i = 0; i < paletteCount; ++i)
            palette[i] = 0xFF000000u | (readLittle32(data + tableStart + 4 * i) & 0xFFFFFF);
        std::fill(palette + paletteCount, palette + 256, 0xFF000000u); // indices beyond: black
    }

    // The rows: each padded to 4 bytes, all inside the file.
    std::size_t const stride = (std::size_t(fileWidth) * bitCount + 31) / 32 * 4;
    if (pixelOffset > size || (size - pixelOffset) / stride < rows)
        return refused;
    unsigned char const* bits = data + pixelOffset;

    pixels.resize(std::size_t(fileWidth) * rows);
    bool anyAlpha = false;
    for (std::uint32_t y = 0; y < rows; ++y) {
        unsigned char const* row = bits + (topDown ? y : rows - 1 - y) * stride;
        std::uint32_t* target = pixels.data() + std::size_t(y) * std::size_t(fileWidth);
        for (std::int32_t x = 0; x < fileWidth; ++x) {
            std::uint32_t pixel;
            if (paletted) {
                std::size_t const at = std::size_t(x) * bitCount;
                unsigned const index = (row[at / 8] >> (8 - bitCount - at % 8)) & ((1u << bitCount) - 1);
                pixel = palette[index];
            } else if (bitCount == 24) {
                unsigned char const* p = row + std::size_t(x) * 3;
                pixel = 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            } else {
                std::uint32_t const value = bitCount == 16 ? readLittle16(row + std::size_t(x) * 2)
                                                           : readLittle32(row + std::size_t(x) * 4);
                unsigned const a = alpha.mask ? alpha(value) : 255;
                anyAlpha = anyAlpha || (alpha.mask && a != 0);
                pixel = std::uint32_t(a) << 24 | red(value) << 16 | green(value) << 8 | blue(value);
            }
            target[x] = pixel;
        }
    }
    // Without a single non-zero alpha the alpha bytes are no alpha at all.
    if (alpha.mask && !anyAlpha)
        for (std::uint32_t& pixel : pixels)
            pixel |= 0xFF000000u;
    width = fileWidth;
    height = int(rows);
    return BitmapResult::Decoded;
}

} // namespace Tavo
