#pragma once
// The numeric codes decodePng (and the zlib decoder under it) return: the one table of
// them. 0 is success; the first problem found ends decoding with its code.
//
// Codes 90 and above are this toolkit's own, for input the long-standing codes do not
// cover: a file must never make the decoder read or write outside its buffers.

namespace Tavo {

namespace PngError {

enum : int {
    NoError = 0,

    // --- file layout ----------------------------------------------------------------
    NoInput = 48,                   // size 0 or no data
    InputTooShort = 27,             // 28 bytes or fewer: no room for the IHDR fields
    BadSignature = 28,              // the first 8 bytes are not 137 80 78 71 13 10 26 10
    FirstChunkNotHeader = 29,       // bytes 12 to 15 are not "IHDR"
    BadCompressionMethod = 32,      // IHDR compression method not 0
    BadFilterMethod = 33,           // IHDR filter method not 0
    BadInterlaceMethod = 34,        // IHDR interlace method above 1
    BadColourType = 31,             // colour type not 0, 2, 3, 4 or 6
    BadBitDepth = 37,               // bit depth not allowed for the colour type
    ImageTooLarge = 93,             // width or height above INT_MAX, or width x height above
                                    // maxPngPixels, a side of 0 counting as 1 (own code)
    MissingChunkHeader = 30,        // under 42 bytes, or the input ends before the next chunk header
    ChunkLengthTooLarge = 63,       // a chunk length with its top bit set
    ChunkPastInput = 35,            // a chunk's type and data run past the end of the input
    PaletteTooLarge = 38,           // PLTE with more than 256 entries
    PaletteAlphaTooLong = 39,       // palette tRNS longer than the palette
    GreyKeyBadLength = 40,          // grey tRNS whose length is not 2
    RgbKeyBadLength = 41,           // RGB tRNS whose length is not 6
    KeyOnAlphaImage = 42,           // tRNS on a colour type with alpha
    UnknownCriticalChunk = 69,      // a critical chunk of a type the decoder does not know

    // --- zlib stream (RFC 1950) --------------------------------------------------------
    StreamTooShort = 53,            // compressed stream shorter than 2 bytes
    StreamHeaderCheck = 24,         // the header as a big-endian number is not divisible by 31
    StreamMethod = 25,              // method not deflate, or window larger than 32 KiB
    StreamPresetDictionary = 26,    // preset dictionary requested

    // --- deflate blocks (RFC 1951) -------------------------------------------------------
    BlockHeaderPastInput = 52,      // input exhausted at a block header or a stored block's LEN/NLEN
    BadBlockType = 20,              // block type 3
    StoredLengthMismatch = 21,      // stored block LEN and NLEN are not complements
    StoredDataPastInput = 23,       // stored block data runs past the input
    DynamicHeaderPastInput = 49,    // input ends inside HLIT, HDIST and HCLEN
    CodeLengthCodesPastInput = 90,  // input ends inside the code-length code lengths (own code)
    HuffmanInputEnded = 10,         // input exhausted inside a Huffman code
    NotAHuffmanCode = 11,           // a bit sequence that is no code of the table
    BadCodeLengthSymbol = 16,       // code-length symbol above 18 (its alphabet has 19 symbols:
                                    // kept for completeness, no input reaches it)
    RepeatPastLengths16 = 13,       // a repeat of code-length symbol 16 runs past HLIT + HDIST
    RepeatPastLengths17 = 14,       // ... of symbol 17
    RepeatPastLengths18 = 15,       // ... of symbol 18
    RepeatCountPastInput = 50,      // input exhausted before a repeat count
    RepeatWithoutPrevious = 91,     // symbol 16 as the first code length: nothing to repeat (own code)
    NoEndOfBlockCode = 64,          // dynamic block whose end-of-block symbol has no code
    OverSubscribedCode = 55,        // code lengths that do not form a Huffman tree (over-subscribed)
    ExtraBitsPastInput = 51,        // input exhausted before length or distance extra bits
    BadDistanceSymbol = 18,         // distance symbol 30 or 31
    DistanceTooFar = 92,            // a back-reference reaching before the start of the output (own code)

    // --- scanlines and pixels --------------------------------------------------------------
    ImageDataTooShort = 94,         // the stream holds fewer bytes than the image's scanlines (own code)
    BadFilterType = 36,             // scanline filter type above 4
    PaletteIndexTooLarge8 = 46,     // 8-bit palette index beyond the palette
    PaletteIndexTooLargeSmall = 47, // 1, 2 or 4-bit palette index beyond the palette

    // --- resources ---------------------------------------------------------------------------
    OutOfMemory = 95,               // the memory for the decoded bytes could not be allocated, or
                                    // exceeds the budget (setPngMemoryBudget) (own code)
};

} // namespace PngError

// Images of more pixels than this are refused with PngError::ImageTooLarge before any
// pixel memory is allocated: 2^28 pixels (16384 x 16384) keeps every byte count of the
// decoder, up to 8 bytes a pixel, far from overflow and under 2 GiB.
inline constexpr unsigned long long maxPngPixels = 1ull << 28;

} // namespace Tavo
