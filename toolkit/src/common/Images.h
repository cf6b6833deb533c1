#pragma once
// The common widgets' built-in pictures: 32-bit pictures at normal resolution and
// 1-bit 22 x 22 bitmaps for double-resolution drawing (see c_useRetina).

#include <cstdint>
#include <memory>

namespace Tavo {

// A 32-bit picture: width, height and bytes per pixel (4), then the 0xAARRGGBB words
// row by row. data() - the first word - is what drawPixelBuffer takes.
template <int W, int H>
struct EmbeddedImage
{
    int width;
    int height;
    int bytesPerPixel;
    std::uint32_t pixels[W * H];

    unsigned char const* data() const { return reinterpret_cast<unsigned char const*>(pixels); }
};

extern EmbeddedImage<11, 11> const g_checkBoxTickImage;    // a smoothed black tick
extern EmbeddedImage<7, 6> const g_scrollUpHandleImage;    // an upward chevron
extern EmbeddedImage<7, 6> const g_scrollDownHandleImage;  // a downward chevron
extern EmbeddedImage<7, 4> const g_comboBoxHandleImage;    // a downward triangle

// A 1-bit picture: rows of ((width + 15) >> 3) & ~1 bytes; bit c of a row is bit
// (c mod 8) of byte c / 8.
struct BitmapImage
{
    int width;
    int height;
    int scale; // 2 for all built-in bitmaps; not read by drawing
    unsigned char const* bits;
};

extern BitmapImage const CheckBoxTick;
extern BitmapImage const ComboBoxArrow;
extern BitmapImage const ScrollBarArrow;

// The bitmap as width x height 32-bit pixels, freshly allocated: a set bit is opaque
// black 0xFF000000, a clear one transparent 0x00FFFFFF.
std::unique_ptr<std::uint32_t[]> expandBitmap(BitmapImage const& bitmap);

} // namespace Tavo
