// Bitmap files outside Windows: mapped and decoded by the toolkit's own decoder.
#include "platform/BitmapLoader.h"

#include "foundation/MemoryMappedFile.h"
#include "paint/BitmapFile.h"

namespace Tavo::platform {

BitmapResult loadBitmapFile(char const* fileName, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    pixels.clear();
    width = height = 0;
    MemoryMappedFile const file(fileName);
    if (!file.data())
        return BitmapResult::Refused;
    return decodeBitmap(static_cast<unsigned char const*>(file.data()), static_cast<std::size_t>(file.size()), pixels,
                        width, height);
}

} // namespace Tavo::platform
