/*
 * Decodes a zlib stream by checking its two header bytes and then working through blocks until one
 * carries the final flag. Bits holds the single read position that everything shares, and Tree
 * turns a list of code lengths into nodes walked one bit at a time. A dynamic block first reads
 * its own trees, a fixed block uses trees built once per call, and both then run the same symbol
 * loop; a stored block is copied by bytes. Matches copy from the output vector itself, so it
 * serves as the window across blocks. The first error code ends the work and leaves the bytes
 * decoded so far in the output.
 */
#include "ReferenceInflate.h"

#include <paint/PngError.h>

#include <array>

namespace ReferenceInflate {

namespace {

namespace E = Tavo::PngError;

class Bits
{
public:
    Bits(std::uint8_t const* data, std::size_t size) : m_data(data), m_bits(size * 8) {}

    // At the end of the input this returns false and leaves both `value` and the position as they
    // were.
    bool bit(unsigned& value)
    {
        if (m_position >= m_bits)
            return false;
        // The lowest bit of a byte comes first: position 10 is bit 2 of byte 1.
        value = (m_data[m_position >> 3] >> (m_position & 7)) & 1;
        ++m_position;
        return true;
    }

    // `count` bits, the first one lowest; false when one of them is missing.
    bool read(unsigned count, unsigned& value)
    {
        // A count of 0 succeeds with value 0, which the length and distance symbols without extra
        // bits rely on. Bits arriving as 1, 1, 0 give 3.
        value = 0;
        for (unsigned i = 0; i < count; ++i) {
            unsigned b;
            if (!bit(b))
                return false;
            value |= b << i;
        }
        return true;
    }

    // Position 3 moves to 8, while 8 stays at 8.
    void toByteBoundary() { m_position = (m_position + 7) / 8 * 8; }
    std::size_t byteIndex() const { return m_position / 8; }
    std::size_t byteCount() const { return m_bits / 8; }
    // No range check here: the caller compares the index with byteCount() first.
    std::uint8_t byteAt(std::size_t index) const { return m_data[index]; }
    void skipBytes(std::size_t count) { m_position += count * 8; }

private:
    std::uint8_t const* m_data;
    std::size_t m_bits;
    std::size_t m_position = 0;
};

// A code tree: child -1 is missing, >= 0 an inner node, <= -2 the leaf of symbol -2 - child.
class Tree
{
public:
    int build(std::vector<unsigned> const& lengths)
    {
        // Each code takes its share of the 2^15 possible 15-bit strings, so a length of 1 counts
        // 16384 and two of them fill the space. More than that is refused, as a later code would
        // then have to pass through a leaf, whose negative value is no node index. A sum below the
        // limit is accepted, and the unused paths stay -1 for decode() to report. Lengths must not
        // exceed 15.
        unsigned long kraft = 0;
        for (unsigned length : lengths)
            if (length)
                kraft += 1ul << (15 - length);
        if (kraft > 1ul << 15)
            return E::OverSubscribedCode;
        m_nodes.assign(1, {-1, -1});
        // Canonical codes: by length, then by symbol (RFC 1951, 3.2.2).
        unsigned code = 0;
        // Lengths {2, 1, 2} give symbol 1 the code 0, symbol 0 the code 10 and symbol 2 the code
        // 11.
        for (unsigned length = 1; length <= 15; ++length) {
            for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
                if (lengths[symbol] != length)
                    continue;
                int node = 0;
                // The highest bit of a code hangs directly below the root, because decode() meets
                // that bit first in the stream.
                for (unsigned i = length; i-- > 0;) {
                    unsigned const b = (code >> i) & 1;
                    if (i == 0) {
                        // Symbol 0 is stored as -2, which keeps -1 free for a missing child;
                        // symbol 5 becomes -7 and decodes as -2 + 7.
                        m_nodes[node][b] = -2 - int(symbol);
                    } else {
                        if (m_nodes[node][b] == -1) {
                            // The size before push_back is the index of the node about to be
                            // added. Indexes stay valid when the vector grows, where pointers
                            // would not.
                            m_nodes[node][b] = int(m_nodes.size());
                            m_nodes.push_back({-1, -1});
                        }
                        node = m_nodes[node][b];
                    }
                }
                ++code;
            }
            code <<= 1;
        }
        return E::NoError;
    }

    // `symbol` is set only on success. The bits read before an error stay consumed.
    int decode(Bits& in, unsigned& symbol) const
    {
        int node = 0;
        for (;;) {
            unsigned b;
            if (!in.bit(b))
                return E::HuffmanInputEnded;
            int const child = m_nodes[node][b];
            if (child == -1)
                return E::NotAHuffmanCode;
            if (child <= -2) {
                symbol = unsigned(-2 - child);
                return E::NoError;
            }
            node = child;
        }
    }

private:
    std::vector<std::array<int, 2>> m_nodes;
};

// Indexed by symbol - 257; the extra bits are added to the base. Symbol 266 has base 13 and one
// extra bit, so it means length 13 or 14.
constexpr unsigned c_lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr unsigned c_lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr unsigned c_distanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr unsigned c_distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                          6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code length code's own lengths arrive. With only four sent, symbols 16,
// 17, 18 and 0 get one and the rest keep 0.
constexpr unsigned c_order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

int dynamicTrees(Bits& in, Tree& literals, Tree& distances)
{
    unsigned hlit, hdist, hclen;
    if (!in.read(5, hlit) || !in.read(5, hdist) || !in.read(4, hclen))
        return E::DynamicHeaderPastInput;
    // The ranges become 257 to 288, 1 to 32 and 4 to 19, so c_order is not overrun and
    // lengths[256] exists below.
    hlit += 257;
    hdist += 1;
    hclen += 4;
    std::vector<unsigned> codeLengthLengths(19, 0);
    for (unsigned i = 0; i < hclen; ++i)
        if (!in.read(3, codeLengthLengths[c_order[i]]))
            return E::CodeLengthCodesPastInput;
    Tree codeLengths;
    if (int const e = codeLengths.build(codeLengthLengths))
        return e;
    // Both alphabets share one list, so a repeat may run from the literal lengths into the
    // distance lengths. The repeat loops check for a full list before each push; the list
    // therefore ends with exactly hlit + hdist entries, as the split below needs.
    std::vector<unsigned> lengths;
    while (lengths.size() < hlit + hdist) {
        unsigned symbol;
        if (int const e = codeLengths.decode(in, symbol))
            return e;
        if (symbol < 16) {
            lengths.push_back(symbol);
            continue;
        }
        unsigned count;
        if (symbol == 16) {
            // The count is read before the check for an earlier length, so input that ends here
            // reports the missing bits first. Two bits give 3 to 6 repeats.
            if (!in.read(2, count))
                return E::RepeatCountPastInput;
            if (lengths.empty())
                return E::RepeatWithoutPrevious;
            unsigned const previous = lengths.back();
            for (unsigned n = 0; n < 3 + count; ++n) {
                if (lengths.size() == hlit + hdist)
                    return E::RepeatPastLengths16;
                lengths.push_back(previous);
            }
        } else if (symbol == 17) {
            if (!in.read(3, count))
                return E::RepeatCountPastInput;
            for (unsigned n = 0; n < 3 + count; ++n) {
                if (lengths.size() == hlit + hdist)
                    return E::RepeatPastLengths17;
                lengths.push_back(0);
            }
        } else if (symbol == 18) {
            if (!in.read(7, count))
                return E::RepeatCountPastInput;
            for (unsigned n = 0; n < 11 + count; ++n) {
                if (lengths.size() == hlit + hdist)
                    return E::RepeatPastLengths18;
                lengths.push_back(0);
            }
        } else {
            return E::BadCodeLengthSymbol;
        }
    }
    // Without a code for 256, codes() could end only in an error. This is tested before either
    // tree is built, so it takes precedence over an over-subscribed code.
    if (lengths[256] == 0)
        return E::NoEndOfBlockCode;
    if (int const e = literals.build(std::vector<unsigned>(lengths.begin(), lengths.begin() + hlit)))
        return e;
    return distances.build(std::vector<unsigned>(lengths.begin() + hlit, lengths.end()));
}

int codes(Bits& in, Tree const& literals, Tree const& distances, std::vector<std::uint8_t>& out)
{
    for (;;) {
        unsigned symbol;
        if (int const e = literals.decode(in, symbol))
            return e;
        if (symbol < 256) {
            out.push_back(std::uint8_t(symbol));
        } else if (symbol == 256) {
            return E::NoError;
        } else if (symbol <= 285) {
            unsigned extra;
            if (!in.read(c_lengthExtra[symbol - 257], extra))
                return E::ExtraBitsPastInput;
            unsigned const length = c_lengthBase[symbol - 257] + extra;
            unsigned d;
            if (int const e = distances.decode(in, d))
                return e;
            // Trees may hold distance symbols 30 and 31, but the tables stop at 29.
            if (d > 29)
                return E::BadDistanceSymbol;
            if (!in.read(c_distanceExtra[d], extra))
                return E::ExtraBitsPastInput;
            std::size_t const distance = c_distanceBase[d] + extra;
            // `out` also holds the output of earlier blocks, so a match may reach back into them.
            // A distance is at least 1, so a match before any output fails here.
            if (distance > out.size())
                return E::DistanceTooFar;
            // Copied byte by byte because the source may overlap what is being written: after
            // "ab", distance 2 and length 5 append "ababa".
            for (unsigned i = 0; i < length; ++i)
                out.push_back(out[out.size() - distance]);
        }
        // 286 and 287: nothing.
    }
}

} // namespace

int zlibDecompress(std::uint8_t const* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (size < 2)
        return E::StreamTooShort;
    // The two bytes, high byte first, must form a multiple of 31: 0x789C is 30876, or 31 * 996.
    if ((data[0] * 256u + data[1]) % 31 != 0)
        return E::StreamHeaderCheck;
    // The low four bits name the method, 8 for deflate; the high four give the window size, where
    // 7 means 32K.
    if ((data[0] & 15) != 8 || (data[0] >> 4) > 7)
        return E::StreamMethod;
    if (data[1] & 0x20)
        return E::StreamPresetDictionary;
    Bits in(data + 2, size - 2);

    Tree fixedLiterals, fixedDistances;
    // These lengths fill the code space exactly (152 * 128 + 112 * 64 + 24 * 256 = 32768), as do
    // 32 distance codes of length 5, so the two builds cannot fail and their results are not
    // looked at.
    std::vector<unsigned> lengths(288, 8);
    for (unsigned i = 144; i < 256; ++i)
        lengths[i] = 9;
    for (unsigned i = 256; i < 280; ++i)
        lengths[i] = 7;
    fixedLiterals.build(lengths);
    fixedDistances.build(std::vector<unsigned>(32, 5));

    for (;;) {
        unsigned final, type;
        if (!in.read(1, final) || !in.read(2, type))
            return E::BlockHeaderPastInput;
        int result;
        if (type == 0) {
            // A stored block's length field starts at the next whole byte; the bits left over are
            // dropped.
            in.toByteBoundary();
            std::size_t const at = in.byteIndex();
            if (in.byteCount() < at + 4)
                return E::BlockHeaderPastInput;
            unsigned const length = in.byteAt(at) | in.byteAt(at + 1) << 8;
            unsigned const complement = in.byteAt(at + 2) | in.byteAt(at + 3) << 8;
            // Two 16-bit values add up to 65535 only when each is the other's complement, as 5 and
            // 65530 are.
            if (length + complement != 65535)
                return E::StoredLengthMismatch;
            // Checked before copying, so a stored block that is cut short adds nothing to `out`.
            if (in.byteCount() < at + 4 + length)
                return E::StoredDataPastInput;
            for (unsigned i = 0; i < length; ++i)
                out.push_back(in.byteAt(at + 4 + i));
            // The bytes were read by index, which does not move the position; the next block
            // header would otherwise be read from this block's length field.
            in.skipBytes(4 + length);
            result = E::NoError;
        } else if (type == 1) {
            result = codes(in, fixedLiterals, fixedDistances, out);
        } else if (type == 2) {
            Tree literals, distances;
            result = dynamicTrees(in, literals, distances);
            if (result == E::NoError)
                result = codes(in, literals, distances, out);
        } else {
            return E::BadBlockType;
        }
        if (result != E::NoError || final)
            return result;
    }
}

} // namespace ReferenceInflate
