// Bitmap files through LoadImageW: pixels, size from the bitmap, alpha only when the
// bitmap has one.
#include <Tavo.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string scratchPath(std::string const& name)
{
    return ::testing::TempDir() + "tavo_win32_bitmap_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

void put32(Bytes& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// A bottom-up BI_RGB bitmap file: `rows` from the bottom row up, each padded to four
// bytes by the caller, after `palette` (BGRA entries).
Bytes bitmapFile(int width, int height, int bits, Bytes const& rows, Bytes const& palette = {})
{
    Bytes file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, std::uint32_t(54 + palette.size() + rows.size()));
    put32(file, 10, std::uint32_t(54 + palette.size()));
    put32(file, 14, 40);
    put32(file, 18, std::uint32_t(width));
    put32(file, 22, std::uint32_t(height));
    file[26] = 1;
    file[28] = std::uint8_t(bits);
    put32(file, 34, std::uint32_t(rows.size()));
    put32(file, 46, std::uint32_t(palette.size() / 4));
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

struct Canvas : Tavo::TargetBuffer
{
    std::vector<std::uint32_t> words;
    Canvas(int w, int h, std::uint32_t colour) : Tavo::TargetBuffer{nullptr, w * 4, w, h, 32}, words(std::size_t(w) * h, colour)
    {
        pixels = words.data();
    }
};

// Draws the whole picture file at (0, 0) of a canvas of `w` x `h` filled with `colour`.
Canvas drawn(Bytes const& file, char const* name, int w, int h, std::uint32_t colour = 0x12345678)
{
    std::string const path = scratchPath(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(file.data()), std::streamsize(file.size()));
    Canvas canvas(w, h, colour);
    Tavo::drawImageFile(&canvas, path.c_str(), 0, 0, 0, 0, -1, -1);
    std::remove(path.c_str());
    return canvas;
}

TEST(Win32BitmapFile, TwentyFourBitRowsComeOutTopDownAndOpaque)
{
    // 3 x 2; bottom row blue, green, red; top row white, black, grey; rows padded to 12.
    Bytes const rows = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0,
                        0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0, 0};
    Canvas const canvas = drawn(bitmapFile(3, 2, 24, rows), "rgb24.bmp", 4, 3);
    std::uint32_t const expected[3][4] = {
        {0xFFFFFFFF, 0xFF000000, 0xFF808080, 0x12345678},
        {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x12345678},
        {0x12345678, 0x12345678, 0x12345678, 0x12345678}, // the size is the bitmap's: 3 x 2
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.at(x, y), expected[y][x]) << x << ", " << y;
}

TEST(Win32BitmapFile, PalettesAreExpanded)
{
    // 8-bit, 2 x 1: palette entries 1 and 0.
    Bytes const palette = {0x00, 0x00, 0xFF, 0, 0x00, 0xFF, 0x00, 0}; // red, green (BGRA)
    Canvas const canvas = drawn(bitmapFile(2, 1, 8, {1, 0, 0, 0}, palette), "p8.bmp", 2, 1);
    EXPECT_EQ(canvas.at(0, 0), 0xFF00FF00u);
    EXPECT_EQ(canvas.at(1, 0), 0xFFFF0000u);
}

TEST(Win32BitmapFile, ThirtyTwoBitAlphaOnlyWhenPresent)
{
    // Fourth bytes all 0: the reserved byte, so opaque.
    Canvas const opaque = drawn(bitmapFile(2, 1, 32, {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0}), "x32.bmp", 2, 1);
    EXPECT_EQ(opaque.at(0, 0), 0xFF302010u);
    EXPECT_EQ(opaque.at(1, 0), 0xFF605040u);
    // Any fourth byte set: they are alpha, and alpha 0 is not drawn.
    Canvas const alpha = drawn(bitmapFile(2, 1, 32, {0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60, 0}), "a32.bmp", 2, 1);
    EXPECT_EQ(alpha.at(0, 0), 0x80302010u);
    EXPECT_EQ(alpha.at(1, 0), 0x12345678u);
}

TEST(Win32BitmapFile, FilesThatAreNoBitmapsDrawNothing)
{
    Canvas const text = drawn(Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p'}, "text.bmp", 2, 2);
    Bytes cut = bitmapFile(3, 2, 24, Bytes(24, 0xAB));
    cut.resize(40);
    Canvas const truncated = drawn(cut, "cut.bmp", 2, 2);
    for (Canvas const* canvas : {&text, &truncated})
        for (std::uint32_t word : canvas->words)
            EXPECT_EQ(word, 0x12345678u);
    Canvas missing(1, 1, 0x12345678);
    ::testing::internal::CaptureStderr();
    Tavo::drawImageFile(&missing, scratchPath("missing.bmp").c_str(), 0, 0, 0, 0, -1, -1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing.at(0, 0), 0x12345678u);
}

} // namespace
