#pragma once
// A zlib stream decoder (RFC 1950 around RFC 1951 deflate): stored, fixed-Huffman and
// dynamic-Huffman blocks. It is the decompressor of the PNG decoder and returns its
// codes (paint/PngError.h).
//
// What the decoder does with every input is defined by a plain walk over the stream,
// one bit at a time, least significant bit of each byte first:
//   1. Fewer than 2 bytes: StreamTooShort. The header must pass, in this order, the
//      divisible-by-31 check, method 8 with a window of at most 32 KiB, and no preset
//      dictionary. The Adler-32 trailer is not examined.
//   2. Blocks follow until the one marked final; bytes after it are ignored. A block
//      header needs 3 bits (BlockHeaderPastInput). Type 3 is BadBlockType.
//   3. Stored: skip to the byte boundary; LEN and NLEN need 4 bytes
//      (BlockHeaderPastInput), must be complements (StoredLengthMismatch), and LEN bytes
//      must follow (StoredDataPastInput).
//   4. Dynamic: HLIT, HDIST and HCLEN need 14 bits (DynamicHeaderPastInput), the HCLEN
//      3-bit lengths their bits (CodeLengthCodesPastInput). Each Huffman table is
//      checked when it is built (OverSubscribedCode); an incomplete code is allowed.
//      The HLIT + HDIST lengths are read as code-length symbols; each repeat reads its
//      count (RepeatCountPastInput), then symbol 16 needs a previous length
//      (RepeatWithoutPrevious), then the repeat must fit (RepeatPastLengths16/17/18).
//      Then the end-of-block symbol needs a code (NoEndOfBlockCode), and the literal/
//      length and distance tables are built, in that order.
//   5. A Huffman symbol is read one bit at a time down the code tree: no bit left is
//      HuffmanInputEnded, a bit that leaves the tree is NotAHuffmanCode.
//   6. Literal/length symbols: 0-255 output a byte, 256 ends the block, 257-285 read
//      their extra bits (ExtraBitsPastInput) and a distance symbol, 286 and 287 are
//      passed over. Distance symbols 30 and 31 are BadDistanceSymbol; then the extra
//      bits (ExtraBitsPastInput), and a distance beyond the bytes output so far is
//      DistanceTooFar.
//
// The decoder itself reads by 64-bit words and decodes through two-level tables; it
// gives the same bytes and the same code as that walk for every input.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavo {

// Room the decoder keeps free past the bytes it has written: two literals, the longest
// match and the 7 bytes a word-wise copy may write past its end. An output sized to the
// expected bytes plus this slack is never grown for a stream that holds no more.
inline constexpr std::size_t c_inflateSlack = 2 + 258 + 8;

// Where inflateZlib writes: the decompressed bytes go into `bytes` from offset `start`
// on and end at offset `end`. The bytes before `start` are the caller's, and
// back-references cannot reach them. The vector keeps the size the caller gave it while
// that is enough (size it to what you expect plus c_inflateSlack) and is grown by
// doubling otherwise, so it may end up longer than `end`.
struct InflateOutput
{
    std::vector<unsigned char>& bytes;
    std::size_t start = 0;
    std::size_t end = 0;
};

// Decompresses the zlib stream of `size` bytes at `data` into `out`. Returns 0 or the
// first problem's code; on failure the bytes up to `out.end` are what was decoded
// before it.
[[nodiscard]] int inflateZlib(std::uint8_t const* data, std::size_t size, InflateOutput& out);

} // namespace Tavo
