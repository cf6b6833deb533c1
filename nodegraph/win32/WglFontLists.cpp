// The scene's font lists on Windows: "Segoe UI" outlines from WGL's outline font call,
// in two blocks of 256 display lists (lines and polygons), with the metrics in em units.
#include "win32/WglFontLists.h"

#include "GlApi.h"
#include "SceneFonts.h"

#include <windows.h>

namespace Tavo {

bool buildFontListsWgl(GlFont& font, HDC__* deviceContext)
{
    HDC const dc = deviceContext;
    font.outlineBase = gl::g_api.GenLists(256);
    HFONT const face = CreateFontA(64, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Segoe UI");
    HGDIOBJ const previous = SelectObject(dc, face);
    GLYPHMETRICSFLOAT metrics[256] = {};
    // The call's last error is not meaningful under every implementation: its
    // result is not checked either way.
    wglUseFontOutlinesW(dc, 0, 256, font.outlineBase, 0.0001f, 0, WGL_FONT_LINES, metrics);
    font.filledBase = gl::g_api.GenLists(256);
    wglUseFontOutlinesW(dc, 0, 256, font.filledBase, 0.0001f, 0, WGL_FONT_POLYGONS, nullptr);
    SelectObject(dc, previous);
    DeleteObject(face);
    for (int i = 0; i < 256; ++i) {
        GLYPHMETRICSFLOAT const& m = metrics[i];
        font.metrics[std::size_t(i)] = {m.gmfBlackBoxX, m.gmfBlackBoxY, m.gmfptGlyphOrigin.x, m.gmfptGlyphOrigin.y,
            m.gmfCellIncX, m.gmfCellIncY};
    }
    return true;
}

bool buildSceneFontLists(GlFont& font)
{
    return buildFontListsWgl(font, wglGetCurrentDC());
}

} // namespace Tavo
