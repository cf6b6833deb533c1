// decodePng's sizes and memory: a size that does not fit an int is never reported, a
// decode holds little more than its output and its input, and a budget refuses images
// that would need more.
#include "PngTestSupport.h"

#include <paint/PngDecoder.h>
#include <support/PeakMemory.h>

#include <gtest/gtest.h>

using PngTest::Bytes;
using PngTest::PngFile;
using tavo_test::PeakMemory;
namespace E = Tavo::PngError;

namespace {

// Rows with every filter type and bytes that do not compress to nothing.
Bytes scanlines(std::uint32_t width, std::uint32_t height, unsigned bytesPerPixel)
{
    std::size_t const rowBytes = std::size_t(width) * bytesPerPixel;
    Bytes rows;
    rows.reserve(height * (rowBytes + 1));
    std::uint32_t seed = 12345;
    for (std::uint32_t y = 0; y < height; ++y) {
        rows.push_back(std::uint8_t(y % 5));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            rows.push_back(std::uint8_t((i * 7 + y * 3) % 256 ^ ((seed >> 16) & 3)));
        }
    }
    return rows;
}

// The file with its image data split over IDAT chunks of at most `piece` bytes.
Bytes splitFile(std::uint32_t width, std::uint32_t height, int colourType, unsigned bytesPerPixel, std::size_t piece)
{
    Bytes const stream = PngTest::zlibCompress(scanlines(width, height, bytesPerPixel));
    PngFile file(width, height, 8, colourType);
    for (std::size_t at = 0; at < stream.size(); at += piece)
        file.idat(Bytes(stream.begin() + long(at), stream.begin() + long(std::min(stream.size(), at + piece))));
    return file.end().bytes();
}

// Restores the budget that a test changes.
struct BudgetGuard
{
    std::size_t saved = Tavo::pngMemoryBudget();
    ~BudgetGuard() { Tavo::setPngMemoryBudget(saved); }
};

} // namespace

TEST(PngResources, SizeThatDoesNotFitAnIntIsNeverReported)
{
    struct Case
    {
        std::uint32_t width, height;
    };
    Case const cases[] = {{0xFFFFFFFF, 1}, {1, 0xFFFFFFFF}, {0x80000000, 1}, {1, 0x80000000}, {0xFFFFFFFF, 0xFFFFFFFF},
                          {0xFFFFFFFF, 0}};
    for (Case const& c : cases) {
        for (std::uint8_t compression : {std::uint8_t(0), std::uint8_t(1)}) {
            Bytes file = PngFile(c.width, c.height, 8, 6).end().bytes();
            file[26] = compression; // a later header fault must not get the size reported either
            std::vector<unsigned char> out;
            std::uint32_t width = 77, height = 77;
            EXPECT_EQ(Tavo::decodePng(out, width, height, file.data(), file.size()), E::ImageTooLarge)
                << c.width << " x " << c.height;
            EXPECT_EQ(width, 0u) << c.width << " x " << c.height;
            EXPECT_EQ(height, 0u) << c.width << " x " << c.height;
            EXPECT_TRUE(out.empty());
        }
    }
    // The largest int is still reported (and refused for its number of pixels).
    Bytes const widest = PngFile(0x7FFFFFFF, 1, 8, 6).end().bytes();
    std::vector<unsigned char> out;
    std::uint32_t width = 0, height = 0;
    EXPECT_EQ(Tavo::decodePng(out, width, height, widest.data(), widest.size()), E::ImageTooLarge);
    EXPECT_EQ(width, 0x7FFFFFFFu);
    EXPECT_EQ(height, 1u);
}

TEST(PngResources, PeakMemoryIsTheOutputAndTheInputAndLittleMore)
{
    // A small constant: the inflater's tables and slack, and one row of zeros.
    constexpr std::size_t c_overhead = 32 << 10;
    struct Case
    {
        char const* name;
        int colourType;
        unsigned bytesPerPixel;
        bool convertToRgba;
        std::size_t piece; // IDAT chunk size; 0: one chunk
    };
    Case const cases[] = {
        {"RGB to RGBA", 2, 3, true, 0},
        {"RGBA to RGBA", 6, 4, true, 0},
        {"RGB as it is", 2, 3, false, 0},
        {"grey to RGBA", 0, 1, true, 0},
        {"RGB to RGBA, 8 KiB IDATs", 2, 3, true, 8192},
    };
    std::uint32_t const width = 640, height = 480;
    for (Case const& c : cases) {
        Bytes const file = c.piece ? splitFile(width, height, c.colourType, c.bytesPerPixel, c.piece)
                                   : PngFile(width, height, 8, c.colourType)
                                         .scanlines(scanlines(width, height, c.bytesPerPixel))
                                         .end()
                                         .bytes();
        std::vector<unsigned char> out;
        std::uint32_t w = 0, h = 0;
        PeakMemory::start();
        int const code = Tavo::decodePng(out, w, h, file.data(), file.size(), c.convertToRgba);
        std::size_t const peak = PeakMemory::stop();
        ASSERT_EQ(code, 0) << c.name;
        std::size_t const outSize = std::size_t(width) * height * (c.convertToRgba ? 4 : c.bytesPerPixel);
        ASSERT_EQ(out.size(), outSize) << c.name;
        // The input counts only when it has to be joined from several chunks.
        std::size_t const input = c.piece ? file.size() : 0;
        EXPECT_LE(peak, outSize + input + c_overhead) << c.name << ": peak " << peak << " for " << outSize;
    }
}

TEST(PngResources, ImagesOverTheBudgetAreRefusedAsOutOfMemory)
{
    BudgetGuard const guard;
    std::uint32_t const width = 64, height = 32;
    Bytes const file = PngFile(width, height, 8, 2).scanlines(scanlines(width, height, 3)).end().bytes();
    std::size_t const rgbaBytes = std::size_t(width) * height * 4;
    std::size_t const rawBytes = std::size_t(width * 3 + 1) * height; // the scanlines, filter bytes included
    struct Case
    {
        std::size_t budget;
        bool convertToRgba;
        int code;
    };
    Case const cases[] = {
        {rgbaBytes, true, 0},
        {rgbaBytes - 1, true, E::OutOfMemory},
        {rawBytes, false, 0},
        {rawBytes - 1, false, E::OutOfMemory},
        {0, true, E::OutOfMemory},
    };
    for (Case const& c : cases) {
        Tavo::setPngMemoryBudget(c.budget);
        EXPECT_EQ(Tavo::pngMemoryBudget(), c.budget);
        std::vector<unsigned char> out;
        std::uint32_t w = 0, h = 0;
        EXPECT_EQ(Tavo::decodePng(out, w, h, file.data(), file.size(), c.convertToRgba), c.code) << c.budget;
        EXPECT_EQ(out.empty(), c.code != 0);
        EXPECT_EQ(w, width) << "the size is known before the budget is applied";
    }
    // A huge, valid-looking header is refused before anything is allocated.
    Tavo::setPngMemoryBudget(std::size_t(64) << 20);
    Bytes const huge = PngFile(16384, 16384, 8, 6).scanlines(Bytes(1, 0)).end().bytes();
    std::vector<unsigned char> out;
    std::uint32_t w = 0, h = 0;
    PeakMemory::start();
    EXPECT_EQ(Tavo::decodePng(out, w, h, huge.data(), huge.size()), E::OutOfMemory);
    EXPECT_LT(PeakMemory::stop(), std::size_t(4096));
}
