#pragma once
// The scene's font lists, made by each platform its own way (x11/GlyphOutlines.cpp:
// FreeType outlines and GLU tessellation; win32/WglFontLists.cpp: the outline font
// call of WGL). A context must be current.

#include "GlDraw.h"

namespace Tavo {

// Both list blocks and the metrics for the scene's face, "Segoe UI" (or what the
// system substitutes for it). False when no face can be read: text draws nothing.
bool buildSceneFontLists(GlFont& font);

} // namespace Tavo
