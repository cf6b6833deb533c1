#pragma once
// Helpers for the PNG tests: files put together chunk by chunk, hand-made deflate bit
// streams, and libpng as the reference decoder.

#include <cstdint>
#include <string>
#include <vector>

namespace PngTest {

using Bytes = std::vector<std::uint8_t>;

Bytes zlibCompress(Bytes const& data, int level = 6);

// A PNG file built chunk by chunk, with correct CRCs.
class PngFile
{
public:
    // Signature and IHDR.
    PngFile(std::uint32_t width, std::uint32_t height, int depth, int colourType, int interlace = 0);

    PngFile& chunk(char const* type, Bytes const& data);
    PngFile& idat(Bytes const& stream) { return chunk("IDAT", stream); }
    // Compresses the scanlines (filter bytes included) into one IDAT.
    PngFile& scanlines(Bytes const& rows) { return idat(zlibCompress(rows)); }
    PngFile& end() { return chunk("IEND", {}); }

    Bytes const& bytes() const { return m_bytes; }
    Bytes& bytes() { return m_bytes; }

private:
    Bytes m_bytes;
};

// Deflate bits, least significant first; Huffman codes go most significant bit first.
class BitWriter
{
public:
    BitWriter& bits(unsigned value, unsigned count);
    BitWriter& code(unsigned value, unsigned length);
    // A fixed-Huffman literal/length symbol (RFC 1951, 3.2.6).
    BitWriter& fixedSymbol(unsigned symbol);
    BitWriter& alignToByte();
    BitWriter& byte(std::uint8_t value) { return alignToByte().bits(value, 8); }
    // Bits written so far.
    std::size_t bitCount() const { return m_bytes.size() * 8 - (m_bit ? 8 - m_bit : 0); }
    // The bytes so far, the last one padded with zero bits.
    Bytes bytes() const;
    // The stream with a zlib header in front (78 01).
    Bytes zlib() const;

private:
    Bytes m_bytes;
    unsigned m_bit = 0;
};

// Canonical Huffman codes for the given code lengths (RFC 1951, 3.2.2); 0 for length 0.
std::vector<unsigned> canonicalCodes(std::vector<unsigned> const& lengths);

// Writes a dynamic block's header: BFINAL, BTYPE 2, the counts, a complete code-length
// code over all 19 symbols, and each literal/length and distance length sent as its own
// symbol (no repeats).
void dynamicHeader(BitWriter& out, bool final, std::vector<unsigned> const& literalLengths,
                   std::vector<unsigned> const& distanceLengths);

// The code lengths of the dynamic header's code-length code, by symbol.
extern unsigned const c_codeLengthCodeLengths[19];

// The concatenated IDAT data of a PNG file.
Bytes idatStream(Bytes const& file);

struct Decoded
{
    bool ok = false;
    std::string error;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes pixels;
};

// libpng's reading of the file as 8-bit RGBA (16-bit samples stripped to their high
// byte, low-depth grey and palettes expanded, tRNS turned into alpha).
Decoded libpngRgba(Bytes const& file);
// libpng's reading of the raw samples, rows packed back to back without padding.
Decoded libpngRaw(Bytes const& file);

Bytes readFile(std::string const& path);

} // namespace PngTest
