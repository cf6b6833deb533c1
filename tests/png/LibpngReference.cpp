// libpng as the reference decoder of the PNG tests (PngTestSupport.h).
#include "PngTestSupport.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

namespace PngTest {

namespace {

// The state libpng's callbacks share through its io pointer: the file, which is borrowed, how far
// it has been read, and the message of the error that stopped it.
struct Reader
{
    Bytes const* file;
    std::size_t position;
    std::string error;
};

void readData(png_structp png, png_bytep target, png_size_t length)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // The position moves on just after this check and so stays within the file, which keeps the
    // subtraction from wrapping. png_error does not return, so the copy is not reached.
    if (reader->file->size() - reader->position < length)
        png_error(png, "read past the end");
    std::memcpy(target, reader->file->data() + reader->position, length);
    reader->position += length;
}

void onError(png_structp png, png_const_charp message)
{
    static_cast<Reader*>(png_get_io_ptr(png))->error = message;
    // libpng requires an error handler not to return; this jumps back to the setjmp in libpngRead.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

Decoded libpngRead(Bytes const& file, bool rgba)
{
    Decoded result;
    Reader reader{&file, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Everything with a destructor exists before setjmp: libpng's errors jump back here.
    std::vector<png_bytep> rows;
    Bytes image;
    if (setjmp(png_jmpbuf(png))) {
        result.error = reader.error;
        png_destroy_read_struct(&png, &info, nullptr);
        return Decoded{false, result.error, 0, 0, {}};
    }
    // Has to come before the error handler is set, because that line fetches the reader back
    // through the io pointer.
    png_set_read_fn(png, &reader, readData);
    png_set_error_fn(png, png_get_io_ptr(png), onError, onWarning);
    png_read_info(png, info);
    if (rgba) {
        // These four steps bring each colour type to 8-bit RGBA: palettes and low depths are
        // expanded, 16 bits cut to 8, grey made RGB, and alpha 0xFF added where there is none.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // Must follow the transformations, so that the row size read below is that of the converted
    // rows.
    png_read_update_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    std::size_t const rowBytes = png_get_rowbytes(png, info);
    image.resize(rowBytes * result.height);
    for (std::uint32_t y = 0; y < result.height; ++y)
        rows.push_back(image.data() + y * rowBytes);
    // With interlace handling turned on above, this one call runs all passes.
    png_read_image(png, rows.data());
    // Read before the structures are destroyed in the next statement.
    std::size_t const rowBits = std::size_t(result.width) * png_get_channels(png, info) * png_get_bit_depth(png, info);
    png_destroy_read_struct(&png, &info, nullptr);

    if (rgba || rowBits % 8 == 0) {
        result.pixels = std::move(image);
    } else {
        // Pack the rows back to back, bit by bit.
        result.pixels.assign((rowBits * result.height + 7) / 8, 0);
        std::size_t to = 0;
        // libpng starts each row on a new byte. Two rows of three 1-bit pixels take two bytes
        // there but 6 bits, so one byte, here. The target index runs on across rows, highest bit
        // first.
        for (std::uint32_t y = 0; y < result.height; ++y) {
            for (std::size_t from = 0; from < rowBits; ++from, ++to) {
                unsigned const bit = (image[y * rowBytes + from / 8] >> (7 - from % 8)) & 1;
                result.pixels[to / 8] |= std::uint8_t(bit << (7 - to % 8));
            }
        }
    }
    result.ok = true;
    return result;
}

} // namespace

Decoded libpngRgba(Bytes const& file)
{
    return libpngRead(file, true);
}

Decoded libpngRaw(Bytes const& file)
{
    return libpngRead(file, false);
}

} // namespace PngTest
