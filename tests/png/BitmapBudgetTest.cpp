// The pixel budget of bitmap files: a header may declare any size, and a run-length
// encoded bitmap can do so in a few bytes, so the size is checked before a picture
// is made, by the decoder and by the platform's loader (the system's own on Windows).
#include <paint/BitmapFile.h>
#include <platform/BitmapLoader.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#define TAVO_GETPID _getpid
#else
#include <unistd.h>
#define TAVO_GETPID getpid
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
using Tavo::BitmapResult;

void put32(Bytes& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// A bottom-up bitmap: 24-bit rows of `width` grey pixels, or (`rle`) an 8-bit
// run-length-encoded one of 16 colours whose data is only the end-of-bitmap code:
// 120 bytes for any size.
Bytes bitmapFile(int width, int height, bool rle)
{
    std::size_t const palette = rle ? 16 * 4 : 0;
    std::size_t const stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    Bytes pixels = rle ? Bytes{0, 1} : Bytes(stride * std::size_t(height < 0 ? -height : height), 0x80);
    Bytes file(54 + palette, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, std::uint32_t(file.size() + pixels.size()));
    put32(file, 10, std::uint32_t(file.size()));
    put32(file, 14, 40);
    put32(file, 18, std::uint32_t(width));
    put32(file, 22, std::uint32_t(height));
    file[26] = 1;
    file[28] = rle ? 8 : 24;
    put32(file, 30, rle ? 1 : 0); // BI_RLE8 or BI_RGB
    put32(file, 34, std::uint32_t(pixels.size()));
    put32(file, 46, rle ? 16 : 0);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

struct Loaded
{
    BitmapResult result;
    int width;
    int height;
    std::size_t pixelCount;
};

Loaded decoded(Bytes const& file)
{
    std::vector<std::uint32_t> pixels;
    Loaded out{};
    out.result = Tavo::decodeBitmap(file.data(), file.size(), pixels, out.width, out.height);
    out.pixelCount = pixels.size();
    return out;
}

// Through the platform's loader, from a file.
Loaded loaded(Bytes const& file, char const* name)
{
    std::string const path = ::testing::TempDir() + "tavo_budget_" + std::to_string(TAVO_GETPID()) + "_" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(file.data()), std::streamsize(file.size()));
    std::vector<std::uint32_t> pixels;
    Loaded out{};
    out.result = Tavo::platform::loadBitmapFile(path.c_str(), pixels, out.width, out.height);
    out.pixelCount = pixels.size();
    std::remove(path.c_str());
    return out;
}

// Sets the budget for one test, and puts the default back after it.
struct Budget
{
    explicit Budget(std::uint64_t pixels) { Tavo::setBitmapPixelBudget(pixels); }
    ~Budget() { Tavo::setBitmapPixelBudget(Tavo::c_defaultBitmapPixelBudget); }
};

} // namespace

TEST(BitmapBudget, AHugeRunLengthBitmapOfAFewBytesIsRefusedForItsSize)
{
    Bytes const file = bitmapFile(16000, 16000, true);
    ASSERT_EQ(file.size(), 120u);
    EXPECT_EQ(Tavo::bitmapPixelBudget(), std::uint64_t(1) << 26);
    for (Loaded const& out : {decoded(file), loaded(file, "rle.bmp")}) {
        EXPECT_EQ(out.result, BitmapResult::TooLarge);
        EXPECT_EQ(out.width, 0);
        EXPECT_EQ(out.height, 0);
        EXPECT_EQ(out.pixelCount, 0u);
    }
}

TEST(BitmapBudget, TheBudgetIsSettableAndHoldsOnEveryLoader)
{
    Budget const budget(6);
    struct Case
    {
        int width, height;
        BitmapResult expected;
    };
    for (Case const c : {Case{3, 2, BitmapResult::Decoded}, Case{3, -2, BitmapResult::Decoded},
                         Case{6, 1, BitmapResult::Decoded}, Case{3, 3, BitmapResult::TooLarge},
                         Case{7, 1, BitmapResult::TooLarge}, Case{1, -7, BitmapResult::TooLarge}}) {
        Bytes const file = bitmapFile(c.width, c.height, false);
        std::string const name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".bmp";
        Loaded const fromMemory = decoded(file);
        // Windows' own loader reads top-down files as black pixels, but their size holds.
        Loaded const fromFile = loaded(file, name.c_str());
        for (Loaded const& out : {fromMemory, fromFile}) {
            EXPECT_EQ(out.result, c.expected) << name;
            if (c.expected == BitmapResult::Decoded) {
                EXPECT_EQ(out.width, c.width) << name;
                EXPECT_EQ(out.pixelCount, std::size_t(c.width) * std::size_t(c.height < 0 ? -c.height : c.height))
                    << name;
            } else {
                EXPECT_EQ(out.pixelCount, 0u) << name;
            }
        }
    }
}

TEST(BitmapBudget, ASizeWithinTheBudgetIsStillCheckedAgainstTheFile)
{
    // 8192 x 8192 is the default budget exactly: the size passes, the missing rows do
    // not.
    Bytes file = bitmapFile(1, 1, false);
    put32(file, 18, 8192);
    put32(file, 22, 8192);
    EXPECT_EQ(decoded(file).result, BitmapResult::Refused);
    EXPECT_EQ(loaded(file, "rowless.bmp").result, BitmapResult::Refused);
}
