// Image, Painter::drawImage, Painter::drawImageAlpha and drawImageFile with its cache.
#include "PngTestSupport.h"

#include <paint/Colour.h>
#include <paint/Image.h>
#include <paint/Painter.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

using PngTest::Bytes;
using PngTest::PngFile;

namespace {

// The name goes last, so a test's suffix stays at the end of the path, which the cases about
// ".png" names rely on. The process id keeps test processes running side by side from overwriting
// each other's files.
std::string scratchPath(std::string const& name)
{
    return ::testing::TempDir() + "tavo_image_" + std::to_string(::getpid()) + "_" + name;
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a test loads it. Binary mode keeps bytes that look like line ends unchanged.
void writeFile(std::string const& path, Bytes const& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 3 x 2 RGBA picture: opaque red, half-transparent green, fully transparent blue;
// then opaque white, opaque black, opaque grey.
Bytes pictureFile()
{
    // Bit depth 8 with colour type 6 is RGBA at four bytes a pixel. Each row starts with filter
    // byte 0 (no filter), so a row takes 1 + 3 * 4 = 13 bytes.
    return PngFile(3, 2, 8, 6)
        .scanlines({0, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0x80, 0, 0, 0xFF, 0,
                    0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0x80, 0x80, 0x80, 0xFF})
        .end()
        .bytes();
}

// Words are 0xAARRGGBB with colour not multiplied by alpha: the file bytes 0, FF, 0, 80 become
// 0x8000FF00, and the clear pixel keeps its full blue at alpha 0.
constexpr std::uint32_t c_red = 0xFFFF0000, c_halfGreen = 0x8000FF00, c_clearBlue = 0x000000FF;
constexpr std::uint32_t c_white = 0xFFFFFFFF, c_black = 0xFF000000, c_grey = 0xFF808080;

// A w x h buffer of one colour, as a paint target.
class Canvas : public Tavo::PaintTargetInterface
{
public:
    // The stride is in bytes, four for each 32-bit pixel. The buffer points into m_pixels, which
    // therefore has to be built first and must not be resized later.
    Canvas(int w, int h, std::uint32_t colour) : m_pixels(std::size_t(w) * h, colour), m_buffer{m_pixels.data(), w * 4, w, h, 32} {}
    Tavo::TargetBuffer* targetBuffer() override { return &m_buffer; }
    float targetScale() override { return 1.0f; }
    // Coordinates are not checked. The index is y * width + x, so (3, 2) on a canvas 5 wide reads
    // word 13.
    std::uint32_t at(int x, int y) const { return m_pixels[std::size_t(y) * m_buffer.width + x]; }
    Tavo::TargetBuffer* buffer() { return &m_buffer; }

private:
    std::vector<std::uint32_t> m_pixels;
    // Has to stay declared after m_pixels: members are initialised in declaration order, and this
    // one takes the address of the vector's data.
    Tavo::TargetBuffer m_buffer;
};

// Writes the picture afresh before each test and removes it afterwards, so no test depends on what
// another did to the file.
class ImageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_path = scratchPath("picture.png");
        writeFile(m_path, pictureFile());
    }
    void TearDown() override { std::remove(m_path.c_str()); }
    std::string m_path;
};

TEST_F(ImageTest, LoadsPixelsAsWords)
{
    Tavo::Image image(m_path.c_str());
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 2);
    ASSERT_NE(image.pixels(), nullptr);
    // Copies 3 * 2 = 6 words starting at the first pixel, which also shows that the rows follow
    // each other without padding.
    std::vector<std::uint32_t> const words(image.pixels(), image.pixels() + 6);
    EXPECT_EQ(words, (std::vector<std::uint32_t>{c_red, c_halfGreen, c_clearBlue, c_white, c_black, c_grey}));
    Tavo::TargetBuffer const* buffer = image.targetBuffer();
    EXPECT_EQ(buffer->pixels, image.pixels());
    // Three pixels of four bytes each.
    EXPECT_EQ(buffer->stride, 12);
    EXPECT_EQ(buffer->width, 3);
    EXPECT_EQ(buffer->height, 2);
    // An image reports 0 here, where Canvas sets 32, yet IsAPaintTarget shows that Painter draws
    // into it all the same.
    EXPECT_EQ(buffer->bitsPerPixel, 0);
    EXPECT_EQ(image.targetScale(), 1.0f);
}

TEST_F(ImageTest, EmptyMissingAndBrokenImages)
{
    Tavo::Image const empty;
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    EXPECT_EQ(empty.pixels(), nullptr);

    std::string const missing = scratchPath("missing.png");
    ::testing::internal::CaptureStderr();
    // The constructor itself reports the failure, so the capture has to begin before it. The text
    // is compared exactly, newline included.
    Tavo::Image none(missing.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Problem openning file " + missing + "\n");
    EXPECT_EQ(none.width(), 0);
    EXPECT_EQ(none.pixels(), nullptr);
    // Even without a picture there is a target buffer to ask, with width 0.
    EXPECT_EQ(none.targetBuffer()->width, 0);

    // A file whose data is cut: the header's size, no pixels, nothing drawn into it.
    std::string const broken = scratchPath("broken.png");
    Bytes file = pictureFile();
    // A PNG's closing IEND chunk takes 12 bytes, so cutting 20 reaches into what comes before it,
    // while the header with the size at the front stays whole.
    file.resize(file.size() - 20);
    writeFile(broken, file);
    Tavo::Image cut(broken.c_str());
    EXPECT_EQ(cut.width(), 3);
    EXPECT_EQ(cut.height(), 2);
    EXPECT_EQ(cut.pixels(), nullptr);
    Tavo::Painter painter(&cut);
    painter.drawRectangle(0, 0, 3, 2, false); // must not write anywhere
    std::remove(broken.c_str());
}

TEST_F(ImageTest, IsAPaintTarget)
{
    Tavo::Image image(m_path.c_str());
    Tavo::Painter painter(&image);
    painter.setBrush(0xFF123456);
    painter.drawRectangle(1, 1, 5, 5, false);
    EXPECT_EQ(image.pixels()[0], c_red);
    // Word 4 is pixel (1, 1), as 1 * 3 + 1 = 4, and word 5 is its right neighbour. The rectangle
    // reaches beyond the 3 x 2 picture, and just the part inside is filled.
    EXPECT_EQ(image.pixels()[4], 0xFF123456u);
    EXPECT_EQ(image.pixels()[5], 0xFF123456u);
}

TEST_F(ImageTest, DrawImageWholeOpaqueAndBlended)
{
    Tavo::Image image(m_path.c_str());
    std::uint32_t const background = 0xFF204060;
    for (bool opaque : {true, false}) {
        Canvas canvas(5, 4, background);
        // The target position comes first, then the two source corners; -1 for the second corner
        // takes the whole picture. It covers columns 1 to 3 and rows 1 to 2, so the background
        // checks look at pixels just outside that area.
        Tavo::Painter(&canvas).drawImage(1, 1, &image, 0, 0, -1, -1, opaque);
        EXPECT_EQ(canvas.at(0, 0), background);
        // Without opaque, the pixel's own alpha is the blend weight: 0xFF for red, 0x80 for the
        // green. Taking the expected value from blendPixel tests which arguments are used, not the
        // blending sum.
        EXPECT_EQ(canvas.at(1, 1), opaque ? c_red : Tavo::blendPixel(c_red, background, 0xFF));
        EXPECT_EQ(canvas.at(2, 1), opaque ? c_halfGreen : Tavo::blendPixel(c_halfGreen, background, 0x80));
        // Holds in both rounds: opaque stores visible pixels unblended, but does not make a fully
        // transparent one appear.
        EXPECT_EQ(canvas.at(3, 1), background) << "alpha 0 is skipped";
        EXPECT_EQ(canvas.at(3, 2), opaque ? c_grey : Tavo::blendPixel(c_grey, background, 0xFF));
        EXPECT_EQ(canvas.at(4, 2), background);
        EXPECT_EQ(canvas.at(1, 3), background);
    }
}

TEST_F(ImageTest, DrawImageCornersAreInclusiveAndClipped)
{
    Tavo::Image image(m_path.c_str());
    Canvas canvas(4, 4, 0);
    Tavo::Painter painter(&canvas);
    painter.drawImage(0, 0, &image, 1, 1, 1, 1, true); // one pixel: black
    EXPECT_EQ(canvas.at(0, 0), c_black);
    EXPECT_EQ(canvas.at(1, 0), 0u);
    // A source beyond the picture is clipped to it; the clipped corner lands at (x, y).
    painter.drawImage(2, 2, &image, -3, 1, 99, 99, true);
    // The source columns -3 to 99 shrink to 0 to 2 and the rows 1 to 99 to row 1. White, the first
    // pixel left, lands at (2, 2) and is not shifted by the three clipped columns. Grey would land
    // at (4, 2), outside the canvas.
    EXPECT_EQ(canvas.at(2, 2), c_white);
    EXPECT_EQ(canvas.at(3, 2), c_black);
    EXPECT_EQ(canvas.at(2, 3), 0u);
    // Target pixels outside the buffer are dropped.
    Canvas small(2, 2, 0);
    Tavo::Painter(&small).drawImage(-1, -1, &image, 0, 0, -1, -1, true);
    // Source pixel (x, y) goes to (x - 1, y - 1), so the top row and left column fall outside and
    // black from (1, 1) arrives at (0, 0).
    EXPECT_EQ(small.at(0, 0), c_black);
    EXPECT_EQ(small.at(1, 0), c_grey);
    EXPECT_EQ(small.at(0, 1), 0u);
    // Empty and missing sources draw nothing.
    Tavo::Image empty;
    painter.drawImage(0, 0, &empty, 0, 0, -1, -1, true);
    painter.drawImage(0, 0, nullptr, 0, 0, -1, -1, true);
    // The right corner lies left of the left one, so the range is empty.
    painter.drawImage(0, 0, &image, 2, 0, 1, 0, true);
    // Still the black pixel from the first call, which none of the three calls above may replace.
    EXPECT_EQ(canvas.at(0, 0), c_black);
}

TEST_F(ImageTest, DrawImageAlphaUsesTheConstant)
{
    Tavo::Image image(m_path.c_str());
    std::uint32_t const background = 0xFF102030;
    Canvas canvas(4, 3, background);
    // Source position first, target after the image: the top row's three pixels to (1, 2).
    Tavo::Painter(&canvas).drawImageAlpha(0, 0, &image, 1, 2, 3, 1, 0x40);
    EXPECT_EQ(canvas.at(0, 2), background);
    // The weight is the constant 0x40, although red's own alpha is 0xFF.
    EXPECT_EQ(canvas.at(1, 2), Tavo::blendPixel(c_red, background, 0x40));
    EXPECT_EQ(canvas.at(2, 2), Tavo::blendPixel(c_halfGreen, background, 0x40)) << "the constant replaces 0x80";
    // The pixel's own alpha still decides whether it is drawn at all, so the constant cannot bring
    // out the clear blue.
    EXPECT_EQ(canvas.at(3, 2), background) << "alpha 0 is skipped";
    EXPECT_EQ(canvas.at(1, 1), background);
    // w and h are clipped to the picture: (1, 1) and beyond holds black and grey.
    Canvas second(3, 3, background);
    // From (1, 1) the 3 x 2 picture has just 2 x 1 pixels left of the 10 x 10 asked for, so column
    // 2 and row 1 of the canvas keep the background.
    Tavo::Painter(&second).drawImageAlpha(1, 1, &image, 0, 0, 10, 10, 0xFF);
    EXPECT_EQ(second.at(0, 0), Tavo::blendPixel(c_black, background, 0xFF));
    EXPECT_EQ(second.at(1, 0), Tavo::blendPixel(c_grey, background, 0xFF));
    EXPECT_EQ(second.at(2, 0), background);
    EXPECT_EQ(second.at(0, 1), background);
}

// --- drawImageFile -----------------------------------------------------------------------

TEST_F(ImageTest, DrawImageFileStoresVisiblePixels)
{
    Canvas canvas(4, 3, 0xFF555555);
    // Takes a bare buffer instead of a Painter. The file name is followed by the target position
    // and then the source corners, with -1 again for the whole picture.
    Tavo::drawImageFile(canvas.buffer(), m_path.c_str(), 1, 0, 0, 0, -1, -1);
    EXPECT_EQ(canvas.at(0, 0), 0xFF555555u);
    EXPECT_EQ(canvas.at(1, 0), c_red);
    EXPECT_EQ(canvas.at(2, 0), c_halfGreen) << "stored unchanged";
    EXPECT_EQ(canvas.at(3, 0), 0xFF555555u) << "alpha 0 is skipped";
    EXPECT_EQ(canvas.at(1, 1), c_white);
    Canvas corner(2, 2, 0);
    // Both corners are (2, 1), which selects the single grey pixel.
    Tavo::drawImageFile(corner.buffer(), m_path.c_str(), 0, 0, 2, 1, 2, 1);
    EXPECT_EQ(corner.at(0, 0), c_grey);
    EXPECT_EQ(corner.at(1, 0), 0u);
    // Neither a null buffer nor a null name may crash; getting past these two calls is the whole
    // check.
    Tavo::drawImageFile(nullptr, m_path.c_str(), 0, 0, 0, 0, -1, -1);
    Tavo::drawImageFile(corner.buffer(), nullptr, 0, 0, 0, 0, -1, -1);
}

TEST(DrawImageFile, PngNamesInAnyCaseOthersAreBitmaps)
{
    // The same PNG bytes under several names: only names ending in ".png" decode.
    struct Case
    {
        char const* suffix;
        bool drawn;
    };
    // The refused names fail in different ways: ".png" not at the end, an ending cut short, and
    // "png" without its dot.
    for (Case const c : {Case{"a.png", true}, Case{"b.PNG", true}, Case{"c.pNg", true}, Case{"d.png.bmp", false},
                         Case{"e.pn", false}, Case{"fpng", false}}) {
        std::string const path = scratchPath(c.suffix);
        writeFile(path, pictureFile());
        // One pixel is enough: the picture's top left is red, and a canvas left at 0 means that
        // nothing was drawn.
        Canvas canvas(1, 1, 0);
        Tavo::drawImageFile(canvas.buffer(), path.c_str(), 0, 0, 0, 0, -1, -1);
        EXPECT_EQ(canvas.at(0, 0), c.drawn ? c_red : 0u) << c.suffix;
        std::remove(path.c_str());
    }
    // A name of three bytes or fewer is never a PNG name (and here names no file).
    Canvas canvas(1, 1, 0);
    ::testing::internal::CaptureStderr();
    // The capture around this call just keeps any message out of the test log; its text is not
    // checked.
    Tavo::drawImageFile(canvas.buffer(), "png", 0, 0, 0, 0, -1, -1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(canvas.at(0, 0), 0u);
}

TEST(DrawImageFile, LoadsBitmapFiles)
{
    // A 2 x 1 top-down 24-bit bitmap: blue, then yellow.
    Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                  1, 0, 24, 0};
    // The list stops after the bit count. The zeros that fill it up to 14 + 40 = 54 header bytes
    // also set the compression field to none. The height's four 0xFF bytes are -1, and a negative
    // height means top-down rows.
    file.resize(54, 0);
    // Pixels are stored blue, green, red. Two of them take 6 bytes, and two zeros pad the row to a
    // multiple of four.
    file.insert(file.end(), {0xFF, 0, 0, 0, 0xFF, 0xFF, 0, 0});
    std::string const path = scratchPath("picture.bmp");
    writeFile(path, file);
    Canvas canvas(2, 1, 0);
    Tavo::drawImageFile(canvas.buffer(), path.c_str(), 0, 0, 0, 0, -1, -1);
    // The file holds no alpha, so loaded pixels are expected to be fully opaque.
    EXPECT_EQ(canvas.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(canvas.at(1, 0), 0xFFFFFF00u);
    std::remove(path.c_str());
}

TEST(DrawImageFile, DecodesOncePerNameText)
{
    std::string const path = scratchPath("cached.png");
    writeFile(path, pictureFile());
    // Keeps the name in a buffer of its own, so that the last call can pass equal text from
    // another address.
    std::vector<char> first(path.begin(), path.end());
    first.push_back('\0');
    Canvas canvas(1, 1, 0);
    Tavo::drawImageFile(canvas.buffer(), first.data(), 0, 0, 0, 0, -1, -1);
    EXPECT_EQ(canvas.at(0, 0), c_red);

    // The file is gone; the same name, from the same buffer and from another one, still draws.
    std::remove(path.c_str());
    // A new canvas starts at 0, so red here can come just from this call and not from the earlier
    // one.
    Canvas again(1, 1, 0);
    Tavo::drawImageFile(again.buffer(), first.data(), 0, 0, 0, 0, -1, -1);
    EXPECT_EQ(again.at(0, 0), c_red);
    // The copy has its own storage, so finding the picture again depends on the characters and not
    // on the pointer.
    std::string const copy = path;
    Canvas other(1, 1, 0);
    Tavo::drawImageFile(other.buffer(), copy.c_str(), 0, 0, 0, 0, -1, -1);
    EXPECT_EQ(other.at(0, 0), c_red);
}

TEST(DrawImageFile, AReusedNameBufferFindsTheNewNamesPicture)
{
    std::string const redPath = scratchPath("red1.png");
    std::string const bluePath = scratchPath("blu1.png"); // same length: the buffer is reused in place
    // Colour type 2 is RGB without alpha, so the row is one filter byte and three colour bytes.
    writeFile(redPath, PngFile(1, 1, 8, 2).scanlines({0, 0xFF, 0, 0}).end().bytes());
    writeFile(bluePath, PngFile(1, 1, 8, 2).scanlines({0, 0, 0, 0xFF}).end().bytes());
    char name[512];
    std::strcpy(name, redPath.c_str());
    Canvas canvas(1, 1, 0);
    Tavo::drawImageFile(canvas.buffer(), name, 0, 0, 0, 0, -1, -1);
    EXPECT_EQ(canvas.at(0, 0), c_red);
    // The address stays the same while the text changes. A cache that compared pointers would draw
    // red again.
    std::strcpy(name, bluePath.c_str());
    Tavo::drawImageFile(canvas.buffer(), name, 0, 0, 0, 0, -1, -1);
    EXPECT_EQ(canvas.at(0, 0), 0xFF0000FFu);
    std::remove(redPath.c_str());
    std::remove(bluePath.c_str());
}

TEST(DrawImageFile, AFileThatWasMissingIsTriedAgain)
{
    std::string const path = scratchPath("late.png");
    Canvas canvas(1, 1, 0);
    ::testing::internal::CaptureStderr();
    Tavo::drawImageFile(canvas.buffer(), path.c_str(), 0, 0, 0, 0, -1, -1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(canvas.at(0, 0), 0u);
    // The file appears between two calls with the same name, so the failed first load must not
    // have been remembered.
    writeFile(path, pictureFile());
    Tavo::drawImageFile(canvas.buffer(), path.c_str(), 0, 0, 0, 0, -1, -1);
    EXPECT_EQ(canvas.at(0, 0), c_red);
    std::remove(path.c_str());
}

} // namespace
