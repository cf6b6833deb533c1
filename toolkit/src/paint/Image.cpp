// Images, the Painter's image operations and the picture-file cache.
#include "paint/Image.h"

#include "foundation/MemoryMappedFile.h"
#include "paint/Colour.h"
#include "paint/Painter.h"
#include "paint/PainterScale.h"
#include "paint/PixelRows.h"
#include "paint/PngDecoder.h"
#include "platform/BitmapLoader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Tavo {

namespace {

// A decoded picture: width x height words 0xAARRGGBB, or no pixels when it could not
// be decoded (the size may still be known).
struct Picture
{
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
};

// Loading a PNG file: map it, decode to RGBA bytes, release the mapping, then
// turn red, green, blue, alpha in memory into words 0xAARRGGBB.
Picture loadPng(char const* fileName)
{
    Picture picture;
    std::vector<unsigned char> rgba;
    std::uint32_t width = 0, height = 0;
    int result;
    {
        MemoryMappedFile const file(fileName);
        if (!file.data())
            return picture;
        result = decodePng(rgba, width, height, static_cast<unsigned char const*>(file.data()),
                           static_cast<std::size_t>(file.size()), true);
    }
    picture.width = int(width);
    picture.height = int(height);
    if (result != PngError::NoError)
        return picture;
    picture.pixels.resize(std::size_t(width) * height);
    unsigned char const* p = rgba.data();
    for (std::uint32_t& word : picture.pixels) {
        word = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        p += 4;
    }
    return picture;
}

Picture loadBitmap(char const* fileName)
{
    Picture picture;
    if (platform::loadBitmapFile(fileName, picture.pixels, picture.width, picture.height) != BitmapResult::Decoded)
        picture = Picture();
    return picture;
}

bool hasPngName(char const* fileName)
{
    std::size_t const length = std::strlen(fileName);
    if (length < 4)
        return false;
    char const* end = fileName + length - 4;
    char const extension[] = ".png";
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(end[i])) != extension[i])
            return false;
    return true;
}

// The source rectangle with corners included, clipped to the picture; `width` 0 when
// nothing is left.
struct SourceRect
{
    int left, top, width, height;
};

SourceRect clipSource(int pictureWidth, int pictureHeight, std::int64_t left, std::int64_t top, std::int64_t right,
                      std::int64_t bottom)
{
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, pictureWidth - 1);
    bottom = std::min<std::int64_t>(bottom, pictureHeight - 1);
    if (left > right || top > bottom)
        return {0, 0, 0, 0};
    return {int(left), int(top), int(right - left + 1), int(bottom - top + 1)};
}

// -1 for the right or bottom corner stands for the picture's last column or row.
SourceRect clipCorners(int pictureWidth, int pictureHeight, int left, int top, int right, int bottom)
{
    return clipSource(pictureWidth, pictureHeight, left, top, right == -1 ? pictureWidth - 1 : right,
                      bottom == -1 ? pictureHeight - 1 : bottom);
}

// Visits every source row and the target row run it lands on, clipped to the buffer:
// visit(target, source, count).
template <typename Visit>
void forEachRow(TargetBuffer const& buffer, std::int64_t x, std::int64_t y, std::uint32_t const* pixels,
                int pictureWidth, SourceRect const& source, Visit visit)
{
    if (source.width <= 0)
        return;
    paint::ClippedRect const clip = paint::clipToBuffer(buffer, x, y, x + source.width, y + source.height);
    if (clip.empty())
        return;
    for (int row = clip.top; row < clip.bottom; ++row) {
        std::size_t const sourceRow = std::size_t(source.top) + std::size_t(row - y);
        std::size_t const sourceColumn = std::size_t(source.left) + std::size_t(clip.left - x);
        visit(buffer.row(row) + clip.left, pixels + sourceRow * std::size_t(pictureWidth) + sourceColumn,
              clip.width());
    }
}

void storeVisible(std::uint32_t* target, std::uint32_t const* source, int count)
{
    for (int i = 0; i < count; ++i)
        if (alphaOf(source[i]) != 0)
            target[i] = source[i];
}

} // namespace

// --- Image ------------------------------------------------------------------------------

struct Image::Private
{
    TargetBuffer buffer{nullptr, 0, 0, 0, 0};
    std::vector<std::uint32_t> storage;
    int width = 0;
    int height = 0;
};

Image::Image() : m_private(std::make_unique<Private>()) {}

Image::Image(char const* fileName) : Image()
{
    if (!fileName)
        return;
    Picture picture = loadPng(fileName);
    m_private->width = picture.width;
    m_private->height = picture.height;
    if (picture.pixels.empty())
        return;
    m_private->storage = std::move(picture.pixels);
    m_private->buffer = TargetBuffer{m_private->storage.data(), picture.width * 4, picture.width, picture.height, 0};
}

Image::~Image() = default;

TargetBuffer* Image::targetBuffer()
{
    return &m_private->buffer;
}

std::uint32_t* Image::pixels() const
{
    return m_private->buffer.pixels;
}

int Image::width() const
{
    return m_private->width;
}

int Image::height() const
{
    return m_private->height;
}

// --- Painter's image operations ---------------------------------------------------------

void Painter::drawImage(int x, int y, Image* image, int srcLeft, int srcTop, int srcRight, int srcBottom, bool opaque)
{
    if (!m_buffer || !image || !image->pixels())
        return;
    // The picture keeps its own resolution: only its position is scaled.
    SourceRect const source = clipCorners(image->width(), image->height(), srcLeft, srcTop, srcRight, srcBottom);
    forEachRow(*m_buffer, paint::scaleCoord(m_scale, x) - m_originX, paint::scaleCoord(m_scale, y) - m_originY, image->pixels(),
               image->width(), source, opaque ? storeVisible : paint::blendRowSource);
}

void Painter::drawImageAlpha(int srcLeft, int srcTop, Image* image, int x, int y, int w, int h, unsigned char alpha)
{
    if (!m_buffer || !image || !image->pixels() || w <= 0 || h <= 0)
        return;
    SourceRect const source = clipSource(image->width(), image->height(), srcLeft, srcTop, std::int64_t(srcLeft) + w - 1,
                                         std::int64_t(srcTop) + h - 1);
    forEachRow(*m_buffer, paint::scaleCoord(m_scale, x) - m_originX, paint::scaleCoord(m_scale, y) - m_originY, image->pixels(),
               image->width(), source, [alpha](std::uint32_t* target, std::uint32_t const* pixels, int count) {
                   for (int i = 0; i < count; ++i)
                       if (alphaOf(pixels[i]) != 0)
                           target[i] = blendPixel(pixels[i], target[i], alpha);
               });
}

// --- The picture-file cache -------------------------------------------------------------

void drawImageFile(TargetBuffer* target, char const* fileName, int x, int y, int srcLeft, int srcTop, int srcRight,
                   int srcBottom)
{
    if (!fileName)
        return;
    // Keyed by the name's text: the same name from two buffers is one entry, and a
    // buffer reused for another name finds that name's picture.
    static std::map<std::string, Picture> cache;
    Picture& picture = cache[fileName];
    if (picture.pixels.empty())
        picture = hasPngName(fileName) ? loadPng(fileName) : loadBitmap(fileName);
    if (!target || !target->pixels || picture.pixels.empty())
        return;
    SourceRect const source = clipCorners(picture.width, picture.height, srcLeft, srcTop, srcRight, srcBottom);
    forEachRow(*target, x, y, picture.pixels.data(), picture.width, source, storeVisible);
}

} // namespace Tavo
