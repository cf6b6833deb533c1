#include "foundation/Unicode.h"

#include <algorithm>
#include <iterator>

namespace Tavo::unicode {

void appendUtf8(std::string& out, char32_t c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = c_replacement;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char32_t decodeUtf8(char const* text, std::size_t end, std::size_t& pos)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const lead = byte(pos++);
    if (lead < 0x80)
        return lead;

    // Table 3-7 of the Unicode standard: the well-formed byte sequences. The second
    // byte's range depends on the lead byte; later bytes are always 80..BF.
    int trail;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        c = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;
        else if (lead == 0xED)
            hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3;
        c = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F;
    } else {
        return c_replacement;
    }

    for (int i = 0; i < trail; ++i) {
        if (pos >= end)
            return c_replacement;
        unsigned char const b = byte(pos);
        if (b < lo || b > hi)
            return c_replacement; // the offending byte starts the next sequence
        c = (c << 6) | (b & 0x3F);
        ++pos;
        lo = 0x80;
        hi = 0xBF;
    }
    return c;
}

std::u16string utf8ToUtf16(char const* text, std::size_t length)
{
    std::u16string out;
    out.reserve(length);
    std::size_t pos = 0;
    while (pos < length) {
        char32_t const c = decodeUtf8(text, length, pos);
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

std::string utf16ToUtf8(char16_t const* text, std::size_t length)
{
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        appendUtf8(out, c); // a lone surrogate comes out as U+FFFD
    }
    return out;
}

} // namespace Tavo::unicode

namespace Tavo::unicode {

namespace {

// The Grapheme_Cluster_Break classes, numbered as GraphemeTable.inc has them.
enum GraphemeClass : unsigned char {
    Other,
    CR,
    LF,
    Control,
    Extend,
    ZWJ,
    RegionalIndicator,
    Prepend,
    SpacingMark,
    L,
    V,
    T,
    LV,
    LVT,
};

struct ClassRange
{
    char32_t first;
    char32_t last;
    unsigned char value; // GraphemeClass, plus c_pictographic
};

constexpr unsigned char c_pictographic = 16;

constexpr ClassRange c_classes[] = {
#include "foundation/GraphemeTable.inc"
};

unsigned char lookup(char32_t c)
{
    if (c >= 0xAC00 && c <= 0xD7A3)
        return static_cast<unsigned char>((c - 0xAC00) % 28 == 0 ? LV : LVT);
    std::size_t low = 0;
    std::size_t high = std::size(c_classes);
    while (low < high) {
        std::size_t const mid = (low + high) / 2;
        if (c_classes[mid].last < c)
            low = mid + 1;
        else
            high = mid;
    }
    return low < std::size(c_classes) && c_classes[low].first <= c ? c_classes[low].value : static_cast<unsigned char>(Other);
}

// What the rules need to know of the text before a position.
struct BreakState
{
    GraphemeClass previous = Other;
    bool pictographicThenExtends = false; // Extended_Pictographic Extend* ZWJ? so far
    bool oddRegionalIndicators = false;   // an odd run of regional indicators so far
};

// Whether there is a boundary between the state's last code point and one of class
// `next` (with Extended_Pictographic `pictographic`), then takes the code point in.
bool breaksBefore(BreakState& state, unsigned char value)
{
    auto const next = static_cast<GraphemeClass>(value & ~c_pictographic);
    bool const pictographic = (value & c_pictographic) != 0;
    GraphemeClass const previous = state.previous;
    bool result = true;
    if (previous == CR && next == LF)
        result = false;
    else if (previous == CR || previous == LF || previous == Control || next == CR || next == LF || next == Control)
        result = true;
    else if (previous == L && (next == L || next == V || next == LV || next == LVT))
        result = false;
    else if ((previous == LV || previous == V) && (next == V || next == T))
        result = false;
    else if ((previous == LVT || previous == T) && next == T)
        result = false;
    else if (next == Extend || next == ZWJ || next == SpacingMark || previous == Prepend)
        result = false;
    else if (previous == ZWJ && pictographic && state.pictographicThenExtends)
        result = false;
    else if (previous == RegionalIndicator && next == RegionalIndicator && state.oddRegionalIndicators)
        result = false;

    if (pictographic)
        state.pictographicThenExtends = true;
    else if (next != Extend && next != ZWJ)
        state.pictographicThenExtends = false;
    else if (previous == ZWJ)
        state.pictographicThenExtends = false; // ZWJ Extend: the sequence is over
    state.oddRegionalIndicators = next == RegionalIndicator && !(previous == RegionalIndicator && state.oddRegionalIndicators);
    state.previous = next;
    return result;
}

// The start of the code point that ends at `pos` (> 0), as decodeUtf8 reads the text.
std::size_t previousCodePoint(char const* text, std::size_t length, std::size_t pos)
{
    std::size_t lead = pos - 1;
    while (lead > 0 && pos - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
        --lead;
    std::size_t end = lead;
    decodeUtf8(text, length, end);
    return end == pos ? lead : pos - 1; // else a stray byte, a code point of its own
}

} // namespace

bool isExtendedPictographic(char32_t codePoint)
{
    return (lookup(codePoint) & c_pictographic) != 0;
}

bool mayBeRightToLeft(char32_t c)
{
    return (c >= 0x0590 && c < 0x0900) || (c >= 0x200F && c <= 0x202E && c != 0x2028 && c != 0x2029)
        || (c >= 0x2066 && c <= 0x2069) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)
        || (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

bool isInvisibleJoiner(char32_t c)
{
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0000 && c <= 0xE0FFF)
        || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
        || c == 0x034F || c == 0x180B || c == 0x180C || c == 0x180D || c == 0x180F;
}

std::size_t nextGraphemeBoundary(char const* text, std::size_t length, std::size_t pos)
{
    if (pos >= length)
        return length;
    BreakState state;
    breaksBefore(state, lookup(decodeUtf8(text, length, pos)));
    while (pos < length) {
        std::size_t next = pos;
        if (breaksBefore(state, lookup(decodeUtf8(text, length, next))))
            break;
        pos = next;
    }
    return pos;
}

std::size_t previousGraphemeBoundary(char const* text, std::size_t length, std::size_t pos)
{
    pos = std::min(pos, length);
    // Back to a code point that surely starts a cluster: one of class Other or Control
    // that is not a pictograph (nothing before it can join it) and does not follow a
    // Prepend. From there the clusters are walked forwards.
    std::size_t start = pos;
    while (start > 0) {
        start = previousCodePoint(text, length, start);
        std::size_t at = start;
        unsigned char const value = lookup(decodeUtf8(text, length, at));
        if (start == 0 || (value != Other && value != Control))
            continue;
        at = previousCodePoint(text, length, start);
        if ((lookup(decodeUtf8(text, length, at)) & ~c_pictographic) != Prepend)
            break;
    }
    std::size_t boundary = start;
    for (std::size_t next = start; next < pos; next = nextGraphemeBoundary(text, length, next))
        boundary = next;
    return boundary;
}

} // namespace Tavo::unicode
