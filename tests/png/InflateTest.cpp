// The zlib decoder: round trips through zlib's own encoder, hand-made streams for the
// corners of the format, and agreement with the plain bit-by-bit walk on mutated input.
#include "PngTestSupport.h"
#include "ReferenceInflate.h"

#include <paint/Inflate.h>
#include <paint/PngError.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <set>

using PngTest::BitWriter;
using PngTest::Bytes;
namespace E = Tavo::PngError;

namespace {

// The decoder's code, 0 for success, with the bytes it produced. The bytes count after an error
// too: tests compare what was written before the decoder stopped.
struct Result
{
    int code;
    Bytes bytes;
};

// Decompresses after `start` bytes the decoder must leave alone.
Result inflate(Bytes const& stream, std::size_t hint = 0, std::size_t start = 0)
{
    // The hint is the room offered after the first start bytes; with 0 the decoder has to grow the
    // vector itself. The 0xEE filling makes a write into the leading bytes show up.
    std::vector<unsigned char> bytes(start + hint, 0xEE);
    Tavo::InflateOutput out{bytes, start};
    int const code = Tavo::inflateZlib(stream.data(), stream.size(), out);
    // A changed leading byte gives code -1 and no output, so a test that expects any other code
    // fails.
    for (std::size_t i = 0; i < start; ++i)
        if (bytes[i] != 0xEE)
            return {-1, {}};
    // The vector may be larger than the output, as with a hint of three times the size, so out.end
    // and not its size marks where the data stops.
    return {code, Bytes(bytes.begin() + long(start), bytes.begin() + long(out.end))};
}

// Window bits 15 mean a 32 KiB window and 9 mean 512 bytes, which limits how far back matches can
// reach.
Bytes deflateWith(Bytes const& data, int level, int strategy, int windowBits = 15)
{
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, strategy);
    // deflateBound gives an upper limit for compressing in one call, so the single Z_FINISH below
    // can complete without a loop for more output space.
    Bytes out(deflateBound(&z, uLong(data.size())));
    z.next_in = const_cast<Bytes::value_type*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Drops the unused room, as the decoder is given the vector's size as the length of its input.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes sampleData(std::size_t size, unsigned seed)
{
    // Text-like runs, repeats at every distance and some noise.
    std::mt19937 random(seed);
    // The generator starts from the given seed, so a failing test meets the same data when it is
    // run again.
    Bytes data;
    while (data.size() < size) {
        switch (random() % 4) {
        case 0:
            for (int i = 0, n = int(random() % 40); i < n; ++i)
                data.push_back(std::uint8_t('a' + random() % 6));
            break;
        case 1:
            if (!data.empty()) {
                // Distances go up to 40000, beyond deflate's 32768, so some repeats lie out of the
                // encoder's reach.
                std::size_t const distance = 1 + random() % std::min<std::size_t>(data.size(), 40000);
                // The source index moves along as data grows, so a run may be longer than its
                // distance: distance 1 repeats the last byte throughout.
                for (int i = 0, n = 3 + int(random() % 300); i < n; ++i)
                    data.push_back(data[data.size() - distance]);
            }
            break;
        case 2:
            data.insert(data.end(), random() % 500, std::uint8_t(random()));
            break;
        default:
            for (int i = 0, n = int(random() % 100); i < n; ++i)
                data.push_back(std::uint8_t(random()));
        }
    }
    // One step can add several hundred bytes, so the loop may overshoot and the surplus is cut
    // off.
    data.resize(size);
    return data;
}

TEST(Inflate, RoundTripsEveryLevelAndStrategy)
{
    Bytes const data = sampleData(300000, 1);
    // Five strategies at ten levels make 50 streams. Between them they use stored blocks (level
    // 0), fixed codes (Z_FIXED) and codes without any matches (Z_HUFFMAN_ONLY).
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
        for (int level = 0; level <= 9; ++level) {
            Result const result = inflate(deflateWith(data, level, strategy));
            ASSERT_EQ(result.code, 0) << "level " << level << " strategy " << strategy;
            ASSERT_EQ(result.bytes, data) << "level " << level << " strategy " << strategy;
        }
    }
}

TEST(Inflate, GrowsFromAnyHint)
{
    Bytes const data = sampleData(1 << 20, 2);
    Bytes const stream = deflateWith(data, 9, Z_DEFAULT_STRATEGY);
    // Runs from no room at all to three times what is needed, so the result must not depend on how
    // often the vector grows.
    for (std::size_t hint : {std::size_t(0), std::size_t(1), std::size_t(1000), data.size(), data.size() * 3}) {
        Result const result = inflate(stream, hint);
        ASSERT_EQ(result.code, 0);
        EXPECT_EQ(result.bytes, data) << "hint " << hint;
        // The offset also shows that growing keeps the bytes in front of the output.
        Result const after = inflate(stream, hint, 777);
        ASSERT_EQ(after.code, 0);
        EXPECT_EQ(after.bytes, data) << "after 777 bytes, hint " << hint;
    }
}

TEST(Inflate, StreamHeader)
{
    struct Case
    {
        Bytes stream;
        int code;
    };
    // The two header bytes, read as one big-endian number, must divide by 31: 0x7801 = 31 * 991,
    // while 0x7802 leaves 1. The method, window and dictionary cases pass that test, so each
    // reaches the error it is meant for. The last stream ends with its block, without a checksum,
    // and is accepted.
    Case const cases[] = {
        {{}, E::StreamTooShort},
        {{0x78}, E::StreamTooShort},
        {{0x78, 0x02}, E::StreamHeaderCheck},
        {{0x77, 0x85}, E::StreamMethod},           // method 7
        {{0x88, 0x98}, E::StreamMethod},           // a 64 KiB window
        {{0x78, 0xBB}, E::StreamPresetDictionary}, // FDICT
        {{0x78, 0x01}, E::BlockHeaderPastInput},   // no block at all
        {{0x08, 0x1D, 0x03, 0x00}, E::NoError},       // a 256-byte window, one empty fixed block
    };
    for (Case const& c : cases)
        EXPECT_EQ(inflate(c.stream).code, c.code) << testing::PrintToString(c.stream);
}

TEST(Inflate, LengthSymbols286And287ArePassedOver)
{
    BitWriter bits;
    // The first two writes are the final-block flag and block type 1, fixed codes. That code table
    // has entries for 286 and 287, although deflate gives them no length. Symbol 256 ends the
    // block.
    bits.bits(1, 1).bits(1, 2).fixedSymbol('A').fixedSymbol(286).fixedSymbol('B').fixedSymbol(287).fixedSymbol(256);
    Result const result = inflate(bits.zlib());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.bytes, (Bytes{'A', 'B'}));
}

TEST(Inflate, BackReferenceReachesExactlyTheFirstByte)
{
    // Also with bytes before the output: they are not the stream's to reach.
    // "ab", then length 3 at distance 2 (the start of the output) is fine; distance 3 is not.
    for (unsigned distance : {2u, 3u}) {
        BitWriter bits;
        // Symbol 257 is length 3 without extra bits. Distance symbols 0 to 3 stand for distances 1
        // to 4, so distance - 1 can be written directly as the 5-bit code.
        bits.bits(1, 1).bits(1, 2).fixedSymbol('a').fixedSymbol('b').fixedSymbol(257).code(distance - 1, 5).fixedSymbol(256);
        // For distance 3, ten filler bytes stand before the output. The byte reached for does
        // exist in the vector, so the limit has to be counted from the start of the output.
        Result const result = inflate(bits.zlib(), 0, distance == 2 ? 0 : 10);
        if (distance == 2) {
            EXPECT_EQ(result.code, 0);
            EXPECT_EQ(result.bytes, (Bytes{'a', 'b', 'a', 'b', 'a'}));
        } else {
            EXPECT_EQ(result.code, E::DistanceTooFar);
            // What was decoded before the bad reference stays in the output.
            EXPECT_EQ(result.bytes, (Bytes{'a', 'b'}));
        }
    }
}

TEST(Inflate, FifteenBitCodesAndOneDistanceCode)
{
    // Literal lengths 1, 2, ..., 15 for 'a' + 0 ... 'a' + 14 and 15 for end-of-block: a
    // complete code whose longest codes sit in second-level tables. One distance code of
    // one bit (an incomplete code, which deflate allows).
    std::vector<unsigned> literals(257, 0);
    // The code is complete because 1/2 + 1/4 + ... + 1/32768 and one more 1/32768 for end-of-block
    // add up to exactly 1.
    for (unsigned i = 0; i < 15; ++i)
        literals['a' + i] = i + 1;
    literals[256] = 15;
    std::vector<unsigned> const distances(1, 1);
    std::vector<unsigned> const codes = PngTest::canonicalCodes(literals);
    BitWriter bits;
    PngTest::dynamicHeader(bits, true, literals, distances);
    Bytes expected;
    // Mixes the longest code (14, 15 bits) with the shortest (0, 1 bit), so short and long lookups
    // follow each other directly.
    for (unsigned i : {14u, 0u, 13u, 7u, 14u, 1u}) {
        bits.code(codes['a' + i], literals['a' + i]);
        expected.push_back(std::uint8_t('a' + i));
    }
    bits.code(codes[256], 15);
    Result const result = inflate(bits.zlib());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.bytes, expected);
    // The plain walk must accept the hand-made stream as well. The expected bytes have been
    // compared by now, so their vector can take its output.
    EXPECT_EQ(ReferenceInflate::zlibDecompress(bits.zlib().data(), bits.zlib().size(), expected), 0);
}

// --- Agreement with the plain walk -----------------------------------------------------------

testing::AssertionResult agreesWithWalk(Bytes const& stream)
{
    Result const fast = inflate(stream);
    Bytes walked;
    int const code = ReferenceInflate::zlibDecompress(stream.data(), stream.size(), walked);
    if (fast.code != code)
        return testing::AssertionFailure() << "code " << fast.code << ", the walk gives " << code;
    // Compared for failing streams too: both decoders must stop after the same output, not just
    // with the same code.
    if (fast.bytes != walked)
        return testing::AssertionFailure() << fast.bytes.size() << " bytes, the walk gives " << walked.size();
    return testing::AssertionSuccess();
}

std::vector<Bytes> seedStreams()
{
    std::vector<Bytes> streams;
    Bytes const data = sampleData(20000, 3);
    // Level 0 gives stored blocks; the other levels search for matches with growing effort.
    for (int level : {0, 1, 6, 9})
        streams.push_back(deflateWith(data, level, Z_DEFAULT_STRATEGY));
    streams.push_back(deflateWith(data, 6, Z_FIXED));
    streams.push_back(deflateWith(data, 6, Z_HUFFMAN_ONLY));
    // A 512-byte window, so the stream's header differs from those of the other seeds.
    streams.push_back(deflateWith(sampleData(3000, 4), 9, Z_DEFAULT_STRATEGY, 9));
    return streams;
}

TEST(InflateAgreesWithWalk, OnCorpusStreams)
{
    int count = 0;
    for (auto const& entry : std::filesystem::directory_iterator(TAVO_PNG_CORPUS)) {
        if (entry.path().extension() != ".png")
            continue;
        // The decoder reads zlib data, so the compressed stream is first taken out of the PNG's
        // chunks.
        Bytes const stream = PngTest::idatStream(PngTest::readFile(entry.path().string()));
        EXPECT_TRUE(agreesWithWalk(stream)) << entry.path();
        ++count;
    }
    // Without this, a corpus directory holding no PNG files would pass with nothing compared.
    EXPECT_GT(count, 0);
}

TEST(InflateAgreesWithWalk, OnEveryTruncation)
{
    for (Bytes const& stream : seedStreams()) {
        // Keeps the number of cuts bounded: a stream of 20000 bytes is cut every 40 bytes, which
        // makes 500 prefixes, while one below 1000 bytes is cut at every length.
        std::size_t const step = std::max<std::size_t>(1, stream.size() / 500);
        for (std::size_t size = 0; size < stream.size(); size += step)
            ASSERT_TRUE(agreesWithWalk(Bytes(stream.begin(), stream.begin() + long(size)))) << "size " << size;
    }
}

TEST(InflateAgreesWithWalk, OnFlippedBits)
{
    std::mt19937 random(5);
    for (Bytes const& seed : seedStreams()) {
        for (int round = 0; round < 300; ++round) {
            Bytes stream = seed;
            // One to three flips, none in the first two bytes: a damaged stream header would be
            // refused before any block was decoded.
            for (int flips = 1 + int(random() % 3); flips > 0; --flips)
                stream[2 + random() % (stream.size() - 2)] ^= std::uint8_t(1u << (random() % 8));
            ASSERT_TRUE(agreesWithWalk(stream)) << "round " << round;
        }
    }
}

TEST(InflateAgreesWithWalk, OnRandomDynamicHeaders)
{
    // Random bits after a dynamic block header's start reach every header error: short
    // counts, over-subscribed and incomplete codes, stray repeats, missing end codes.
    std::mt19937 random(6);
    std::set<int> seen;
    for (int round = 0; round < 20000; ++round) {
        BitWriter bits;
        // The final flag is random, and type 2 announces a dynamic block.
        bits.bits(random() % 2, 1).bits(2, 2);
        // From 0 to 39 random bytes follow, so some headers end almost at once and others run on
        // into the code lengths.
        for (int n = int(random() % 40); n > 0; --n)
            bits.bits(random(), 8);
        Bytes const stream = bits.zlib();
        ASSERT_TRUE(agreesWithWalk(stream)) << "round " << round;
        seen.insert(inflate(stream).code);
    }
    // Agreement alone would also hold if each round failed in the same early way. This makes sure
    // the random input really reached the listed errors.
    for (int code : {E::DynamicHeaderPastInput, E::CodeLengthCodesPastInput, E::OverSubscribedCode,
                     E::HuffmanInputEnded, E::NotAHuffmanCode, E::RepeatPastLengths16, E::RepeatPastLengths17,
                     E::RepeatPastLengths18, E::RepeatCountPastInput, E::RepeatWithoutPrevious, E::NoEndOfBlockCode})
        EXPECT_TRUE(seen.count(code)) << "no random header gave code " << code;
}

} // namespace
