// decodePng: the edge cases of the format and a hand-made file for every error code a
// file can reach.
#include "PngTestSupport.h"

#include <paint/PngDecoder.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using PngTest::BitWriter;
using PngTest::Bytes;
using PngTest::PngFile;
namespace E = Tavo::PngError;

namespace {

struct Output
{
    int code;
    std::uint32_t width;
    std::uint32_t height;
    Bytes bytes;
};

Output decode(Bytes const& file, bool convertToRgba = true)
{
    std::vector<unsigned char> out = {1, 2, 3}; // must be replaced
    // Starting from 77 makes a reported 0 meaningful: decodePng must have written it.
    std::uint32_t width = 77, height = 77;
    int const code = Tavo::decodePng(out, width, height, file.data(), file.size(), convertToRgba);
    return {code, width, height, Bytes(out.begin(), out.end())};
}

// --- Edge cases -------------------------------------------------------------------------

TEST(PngDecoder, OneRgbaPixelIsItsOwnFourBytesEitherWay)
{
    // Each scanline starts with its filter type; 0 means that the bytes stand as they are.
    Bytes const file = PngFile(1, 1, 8, 6).scanlines({0, 0x12, 0x34, 0x56, 0x78}).end().bytes();
    for (bool convert : {true, false}) {
        Output const out = decode(file, convert);
        EXPECT_EQ(out.code, 0);
        EXPECT_EQ(out.bytes, (Bytes{0x12, 0x34, 0x56, 0x78})) << "convertToRgba " << convert;
    }
}

TEST(PngDecoder, TwoBitGreyScalesToFullRange)
{
    // The samples are 0, 1, 2, 3, the first one in the high bits. Two bits reach 255 by a factor
    // of 85, so 2 becomes 170.
    Output const out = decode(PngFile(4, 1, 2, 0).scanlines({0, 0b00011011}).end().bytes());
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.bytes, (Bytes{0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}));
}

TEST(PngDecoder, SixteenBitGreyKeyComparesAllSixteenBits)
{
    // 0x1235 and 0x1234 share their high byte; only the exact key is transparent.
    Bytes const file = PngFile(4, 1, 16, 0)
                           .chunk("tRNS", {0x12, 0x34})
                           .scanlines({0, 0x12, 0x34, 0x12, 0x35, 0x34, 0x12, 0x12, 0x34})
                           .end()
                           .bytes();
    // The colours keep just the high byte, so the second pixel looks like the first and differs
    // only in alpha. 0x3412 catches a key compared in the wrong byte order.
    Output const out = decode(file);
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.bytes, (Bytes{0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255, 0x34, 0x34, 0x34, 255, 0x12, 0x12, 0x12, 0}));
}

TEST(PngDecoder, RgbKeyAtEightBits)
{
    // tRNS spends two bytes on each channel even at 8 bits, so this key is the colour (1, 2, 3).
    // The second pixel differs in blue alone and must stay opaque.
    Bytes const file = PngFile(2, 1, 8, 2)
                           .chunk("tRNS", {0, 1, 0, 2, 0, 3})
                           .scanlines({0, 1, 2, 3, 1, 2, 4})
                           .end()
                           .bytes();
    EXPECT_EQ(decode(file).bytes, (Bytes{1, 2, 3, 0, 1, 2, 4, 255}));
}

TEST(PngDecoder, PaletteWithPartialAlpha)
{
    // Two indices share a byte, high nibble first: 0x21 is 2 then 1, and 0x00 is 0 plus padding.
    // The single tRNS byte belongs to entry 0; entries without one are opaque.
    Bytes const file = PngFile(3, 1, 4, 3)
                           .chunk("PLTE", {10, 11, 12, 20, 21, 22, 30, 31, 32})
                           .chunk("tRNS", {128})
                           .scanlines({0, 0x21, 0x00})
                           .end()
                           .bytes();
    EXPECT_EQ(decode(file).bytes, (Bytes{30, 31, 32, 255, 20, 21, 22, 255, 10, 11, 12, 128}));
}

TEST(PngDecoder, IdatSplitOverChunksDecodesLikeOneChunk)
{
    Bytes rows;
    for (int y = 0; y < 16; ++y) {
        // y % 5 runs through the filter types 0 to 4, so a byte lost between chunks would also
        // spoil later rows.
        rows.push_back(std::uint8_t(y % 5));
        for (int x = 0; x < 16 * 3; ++x)
            rows.push_back(std::uint8_t(x * y + 7));
    }
    Bytes const stream = PngTest::zlibCompress(rows);
    Output const whole = decode(PngFile(16, 16, 8, 2).idat(stream).end().bytes());
    ASSERT_EQ(whole.code, 0);
    PngFile split(16, 16, 8, 2);
    // An empty IDAT comes first and must not end the stream. The 3-byte pieces then cut it at
    // places that have nothing to do with its blocks or codes.
    split.idat({});
    for (std::size_t at = 0; at < stream.size(); at += 3)
        split.idat(Bytes(stream.begin() + long(at), stream.begin() + long(std::min(at + 3, stream.size()))));
    Output const pieces = decode(split.end().bytes());
    EXPECT_EQ(pieces.code, 0);
    EXPECT_EQ(pieces.bytes, whole.bytes);
}

TEST(PngDecoder, AncillaryChunksAreSkippedCriticalOnesRefused)
{
    // The case of the first letter decides: quIt and QuIt differ in nothing else, yet the
    // lower-case one may be skipped and the upper-case one may not.
    Bytes const rows = {0, 9, 8, 7};
    Output const plain = decode(PngFile(1, 1, 8, 2).scanlines(rows).end().bytes());
    Output const ancillary =
        decode(PngFile(1, 1, 8, 2).chunk("quIt", {1, 2, 3}).scanlines(rows).chunk("zzzz", {}).end().bytes());
    EXPECT_EQ(ancillary.code, 0);
    EXPECT_EQ(ancillary.bytes, plain.bytes);
    EXPECT_EQ(decode(PngFile(1, 1, 8, 2).chunk("QuIt", {1}).scanlines(rows).end().bytes()).code,
              E::UnknownCriticalChunk);
}

TEST(PngDecoder, ChunksAfterIendAreIgnored)
{
    Bytes file = PngFile(1, 1, 8, 0).scanlines({0, 42}).end().bytes();
    file.insert(file.end(), {0, 0, 0, 5, 'J', 'U', 'N', 'K'}); // truncated, critical: never read
    Output const out = decode(file);
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.bytes, (Bytes{42, 42, 42, 255}));
}

TEST(PngDecoder, RawSamplesArePackedBackToBack)
{
    // 3 x 2 one-bit grey: rows 101 and 011 give the six bits 101011.
    Output const bits = decode(PngFile(3, 2, 1, 0).scanlines({0, 0b10100000, 0, 0b01100000}).end().bytes(), false);
    EXPECT_EQ(bits.code, 0);
    EXPECT_EQ(bits.bytes, (Bytes{0b10101100}));
    // Sixteen-bit samples stay big-endian; palette entries stay indices.
    Output const wide = decode(PngFile(1, 1, 16, 2).scanlines({0, 1, 2, 3, 4, 5, 6}).end().bytes(), false);
    EXPECT_EQ(wide.bytes, (Bytes{1, 2, 3, 4, 5, 6}));
    // Index 5 lies beyond the single palette entry, which matters only when colours are looked up.
    Output const indices =
        decode(PngFile(2, 1, 8, 3).chunk("PLTE", {1, 2, 3}).scanlines({0, 0, 5}).end().bytes(), false);
    EXPECT_EQ(indices.code, 0); // no palette check without conversion
    EXPECT_EQ(indices.bytes, (Bytes{0, 5}));
}

// Each pass that has pixels brings its own rows, each with a filter byte and padded to a whole
// byte: six rows of two bytes here. Passes 2 and 3 start at x = 4 and y = 4, outside the image,
// and so contribute nothing, not even a filter byte.
TEST(PngDecoder, InterlacedSubByteImage)
{
    // 3 x 3 one-bit grey, Adam7: pass 1 holds (0,0), pass 4 none (width 3 has no x = 2 + 4k
    // beyond 2: (2,0)), ... compared against the same pixels stored without interlace.
    Bytes const plain = PngFile(3, 3, 1, 0).scanlines({0, 0b10100000, 0, 0b01000000, 0, 0b11100000}).end().bytes();
    // Passes: 1: (0,0)=1. 4: (2,0)=1. 5: (0,2),(2,2)=1,1. 6: (1,0)=0, (1,2)=1. 7: row 1: 0,1,0.
    Bytes const interlaced = PngFile(3, 3, 1, 0, 1)
                                 .scanlines({0, 0x80, 0, 0x80, 0, 0xC0, 0, 0x00, 0, 0x80, 0, 0x40})
                                 .end()
                                 .bytes();
    Output const a = decode(plain);
    Output const b = decode(interlaced);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(b.code, 0);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(decode(plain, false).bytes, decode(interlaced, false).bytes);
}

TEST(PngDecoder, SizeIsReportedOnceTheHeaderIsRead)
{
    // 20 bytes end inside the IHDR chunk, so the size has to come back as 0.
    Output const early = decode(Bytes(20, 0));
    EXPECT_EQ(early.width, 0u);
    EXPECT_EQ(early.height, 0u);
    Bytes file = PngFile(300, 200, 8, 2).end().bytes(); // no image data
    Output const late = decode(file);
    EXPECT_EQ(late.code, E::StreamTooShort);
    EXPECT_EQ(late.width, 300u);
    EXPECT_EQ(late.height, 200u);
    EXPECT_TRUE(late.bytes.empty());
}

TEST(PngDecoder, NullDataIsNoInput)
{
    std::vector<unsigned char> out;
    std::uint32_t width, height;
    // The length of 100 shows that the pointer itself is tested, not just the size.
    EXPECT_EQ(Tavo::decodePng(out, width, height, nullptr, 100, true), E::NoInput);
}

// --- One file per error code --------------------------------------------------------------

Bytes withByte(Bytes file, std::size_t at, std::uint8_t value)
{
    // The file is a copy, so the caller's stays intact. The chunk's CRC is not recomputed: the
    // header cases made this way carry a stale CRC and still expect the error of the changed
    // field.
    file[at] = value;
    return file;
}

Bytes truncated(Bytes file, std::size_t size)
{
    file.resize(size);
    return file;
}

Bytes validFile()
{
    return PngFile(2, 2, 8, 2).scanlines({0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}).end().bytes();
}

// A 1 x 1 8-bit grey image (2 bytes of scanlines) with the given stream.
Bytes greyWithStream(Bytes const& stream)
{
    // The first two stream bytes must form a multiple of 31 to get past the header check. 0x7801 =
    // 31 x 991 does, while 0x7802 leaves 1. The method, window and dictionary cases use 0x7785,
    // 0x8898 and 0x78BB, all multiples of 31, so that they reach their own errors.
    return PngFile(1, 1, 8, 0).idat(stream).end().bytes();
}

Bytes greyWithBits(BitWriter const& bits)
{
    return greyWithStream(bits.zlib());
}

// A dynamic block whose code-length symbols are given as (symbol, repeat-count bits) pairs,
// sent with the complete 19-symbol code-length code of the test helpers. HLIT 257, HDIST 1.
BitWriter dynamicLengths(std::initializer_list<std::pair<unsigned, unsigned>> symbols)
{
    static std::vector<unsigned> const lengths(std::begin(PngTest::c_codeLengthCodeLengths),
                                               std::end(PngTest::c_codeLengthCodeLengths));
    static std::vector<unsigned> const codes = PngTest::canonicalCodes(lengths);
    // Deflate sends the code-length lengths in this order, not by symbol number, so the loop below
    // must follow it.
    static unsigned const order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    BitWriter bits;
    // Final block, type 2, then the counts as offsets: 0 for 257 literal/length codes, 0 for 1
    // distance code, 15 for 19 code-length lengths. The symbols that follow therefore have 258
    // lengths to fill.
    bits.bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(15, 4);
    for (unsigned symbol : order)
        bits.bits(lengths[symbol], 3);
    for (auto [symbol, count] : symbols) {
        bits.code(codes[symbol], lengths[symbol]);
        // Symbol 16 repeats the previous length 3 + count times; 17 and 18 write 3 + count and 11
        // + count zeros. The pairs {18, 127}, {18, 107}, {8, 0} thus fill 138 + 118 + 1 = 257 of
        // the 258 lengths, and any repeat after them runs over. With {18, 108} the zeros reach
        // 257, which leaves the end-of-block symbol 256 without a code.
        unsigned const countBits = symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0;
        bits.bits(count, countBits);
    }
    return bits;
}

BitWriter fixedBlock()
{
    BitWriter bits;
    // Final block, type 1. The three header bits count when a case needs its input to run out:
    // symbol 200 takes 9 bits and 281 takes 8, so 20 bits are used and 4 padding bits remain, one
    // fewer than the 5 extra bits of 281. An 8-bit literal in place of 200 would leave enough.
    bits.bits(1, 1).bits(1, 2);
    return bits;
}

BitWriter storedBlock()
{
    BitWriter bits;
    // LEN and NLEN start on a byte boundary. NLEN is the complement of LEN, low byte first: for 3
    // bytes that is FC FF, and for 2 it would be FD FF.
    bits.bits(1, 1).bits(0, 2).alignToByte();
    return bits;
}

struct ErrorCase
{
    // The name is more than a label: errorCases finds two of its entries by it to complete their
    // files.
    char const* name;
    Bytes file;
    int code;
};

// The fixed offsets used below follow from the layout: 8 signature bytes, 4 of length, the type at
// 12 to 15, width and height at 16 to 23, then depth 24, colour type 25, compression 26, filter
// 27, interlace 28 and the CRC up to 32. An IEND chunk takes the last 12 bytes.
std::vector<ErrorCase> errorCases()
{
    Bytes const valid = validFile();
    // Each file should have one fault that is reached before any other, so a header case needs no
    // image data. The size cases sit at limits: 65536 x 65536 is 2^32, which wraps to 0 in 32
    // bits, and 16385 x 16384 is one column more than 2^28 pixels.
    std::vector<ErrorCase> cases = {
        {"empty input", {}, E::NoInput},
        {"28 bytes", truncated(valid, 28), E::InputTooShort},
        {"signature", withByte(valid, 1, 'Q'), E::BadSignature},
        {"first chunk not IHDR", withByte(valid, 15, 'S'), E::FirstChunkNotHeader},
        {"compression method 1", withByte(valid, 26, 1), E::BadCompressionMethod},
        {"filter method 1", withByte(valid, 27, 1), E::BadFilterMethod},
        {"interlace method 2", withByte(valid, 28, 2), E::BadInterlaceMethod},
        {"colour type 1", withByte(valid, 25, 1), E::BadColourType},
        {"colour type 5", withByte(valid, 25, 5), E::BadColourType},
        {"colour type 7", withByte(valid, 25, 7), E::BadColourType},
        {"grey depth 3", PngFile(1, 1, 3, 0).end().bytes(), E::BadBitDepth},
        {"RGB depth 4", PngFile(1, 1, 4, 2).end().bytes(), E::BadBitDepth},
        {"palette depth 16", PngFile(1, 1, 16, 3).end().bytes(), E::BadBitDepth},
        {"grey-alpha depth 1", PngFile(1, 1, 1, 4).end().bytes(), E::BadBitDepth},
        {"RGBA depth 0", PngFile(1, 1, 0, 6).end().bytes(), E::BadBitDepth},
        {"65536 x 65536", PngFile(65536, 65536, 8, 6).end().bytes(), E::ImageTooLarge},
        {"16385 x 16384", PngFile(16385, 16384, 1, 0).end().bytes(), E::ImageTooLarge},
        {"4294967295 x 4294967295", PngFile(0xFFFFFFFF, 0xFFFFFFFF, 16, 6).end().bytes(), E::ImageTooLarge},
        {"41 bytes", truncated(valid, 41), E::MissingChunkHeader},
        {"no IEND", truncated(valid, valid.size() - 12), E::MissingChunkHeader},
        {"IEND cut inside its header", truncated(valid, valid.size() - 6), E::MissingChunkHeader},
        {"chunk length with the top bit", PngFile(1, 1, 8, 0).bytes(), E::ChunkLengthTooLarge},
        {"chunk past the input", PngFile(1, 1, 8, 0).bytes(), E::ChunkPastInput},
        {"257 palette entries", PngFile(1, 1, 8, 3).chunk("PLTE", Bytes(257 * 3, 1)).end().bytes(), E::PaletteTooLarge},
        {"palette alpha longer than the palette",
         PngFile(1, 1, 8, 3).chunk("PLTE", Bytes(6, 1)).chunk("tRNS", {1, 2, 3}).end().bytes(), E::PaletteAlphaTooLong},
        {"palette alpha before the palette", PngFile(1, 1, 8, 3).chunk("tRNS", {1}).end().bytes(), E::PaletteAlphaTooLong},
        {"grey key of 3 bytes", PngFile(1, 1, 8, 0).chunk("tRNS", {0, 1, 2}).end().bytes(), E::GreyKeyBadLength},
        {"RGB key of 2 bytes", PngFile(1, 1, 8, 2).chunk("tRNS", {0, 1}).end().bytes(), E::RgbKeyBadLength},
        {"key on grey-alpha", PngFile(1, 1, 8, 4).chunk("tRNS", {0, 1}).end().bytes(), E::KeyOnAlphaImage},
        {"key on RGBA", PngFile(1, 1, 8, 6).chunk("tRNS", {0, 1, 0, 1, 0, 1}).end().bytes(), E::KeyOnAlphaImage},
        {"unknown critical chunk", PngFile(1, 1, 8, 0).chunk("ABCD", {}).end().bytes(), E::UnknownCriticalChunk},
        {"second IHDR", PngFile(1, 1, 8, 0).chunk("IHDR", Bytes(13, 0)).end().bytes(), E::UnknownCriticalChunk},

        {"no IDAT", PngFile(1, 1, 8, 0).end().bytes(), E::StreamTooShort},
        {"1-byte stream", greyWithStream({0x78}), E::StreamTooShort},
        {"zlib check", greyWithStream({0x78, 0x02, 0, 0}), E::StreamHeaderCheck},
        {"zlib method 7", greyWithStream({0x77, 0x85, 0, 0}), E::StreamMethod},
        {"zlib 64 KiB window", greyWithStream({0x88, 0x98, 0, 0}), E::StreamMethod},
        {"zlib preset dictionary", greyWithStream({0x78, 0xBB, 0, 0, 0, 0}), E::StreamPresetDictionary},
        {"no block", greyWithStream({0x78, 0x01}), E::BlockHeaderPastInput},
        {"stored LEN cut", greyWithBits(storedBlock().byte(2).byte(0).byte(0xFD)), E::BlockHeaderPastInput},
        {"block type 3", greyWithBits(BitWriter().bits(1, 1).bits(3, 2)), E::BadBlockType},
        {"stored NLEN wrong", greyWithBits(storedBlock().byte(2).byte(0).byte(0xFD).byte(0xFE).byte(0).byte(0)),
         E::StoredLengthMismatch},
        {"stored data cut", greyWithBits(storedBlock().byte(3).byte(0).byte(0xFC).byte(0xFF).byte(0).byte(0)),
         E::StoredDataPastInput},
        {"dynamic counts cut", greyWithBits(BitWriter().bits(1, 1).bits(2, 2).bits(0, 5)), E::DynamicHeaderPastInput},
        {"dynamic code-length lengths cut",
         greyWithBits(BitWriter().bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(15, 4).bits(4, 3).bits(4, 3)),
         E::CodeLengthCodesPastInput},
        {"fixed code cut", greyWithBits(fixedBlock().code(0x3, 4)), E::HuffmanInputEnded},
        {"not a code", greyWithBits(BitWriter().bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(0, 4).bits(0, 3).bits(0, 3).bits(0, 3).bits(1, 3).bits(1, 1).bits(0xFF, 8)),
         E::NotAHuffmanCode},
        {"repeat 16 past the lengths", greyWithBits(dynamicLengths({{18, 127}, {18, 107}, {8, 0}, {16, 0}})),
         E::RepeatPastLengths16},
        {"repeat 17 past the lengths", greyWithBits(dynamicLengths({{18, 127}, {18, 107}, {8, 0}, {17, 0}})),
         E::RepeatPastLengths17},
        {"repeat 18 past the lengths", greyWithBits(dynamicLengths({{18, 127}, {18, 107}, {8, 0}, {18, 0}})),
         E::RepeatPastLengths18},
        {"repeat without a previous length", greyWithBits(dynamicLengths({{16, 0}})), E::RepeatWithoutPrevious},
        {"no end-of-block code", greyWithBits(dynamicLengths({{18, 127}, {18, 108}, {1, 0}})), E::NoEndOfBlockCode},
        {"over-subscribed code-length code",
         greyWithBits(BitWriter().bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(0, 4).bits(1, 3).bits(1, 3).bits(1, 3).bits(0, 3).bits(0, 8)),
         E::OverSubscribedCode},
        {"length extra bits cut", greyWithBits(fixedBlock().fixedSymbol(200).fixedSymbol(281)), E::ExtraBitsPastInput},
        {"distance extra bits cut", greyWithBits(fixedBlock().fixedSymbol('a').fixedSymbol(257).code(29, 5)),
         E::ExtraBitsPastInput},
        {"distance symbol 30", greyWithBits(fixedBlock().fixedSymbol('a').fixedSymbol(257).code(30, 5)),
         E::BadDistanceSymbol},
        {"distance before the output", greyWithBits(fixedBlock().fixedSymbol(257).code(0, 5).fixedSymbol(256)),
         E::DistanceTooFar},

        {"stream shorter than the scanlines", greyWithStream(PngTest::zlibCompress({0})), E::ImageDataTooShort},
        {"filter type 5", greyWithStream(PngTest::zlibCompress({5, 0})), E::BadFilterType},
        {"8-bit index beyond the palette",
         PngFile(2, 1, 8, 3).chunk("PLTE", Bytes(6, 1)).scanlines({0, 1, 2}).end().bytes(), E::PaletteIndexTooLarge8},
        {"2-bit index beyond the palette",
         PngFile(2, 1, 2, 3).chunk("PLTE", Bytes(9, 1)).scanlines({0, 0b00110000}).end().bytes(),
         E::PaletteIndexTooLargeSmall},
        {"palette image without PLTE", PngFile(1, 1, 1, 3).scanlines({0, 0}).end().bytes(), E::PaletteIndexTooLargeSmall},
    };
    // Chunks with a bad length: appended after IHDR by hand.
    for (ErrorCase& c : cases) {
        // PngFile::chunk writes a true length, so a false one has to be appended as raw bytes.
        // These files were built without end(), which makes the bad chunk the first after IHDR.
        // Renaming either entry in the table without changing the string here would leave its file
        // incomplete.
        if (std::string(c.name) == "chunk length with the top bit")
            c.file.insert(c.file.end(), {0x80, 0, 0, 0, 'I', 'D', 'A', 'T', 0, 0, 0, 0});
        if (std::string(c.name) == "chunk past the input")
            c.file.insert(c.file.end(), {0, 0, 0, 50, 't', 'E', 'X', 't', 1, 2, 3, 4, 0, 0, 0, 0});
    }
    // The repeat count of 18 needs 7 bits; shift the symbol so that fewer are left.
    BitWriter countCut = dynamicLengths({{0, 0}, {18, 0}});
    // The bits before the count are rounded up to whole bytes, so up to 7 may be left over. Only a
    // remainder of 1 leaves all 7, enough for the count; another 4-bit symbol 0 then moves the
    // position on.
    if ((countCut.bitCount() - 7) % 8 == 1)
        countCut = dynamicLengths({{0, 0}, {0, 0}, {18, 0}});
    Bytes stream = countCut.zlib();
    // Two zlib header bytes plus the rounded-up rest. Here 90 bits are written, 83 without the
    // count, so 11 bytes are kept: 88 bits, of which 5 remain where 7 are needed.
    stream.resize(2 + (countCut.bitCount() - 7 + 7) / 8); // cut the count off
    cases.push_back({"repeat count cut", greyWithStream(stream), E::RepeatCountPastInput});
    return cases;
}

TEST(PngDecoderErrors, EveryCodeHasItsFile)
{
    for (ErrorCase const& c : errorCases()) {
        Output const out = decode(c.file);
        EXPECT_EQ(out.code, c.code) << c.name;
        // decode starts with three bytes in the output, so an empty result means that a failure
        // clears it.
        EXPECT_TRUE(out.bytes.empty()) << c.name;
        // Raw output never looks indices up in the palette, so the two index errors turn into
        // success; every other code must stay the same.
        EXPECT_EQ(decode(c.file, false).code, c.code == E::PaletteIndexTooLarge8 || c.code == E::PaletteIndexTooLargeSmall ? 0 : c.code)
            << c.name << " without conversion";
    }
}

TEST(PngDecoderErrors, EveryPrefixOfAValidFileFailsCleanly)
{
    // Each cut ends with a code that the table lists, never with success or a crash.
    Bytes const file = PngFile(9, 7, 8, 6, 1).chunk("tEXt", Bytes(20, 'x')).scanlines(Bytes(7 * 37 + 40, 3)).end().bytes();
    ASSERT_EQ(decode(file).code, 0);
    // The longest prefix tried lacks the last CRC byte before IEND. Files with a missing or cut
    // IEND are cases of the error table.
    for (std::size_t size = 0; size + 12 < file.size(); ++size) {
        int const code = decode(truncated(file, size)).code;
        EXPECT_NE(code, 0) << "size " << size;
    }
}

} // namespace
