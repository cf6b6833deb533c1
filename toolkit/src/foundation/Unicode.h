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

} // namespace Tavo::unicode
