#include "paint/PngDecoder.h"

#include "paint/Inflate.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Tavo {

namespace {

constexpr std::uint8_t c_signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::size_t c_firstChunk = 33;    // signature, IHDR length, type, 13 data bytes, CRC
constexpr std::size_t c_smallestFile = 42;  // ... and one more chunk header and a byte
// Deflate never expands more than 1032 to 1: a stream cannot claim more room than that.
constexpr std::size_t c_maxInflateRatio = 1032;

std::atomic<std::size_t> s_memoryBudget{SIZE_MAX};

enum ColourType : unsigned { Grey = 0, Rgb = 2, Indexed = 3, GreyAlpha = 4, Rgba = 6 };

std::uint32_t readBig32(std::uint8_t const* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

unsigned readBig16(std::uint8_t const* p)
{
    return unsigned(p[0]) << 8 | p[1];
}

bool isChunk(std::uint8_t const* type, char const (&name)[5])
{
    return std::memcmp(type, name, 4) == 0;
}

unsigned channelsOf(unsigned colourType)
{
    switch (colourType) {
    case Rgb: return 3;
    case GreyAlpha: return 2;
    case Rgba: return 4;
    default: return 1;
    }
}

// ISO/IEC 15948 (PNG), 11.2.2, table 11.1.
bool depthAllowed(unsigned colourType, unsigned depth)
{
    switch (colourType) {
    case Grey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case Indexed: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    default: return depth == 8 || depth == 16;
    }
}

std::size_t rowBytesOf(std::uint32_t width, unsigned bitsPerPixel)
{
    return (std::size_t(width) * bitsPerPixel + 7) / 8;
}

// Adam7 (ISO/IEC 15948, 8.2): each pass's first column and row and its steps.
struct Pass
{
    unsigned x, y, dx, dy;
};
constexpr Pass c_adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

std::uint32_t passSize(std::uint32_t size, unsigned first, unsigned step)
{
    return size > first ? (size - first + step - 1) / step : 0;
}

// --- Unfiltering (ISO/IEC 15948, 9) ---------------------------------------------------

inline std::uint8_t paeth(int a, int b, int c)
{
    int pa = std::abs(b - c);
    int const pb = std::abs(a - c);
    int const pc = std::abs(a + b - 2 * c);
    if (pb < pa) {
        a = b;
        pa = pb;
    }
    return std::uint8_t(pc < pa ? c : a);
}

// Undoes one scanline's filter in place. `previous` is the row above, unfiltered (all
// zeros for a pass's first row). Bpp is the filter's byte distance: bytes per pixel,
// at least 1.
template <unsigned Bpp>
void unfilterRow(std::uint8_t* row, std::uint8_t const* previous, std::size_t length, unsigned type)
{
    switch (type) {
    case 1:
        for (std::size_t i = Bpp; i < length; ++i)
            row[i] = std::uint8_t(row[i] + row[i - Bpp]);
        break;
    case 2:
        for (std::size_t i = 0; i < length; ++i)
            row[i] = std::uint8_t(row[i] + previous[i]);
        break;
    case 3:
        for (std::size_t i = 0; i < Bpp && i < length; ++i)
            row[i] = std::uint8_t(row[i] + (previous[i] >> 1));
        for (std::size_t i = Bpp; i < length; ++i)
            row[i] = std::uint8_t(row[i] + ((row[i - Bpp] + previous[i]) >> 1));
        break;
    case 4:
        for (std::size_t i = 0; i < Bpp && i < length; ++i)
            row[i] = std::uint8_t(row[i] + previous[i]);
        for (std::size_t i = Bpp; i < length; ++i)
            row[i] = std::uint8_t(row[i] + paeth(row[i - Bpp], previous[i], previous[i - Bpp]));
        break;
    default:
        break;
    }
}

using UnfilterFunction = void (*)(std::uint8_t*, std::uint8_t const*, std::size_t, unsigned);

UnfilterFunction unfilterFor(unsigned bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 16: return unfilterRow<2>;
    case 24: return unfilterRow<3>;
    case 32: return unfilterRow<4>;
    case 48: return unfilterRow<6>;
    case 64: return unfilterRow<8>;
    default: return unfilterRow<1>; // 8 bits and sub-byte pixels
    }
}

// --- The decoder --------------------------------------------------------------------------

class PngReader
{
public:
    PngReader(std::uint8_t const* data, std::size_t size) : m_data(data), m_size(size) {}

    int readHeader(std::uint32_t& width, std::uint32_t& height);
    int decode(std::vector<unsigned char>& out, bool convertToRgba);

private:
    int readChunks();
    int readTransparency(std::uint8_t const* body, std::uint32_t length);
    int decodeImage(std::vector<unsigned char>& out, bool convertToRgba);
    std::size_t scanlineBytes() const;
    bool convertsToRgba(bool convertToRgba) const;
    std::size_t outputBytes(bool convertToRgba) const;
    std::size_t imageBytes(bool convertToRgba) const;
    int decodeInPlace(std::vector<unsigned char>& out, bool rgba, std::size_t expected, std::size_t outSize,
                      std::size_t hint);
    int paletteResult() const;
    int unfilterAll(std::uint8_t* scanlines, std::uint32_t width, std::uint32_t height);

    void convertRow(std::uint8_t const* row, std::uint8_t* rgba);
    void packRows(std::uint8_t const* rows, std::size_t rowStride, std::uint8_t* out) const;

    std::uint8_t const* m_data;
    std::size_t m_size;

    // IHDR
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    unsigned m_depth = 0;
    unsigned m_colourType = 0;
    unsigned m_interlace = 0;
    unsigned m_bitsPerPixel = 0;

    // PLTE and tRNS: RGBA quadruples, alpha 255 until tRNS sets it; the colour key.
    std::uint8_t m_palette[256 * 4] = {};
    unsigned m_paletteCount = 0;
    bool m_hasKey = false;
    unsigned m_key[3] = {};
    bool m_paletteIndexBad = false;

    // IDAT: the first chunk's data in place; copied only when a second one follows.
    std::uint8_t const* m_stream = nullptr;
    std::size_t m_streamSize = 0;
    std::vector<std::uint8_t> m_joinedStream;
};

int PngReader::readHeader(std::uint32_t& width, std::uint32_t& height)
{
    if (m_size == 0 || !m_data)
        return PngError::NoInput;
    if (m_size <= 28)
        return PngError::InputTooShort;
    if (std::memcmp(m_data, c_signature, 8) != 0)
        return PngError::BadSignature;
    if (!isChunk(m_data + 12, "IHDR"))
        return PngError::FirstChunkNotHeader;
    m_width = readBig32(m_data + 16);
    m_height = readBig32(m_data + 20);
    // Callers keep sizes in ints: one that does not fit is never reported.
    if (m_width > std::uint32_t(INT_MAX) || m_height > std::uint32_t(INT_MAX))
        return PngError::ImageTooLarge;
    width = m_width;
    height = m_height;
    m_depth = m_data[24];
    m_colourType = m_data[25];
    if (m_data[26] != 0)
        return PngError::BadCompressionMethod;
    if (m_data[27] != 0)
        return PngError::BadFilterMethod;
    m_interlace = m_data[28];
    if (m_interlace > 1)
        return PngError::BadInterlaceMethod;
    if (m_colourType != Grey && m_colourType != Rgb && m_colourType != Indexed && m_colourType != GreyAlpha
        && m_colourType != Rgba)
        return PngError::BadColourType;
    if (!depthAllowed(m_colourType, m_depth))
        return PngError::BadBitDepth;
    // A side of 0 counts as 1: such an image has no pixels but may still have rows.
    if (std::uint64_t(std::max(m_width, 1u)) * std::max(m_height, 1u) > maxPngPixels)
        return PngError::ImageTooLarge;
    m_bitsPerPixel = channelsOf(m_colourType) * m_depth;
    return PngError::NoError;
}

int PngReader::decode(std::vector<unsigned char>& out, bool convertToRgba)
{
    if (m_size < c_smallestFile)
        return PngError::MissingChunkHeader;
    if (imageBytes(convertToRgba) > s_memoryBudget.load(std::memory_order_relaxed))
        return PngError::OutOfMemory;
    if (int const result = readChunks())
        return result;
    return decodeImage(out, convertToRgba);
}

// The scanlines' size, filter bytes included, pass by pass when interlaced.
std::size_t PngReader::scanlineBytes() const
{
    std::size_t const rowBytes = rowBytesOf(m_width, m_bitsPerPixel);
    if (m_interlace == 0)
        return std::size_t(m_height) * (rowBytes + 1);
    std::size_t expected = 0;
    for (Pass const& pass : c_adam7) {
        std::uint32_t const w = passSize(m_width, pass.x, pass.dx);
        std::uint32_t const h = passSize(m_height, pass.y, pass.dy);
        if (w && h)
            expected += std::size_t(h) * (rowBytesOf(w, m_bitsPerPixel) + 1);
    }
    return expected;
}

bool PngReader::convertsToRgba(bool convertToRgba) const
{
    return convertToRgba && !(m_colourType == Rgba && m_depth == 8);
}

std::size_t PngReader::outputBytes(bool convertToRgba) const
{
    return convertsToRgba(convertToRgba) ? std::size_t(m_width) * m_height * 4
                                         : (std::size_t(m_width) * m_height * m_bitsPerPixel + 7) / 8;
}

// What the budget is measured against: the decoding buffer, and for an interlaced
// image the de-interlaced rows beside it.
std::size_t PngReader::imageBytes(bool convertToRgba) const
{
    std::size_t const largest = std::max(outputBytes(convertToRgba), scanlineBytes());
    if (m_interlace == 0)
        return largest;
    return largest + std::size_t(m_height) * rowBytesOf(m_width, m_bitsPerPixel);
}

int PngReader::readChunks()
{
    // Length, type, data, CRC; the CRC is not examined, and may be missing at the end.
    std::size_t position = c_firstChunk;
    for (;;) {
        if (position > m_size || m_size - position < 8)
            return PngError::MissingChunkHeader;
        std::uint32_t const length = readBig32(m_data + position);
        if (length & 0x80000000u)
            return PngError::ChunkLengthTooLarge;
        if (m_size - position - 8 < length)
            return PngError::ChunkPastInput;
        std::uint8_t const* type = m_data + position + 4;
        std::uint8_t const* body = type + 4;

        if (isChunk(type, "IDAT")) {
            if (!m_stream) {
                m_stream = body;
                m_streamSize = length;
            } else {
                if (m_joinedStream.empty()) {
                    // The rest of the file bounds what further chunks can add.
                    m_joinedStream.reserve(m_streamSize + (m_size - position));
                    m_joinedStream.assign(m_stream, m_stream + m_streamSize);
                }
                m_joinedStream.insert(m_joinedStream.end(), body, body + length);
                m_stream = m_joinedStream.data();
                m_streamSize = m_joinedStream.size();
            }
        } else if (isChunk(type, "IEND")) {
            return PngError::NoError;
        } else if (isChunk(type, "PLTE")) {
            unsigned const count = length / 3;
            if (count > 256)
                return PngError::PaletteTooLarge;
            m_paletteCount = count;
            for (unsigned i = 0; i < count; ++i) {
                std::memcpy(m_palette + 4 * i, body + 3 * i, 3);
                m_palette[4 * i + 3] = 255;
            }
        } else if (isChunk(type, "tRNS")) {
            if (int const result = readTransparency(body, length))
                return result;
        } else if (!(type[0] & 0x20)) {
            return PngError::UnknownCriticalChunk;
        }
        position += 12 + std::size_t(length);
    }
}

int PngReader::readTransparency(std::uint8_t const* body, std::uint32_t length)
{
    switch (m_colourType) {
    case Indexed:
        if (length > m_paletteCount)
            return PngError::PaletteAlphaTooLong;
        for (std::uint32_t i = 0; i < length; ++i)
            m_palette[4 * i + 3] = body[i];
        return PngError::NoError;
    case Grey:
        if (length != 2)
            return PngError::GreyKeyBadLength;
        m_hasKey = true;
        m_key[0] = readBig16(body);
        return PngError::NoError;
    case Rgb:
        if (length != 6)
            return PngError::RgbKeyBadLength;
        m_hasKey = true;
        for (int i = 0; i < 3; ++i)
            m_key[i] = readBig16(body + 2 * i);
        return PngError::NoError;
    default:
        return PngError::KeyOnAlphaImage;
    }
}

// Unfilters the rows of one (sub-)image stored back to back, each with its filter byte.
int PngReader::unfilterAll(std::uint8_t* scanlines, std::uint32_t width, std::uint32_t height)
{
    if (height == 0)
        return PngError::NoError;
    std::size_t const rowBytes = rowBytesOf(width, m_bitsPerPixel);
    UnfilterFunction const unfilter = unfilterFor(m_bitsPerPixel);
    std::vector<std::uint8_t> const zeros(rowBytes, 0);
    std::uint8_t const* previous = zeros.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* const line = scanlines + y * (rowBytes + 1);
        if (line[0] > 4)
            return PngError::BadFilterType;
        unfilter(line + 1, previous, rowBytes, line[0]);
        previous = line + 1;
    }
    return PngError::NoError;
}

int PngReader::decodeImage(std::vector<unsigned char>& out, bool convertToRgba)
{
    // The scanlines' size, pass by pass when interlaced, and the output's.
    std::size_t const rowBytes = rowBytesOf(m_width, m_bitsPerPixel);
    std::size_t const expected = scanlineBytes();
    bool const rgba = convertsToRgba(convertToRgba);
    std::size_t const outSize = outputBytes(convertToRgba);
    if (!m_stream) // no IDAT at all: an empty stream
        m_stream = reinterpret_cast<std::uint8_t const*>("");
    // A stream cannot expand beyond the deflate ratio: never size the buffer past that.
    std::size_t const hint = m_streamSize > expected / c_maxInflateRatio ? expected : m_streamSize * c_maxInflateRatio;

    // Whole rows that are converted, or copied as they are, go the short way: the
    // stream is decompressed into `out` itself and each row is unfiltered and
    // converted where it lies.
    if (m_interlace == 0 && (rgba || (std::size_t(m_width) * m_bitsPerPixel) % 8 == 0))
        return decodeInPlace(out, rgba, expected, outSize, hint);

    // Otherwise: decompress and unfilter into a buffer of their own, de-interlace into
    // whole rows (each padded to a byte), then convert or pack.
    std::vector<unsigned char> scanlineBuffer(hint + c_inflateSlack);
    InflateOutput inflated{scanlineBuffer};
    if (int const result = inflateZlib(m_stream, m_streamSize, inflated))
        return result;
    if (inflated.end < expected)
        return PngError::ImageDataTooShort;
    std::uint8_t* const scanlines = scanlineBuffer.data();

    std::uint8_t const* rows = scanlines + 1;
    std::size_t rowStride = rowBytes + 1;
    std::vector<std::uint8_t> image;
    if (m_interlace == 0) {
        if (int const result = unfilterAll(scanlines, m_width, m_height))
            return result;
    } else {
        image.assign(std::size_t(m_height) * rowBytes, 0);
        std::uint8_t* passStart = scanlines;
        for (Pass const& pass : c_adam7) {
            std::uint32_t const w = passSize(m_width, pass.x, pass.dx);
            std::uint32_t const h = passSize(m_height, pass.y, pass.dy);
            if (!w || !h)
                continue;
            if (int const result = unfilterAll(passStart, w, h))
                return result;
            std::size_t const passRowBytes = rowBytesOf(w, m_bitsPerPixel);
            for (std::uint32_t py = 0; py < h; ++py) {
                std::uint8_t const* source = passStart + py * (passRowBytes + 1) + 1;
                std::uint8_t* target = image.data() + std::size_t(pass.y + py * pass.dy) * rowBytes;
                if (m_bitsPerPixel >= 8) {
                    std::size_t const pixelBytes = m_bitsPerPixel / 8;
                    for (std::uint32_t px = 0; px < w; ++px)
                        std::memcpy(target + std::size_t(pass.x + px * pass.dx) * pixelBytes, source + px * pixelBytes,
                                    pixelBytes);
                } else {
                    unsigned const bits = m_bitsPerPixel;
                    unsigned const mask = (1u << bits) - 1;
                    for (std::uint32_t px = 0; px < w; ++px) {
                        std::size_t const from = std::size_t(px) * bits;
                        unsigned const value = (source[from / 8] >> (8 - bits - from % 8)) & mask;
                        std::size_t const to = std::size_t(pass.x + px * pass.dx) * bits;
                        target[to / 8] |= std::uint8_t(value << (8 - bits - to % 8));
                    }
                }
            }
            passStart += std::size_t(h) * (passRowBytes + 1);
        }
        rows = image.data();
        rowStride = rowBytes;
        std::vector<unsigned char>().swap(scanlineBuffer); // not needed beside the output
    }

    out.resize(outSize);
    if (outSize == 0) // zero width or height
        return PngError::NoError;
    if (!rgba) {
        packRows(rows, rowStride, out.data());
        return PngError::NoError;
    }
    for (std::uint32_t y = 0; y < m_height; ++y)
        convertRow(rows + y * rowStride, out.data() + std::size_t(y) * m_width * 4);
    return paletteResult();
}

// Decompresses into `out` and converts row by row in place. When the output is larger
// than the scanlines they are placed at its end: then no output row reaches the
// scanline it is made from before that is read, and within a row each pixel is read
// before a write reaches it (every conversion reads a pixel whole before writing it,
// and writes at most as far ahead as it has read). Row y is converted only after row
// y + 1 is unfiltered, which needs row y as it was.
int PngReader::decodeInPlace(std::vector<unsigned char>& out, bool rgba, std::size_t expected, std::size_t outSize,
                             std::size_t hint)
{
    // Room for the whole output only when the stream could hold all the scanlines
    // (hint == expected): a small stream never gets a large block.
    std::size_t start = outSize > expected && hint == expected ? outSize - expected : 0;
    // One allocation: with the inflater's slack a stream of the expected size never
    // makes it grow.
    out.assign(start + hint + c_inflateSlack, 0);
    InflateOutput inflated{out, start};
    if (int const result = inflateZlib(m_stream, m_streamSize, inflated))
        return result;
    if (inflated.end - start < expected)
        return PngError::ImageDataTooShort;
    if (start == 0 && outSize > expected) { // not expected to happen: move the scanlines to the end
        start = outSize - expected;
        out.resize(std::max(out.size(), outSize));
        std::memmove(out.data() + start, out.data(), expected);
    }
    if (m_height == 0 || outSize == 0) {
        out.resize(outSize);
        return PngError::NoError;
    }

    std::size_t const rowBytes = rowBytesOf(m_width, m_bitsPerPixel);
    std::size_t const outRowBytes = rgba ? std::size_t(m_width) * 4 : rowBytes;
    UnfilterFunction const unfilter = unfilterFor(m_bitsPerPixel);
    std::vector<std::uint8_t> const zeros(rowBytes, 0);
    std::uint8_t* const scanlines = out.data() + start;
    auto emit = [&](std::uint32_t y) {
        std::uint8_t const* row = scanlines + y * (rowBytes + 1) + 1;
        std::uint8_t* target = out.data() + y * outRowBytes;
        if (rgba)
            convertRow(row, target);
        else
            std::memmove(target, row, rowBytes);
    };
    for (std::uint32_t y = 0; y < m_height; ++y) {
        std::uint8_t* const line = scanlines + y * (rowBytes + 1);
        if (line[0] > 4)
            return PngError::BadFilterType;
        unfilter(line + 1, y == 0 ? zeros.data() : line - rowBytes, rowBytes, line[0]);
        if (y > 0)
            emit(y - 1);
    }
    emit(m_height - 1);
    out.resize(outSize);
    return paletteResult();
}

int PngReader::paletteResult() const
{
    if (!m_paletteIndexBad)
        return PngError::NoError;
    return m_depth == 8 ? PngError::PaletteIndexTooLarge8 : PngError::PaletteIndexTooLargeSmall;
}

// Rows of whole bytes are copied; rows that end inside a byte are packed bit by bit
// after each other.
void PngReader::packRows(std::uint8_t const* rows, std::size_t rowStride, std::uint8_t* out) const
{
    std::size_t const rowBits = std::size_t(m_width) * m_bitsPerPixel;
    std::size_t const rowBytes = (rowBits + 7) / 8;
    if (rowBits % 8 == 0) {
        for (std::uint32_t y = 0; y < m_height; ++y)
            std::memcpy(out + y * rowBytes, rows + y * rowStride, rowBytes);
        return;
    }
    std::size_t const outBytes = (rowBits * m_height + 7) / 8;
    std::memset(out, 0, outBytes);
    std::size_t bit = 0;
    for (std::uint32_t y = 0; y < m_height; ++y, bit += rowBits) {
        std::uint8_t const* row = rows + y * rowStride;
        unsigned const shift = bit % 8;
        std::uint8_t* target = out + bit / 8;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            std::size_t const bitsHere = std::min<std::size_t>(8, rowBits - 8 * i);
            std::uint8_t const value = std::uint8_t(row[i] & (0xFF00u >> bitsHere)); // drop the padding
            target[i] |= std::uint8_t(value >> shift);
            if (shift && 8 - shift < bitsHere)
                target[i + 1] |= std::uint8_t(value << (8 - shift));
        }
    }
}

// Converts one row to RGBA. The row may lie inside the output ahead of `rgba` (see
// decodeInPlace): every pixel is read whole before it is written.
void PngReader::convertRow(std::uint8_t const* row, std::uint8_t* rgba)
{
    std::uint32_t const width = m_width;
    auto put = [](std::uint8_t* target, unsigned red, unsigned green, unsigned blue, unsigned alpha) {
        target[0] = std::uint8_t(red);
        target[1] = std::uint8_t(green);
        target[2] = std::uint8_t(blue);
        target[3] = std::uint8_t(alpha);
    };
    switch (m_colourType) {
    case Grey:
        if (m_depth == 16) {
            for (std::uint32_t x = 0; x < width; ++x, row += 2, rgba += 4) {
                unsigned const value = readBig16(row);
                put(rgba, value >> 8, value >> 8, value >> 8, m_hasKey && value == m_key[0] ? 0 : 255);
            }
        } else {
            unsigned const bits = m_depth;
            unsigned const maximum = (1u << bits) - 1;
            unsigned const scale = 255 / maximum;
            for (std::uint32_t x = 0; x < width; ++x, rgba += 4) {
                std::size_t const at = std::size_t(x) * bits;
                unsigned const value = (row[at / 8] >> (8 - bits - at % 8)) & maximum;
                unsigned const grey = value * scale;
                put(rgba, grey, grey, grey, m_hasKey && value == m_key[0] ? 0 : 255);
            }
        }
        break;
    case Rgb:
        if (m_depth == 16) {
            for (std::uint32_t x = 0; x < width; ++x, row += 6, rgba += 4) {
                unsigned const red = readBig16(row), green = readBig16(row + 2), blue = readBig16(row + 4);
                bool const keyed = m_hasKey && red == m_key[0] && green == m_key[1] && blue == m_key[2];
                put(rgba, red >> 8, green >> 8, blue >> 8, keyed ? 0 : 255);
            }
        } else if (m_hasKey) {
            for (std::uint32_t x = 0; x < width; ++x, row += 3, rgba += 4) {
                unsigned const red = row[0], green = row[1], blue = row[2];
                bool const keyed = red == m_key[0] && green == m_key[1] && blue == m_key[2];
                put(rgba, red, green, blue, keyed ? 0 : 255);
            }
        } else {
            for (std::uint32_t x = 0; x < width; ++x, row += 3, rgba += 4) {
                unsigned const red = row[0], green = row[1], blue = row[2];
                put(rgba, red, green, blue, 255);
            }
        }
        break;
    case Indexed: {
        unsigned const bits = m_depth;
        unsigned const mask = (1u << bits) - 1;
        unsigned highest = 0;
        for (std::uint32_t x = 0; x < width; ++x, rgba += 4) {
            std::size_t const at = std::size_t(x) * bits;
            unsigned const index = bits == 8 ? row[x] : (row[at / 8] >> (8 - bits - at % 8)) & mask;
            highest = std::max(highest, index);
            std::memcpy(rgba, m_palette + 4 * index, 4);
        }
        if (width && highest >= m_paletteCount)
            m_paletteIndexBad = true;
        break;
    }
    case GreyAlpha: {
        unsigned const step = m_depth / 4; // bytes per pixel; the high bytes are at 0 and step / 2
        for (std::uint32_t x = 0; x < width; ++x, row += step, rgba += 4) {
            unsigned const grey = row[0], alpha = row[step / 2];
            put(rgba, grey, grey, grey, alpha);
        }
        break;
    }
    default: { // Rgba, 16-bit (8-bit needs no conversion)
        for (std::uint32_t x = 0; x < width; ++x, row += 8, rgba += 4) {
            unsigned const red = row[0], green = row[2], blue = row[4], alpha = row[6];
            put(rgba, red, green, blue, alpha);
        }
        break;
    }
    }
}

} // namespace

void setPngMemoryBudget(std::size_t bytes)
{
    s_memoryBudget.store(bytes, std::memory_order_relaxed);
}

std::size_t pngMemoryBudget()
{
    return s_memoryBudget.load(std::memory_order_relaxed);
}

int decodePng(std::vector<unsigned char>& out, std::uint32_t& width, std::uint32_t& height,
              unsigned char const* data, std::size_t size, bool convertToRgba)
{
    out.clear();
    width = 0;
    height = 0;
    int result;
    try {
        PngReader reader(data, size);
        result = reader.readHeader(width, height);
        if (result == PngError::NoError)
            result = reader.decode(out, convertToRgba);
    } catch (std::bad_alloc const&) {
        result = PngError::OutOfMemory;
    }
    if (result != PngError::NoError)
        out.clear();
    return result;
}

} // namespace Tavo
