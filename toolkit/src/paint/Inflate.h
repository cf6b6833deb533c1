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
#include <memory>

namespace Tavo {

// The bytes a zlib stream decompresses to: `size` bytes at `bytes`. The block is grown
// by doubling while decoding; its contents past `size` are unspecified.
struct InflatedData
{
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// Decompresses the zlib stream of `size` bytes at `data` into `out`, starting with room
// for `sizeHint` bytes (the size the caller expects; 0 when unknown). Returns 0 or the
// first problem's code; on failure `out` holds what was decoded before it.
[[nodiscard]] int inflateZlib(std::uint8_t const* data, std::size_t size, std::size_t sizeHint, InflatedData& out);

} // namespace Tavo
