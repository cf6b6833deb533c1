// decodeBitmap on arbitrary bytes.
#include <paint/BitmapFile.h>

extern "C" int LLVMFuzzerTestOneInput(unsigned char const* data, std::size_t size)
{
    std::vector<std::uint32_t> pixels;
    int width, height;
    // Nothing over the pixel budget is ever made.
    if (Tavo::decodeBitmap(data, size, pixels, width, height) == Tavo::BitmapResult::Decoded
        && pixels.size() > Tavo::bitmapPixelBudget())
        __builtin_trap();
    return 0;
}
