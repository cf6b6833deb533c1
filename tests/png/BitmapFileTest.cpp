// decodeBitmapFile: the pixel formats it reads and the malformed files it refuses.
#include <paint/BitmapFile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// A bitmap file put together field by field.
struct BitmapShape
{
    int width = 2;
    int height = 2; // negative: top-down
    unsigned bitCount = 24;
    unsigned compression = 0;
    // Also sets how many bytes the builder reserves, 14 + infoSize. Fields are written up to
    // offset 49, so a 12-byte header cannot be built from a shape; the malformed cases patch the
    // field in a finished file instead.
    unsigned infoSize = 40;
    std::vector<std::uint32_t> masks;   // BI_BITFIELDS: after a 40-byte header, else inside the header
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    // Written as it stands, never derived from `palette`, so a shape can declare more colours than
    // it supplies. 0 stands for the full count of the depth, such as 2 at 1 bit.
    std::uint32_t coloursUsed = 0;
    std::vector<Bytes> rows; // top row first, unpadded; written bottom-up unless height < 0
};

// Little-endian, as bitmap headers are. at() throws on an offset outside the file, so a wrong
// offset in a test fails at once instead of corrupting memory.
void put32(Bytes& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.at(at + i) = std::uint8_t(value >> (8 * i));
}

// Lays out headers, masks, palette and rows in that order and checks nothing: contradictory shapes
// come out as contradictory files, which the refusal tests rely on.
Bytes bitmapFile(BitmapShape const& shape)
{
    Bytes file(14 + shape.infoSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 14, shape.infoSize);
    put32(file, 18, std::uint32_t(shape.width));
    put32(file, 22, std::uint32_t(shape.height));
    file[26] = 1;
    file[28] = std::uint8_t(shape.bitCount);
    put32(file, 30, shape.compression);
    put32(file, 46, shape.coloursUsed);
    for (std::size_t i = 0; i < shape.masks.size(); ++i) {
        if (shape.infoSize == 40)
            file.resize(file.size() + 4);
        // After a 40-byte header each mask extends the file, the first at offset 54. In a longer
        // header the same offsets, 54, 58, 62 and 66, already lie inside the reserved bytes, so
        // nothing grows.
        put32(file, shape.infoSize == 40 ? file.size() - 4 : 54 + 4 * i, shape.masks[i]);
    }
    for (std::uint32_t colour : shape.palette) {
        file.resize(file.size() + 4);
        put32(file, file.size() - 4, colour);
    }
    // The pixel offset is the size at this moment, so this must stay after the masks and palette
    // and before the rows.
    put32(file, 10, std::uint32_t(file.size()));
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, 12 bytes. A negative width counts as 0, which keeps the conversion to size_t from
    // becoming huge.
    std::size_t const stride = (std::size_t(std::max(shape.width, 0)) * shape.bitCount + 31) / 32 * 4;
    // The number of rows comes from the data, not from `height`, so a file can promise rows it
    // does not hold.
    std::size_t const count = shape.rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        Bytes row = shape.rows[shape.height < 0 ? i : count - 1 - i];
        row.resize(stride, 0);
        file.insert(file.end(), row.begin(), row.end());
    }
    put32(file, 2, std::uint32_t(file.size()));
    return file;
}

struct Decoded
{
    bool ok;
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

// Starts from zeros and an empty vector, so after a refusal a test can tell whether the decoder
// left a size or pixels behind.
Decoded decode(Bytes const& file)
{
    Decoded out{};
    out.ok = Tavo::decodeBitmapFile(file.data(), file.size(), out.pixels, out.width, out.height);
    return out;
}

using Pixels = std::vector<std::uint32_t>;

TEST(BitmapFile, TwentyFourBitBottomUpAndTopDown)
{
    BitmapShape shape;
    shape.width = 3;
    shape.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}; // blue, green, red
    // Pixels are 0xAARRGGBB, top row first: the bytes 1, 2, 3 become 0xFF030201. Both signs of the
    // height must give this same picture and a positive height.
    Pixels const expected = {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110};
    for (int height : {2, -2}) {
        shape.height = height;
        Decoded const out = decode(bitmapFile(shape));
        ASSERT_TRUE(out.ok) << height;
        EXPECT_EQ(out.width, 3);
        EXPECT_EQ(out.height, 2);
        EXPECT_EQ(out.pixels, expected) << height;
    }
}

TEST(BitmapFile, ThirtyTwoBitRgbAlphaOnlyWhenPresent)
{
    BitmapShape shape;
    shape.bitCount = 32;
    shape.height = -1;
    shape.rows = {{1, 2, 3, 0, 4, 5, 6, 0}};
    EXPECT_EQ(decode(bitmapFile(shape)).pixels, (Pixels{0xFF030201, 0xFF060504}));
    // One non-zero fourth byte makes the whole image use alpha: the second pixel, opaque above,
    // now keeps its 0. The colours are not multiplied by alpha.
    shape.rows = {{1, 2, 3, 0x80, 4, 5, 6, 0}};
    EXPECT_EQ(decode(bitmapFile(shape)).pixels, (Pixels{0x80030201, 0x00060504}));
}

TEST(BitmapFile, BitFieldsAfterTheHeaderAndInsideALongerOne)
{
    // Masks in an unusual order: red in the low byte, blue in the high one.
    BitmapShape shape;
    shape.bitCount = 32;
    shape.compression = 3;
    shape.height = -1;
    shape.width = 1;
    shape.masks = {0x000000FF, 0x0000FF00, 0xFF000000};
    shape.rows = {{0x11, 0x22, 0x33, 0x44}};
    // The pixel reads as 0x44332211: red 0x11, green 0x22, blue 0x44. No mask covers 0x33, and
    // without an alpha mask the result is opaque.
    EXPECT_EQ(decode(bitmapFile(shape)).pixels, (Pixels{0xFF112244}));
    // A 124-byte header with an alpha mask.
    shape.infoSize = 124;
    shape.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    EXPECT_EQ(decode(bitmapFile(shape)).pixels, (Pixels{0x44332211}));
}

TEST(BitmapFile, SixteenBitFormatsScaleToEightBits)
{
    BitmapShape shape;
    shape.bitCount = 16;
    shape.height = -1;
    shape.rows = {{0xFF, 0x7F, 0x00, 0x7C}}; // 555: white, then pure red
    EXPECT_EQ(decode(bitmapFile(shape)).pixels, (Pixels{0xFFFFFFFF, 0xFFFF0000}));
    shape.compression = 3;
    shape.masks = {0xF800, 0x07E0, 0x001F};     // 565
    // The little-endian words are 0x07E0 and 0x0010. Blue 16 of 31 scales to 16 * 255 / 31 =
    // 131.6, rounded to 132, or 0x84.
    shape.rows = {{0xE0, 0x07, 0x10, 0x00}}; // pure green, blue 16 of 31
    EXPECT_EQ(decode(bitmapFile(shape)).pixels, (Pixels{0xFF00FF00, 0xFF000084}));
}

TEST(BitmapFile, Palettes)
{
    BitmapShape shape;
    shape.height = -2;
    shape.width = 10;
    shape.bitCount = 1;
    shape.palette = {0x000000, 0xFFFFFF};
    // The highest bit is the leftmost pixel. Ten pixels take two bytes, so pixel 9 is the second
    // bit of the second byte, and pixel 19 is the same bit one row down.
    shape.rows = {{0b10100000, 0b01000000}, {0xFF, 0xC0}};
    Decoded const one = decode(bitmapFile(shape));
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(one.pixels[1], 0xFF000000u);
    EXPECT_EQ(one.pixels[9], 0xFFFFFFFFu);
    EXPECT_EQ(one.pixels[19], 0xFFFFFFFFu);

    shape.width = 3;
    shape.height = 1;
    shape.bitCount = 4;
    shape.palette = {0x102030, 0x405060, 0x708090};
    shape.coloursUsed = 3;
    // The high half of each byte comes first: 0x21 gives index 2, then 1. The last half byte is
    // only filler for the odd width.
    shape.rows = {{0x21, 0xF0}}; // index 15 lies beyond the palette: black
    EXPECT_EQ(decode(bitmapFile(shape)).pixels, (Pixels{0xFF708090, 0xFF405060, 0xFF000000}));

    // The three-colour palette and its count carry over from the 4-bit case.
    shape.bitCount = 8;
    shape.rows = {{2, 0, 1}};
    EXPECT_EQ(decode(bitmapFile(shape)).pixels, (Pixels{0xFF708090, 0xFF102030, 0xFF405060}));
}

TEST(BitmapFile, RefusesMalformedFiles)
{
    BitmapShape good;
    good.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    Bytes const valid = bitmapFile(good);
    // Without this check the refusals below could all stem from a fault in the shared base file.
    ASSERT_TRUE(decode(valid).ok);

    // Rebuilds the file from a changed shape, so the offset, size and row padding follow the
    // change.
    auto with = [&](auto change) {
        BitmapShape shape = good;
        change(shape);
        return bitmapFile(shape);
    };
    // Overwrites four bytes of the finished file and leaves the rest, so that one field
    // contradicts the others.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        Bytes file = valid;
        put32(file, at, value);
        return file;
    };
    struct Case
    {
        char const* name;
        Bytes file;
    };
    Case const cases[] = {
        {"empty", {}},
        {"not BM", [&] { Bytes f = valid; f[1] = 'A'; return f; }()},
        {"header cut", Bytes(valid.begin(), valid.begin() + 40)},
        {"info header of 12 bytes", patched(14, 12)},
        {"info header past the file", patched(14, 4000)},
        {"width 0", with([](BitmapShape& s) { s.width = 0; })},
        {"negative width", with([](BitmapShape& s) { s.width = -2; })},
        {"height 0", with([](BitmapShape& s) { s.height = 0; s.rows.clear(); })},
        {"height INT_MIN", patched(22, 0x80000000u)},
        {"two planes", [&] { Bytes f = valid; f[26] = 2; return f; }()},
        {"2 bits per pixel", with([](BitmapShape& s) { s.bitCount = 2; })},
        {"64 bits per pixel", with([](BitmapShape& s) { s.bitCount = 64; })},
        {"run-length compression", with([](BitmapShape& s) { s.bitCount = 8; s.compression = 1; s.palette = {0}; })},
        {"bit fields on 24 bits", with([](BitmapShape& s) { s.compression = 3; s.masks = {0xFF, 0xFF00, 0xFF0000}; })},
        {"16-bit masks beyond 16 bits",
         with([](BitmapShape& s) { s.bitCount = 16; s.compression = 3; s.masks = {0xFF0000, 0xFF00, 0xFF}; })},
        {"masks past the file", Bytes(valid.begin(), valid.begin() + 54) /* 40-byte header, no room */},
        {"more colours than the depth allows",
         with([](BitmapShape& s) { s.bitCount = 1; s.coloursUsed = 3; s.palette = {0, 1, 2}; })},
        {"palette past the file", [&] {
             // 200 declared colours need 800 bytes after the 54 of the headers; only 8 are there.
             BitmapShape s = good;
             s.bitCount = 8;
             s.coloursUsed = 200;
             s.palette = {1, 2};
             s.rows.clear();
             return bitmapFile(s);
         }()},
        {"pixels one byte short", Bytes(valid.begin(), valid.end() - 1)},
        {"pixel offset past the file", patched(10, std::uint32_t(valid.size() + 1))},
        {"huge size", patched(18, 0x7FFFFFFF)},
    };
    // A refusal must also leave no pixels and no width, not just return false.
    for (Case const& c : cases) {
        Decoded const out = decode(c.file);
        EXPECT_FALSE(out.ok) << c.name;
        EXPECT_TRUE(out.pixels.empty()) << c.name;
        EXPECT_EQ(out.width, 0) << c.name;
    }
    // Bit fields whose masks would lie past a file that ends after the header.
    Bytes masksCut = with([](BitmapShape& s) { s.bitCount = 32; s.compression = 3; s.masks = {}; s.rows.clear(); });
    EXPECT_FALSE(decode(masksCut).ok);
}

TEST(BitmapFile, EveryPrefixIsRefused)
{
    BitmapShape shape;
    shape.bitCount = 8;
    shape.palette = {1, 2, 3, 4};
    shape.coloursUsed = 4;
    shape.rows = {{0, 1, 2}, {3, 2, 1}};
    shape.width = 3;
    Bytes const file = bitmapFile(shape);
    ASSERT_TRUE(decode(file).ok);
    // The file is 54 + 16 + 2 * 4 = 78 bytes, so sizes 0 to 77 are tried. At 77 only a padding
    // byte of the last stored row is gone, and that too must be refused.
    for (std::size_t size = 0; size < file.size(); ++size)
        EXPECT_FALSE(decode(Bytes(file.begin(), file.begin() + long(size))).ok) << size;
}

} // namespace
