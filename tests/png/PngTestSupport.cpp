#include "PngTestSupport.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

namespace PngTest {

Bytes zlibCompress(Bytes const& data, int level)
{
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), uLong(data.size()), level);
    out.resize(size);
    return out;
}

namespace {
void putBig32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}
} // namespace

PngFile::PngFile(std::uint32_t width, std::uint32_t height, int depth, int colourType, int interlace)
{
    m_bytes = {137, 80, 78, 71, 13, 10, 26, 10};
    Bytes header;
    putBig32(header, width);
    putBig32(header, height);
    header.insert(header.end(), {std::uint8_t(depth), std::uint8_t(colourType), 0, 0, std::uint8_t(interlace)});
    chunk("IHDR", header);
}

PngFile& PngFile::chunk(char const* type, Bytes const& data)
{
    putBig32(m_bytes, std::uint32_t(data.size()));
    std::size_t const start = m_bytes.size();
    m_bytes.insert(m_bytes.end(), type, type + 4);
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    putBig32(m_bytes, std::uint32_t(crc32(0, m_bytes.data() + start, uInt(m_bytes.size() - start))));
    return *this;
}

BitWriter& BitWriter::bits(unsigned value, unsigned count)
{
    for (unsigned i = 0; i < count; ++i, value >>= 1) {
        if (m_bit == 0)
            m_bytes.push_back(0);
        m_bytes.back() |= std::uint8_t((value & 1) << m_bit);
        m_bit = (m_bit + 1) & 7;
    }
    return *this;
}

BitWriter& BitWriter::code(unsigned value, unsigned length)
{
    for (unsigned i = length; i-- > 0;)
        bits((value >> i) & 1, 1);
    return *this;
}

BitWriter& BitWriter::fixedSymbol(unsigned symbol)
{
    if (symbol < 144)
        return code(0x30 + symbol, 8);
    if (symbol < 256)
        return code(0x190 + symbol - 144, 9);
    if (symbol < 280)
        return code(symbol - 256, 7);
    return code(0xC0 + symbol - 280, 8);
}

BitWriter& BitWriter::alignToByte()
{
    m_bit = 0;
    return *this;
}

Bytes BitWriter::bytes() const
{
    return m_bytes;
}

Bytes BitWriter::zlib() const
{
    Bytes out = {0x78, 0x01};
    out.insert(out.end(), m_bytes.begin(), m_bytes.end());
    return out;
}

unsigned const c_codeLengthCodeLengths[19] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5};

std::vector<unsigned> canonicalCodes(std::vector<unsigned> const& lengths)
{
    std::vector<unsigned> codes(lengths.size(), 0);
    unsigned code = 0;
    for (unsigned length = 1; length <= 15; ++length) {
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol] == length)
                codes[symbol] = code++;
        code <<= 1;
    }
    return codes;
}

void dynamicHeader(BitWriter& out, bool final, std::vector<unsigned> const& literalLengths,
                   std::vector<unsigned> const& distanceLengths)
{
    static unsigned const order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    out.bits(final, 1).bits(2, 2);
    out.bits(unsigned(literalLengths.size() - 257), 5).bits(unsigned(distanceLengths.size() - 1), 5).bits(19 - 4, 4);
    for (unsigned symbol : order)
        out.bits(c_codeLengthCodeLengths[symbol], 3);
    std::vector<unsigned> const lengthLengths(std::begin(c_codeLengthCodeLengths), std::end(c_codeLengthCodeLengths));
    std::vector<unsigned> const lengthCodes = canonicalCodes(lengthLengths);
    for (unsigned length : literalLengths)
        out.code(lengthCodes[length], lengthLengths[length]);
    for (unsigned length : distanceLengths)
        out.code(lengthCodes[length], lengthLengths[length]);
}

Bytes idatStream(Bytes const& file)
{
    Bytes stream;
    std::size_t position = 8;
    while (position + 12 <= file.size()) {
        std::size_t const length = std::size_t(file[position]) << 24 | std::size_t(file[position + 1]) << 16
            | std::size_t(file[position + 2]) << 8 | file[position + 3];
        if (std::memcmp(file.data() + position + 4, "IDAT", 4) == 0)
            stream.insert(stream.end(), file.begin() + long(position) + 8, file.begin() + long(position + 8 + length));
        position += 12 + length;
    }
    return stream;
}

namespace {

struct Reader
{
    Bytes const* file;
    std::size_t position;
    std::string error;
};

void readData(png_structp png, png_bytep target, png_size_t length)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (reader->file->size() - reader->position < length)
        png_error(png, "read past the end");
    std::memcpy(target, reader->file->data() + reader->position, length);
    reader->position += length;
}

void onError(png_structp png, png_const_charp message)
{
    static_cast<Reader*>(png_get_io_ptr(png))->error = message;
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
    png_set_read_fn(png, &reader, readData);
    png_set_error_fn(png, png_get_io_ptr(png), onError, onWarning);
    png_read_info(png, info);
    if (rgba) {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    std::size_t const rowBytes = png_get_rowbytes(png, info);
    image.resize(rowBytes * result.height);
    for (std::uint32_t y = 0; y < result.height; ++y)
        rows.push_back(image.data() + y * rowBytes);
    png_read_image(png, rows.data());
    std::size_t const rowBits = std::size_t(result.width) * png_get_channels(png, info) * png_get_bit_depth(png, info);
    png_destroy_read_struct(&png, &info, nullptr);

    if (rgba || rowBits % 8 == 0) {
        result.pixels = std::move(image);
    } else {
        // Pack the rows back to back, bit by bit.
        result.pixels.assign((rowBits * result.height + 7) / 8, 0);
        std::size_t to = 0;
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

Bytes readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace PngTest
