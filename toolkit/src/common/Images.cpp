/*
 * Turns readable tables into the pictures that Images.h declares. Alpha values and letter rows
 * become 32-bit words, and runs of set columns become packed 1-bit rows; the constexpr helpers
 * allow this at compile time. The BitmapImage objects only point at the packed arrays, which live
 * as long as the program. expandBitmap unpacks such a picture into 32-bit words at run time.
 */
#include "common/Images.h"

#include <array>
#include <initializer_list>

namespace Tavo {

namespace {

// --- 32-bit pictures ---------------------------------------------------------------

// The tick's alpha map; each pixel is (a << 24) | ((255 - a) x 0x010101), so the tick
// fades from black ink to transparent white.
constexpr unsigned char c_tickAlpha[11][11] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x20, 0},
    {0, 0, 0, 0, 0, 0, 0, 0x50, 0xFF, 0xF0, 0},
    {0, 0, 0, 0, 0, 0, 0x10, 0xF0, 0xFF, 0x80, 0},
    {0, 0, 0x80, 0x30, 0, 0, 0xB0, 0xFF, 0xD0, 0, 0},
    {0, 0x60, 0xFF, 0xF0, 0x30, 0x50, 0xFF, 0xFF, 0x30, 0, 0},
    {0, 0x10, 0xD0, 0xFF, 0xFF, 0xF0, 0xFF, 0x80, 0, 0, 0},
    {0, 0, 0x10, 0xC0, 0xFF, 0xFF, 0xD0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0xA0, 0xFF, 0x30, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0x30, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr EmbeddedImage<11, 11> makeTick()
{
    EmbeddedImage<11, 11> image{11, 11, 4, {}};
    for (int r = 0; r < 11; ++r) {
        for (int c = 0; c < 11; ++c) {
            std::uint32_t const a = c_tickAlpha[r][c];
            // The colour darkens as alpha rises: 0xFF gives 0xFF000000, 0x80 gives 0x807F7F7F and
            // 0 gives 0x00FFFFFF. The unsigned type matters, since 0x80 << 24 does not fit a
            // signed 32-bit int.
            image.pixels[r * 11 + c] = (a << 24) | ((255 - a) * 0x010101u);
        }
    }
    return image;
}

// Pictures drawn with letters: each letter of `rows` names a colour.
template <int W, int H>
constexpr EmbeddedImage<W, H> fromLetters(char const (&rows)[H][W + 1], char dark, std::uint32_t darkColour,
                                          std::uint32_t lightColour)
{
    // Only dark is compared, so any other letter yields lightColour. The extra column in the row
    // type holds each string's terminating zero, which the loops never reach.
    EmbeddedImage<W, H> image{W, H, 4, {}};
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            image.pixels[r * W + c] = rows[r][c] == dark ? darkColour : lightColour;
    return image;
}

constexpr char c_chevronUp[6][8] = {"LLLDLLL", "LLDDDLL", "LDDDDDL", "DDDLDDD", "DDLLLDD", "DLLLLLD"};
constexpr char c_chevronDown[6][8] = {"DLLLLLD", "DDLLLDD", "DDDLDDD", "LDDDDDL", "LLDDDLL", "LLLDLLL"};
constexpr char c_comboTriangle[4][8] = {"BBBBBBB", "TBBBBBT", "TTBBBTT", "TTTBTTT"};

constexpr std::uint32_t c_chevronDark = 0xFF515151;
constexpr std::uint32_t c_chevronLight = 0xFFEDECED;

// --- 1-bit pictures ----------------------------------------------------------------

constexpr int c_bitmapSize = 22;
// Rows are padded to an even number of bytes: 22 columns give 37 >> 3 = 4, already even, so a
// picture takes 88 bytes. expandBitmap repeats this formula, and the two must agree.
constexpr int c_bitmapRowBytes = ((c_bitmapSize + 15) >> 3) & ~1;

struct Run
{
    int row;
    int first;
    int last;
};

using BitmapBits = std::array<unsigned char, c_bitmapRowBytes * c_bitmapSize>;

constexpr BitmapBits bitsFromRuns(std::initializer_list<Run> runs)
{
    BitmapBits bits{};
    // Both ends of a run are inclusive and bits are ORed in, so several runs may share a row. The
    // run {4, 17, 17} sets bit 1 of byte 4 * 4 + 2 = 18.
    for (Run const& run : runs)
        for (int c = run.first; c <= run.last; ++c)
            bits[std::size_t(run.row * c_bitmapRowBytes + c / 8)] |= static_cast<unsigned char>(1u << (c % 8));
    return bits;
}

constexpr BitmapBits CheckBoxTick_bits = bitsFromRuns({
    {4, 17, 17}, {5, 16, 18}, {6, 15, 19}, {7, 14, 18}, {8, 13, 17},
    {9, 4, 4}, {9, 12, 16}, {10, 3, 5}, {10, 11, 15}, {11, 2, 6}, {11, 10, 14},
    {12, 3, 7}, {12, 9, 13}, {13, 4, 12}, {14, 5, 11}, {15, 6, 10}, {16, 7, 9}, {17, 8, 8},
});

// Row 6 spans columns 3-18, each row below one narrower on both sides.
constexpr BitmapBits ComboBoxArrow_bits = bitsFromRuns({
    {6, 3, 18}, {7, 4, 17}, {8, 5, 16}, {9, 6, 15}, {10, 7, 14}, {11, 8, 13}, {12, 9, 12}, {13, 10, 11},
});

// An upward chevron: a widening point, then two legs with a widening gap.
constexpr BitmapBits ScrollBarArrow_bits = bitsFromRuns({
    {4, 10, 11}, {5, 9, 12}, {6, 8, 13}, {7, 7, 14}, {8, 6, 15}, {9, 5, 16}, {10, 4, 17},
    {11, 4, 9}, {11, 12, 17}, {12, 4, 8}, {12, 13, 17}, {13, 4, 7}, {13, 14, 17},
    {14, 4, 6}, {14, 15, 17}, {15, 4, 5}, {15, 16, 17},
});

} // namespace

// A namespace-scope const is private to its file unless already declared extern, so these
// definitions rely on the declarations in Images.h.
EmbeddedImage<11, 11> const g_checkBoxTickImage = makeTick();
EmbeddedImage<7, 6> const g_scrollUpHandleImage = fromLetters<7, 6>(c_chevronUp, 'D', c_chevronDark, c_chevronLight);
EmbeddedImage<7, 6> const g_scrollDownHandleImage = fromLetters<7, 6>(c_chevronDown, 'D', c_chevronDark, c_chevronLight);
// The triangle's surround has alpha 0, unlike the chevrons' opaque light colour.
EmbeddedImage<7, 4> const g_comboBoxHandleImage = fromLetters<7, 4>(c_comboTriangle, 'B', 0xFF000000u, 0x00EAEAEAu);

BitmapImage const CheckBoxTick{c_bitmapSize, c_bitmapSize, 2, CheckBoxTick_bits.data()};
BitmapImage const ComboBoxArrow{c_bitmapSize, c_bitmapSize, 2, ComboBoxArrow_bits.data()};
BitmapImage const ScrollBarArrow{c_bitmapSize, c_bitmapSize, 2, ScrollBarArrow_bits.data()};

std::unique_ptr<std::uint32_t[]> expandBitmap(BitmapImage const& bitmap)
{
    int const rowBytes = ((bitmap.width + 15) >> 3) & ~1;
    auto pixels = std::make_unique<std::uint32_t[]>(std::size_t(bitmap.width) * std::size_t(bitmap.height));
    for (int r = 0; r < bitmap.height; ++r) {
        unsigned char const* row = bitmap.bits + r * rowBytes;
        // The lowest bit is the leftmost column, matching bitsFromRuns: column 17 is bit 1 of byte
        // 2.
        for (int c = 0; c < bitmap.width; ++c)
            pixels[std::size_t(r * bitmap.width + c)] = (row[c / 8] >> (c % 8)) & 1 ? 0xFF000000u : 0x00FFFFFFu;
    }
    return pixels;
}

} // namespace Tavo
