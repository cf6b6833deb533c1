// decodeBitmapFile on arbitrary bytes.
#include <paint/BitmapFile.h>

// The decoder's result is dropped: a rejected file is as good an outcome as a decoded one.
extern "C" int LLVMFuzzerTestOneInput(unsigned char const* data, std::size_t size)
{
    std::vector<std::uint32_t> pixels;
    int width, height;
    (void)Tavo::decodeBitmapFile(data, size, pixels, width, height);
    return 0;
}
