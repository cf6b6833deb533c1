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

// The name of the face that text in `family` is drawn with (for diagnostics and tests).
String resolvedFontFamily(char const* family);

} // namespace Tavo::platform
