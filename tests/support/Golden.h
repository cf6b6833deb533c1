#pragma once
// Golden images: a region of a pixel buffer compared exactly with a PNG file checked
// in under tests/golden/.
//
//     EXPECT_TRUE(golden::matches(window.buffer(), {0, 0, 120, 30}, "button-pressed"));
//
// The file is twice as wide as the region: the left half holds the pixels' colours
// (so a reviewer sees the widget), the right half their alpha bytes as grey, so the
// comparison covers every bit of every 0xAARRGGBB word. With TAVO_UPDATE_GOLDEN=1 in
// the environment the file is written instead (scripts/update-golden.sh).
//
// Builds without libpng for their target (the Windows cross build) define
// TAVO_GOLDEN_READ_ONLY: they read the files with the toolkit's own decoder, which
// the PNG tests check against libpng, and leave writing them to the linux build.

#include <Tavo.h>

#include "platform/TextRasterizer.h"

#include <gtest/gtest.h>
#ifndef TAVO_GOLDEN_READ_ONLY
#include <png.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifndef TAVO_SOURCE_DIR
#error "golden images need TAVO_SOURCE_DIR"
#endif

namespace golden {

inline std::string pathFor(char const* name)
{
    return std::string(TAVO_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

// True when captions resolve to the face the golden files were made with. Golden
// checks of text-bearing regions skip when it is false (another machine's fonts).
inline bool fontsArePinned()
{
    return Tavo::platform::resolvedFontFamily(Tavo::s_defaultFontFamily) == "DejaVu Sans";
}

namespace details {

struct File
{
    explicit File(std::string const& path, char const* mode) : handle(std::fopen(path.c_str(), mode)) {}
    ~File()
    {
        if (handle)
            std::fclose(handle);
    }
    std::FILE* handle;
};

// The region as the file's RGB rows (colour half, then alpha half).
inline std::vector<unsigned char> encodeRegion(Tavo::TargetBuffer const& buffer, Tavo::Rectangle region)
{
    std::vector<unsigned char> rows(std::size_t(region.width) * 2 * 3 * std::size_t(region.height));
    std::size_t i = 0;
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            std::uint32_t const p = buffer.at(region.x + x, region.y + y);
            rows[i++] = (p >> 16) & 0xFF;
            rows[i++] = (p >> 8) & 0xFF;
            rows[i++] = p & 0xFF;
        }
        for (int x = 0; x < region.width; ++x) {
            unsigned char const a = buffer.at(region.x + x, region.y + y) >> 24;
            rows[i++] = a;
            rows[i++] = a;
            rows[i++] = a;
        }
    }
    return rows;
}

#ifdef TAVO_GOLDEN_READ_ONLY
inline bool writePng(std::string const&, int, int, std::vector<unsigned char> const&)
{
    return false; // golden images are written by the linux build
}

// Reads an 8-bit RGB file as the linux build writes it; false when it is missing or
// cannot be decoded.
inline bool readPng(std::string const& path, int& width, int& height, std::vector<unsigned char>& rgb)
{
    Tavo::MemoryMappedFile const file(path.c_str());
    if (!file.data())
        return false;
    std::vector<unsigned char> rgba;
    std::uint32_t w = 0, h = 0;
    if (Tavo::decodePng(rgba, w, h, static_cast<unsigned char const*>(file.data()), std::size_t(file.size()), true)
        != Tavo::PngError::NoError)
        return false;
    width = int(w);
    height = int(h);
    rgb.resize(std::size_t(w) * std::size_t(h) * 3);
    for (std::size_t i = 0, n = std::size_t(w) * std::size_t(h); i < n; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            rgb[i * 3 + c] = rgba[i * 4 + c];
    return true;
}
#else
inline bool writePng(std::string const& path, int width, int height, std::vector<unsigned char> const& rgb)
{
    File file(path, "wb");
    if (!file.handle)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.handle);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb.data() + std::size_t(y) * std::size_t(width) * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Reads an 8-bit RGB file as written above; false when it is missing or of another kind.
inline bool readPng(std::string const& path, int& width, int& height, std::vector<unsigned char>& rgb)
{
    File file(path, "rb");
    if (!file.handle)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.handle);
    png_read_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    rgb.assign(std::size_t(width) * 3 * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        png_read_row(png, rgb.data() + std::size_t(y) * std::size_t(width) * 3, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
#endif

} // namespace details

inline ::testing::AssertionResult matches(Tavo::TargetBuffer const& buffer, Tavo::Rectangle region, char const* name)
{
    if (region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0
        || region.x + region.width > buffer.width || region.y + region.height > buffer.height)
        return ::testing::AssertionFailure() << name << ": region outside the buffer";

    std::vector<unsigned char> const actual = details::encodeRegion(buffer, region);
    std::string const path = pathFor(name);
    char const* update = std::getenv("TAVO_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!details::writePng(path, region.width * 2, region.height, actual))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }

    int width = 0, height = 0;
    std::vector<unsigned char> expected;
    if (!details::readPng(path, width, height, expected))
        return ::testing::AssertionFailure() << "no golden image " << path
                                             << " (run scripts/update-golden.sh to make it)";
    if (width != region.width * 2 || height != region.height)
        return ::testing::AssertionFailure() << name << ": golden image is " << width / 2 << "x" << height
                                             << ", the region " << region.width << "x" << region.height;

    int differing = 0;
    std::string first;
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            std::size_t const colour = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
            std::size_t const alpha = colour + std::size_t(region.width) * 3;
            bool const same = actual[colour] == expected[colour] && actual[colour + 1] == expected[colour + 1]
                && actual[colour + 2] == expected[colour + 2] && actual[alpha] == expected[alpha];
            if (same)
                continue;
            if (differing++ < 3) {
                char text[96];
                std::snprintf(text, sizeof text, " (%d,%d): 0x%02X%02X%02X%02X, expected 0x%02X%02X%02X%02X", x, y,
                              actual[alpha], actual[colour], actual[colour + 1], actual[colour + 2], expected[alpha],
                              expected[colour], expected[colour + 1], expected[colour + 2]);
                first += text;
            }
        }
    }
    if (differing)
        return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ from " << path << ":"
                                             << first;
    return ::testing::AssertionSuccess();
}

} // namespace golden
