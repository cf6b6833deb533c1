/*
 * Moves caret offsets between character boundaries and strips control characters from typed text.
 * The grapheme searches first bring their offset back to a code point boundary, so an offset past
 * the end or inside a multi-byte sequence may be passed.
 */
#include "common/TextEditing.h"

#include "foundation/Unicode.h"

#include <algorithm>
#include <cstring>

namespace Tavo::utf8text {

namespace {

bool isContinuation(char c)
{
    // Continuation bytes have the form 10xxxxxx, 0x80 to 0xBF.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::size_t boundaryAtOrBefore(std::string const& text, std::size_t pos)
{
    pos = std::min(pos, text.size());
    if (pos == text.size() || !isContinuation(text[pos]))
        return pos;
    // Inside a sequence when the nearest lead byte (at most three back) decodes past
    // `pos`; a stray continuation byte is a character of its own, as the decoder
    // reads it.
    std::size_t lead = pos;
    while (lead > 0 && pos - lead < 3 && isContinuation(text[lead]))
        --lead;
    // decodeUtf8 moves `end` past what it read: for a three-byte character at 10 and `pos` 12,
    // `lead` is 10 and `end` 13, so the result is 10.
    std::size_t end = lead;
    unicode::decodeUtf8(text.data(), text.size(), end);
    return end > pos ? lead : pos;
}

std::size_t previousBoundary(std::string const& text, std::size_t pos)
{
    return unicode::previousGraphemeBoundary(text.data(), text.size(), boundaryAtOrBefore(text, pos));
}

std::size_t nextBoundary(std::string const& text, std::size_t pos)
{
    return unicode::nextGraphemeBoundary(text.data(), text.size(), boundaryAtOrBefore(text, pos));
}

bool hasRightToLeft(std::string const& text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        // ASCII needs no decoding, which keeps the usual text cheap.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (unicode::mayBeRightToLeft(unicode::decodeUtf8(text.data(), text.size(), pos)))
            return true;
    }
    return false;
}

String insertableText(char const* typed)
{
    return typed ? insertableText(typed, std::strlen(typed)) : String();
}

String insertableText(char const* typed, std::size_t length)
{
    String out;
    if (!typed)
        return out;
    std::size_t pos = 0;
    while (pos < length) {
        char32_t const c = unicode::decodeUtf8(typed, length, pos);
        // Tab and LF are below 0x20 and are dropped too; a caller that wants them inserts them
        // itself.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            continue;
        unicode::appendUtf8(out, c);
    }
    return out;
}

} // namespace Tavo::utf8text
