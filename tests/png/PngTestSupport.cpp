/*
 * Builds the inputs of the PNG tests from both ends: whole files with matching lengths and CRCs,
 * and single deflate bits for streams that a compressor would not produce. PngFile appends to one
 * byte vector, so chunks appear in the order of the calls, and nothing checks that order or the
 * header values. BitWriter likewise grows a stream bit by bit, and its zlib() result can be passed
 * to PngFile::idat. Both return themselves from their writing calls to allow chaining.
 */
#include "PngTestSupport.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace PngTest {

Bytes zlibCompress(Bytes const& data, int level)
{
    // compressBound gives the worst case; compress2 then replaces size with the length really
    // written, and the buffer shrinks to it.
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
    // The two zeros are the compression and filter methods. Depth and colour type go in unchecked,
    // so tests can ask for invalid ones.
    header.insert(header.end(), {std::uint8_t(depth), std::uint8_t(colourType), 0, 0, std::uint8_t(interlace)});
    chunk("IHDR", header);
}

PngFile& PngFile::chunk(char const* type, Bytes const& data)
{
    putBig32(m_bytes, std::uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so it starts here.
    std::size_t const start = m_bytes.size();
    m_bytes.insert(m_bytes.end(), type, type + 4);
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    putBig32(m_bytes, std::uint32_t(crc32(0, m_bytes.data() + start, uInt(m_bytes.size() - start))));
    return *this;
}

BitWriter& BitWriter::bits(unsigned value, unsigned count)
{
    // m_bit is the next free bit of the last byte, and 0 means that a new byte is due. bits(1,
    // 1).bits(2, 2) gives 0b101.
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
    // Examples: 'a' (97) becomes 0x91 in 8 bits, 200 becomes 0x1C8 in 9, 257 becomes 1 in 7 and
    // 281 becomes 0xC1 in 8.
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
    // The unused bits of the last byte are already zero, so moving on is enough.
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

// Thirteen codes of 4 bits and six of 5 fill the code space exactly: 13/16 + 6/32 = 1.
unsigned const c_codeLengthCodeLengths[19] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5};

std::vector<unsigned> canonicalCodes(std::vector<unsigned> const& lengths)
{
    std::vector<unsigned> codes(lengths.size(), 0);
    unsigned code = 0;
    // Lengths {2, 1, 3, 3} give the codes 10, 0, 110, 111: symbols of equal length count upwards,
    // and each step to a longer length appends a zero bit.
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
    // Needs at least 257 literal/length entries and one distance entry, or the subtractions wrap
    // around.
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
    // A chunk takes 12 bytes besides its data: length, type and CRC. The file must consist of
    // whole chunks, since the length is used as it stands.
    while (position + 12 <= file.size()) {
        std::size_t const length = std::size_t(file[position]) << 24 | std::size_t(file[position + 1]) << 16
            | std::size_t(file[position + 2]) << 8 | file[position + 3];
        if (std::memcmp(file.data() + position + 4, "IDAT", 4) == 0)
            stream.insert(stream.end(), file.begin() + long(position) + 8, file.begin() + long(position + 8 + length));
        position += 12 + length;
    }
    return stream;
}

Bytes readFile(std::string const& path)
{
    // Binary mode keeps line-ending bytes unchanged. A file that cannot be opened gives an empty
    // result.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace PngTest
