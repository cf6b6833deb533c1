// decodePng on arbitrary bytes, with and without conversion to RGBA.
#include <paint/PngDecoder.h>

extern "C" int LLVMFuzzerTestOneInput(unsigned char const* data, std::size_t size)
{
    std::vector<unsigned char> out;
    std::uint32_t width, height;
    (void)Tavo::decodePng(out, width, height, data, size, size % 2 == 0);
    return 0;
}
