#include "paint/Inflate.h"

#include "paint/PngError.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

// The decoding loop's helpers must be inlined into it; -O2 does not always do so.
#if defined(_MSC_VER)
#define TAVO_INFLATE_INLINE __forceinline
#else
#define TAVO_INFLATE_INLINE [[gnu::always_inline]] inline
#endif

namespace Tavo {

namespace {

// --- Table entries --------------------------------------------------------------------
//
// A decoding table maps the next bits of the stream (least significant bit first, the
// order deflate sends them) to one 32-bit entry:
//   bits 0-4    code length in bits; for NotACode the number of bits after which the
//               bit-by-bit walk leaves the code tree
//   bits 5-7    kind
//   bits 8-11   extra bits that follow the code (lengths and distances)
//   bits 12-15  index bits of the sub-table (SubTable)
//   bits 16-31  value: literal byte, base length or distance, code-length symbol, or
//               the sub-table's offset

enum Kind : std::uint32_t { Literal, Base, EndOfBlock, PassOver, NotACode, SubTable, BadDistance };

constexpr std::uint32_t makeEntry(Kind kind, unsigned value = 0, unsigned extra = 0)
{
    return std::uint32_t(kind) << 5 | extra << 8 | value << 16;
}
constexpr unsigned bitsOf(std::uint32_t entry) { return entry & 31; }
constexpr Kind kindOf(std::uint32_t entry) { return Kind((entry >> 5) & 7); }
constexpr unsigned extraOf(std::uint32_t entry) { return (entry >> 8) & 15; }
constexpr unsigned subBitsOf(std::uint32_t entry) { return (entry >> 12) & 15; }
constexpr unsigned valueOf(std::uint32_t entry) { return entry >> 16; }

constexpr unsigned c_maxCodeBits = 15;
constexpr unsigned c_literalRootBits = 10;
constexpr unsigned c_distanceRootBits = 8;
constexpr unsigned c_codeLengthRootBits = 7; // the longest code-length code: no sub-tables
constexpr unsigned c_maxMatch = 258;
// Room kept free at the end of the output before each round of the decoding loop.
constexpr std::size_t c_outputSlack = c_inflateSlack;
static_assert(c_outputSlack == 2 + c_maxMatch + 8);

// RFC 1951, 3.2.5: base lengths and distances and their extra bits.
constexpr std::uint16_t c_lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t c_lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t c_distanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                              33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                              1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t c_distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// RFC 1951, 3.2.7: the order in which the code-length code lengths are sent.
constexpr std::uint8_t c_codeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

std::uint32_t describeLiteral(unsigned symbol)
{
    if (symbol < 256)
        return makeEntry(Literal, symbol);
    if (symbol == 256)
        return makeEntry(EndOfBlock);
    if (symbol <= 285)
        return makeEntry(Base, c_lengthBase[symbol - 257], c_lengthExtra[symbol - 257]);
    return makeEntry(PassOver); // 286 and 287: codes exist, they mean nothing
}

std::uint32_t describeDistance(unsigned symbol)
{
    return symbol < 30 ? makeEntry(Base, c_distanceBase[symbol], c_distanceExtra[symbol]) : makeEntry(BadDistance);
}

std::uint32_t describeCodeLength(unsigned symbol)
{
    return makeEntry(Literal, symbol);
}

unsigned reverseBits(unsigned value, unsigned count)
{
    unsigned result = 0;
    for (unsigned i = 0; i < count; ++i, value >>= 1)
        result = result << 1 | (value & 1);
    return result;
}

// --- Huffman tables --------------------------------------------------------------------

// A canonical Huffman code as a two-level table: `rootBits` bits index the first level;
// codes longer than that continue in a sub-table per first-level slot. Slots no code
// reaches hold NotACode with the length at which the walk leaves the tree, so a look-up
// tells apart "not a code" and "input ended first" exactly as a bit-by-bit walk does.
class HuffmanTable
{
public:
    // Builds the table for `count` symbols with the given code lengths (0: no code).
    // Returns 0, or OverSubscribedCode when the lengths claim more than the code space.
    int build(std::uint8_t const* lengths, unsigned count, unsigned rootBits, std::uint32_t (*describe)(unsigned));

    std::uint32_t const* entries() const { return m_entries.data(); }

private:
    std::vector<std::uint32_t> m_entries;
};

// The entry for the next bits of the stream in a table built with RootBits (unused
// high bits may hold anything). A free function on the bare entries, so that the
// decoding loop keeps the table in a register: its byte stores could alias a member.
template <unsigned RootBits>
TAVO_INFLATE_INLINE std::uint32_t lookup(std::uint32_t const* entries, std::uint64_t bits)
{
    std::uint32_t entry = entries[bits & ((1u << RootBits) - 1)];
    if (kindOf(entry) == SubTable)
        entry = entries[valueOf(entry) + ((bits >> RootBits) & ((1u << subBitsOf(entry)) - 1))];
    return entry;
}

int HuffmanTable::build(std::uint8_t const* lengths, unsigned count, unsigned rootBits,
                        std::uint32_t (*describe)(unsigned))
{
    // Count the codes of each length; measure the code space they use, in units of
    // one 15-bit code.
    unsigned counts[c_maxCodeBits + 1] = {};
    for (unsigned symbol = 0; symbol < count; ++symbol)
        ++counts[lengths[symbol]];
    counts[0] = 0;
    std::uint32_t space = 0;
    for (unsigned bits = 1; bits <= c_maxCodeBits; ++bits)
        space += counts[bits] << (c_maxCodeBits - bits);
    if (space > 1u << c_maxCodeBits)
        return PngError::OverSubscribedCode;

    // The first canonical code of each length (RFC 1951, 3.2.2).
    unsigned nextCode[c_maxCodeBits + 1] = {};
    unsigned code = 0;
    for (unsigned bits = 1; bits <= c_maxCodeBits; ++bits) {
        code = (code + counts[bits - 1]) << 1;
        nextCode[bits] = code;
    }

    // Every code with its value (most significant bit first), its length and its
    // entry. Then the prefixes at which the walk leaves an incomplete tree: canonical
    // codes fill each depth from 0 upwards, so the j-bit prefixes in use are the
    // first ceil(space / 2^(15 - j)); a prefix beyond them whose parent was in use
    // is where the walk stops, after j bits.
    struct Code
    {
        std::uint16_t value;
        std::uint8_t bits;
        std::uint32_t entry;
    };
    Code codes[288 + c_maxCodeBits + 1];
    unsigned codeCount = 0;
    unsigned longest = 0;
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        if (unsigned const bits = lengths[symbol]) {
            codes[codeCount++] = {std::uint16_t(nextCode[bits]++), std::uint8_t(bits), describe(symbol) | bits};
            longest = std::max(longest, bits);
        }
    }
    std::uint32_t usedAbove = 1; // the root is always there to start from
    for (unsigned bits = 1; bits <= c_maxCodeBits; ++bits) {
        unsigned const shift = c_maxCodeBits - bits;
        std::uint32_t const used = (space + (1u << shift) - 1) >> shift;
        for (std::uint32_t value = used; value < 2 * usedAbove; ++value) {
            codes[codeCount++] = {std::uint16_t(value), std::uint8_t(bits), makeEntry(NotACode) | bits};
            longest = std::max(longest, bits);
        }
        usedAbove = used;
    }

    // Size the sub-tables: each first-level slot with longer codes below it gets a
    // sub-table indexed by as many bits as its longest code needs.
    unsigned const rootSize = 1u << rootBits;
    std::uint8_t subBits[1u << 10] = {};
    std::uint16_t subOffset[1u << 10];
    std::size_t size = rootSize;
    if (longest > rootBits) {
        for (unsigned i = 0; i < codeCount; ++i) {
            if (codes[i].bits > rootBits) {
                unsigned const slot = reverseBits(codes[i].value >> (codes[i].bits - rootBits), rootBits);
                subBits[slot] = std::max<std::uint8_t>(subBits[slot], std::uint8_t(codes[i].bits - rootBits));
            }
        }
        for (unsigned slot = 0; slot < rootSize; ++slot) {
            if (subBits[slot]) {
                subOffset[slot] = std::uint16_t(size);
                size += std::size_t(1) << subBits[slot];
            }
        }
    }
    m_entries.resize(size);

    // Fill: a code of n bits occupies every slot whose low n bits are its reversed
    // value (the stream sends codes most significant bit first).
    std::uint32_t* const entries = m_entries.data();
    for (unsigned i = 0; i < codeCount; ++i) {
        Code const& c = codes[i];
        if (c.bits <= rootBits) {
            for (unsigned slot = reverseBits(c.value, c.bits); slot < rootSize; slot += 1u << c.bits)
                entries[slot] = c.entry;
        } else {
            unsigned const lowBits = c.bits - rootBits;
            unsigned const slot = reverseBits(c.value >> lowBits, rootBits);
            std::uint32_t* const sub = entries + subOffset[slot];
            unsigned const subSize = 1u << subBits[slot];
            for (unsigned index = reverseBits(c.value & ((1u << lowBits) - 1), lowBits); index < subSize;
                 index += 1u << lowBits)
                sub[index] = c.entry;
        }
    }
    if (longest > rootBits) {
        for (unsigned slot = 0; slot < rootSize; ++slot) {
            if (subBits[slot])
                entries[slot] = std::uint32_t(SubTable) << 5 | unsigned(subBits[slot]) << 12 | unsigned(subOffset[slot]) << 16;
        }
    }
    return PngError::NoError;
}

// --- Bit reader ---------------------------------------------------------------------------

// Bits of the input, least significant first, in a 64-bit buffer refilled a word at a
// time. After refill() the buffer holds at least 56 bits, or every bit that is left:
// available() is then exact for any read of up to 56 bits.
class BitReader
{
public:
    BitReader(std::uint8_t const* begin, std::uint8_t const* end) : m_next(begin), m_end(end) {}

    TAVO_INFLATE_INLINE void refill()
    {
        if (m_end - m_next >= 8) {
            std::uint64_t word;
            std::memcpy(&word, m_next, 8);
            if constexpr (std::endian::native == std::endian::big)
                word = byteSwap(word);
            // Bytes loaded past the 56th bit are loaded again, at the same place, next time.
            m_bits |= word << m_count;
            m_next += (63 - m_count) >> 3;
            m_count |= 56;
        } else {
            while (m_count <= 56 && m_next < m_end) {
                m_bits |= std::uint64_t(*m_next++) << m_count;
                m_count += 8;
            }
        }
    }

    std::uint64_t peek() const { return m_bits; }
    unsigned available() const { return m_count; }
    TAVO_INFLATE_INLINE void consume(unsigned count)
    {
        m_bits >>= count;
        m_count -= count;
    }
    TAVO_INFLATE_INLINE unsigned take(unsigned count)
    {
        unsigned const value = unsigned(m_bits & ((std::uint64_t(1) << count) - 1));
        consume(count);
        return value;
    }

    // Drops the bits up to the next byte boundary and hands the whole bytes still in
    // the buffer back to the input, for byte-wise reading.
    void alignToByte()
    {
        consume(m_count & 7);
        m_next -= m_count >> 3;
        m_bits = 0;
        m_count = 0;
    }
    std::uint8_t const* bytes() const { return m_next; }
    std::size_t bytesLeft() const { return std::size_t(m_end - m_next); }
    void skipBytes(std::size_t count) { m_next += count; }

private:
    static std::uint64_t byteSwap(std::uint64_t word)
    {
        std::uint64_t result = 0;
        for (int i = 0; i < 8; ++i, word >>= 8)
            result = result << 8 | (word & 0xFF);
        return result;
    }

    std::uint8_t const* m_next;
    std::uint8_t const* m_end;
    std::uint64_t m_bits = 0;
    unsigned m_count = 0;
};

// --- Output -----------------------------------------------------------------------------

// Makes room for `more` bytes after out.end, doubling the vector. False when memory
// runs out.
bool reserve(InflateOutput& out, std::size_t more)
{
    std::vector<unsigned char>& bytes = out.bytes;
    if (bytes.size() >= out.end && bytes.size() - out.end >= more)
        return true;
    try {
        bytes.resize(std::max({bytes.size() * 2, out.end + more, std::size_t(1) << 12}));
    } catch (std::bad_alloc const&) {
        return false;
    }
    return true;
}

// --- The decoder ------------------------------------------------------------------------

struct FixedTables
{
    HuffmanTable literals;
    HuffmanTable distances;

    FixedTables()
    {
        // RFC 1951, 3.2.6.
        std::uint8_t lengths[288];
        std::fill(lengths, lengths + 144, 8);
        std::fill(lengths + 144, lengths + 256, 9);
        std::fill(lengths + 256, lengths + 280, 7);
        std::fill(lengths + 280, lengths + 288, 8);
        (void)literals.build(lengths, 288, c_literalRootBits, describeLiteral);
        std::fill(lengths, lengths + 32, 5);
        (void)distances.build(lengths, 32, c_distanceRootBits, describeDistance);
    }
};

FixedTables const& fixedTables()
{
    static FixedTables const tables;
    return tables;
}

class Inflater
{
public:
    Inflater(std::uint8_t const* begin, std::uint8_t const* end, InflateOutput& out) : m_in(begin, end), m_out(out) {}

    int run();

private:
    int storedBlock();
    int readDynamicTables();
    int huffmanBlock(HuffmanTable const& literals, HuffmanTable const& distances);

    BitReader m_in;
    InflateOutput& m_out;
    HuffmanTable m_codeLengths;
    HuffmanTable m_literals;
    HuffmanTable m_distances;
};

int Inflater::run()
{
    for (;;) {
        m_in.refill();
        if (m_in.available() < 3)
            return PngError::BlockHeaderPastInput;
        bool const final = m_in.take(1);
        int result;
        switch (m_in.take(2)) {
        case 0:
            result = storedBlock();
            break;
        case 1:
            result = huffmanBlock(fixedTables().literals, fixedTables().distances);
            break;
        case 2:
            result = readDynamicTables();
            if (result == PngError::NoError)
                result = huffmanBlock(m_literals, m_distances);
            break;
        default:
            return PngError::BadBlockType;
        }
        if (result != PngError::NoError || final)
            return result;
    }
}

int Inflater::storedBlock()
{
    // RFC 1951, 3.2.4: LEN and NLEN at the next byte boundary, then LEN bytes.
    m_in.alignToByte();
    if (m_in.bytesLeft() < 4)
        return PngError::BlockHeaderPastInput;
    std::uint8_t const* header = m_in.bytes();
    unsigned const length = header[0] | unsigned(header[1]) << 8;
    unsigned const complement = header[2] | unsigned(header[3]) << 8;
    if ((length ^ 0xFFFFu) != complement)
        return PngError::StoredLengthMismatch;
    m_in.skipBytes(4);
    if (m_in.bytesLeft() < length)
        return PngError::StoredDataPastInput;
    if (!reserve(m_out, length + c_outputSlack))
        return PngError::OutOfMemory;
    std::memcpy(m_out.bytes.data() + m_out.end, m_in.bytes(), length);
    m_out.end += length;
    m_in.skipBytes(length);
    return PngError::NoError;
}

int Inflater::readDynamicTables()
{
    // RFC 1951, 3.2.7.
    // The counts of literal/length, distance and code-length codes.
    m_in.refill();
    if (m_in.available() < 14)
        return PngError::DynamicHeaderPastInput;
    unsigned const literalCount = m_in.take(5) + 257;
    unsigned const distanceCount = m_in.take(5) + 1;
    unsigned const codeLengthCount = m_in.take(4) + 4;

    // The code-length code.
    std::uint8_t codeLengthLengths[19] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i) {
        if (m_in.available() < 3) {
            m_in.refill();
            if (m_in.available() < 3)
                return PngError::CodeLengthCodesPastInput;
        }
        codeLengthLengths[c_codeLengthOrder[i]] = std::uint8_t(m_in.take(3));
    }
    if (int const result = m_codeLengths.build(codeLengthLengths, 19, c_codeLengthRootBits, describeCodeLength))
        return result;

    // The literal/length and distance code lengths, one sequence, with repeats.
    std::uint8_t lengths[288 + 32];
    unsigned const total = literalCount + distanceCount;
    unsigned i = 0;
    while (i < total) {
        m_in.refill();
        std::uint32_t const entry = lookup<c_codeLengthRootBits>(m_codeLengths.entries(), m_in.peek());
        if (bitsOf(entry) > m_in.available())
            return PngError::HuffmanInputEnded;
        if (kindOf(entry) == NotACode)
            return PngError::NotAHuffmanCode;
        m_in.consume(bitsOf(entry));
        unsigned const symbol = valueOf(entry);
        if (symbol < 16) {
            lengths[i++] = std::uint8_t(symbol);
            continue;
        }
        unsigned countBits, repeat;
        int runsPast;
        switch (symbol) {
        case 16: countBits = 2, repeat = 3, runsPast = PngError::RepeatPastLengths16; break;
        case 17: countBits = 3, repeat = 3, runsPast = PngError::RepeatPastLengths17; break;
        case 18: countBits = 7, repeat = 11, runsPast = PngError::RepeatPastLengths18; break;
        default: return PngError::BadCodeLengthSymbol;
        }
        if (countBits > m_in.available())
            return PngError::RepeatCountPastInput;
        repeat += m_in.take(countBits);
        std::uint8_t value = 0;
        if (symbol == 16) {
            if (i == 0)
                return PngError::RepeatWithoutPrevious;
            value = lengths[i - 1];
        }
        if (repeat > total - i)
            return runsPast;
        std::memset(lengths + i, value, repeat);
        i += repeat;
    }

    // The two tables.
    if (lengths[256] == 0)
        return PngError::NoEndOfBlockCode;
    if (int const result = m_literals.build(lengths, literalCount, c_literalRootBits, describeLiteral))
        return result;
    return m_distances.build(lengths + literalCount, distanceCount, c_distanceRootBits, describeDistance);
}

int Inflater::huffmanBlock(HuffmanTable const& literalTable, HuffmanTable const& distanceTable)
{
    // The reader, the tables and the output position live in locals for the loop's sake.
    BitReader in = m_in;
    std::uint32_t const* const literals = literalTable.entries();
    std::uint32_t const* const distances = distanceTable.entries();
    std::uint8_t* output = m_out.bytes.data();
    std::size_t const start = m_out.start;
    std::size_t position = m_out.end;
    std::size_t capacity = m_out.bytes.size();
    int result = PngError::NoError;
    for (;;) {
        if (capacity - position < c_outputSlack) {
            m_out.end = position;
            if (!reserve(m_out, c_outputSlack)) {
                result = PngError::OutOfMemory;
                break;
            }
            output = m_out.bytes.data();
            capacity = m_out.bytes.size();
        }
        // A refill covers two literal codes, or a literal/length code, its extra bits, a
        // distance code and its extra bits: at most 15 + 5 + 15 + 13 bits.
        in.refill();
        std::uint32_t entry = lookup<c_literalRootBits>(literals, in.peek());
        if (kindOf(entry) == Literal && bitsOf(entry) <= in.available()) {
            in.consume(bitsOf(entry));
            output[position++] = std::uint8_t(valueOf(entry));
            entry = lookup<c_literalRootBits>(literals, in.peek());
            if (kindOf(entry) == Literal && bitsOf(entry) <= in.available()) {
                in.consume(bitsOf(entry));
                output[position++] = std::uint8_t(valueOf(entry));
                continue;
            }
            in.refill(); // the bits already looked at stay where they are
        }
        if (bitsOf(entry) > in.available()) {
            result = PngError::HuffmanInputEnded;
            break;
        }
        Kind const kind = kindOf(entry);
        if (kind == Literal) {
            in.consume(bitsOf(entry));
            output[position++] = std::uint8_t(valueOf(entry));
            continue;
        }
        if (kind == EndOfBlock) {
            in.consume(bitsOf(entry));
            break;
        }
        if (kind == PassOver) {
            in.consume(bitsOf(entry));
            continue;
        }
        if (kind != Base) {
            result = PngError::NotAHuffmanCode;
            break;
        }
        in.consume(bitsOf(entry));
        if (extraOf(entry) > in.available()) {
            result = PngError::ExtraBitsPastInput;
            break;
        }
        unsigned const length = valueOf(entry) + in.take(extraOf(entry));

        entry = lookup<c_distanceRootBits>(distances, in.peek());
        if (bitsOf(entry) > in.available()) {
            result = PngError::HuffmanInputEnded;
            break;
        }
        if (kindOf(entry) == NotACode) {
            result = PngError::NotAHuffmanCode;
            break;
        }
        in.consume(bitsOf(entry));
        if (kindOf(entry) == BadDistance) {
            result = PngError::BadDistanceSymbol;
            break;
        }
        if (extraOf(entry) > in.available()) {
            result = PngError::ExtraBitsPastInput;
            break;
        }
        std::size_t const distance = valueOf(entry) + in.take(extraOf(entry));
        if (distance > position - start) {
            result = PngError::DistanceTooFar;
            break;
        }

        std::uint8_t* target = output + position;
        std::uint8_t const* source = target - distance;
        position += length;
        if (distance >= 8) {
            // Eight bytes at a time: each word reads only bytes already written.
            std::uint8_t* const stop = target + length;
            do {
                std::memcpy(target, source, 8);
                target += 8;
                source += 8;
            } while (target < stop);
        } else if (distance == 1) {
            std::memset(target, *source, length);
        } else {
            for (unsigned i = 0; i < length; ++i)
                target[i] = source[i];
        }
    }
    m_in = in;
    m_out.end = position;
    return result;
}

} // namespace

int inflateZlib(std::uint8_t const* data, std::size_t size, InflateOutput& out)
{
    out.end = out.start;
    // RFC 1950, 2.2: CMF and FLG.
    if (size < 2)
        return PngError::StreamTooShort;
    if ((unsigned(data[0]) << 8 | data[1]) % 31 != 0)
        return PngError::StreamHeaderCheck;
    if ((data[0] & 15) != 8 || (data[0] >> 4) > 7)
        return PngError::StreamMethod;
    if (data[1] & 0x20)
        return PngError::StreamPresetDictionary;
    if (!reserve(out, c_outputSlack))
        return PngError::OutOfMemory;
    return Inflater(data + 2, data + size, out).run();
}

} // namespace Tavo
