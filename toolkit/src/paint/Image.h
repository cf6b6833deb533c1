#pragma once
// Pictures from files: Image, a paint target that owns its pixels and that the
// Painter can draw from (Painter::drawImage, Painter::drawImageAlpha), and
// drawImageFile, which draws part of a picture file straight into a buffer and keeps
// every picture it decoded for the rest of the run.
//
//     Image logo("logo.png");
//     painter.drawImage(10, 10, &logo, 0, 0, -1, -1, false); // the whole picture, blended

#include "paint/TargetBuffer.h"

#include <cstdint>
#include <memory>

namespace Tavo {

class Image : public PaintTargetInterface
{
public:
    // An empty image: no pixels, width and height 0.
    Image();
    // Loads a PNG file through a memory mapping. A missing file gives an empty image. A
    // file that does not decode keeps the size its header gave but has no pixels:
    // pixels() is null, and nothing is drawn from or into it.
    explicit Image(char const* fileName);
    ~Image() override;

    Image(Image const&) = delete;
    Image& operator=(Image const&) = delete;

    // The pixels as a buffer: width x height words 0xAARRGGBB, rows from the top,
    // stride width x 4, bitsPerPixel 0. An image without pixels gives an empty buffer.
    TargetBuffer* targetBuffer() override;
    // An image is drawn into at its own resolution.
    float targetScale() override { return 1.0f; }

    // The first pixel word, or null when the image has no pixels.
    std::uint32_t* pixels() const;
    int width() const;
    int height() const;

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

// Draws the rectangle from (srcLeft, srcTop) to (srcRight, srcBottom) of a picture
// file, both corners included (-1 for the right or bottom: the last column or row),
// clipped to the picture, with its top-left at (x, y) in `target`. Pixels with alpha
// 0 are skipped, the others stored unchanged; target pixels are clipped to the buffer.
//
// Names ending in ".png" (in any case) are PNG files; other names are Windows bitmap
// files. Each picture is decoded once per file name (the name's text, wherever it
// lies) and kept until the process ends; a file that could not be read is tried again
// on the next call. For the event-loop thread only: the cache is not locked.
void drawImageFile(TargetBuffer* target, char const* fileName, int x, int y, int srcLeft, int srcTop, int srcRight,
                   int srcBottom);

} // namespace Tavo
