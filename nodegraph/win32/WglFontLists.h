#pragma once
// The scene's font lists from a device context's outlines (WglFontLists.cpp). A context
// must be current for the device context.

#include "GlDraw.h"

struct HDC__;

namespace Tavo {

bool buildFontListsWgl(GlFont& font, HDC__* deviceContext);

} // namespace Tavo
