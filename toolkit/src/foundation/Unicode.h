#pragma once
// Plain UTF-8 / UTF-16 codecs, written from the Unicode standard (chapter 3, D92 and
// D91). Invalid input is replaced with U+FFFD, one replacement per maximal invalid
// subpart, never reported.

#include <string>

namespace Tavo::unicode {

constexpr char32_t c_replacement = 0xFFFD;

// Appends one code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// Decodes the code point at `text[pos]`, advancing `pos` past it (by at least one
// byte). `end` is the length of `text`.
char32_t decodeUtf8(char const* text, std::size_t end, std::size_t& pos);

std::u16string utf8ToUtf16(char const* text, std::size_t length);
std::string utf16ToUtf8(char16_t const* text, std::size_t length);

// --- user-perceived characters ---------------------------------------------------
// Extended grapheme clusters by the default rules of Unicode annex 29 (Unicode 15.0):
// a base letter with its combining marks, a Hangul syllable, an emoji sequence joined
// by ZWJ, a pair of regional indicators (a flag), CR LF. Positions are byte indices
// of UTF-8 `text` (of `length` bytes) at code point boundaries, as decodeUtf8 reads
// the text (an invalid byte is a character of its own).

// The boundary after the cluster that starts at `pos` (`length` stays `length`).
std::size_t nextGraphemeBoundary(char const* text, std::size_t length, std::size_t pos);
// The boundary before `pos`: the start of the cluster that ends at or holds `pos`
// (0 stays 0).
std::size_t previousGraphemeBoundary(char const* text, std::size_t length, std::size_t pos);

// True for code points that are or may make text right to left: the right-to-left
// scripts' blocks (Hebrew, Arabic, Syriac, Thaana, N'Ko ... and their presentation
// forms) and the explicit direction marks, embeddings and isolates.
bool mayBeRightToLeft(char32_t codePoint);

// True for Extended_Pictographic code points (emoji and pictographs).
bool isExtendedPictographic(char32_t codePoint);
// True for code points that join or modify their neighbours and have no glyph of
// their own to look for in a face: ZWJ, ZWNJ, variation selectors, tags, bidi marks.
bool isInvisibleJoiner(char32_t codePoint);

} // namespace Tavo::unicode
