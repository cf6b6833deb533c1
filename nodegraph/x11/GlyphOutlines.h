#pragma once
// The scene's font lists on Linux (FreeType outlines, GLU tessellation); see
// GlyphOutlines.cpp. A context must be current.

#include "GlDraw.h"
#include "SceneFonts.h"

namespace Tavo {

// Both list blocks and the metrics for the face fontconfig matches for `family`.
// False (one line on standard error) when no face can be read; the lists are then
// not made and text draws nothing.
bool buildFontListsFreeType(GlFont& font, char const* family);

} // namespace Tavo
