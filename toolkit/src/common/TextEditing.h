#pragma once
// The caret arithmetic of text editing, on UTF-8 byte indices: every position the
// editor keeps is a character boundary (never inside a multi-byte sequence), and
// Backspace, Delete and the arrow keys step by whole user-perceived characters
// (grapheme clusters: a letter with its combining marks, an emoji sequence, a flag).

#include "foundation/String.h"

#include <cstddef>

namespace Tavo::utf8text {

// The code point boundary at or before `pos` (clamped to the text's length).
std::size_t boundaryAtOrBefore(std::string const& text, std::size_t pos);
// The start of the user-perceived character before `pos` (0 stays 0).
std::size_t previousBoundary(std::string const& text, std::size_t pos);
// The end of the user-perceived character at `pos` (the end stays the end).
std::size_t nextBoundary(std::string const& text, std::size_t pos);

// Whether any character of the text is or may make it right to left.
bool hasRightToLeft(std::string const& text);

// What a key typed, fit to insert: the UTF-8 text without control characters (C0,
// DEL, C1), which a Ctrl chord or a special key may produce. Null is the empty text.
String insertableText(char const* typed);
// The same for `length` bytes, which may hold NUL: NUL goes like any other control
// character and the text after it stays (pasted text arrives this way).
String insertableText(char const* text, std::size_t length);

} // namespace Tavo::utf8text
