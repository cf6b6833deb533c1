#pragma once
// Platform seam: where a line of text may break, by the Unicode line-breaking rules
// (after spaces and hyphens, between ideographs, never before closing punctuation
// ...). Outside Windows the rules come from libunibreak, on Windows from Uniscribe.

#include <cstddef>
#include <vector>

namespace Tavo::platform {

// For every byte i of the UTF-8 `text` (`length` bytes, one line: no line breaks in
// it), whether a row may start at byte i; always false at 0 and inside a character.
void lineBreakOpportunities(char const* text, std::size_t length, std::vector<bool>& breakBefore);

} // namespace Tavo::platform
