#pragma once
// Immediate-mode drawing helpers of the node-graph scene: colours, lines, rectangles,
// rounded rectangles, tabs, circles, cubic curves, the editor's ports and links, and
// text drawn from glyph outline display lists. Everything works in scene units with
// the y axis pointing down and takes colours as 0xAARRGGBB words. All calls go
// through the gl::g_api table, so the same code draws on WGL and GLX.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tavo {

struct TargetBuffer;

// One glyph's metrics in em units, as the outline builders report them. Only the
// horizontal cell increment is read by the scene.
struct GlyphMetric
{
    float blackBoxX = 0;
    float blackBoxY = 0;
    float originX = 0;
    float originY = 0;
    float cellIncX = 0;
    float cellIncY = 0;
};

struct GlPoint
{
    float x;
    float y;
};

// The two blocks of 256 display lists (one per character code) and the metrics of
// the outline set. The platform's outline builder fills them in. A builder that
// knows the filled glyphs' triangles (in em units, y up, as the filled lists draw
// them) keeps them too: text is then drawn from one cached list per label.
struct GlFont
{
    unsigned outlineBase = 0;
    unsigned filledBase = 0;
    std::array<GlyphMetric, 256> metrics{};
    bool hasGlyphTriangles = false;
    std::array<std::vector<GlPoint>, 256> glyphTriangles{};
};

// A small shader program drawing one coloured quad, with its buffers.
struct QuadProgram
{
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    unsigned vertexShader = 0;
    unsigned fragmentShader = 0;
    unsigned program = 0;
};

// The process-wide OpenGL state of the window that shows the scene.
struct GlState
{
    GlFont font;
    unsigned backBufferTexture = 0;
    QuadProgram first;
    QuadProgram second;
    // The scene's zoom factor; the text and link helpers divide offsets by it.
    float sceneScale = 1.0f;
    // Each text drawn with drawGlText as one display list holding its 50 copies, per
    // (text, size, colours, glow style, scene scale), when the font has its triangles.
    bool cacheText = true;
    std::unordered_map<std::string, unsigned> textLists;
};

// Deletes the cached text lists (the context must still be current).
void clearTextCache();

extern GlState g_glState;

// --- basics ------------------------------------------------------------------------------
// Prints "GL Error" when glGetError reports one.
void checkGlError();
void setGlColour(unsigned colour);

// --- text --------------------------------------------------------------------------------
// The sum of the characters' horizontal cell increments, in em units.
float textWidth(char const* text);
// 25 glow copies, then 25 text copies, of the text at `size` scene units per em.
void drawGlText(float x, float y, char const* text, unsigned colour, unsigned glowColour, int size,
    bool glowFromCentre);
// Black text of size 17 with a white glow.
void drawLabel(int x, int y, char const* text);

// --- primitives ----------------------------------------------------------------------------

void drawGlLine(float x0, float y0, float x1, float y1, unsigned colour);
void fillRect(float x0, float y0, float x1, float y1, unsigned colour);
void strokeRect(float x0, float y0, float x1, float y1, unsigned colour);
void fillRoundedRect(float x0, float y0, float x1, float y1, float radius, unsigned colour);
void strokeRoundedRect(float x0, float y0, float x1, float y1, float radius, unsigned colour);
void fillTab(float x0, float y0, float x1, float y1, float radius, unsigned colour);
void fillCircle(float x, float y, float diameter, unsigned colour);
void strokeCircle(float x, float y, float diameter, unsigned colour);
void drawPort(float x, float y);
void strokeCurve(GlPoint p0, GlPoint p1, GlPoint p2, GlPoint p3, unsigned colour);
void drawCurve(float x0, float y0, float x1, float y1, unsigned colour);
void drawLink(float x0, float y0, float x1, float y1, float scale, bool highlighted);

// The point at t of the cubic curve through p0 .. p3.
GlPoint cubicPoint(GlPoint p0, GlPoint p1, GlPoint p2, GlPoint p3, float t);

// Replaces the texture's content with a back-buffer-like block (rows of `stride`
// bytes) and draws it as a textured quad of width x height at (x, y).
void drawPixelBufferQuad(float x, float y, std::uint32_t const* pixels, int stride, int width, int height,
    unsigned texture);

// --- quad programs -------------------------------------------------------------------------
// Builds one of the two quad programs (0 the first, 1 the second); shader compile
// failures print the driver's log and the program is still linked and used.
void createQuadProgram(QuadProgram& program, int which);
// Binds and draws the program's quad.
void drawQuadProgram(QuadProgram const& program);
void deleteQuadProgram(QuadProgram& program);

// --- the platform-neutral part of the context's life ---------------------------------------
// What the platform's set-up does once a context is current: fetch the entry points
// (the look-ups as gl::loadApi takes them), build the font lists with
// `buildFontLists`, clear state, make the back-buffer texture and both programs, and
// place the scene's panels for the buffer's size.
// With GlStateKept::Yes the function table, the font lists, the text cache and both
// programs of an earlier set-up in the same context stay as they are and nothing of
// them is fetched or built.
using FontListBuilder = bool (*)(GlFont& font);
enum class GlStateKept { No, Yes };
void setUpGlState(void* (*coreLookup)(char const*), void* (*entryLookup)(char const*),
    FontListBuilder buildFontLists, TargetBuffer const& backBuffer, GlStateKept kept = GlStateKept::No);
// What the teardown deletes before the platform releases the context.
void tearDownGlState();

} // namespace Tavo
