#pragma once
// Platform seam: measuring and drawing text for the Painter. Outside Windows the
// engine is fontconfig (family to face), HarfBuzz (shaping) and FreeType (glyphs);
// Windows uses GDI. Event-loop thread only: the engines keep caches without locks.
//
// `size` is the painter's font size already multiplied by the target scale; what a
// size means is the engine's own (outside Windows: that many points at 96 dpi, an em
// of size * 4/3 pixels). Positions and results are in target pixels.

#include "paint/Font.h"
#include "paint/TargetBuffer.h"

#include <cstddef>
#include <vector>

namespace Tavo {
class String;
}

namespace Tavo::platform {

struct TextRun
{
    char const* family; // zero-terminated family name
    float size;
    char const* text;   // UTF-8, not zero-terminated
    std::size_t length; // bytes of `text`
};

// Width of the run's first line (0 for an empty run) and the height of one line.
TextExtents measureText(TextRun const& run);

// Draws the run with the top-left of its first line's cell at (x, y), blending the
// glyphs' coverage in `colour`'s red, green and blue over the pixels (alpha is not
// used). Only pixels inside `target` are read or written.
void drawText(TargetBuffer const& target, int x, int y, TextRun const& run, unsigned colour);

// Where a caret before byte `offset` of the run's first line stands, in pixels from
// the text's left: for left-to-right text the width of the text before it; in text
// with right-to-left parts the edge of the character at `offset` on its reading side
// (the end of the line: the far edge of its last character). An offset past the
// first line stands at that line's end.
int caretX(TextRun const& run, std::size_t offset);

// The horizontal extents the bytes [start, end) of the run's first line cover, left
// to right: one span for left-to-right text, one per piece where the selection
// crosses from one direction into another.
void selectionSpans(TextRun const& run, std::size_t start, std::size_t end, std::vector<TextSpan>& spans);

// The name of the face that text in `family` is drawn with (for diagnostics and tests).
String resolvedFontFamily(char const* family);

} // namespace Tavo::platform
