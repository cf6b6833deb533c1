// The drawing helpers. Geometry is emitted exactly as the scene's look needs it:
// 32 segments per cubic curve (both end points of every segment, also inside a line
// strip), four corner curves per rounded rectangle, 64 segments per circle.
#include "GlDraw.h"

#include "GlApi.h"
#include "Scene.h"

#include "foundation/Diagnostics.h"
#include "paint/TargetBuffer.h"
#include "widgets/BackBuffer.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace Tavo {

using gl::g_api;

// The one set of OpenGL names and text settings shared by the helpers below. The names mean
// something only in the context they were made in, so setUpGlState has to run before drawing and
// tearDownGlState while that context is still current.
GlState g_glState;

// Reads a single error flag, which GetError also clears. Call it only outside Begin/End, where
// GetError itself is an invalid operation; that is why drawPrimitive checks after End.
void checkGlError()
{
    if (g_api.GetError() != gl::NoError)
        diagOut("GL Error\n");
}

// Colours are packed as 0xAARRGGBB: 0x50FF901A becomes red 0xFF, green 0x90, blue 0x1A, alpha
// 0x50. The casts drop the higher bits, so no masks are needed.
void setGlColour(unsigned colour)
{
    g_api.Color4ub(static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
        static_cast<unsigned char>(colour), static_cast<unsigned char>(colour >> 24));
}

// --- text --------------------------------------------------------------------------------

float textWidth(char const* text)
{
    // The sum is in the font's own units, before any size is applied; multiply by the text size
    // for scene units. An empty text gives 0. Reading the bytes as unsigned keeps codes from 128
    // up from becoming negative indices.
    float width = 0;
    for (auto const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p)
        width += g_glState.font.metrics[*p].cellIncX;
    return width;
}

namespace {

void callCharacterLists(char const* text)
{
    // ListBase is context state, so it is saved and restored around the call. CallLists adds the
    // base to each byte: 'A' (65) runs list filledBase + 65. Matrix changes made by glyph lists
    // are not undone here; drawGlText wraps the call in PushMatrix/PopMatrix for that.
    g_api.PushAttrib(gl::ListBit);
    g_api.ListBase(g_glState.font.filledBase);
    g_api.CallLists(int(std::strlen(text)), gl::UnsignedByte, text);
    g_api.PopAttrib();
}

} // namespace

namespace {

// The pattern of the 50 copies: copy i (0 to 24 the glow, 25 to 49 the text) is
// offset by `shift` x (gx, gy) / s and drawn in its own colour.
struct TextCopy
{
    float dx, dy; // with the glow's one-unit shift kept apart, to add it last
    float shiftX, shiftY;
    float red, green, blue, alpha;
};

// Lays each group of 25 on a 5 by 5 grid with gx and gy from -0.25 to 0.25. The squared distance w
// runs from 0 in the middle to 0.125 at the corners, so the factor 0.125 - w makes the middle copy
// strongest and the corner copies fully transparent. The scale s must not be zero.
std::array<TextCopy, 50> textCopies(unsigned colour, unsigned glowColour, bool glowFromCentre, float s)
{
    // Value-initialised, so shiftX and shiftY stay 0 for the text copies, which never set them.
    std::array<TextCopy, 50> copies{};
    float const alpha = float(colour >> 24);
    for (int i = 0; i < 50; ++i) {
        bool const glow = i < 25;
        float const gx = float(i % 5) * 0.125f - 0.25f;
        float const gy = float((i % 25) / 5) * 0.125f - 0.25f;
        float const w = gx * gx + gy * gy;
        TextCopy& c = copies[std::size_t(i)];
        if (glow) {
            // A soft glow, one unit down-left, faint at its rim.
            float const k = glowFromCentre ? w : 1 - w;
            // Dividing by s cancels a matrix that scales by s, so the spread looks the same at
            // every zoom. At s = 2 the outermost glow copy lies 2.75 * 0.25 / 2, about 0.34 units,
            // from the middle.
            c.dx = 2.75f * gx / s;
            c.dy = 2.75f * gy / s;
            c.shiftX = -1 / s;
            c.shiftY = 1 / s;
            // With 1 - w the glow keeps 0.875 to 1 of its colour; with w it gets at most 0.125 of
            // it, and is black in the middle.
            c.red = float((glowColour >> 16) & 0xFF) * k / 255;
            c.green = float((glowColour >> 8) & 0xFF) * k / 255;
            c.blue = float(glowColour & 0xFF) * k / 255;
            // Opacity comes from the text colour's alpha; the top byte of glowColour is not read.
            // For an opaque text the middle glow copy has alpha 0.125 * 0.08 = 0.01, against
            // 0.1125 for the middle text copy, so the visible strength comes from blending many
            // copies.
            c.alpha = (0.125f - w) * 0.08f * alpha / 255;
        } else {
            c.dx = 1.65f * gx / s;
            c.dy = 1.65f * gy / s;
            c.red = float((colour >> 16) & 0xFF) / 255;
            c.green = float((colour >> 8) & 0xFF) / 255;
            c.blue = float(colour & 0xFF) / 255;
            c.alpha = (0.125f - w) * 0.9f * alpha / 255;
        }
    }
    return copies;
}

// The list of one text's 50 copies, relative to the text's position: the glyphs'
// triangles placed as the matrix and the glyph lists would place them.
unsigned compileTextList(char const* text, int size, std::array<TextCopy, 50> const& copies)
{
    // Does the matrix work of drawGlText by hand: each vertex is multiplied by the size, its y is
    // negated as Scalef(size, -size, 1) would do, and the copy's offset is added. All copies then
    // fit in one Begin/End. The caller owns the returned list.
    GlFont const& font = g_glState.font;
    float const scale = float(size);
    unsigned const list = g_api.GenLists(1);
    g_api.NewList(list, 0x1300); // compile only
    g_api.Begin(gl::Triangles);
    for (TextCopy const& c : copies) {
        g_api.Color4f(c.red, c.green, c.blue, c.alpha);
        // The pen restarts for each copy and moves in unscaled font units. At size 20, a first
        // glyph with an advance of 0.5 puts the second one 10 units to the right.
        float pen = 0;
        for (auto const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p) {
            for (GlPoint const& v : font.glyphTriangles[*p])
                g_api.Vertex2f(c.dx + c.shiftX + scale * (pen + v.x), c.dy + c.shiftY - scale * v.y);
            pen += font.metrics[*p].cellIncX;
        }
    }
    g_api.End();
    g_api.EndList();
    return list;
}

void drawCachedText(float x, float y, char const* text, unsigned colour, unsigned glowColour, int size,
    bool glowFromCentre)
{
    float const s = g_glState.sceneScale;
    // The key holds everything the compiled vertices and colours depend on, apart from the font,
    // whose replacement in setUpGlState clears the cache. The position is left out because
    // Translatef applies it, so a text that moves reuses its list. The zero byte ends the text
    // unambiguously, since a C string cannot contain one.
    std::string key(text);
    key.push_back('\0');
    key.append(reinterpret_cast<char const*>(&size), sizeof size);
    key.append(reinterpret_cast<char const*>(&colour), sizeof colour);
    key.append(reinterpret_cast<char const*>(&glowColour), sizeof glowColour);
    key.append(reinterpret_cast<char const*>(&s), sizeof s);
    key.push_back(glowFromCentre ? '1' : '0');
    auto& lists = g_glState.textLists;
    auto found = lists.find(key);
    if (found == lists.end()) {
        // Every zoom step makes new entries: start afresh rather than grow forever.
        if (lists.size() >= 2048)
            clearTextCache();
        // Emplacing gives a fresh iterator, so it does not matter that clearTextCache may just
        // have invalidated the old one.
        found = lists.emplace(std::move(key), compileTextList(text, size, textCopies(colour, glowColour, glowFromCentre, s))).first;
    }
    setGlColour(colour);
    g_api.PolygonMode(gl::Front, gl::Fill);
    g_api.PushMatrix();
    g_api.Translatef(x, y, 0);
    g_api.CallList(found->second);
    g_api.PopMatrix();
    // Width and polygon mode end up as the uncached path leaves them, so later drawing does not
    // depend on which path ran.
    g_api.LineWidth(0.75f);
    g_api.PolygonMode(gl::FrontAndBack, gl::Fill);
    checkGlError();
}

} // namespace

void clearTextCache()
{
    // The map is the only holder of these names, so the lists are deleted before it is emptied.
    // With an empty map no OpenGL function is called.
    for (auto const& [key, list] : g_glState.textLists)
        g_api.DeleteLists(list, 1);
    g_glState.textLists.clear();
}

void drawGlText(float x, float y, char const* text, unsigned colour, unsigned glowColour, int size,
    bool glowFromCentre)
{
    // The cached path needs the glyphs as triangles; a font that only has display lists takes the
    // slower loop below, with its 50 matrix set-ups per text.
    if (g_glState.cacheText && g_glState.font.hasGlyphTriangles) {
        drawCachedText(x, y, text, colour, glowColour, size, glowFromCentre);
        return;
    }
    float const size_ = float(size);
    std::array<TextCopy, 50> const copies = textCopies(colour, glowColour, glowFromCentre, g_glState.sceneScale);
    // Filled polygons in the text colour.
    setGlColour(colour);
    g_api.PolygonMode(gl::Front, gl::Fill);
    // 25 copies of the glow, then 25 of the text.
    for (TextCopy const& c : copies) {
        g_api.PushMatrix();
        // The translation comes before the scaling so that the offsets stay in scene units; after
        // Scalef they would be multiplied by the text size. The negative y scale turns glyphs that
        // are drawn y-up upright in a y-down scene.
        g_api.Translatef(x + c.dx + c.shiftX, y + c.dy + c.shiftY, 0);
        g_api.Scalef(size_, -size_, 1);
        g_api.LineWidth(0.0001f);
        g_api.Color4f(c.red, c.green, c.blue, c.alpha);
        callCharacterLists(text);
        g_api.LineWidth(0.75f);
        g_api.PopMatrix();
    }
    // Both faces filled again.
    g_api.PolygonMode(gl::FrontAndBack, gl::Fill);
    checkGlError();
}

void drawLabel(int x, int y, char const* text)
{
    drawGlText(float(x + 1), float(y), text, 0xFF000000, 0xFFFFFFFF, 17, false);
}

// --- primitives ----------------------------------------------------------------------------

GlPoint cubicPoint(GlPoint p0, GlPoint p1, GlPoint p2, GlPoint p3, float t)
{
    // Bernstein weights, which add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8; t = 0 and t
    // = 1 give exactly p0 and p3, so joined curves meet without a gap.
    float const u = 1 - t;
    float const a = u * u * u;
    float const b = 3 * t * u * u;
    float const c = 3 * t * t * u;
    float const d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

namespace {

void vertex(GlPoint p)
{
    g_api.Vertex2f(p.x, p.y);
}

void emitCubic(GlPoint p0, GlPoint p1, GlPoint p2, GlPoint p3)
{
    // Sends 64 vertices. Repeating the shared points lets one path serve as separate lines, as a
    // strip or as a fan, where the repeats only add segments or triangles of no size.
    for (int k = 0; k < 32; ++k) {
        vertex(cubicPoint(p0, p1, p2, p3, float(k) / 32));
        vertex(cubicPoint(p0, p1, p2, p3, float(k + 1) / 32));
    }
}

// The four corners (top-left, top-right, bottom-right, bottom-left), each a curve
// pulled into its corner, joined by straight segments.
void emitRoundedRectPath(float x0, float y0, float x1, float y1, float r)
{
    struct Corner
    {
        GlPoint start, control, end;
    };
    // Both inner control points sit on the corner itself, so the curve hugs it more tightly than a
    // circular arc. With the corner at (0, 0) and r = 8 it runs from (0.5, 8) to (8, 0.5) through
    // about (1.06, 1.06), where an arc would pass near (2.34, 2.34). A radius over half a side
    // makes the joining edges run backwards.
    Corner const corners[4] = {
        {{x0 + 0.5f, y0 + r}, {x0, y0}, {x0 + r, y0 + 0.5f}},
        {{x1 - r, y0 + 0.5f}, {x1, y0}, {x1 - 0.5f, y0 + r}},
        {{x1 - 0.5f, y1 - r}, {x1, y1}, {x1 - r, y1 - 0.5f}},
        {{x0 + r, y1 - 0.5f}, {x0, y1}, {x0 + 0.5f, y1 - r}},
    };
    for (int i = 0; i < 4; ++i) {
        Corner const& c = corners[i];
        emitCubic(c.start, c.control, c.control, c.end);
        vertex(c.end);
        // The straight edge needs both its ends for line mode; % 4 joins the last corner to the
        // first and closes the outline.
        vertex(corners[(i + 1) % 4].start);
    }
}

void emitCircle(float x, float y, float diameter)
{
    // x and y are the top-left of the circle's bounding box, not its centre, and the half unit
    // added below moves the whole circle. The inner loop sends both ends of each segment, 128
    // vertices in all, and j = 64 comes back to the starting angle.
    float const r = diameter / 2;
    float const cx = x + r;
    float const cy = y + r;
    for (int i = 0; i < 64; ++i) {
        for (int j = i; j <= i + 1; ++j) {
            double const angle = double(j) * 2 * std::numbers::pi / 64;
            g_api.Vertex2f(cx + r * float(std::cos(angle)) + 0.5f, cy + r * float(std::sin(angle)) + 0.5f);
        }
    }
}

} // namespace

namespace {

// Every primitive: its colour, one glBegin/glEnd with the vertices `emit` makes,
// then the error check.
template <typename Emit>
void drawPrimitive(unsigned mode, unsigned colour, Emit emit)
{
    // The line width has to be set before this is called, as it cannot change between Begin and
    // End. For the same reason `emit` may only issue vertices or vertex attributes such as
    // colours.
    setGlColour(colour);
    g_api.Begin(mode);
    emit();
    g_api.End();
    checkGlError();
}

} // namespace

void drawGlLine(float x0, float y0, float x1, float y1, unsigned colour)
{
    drawPrimitive(gl::Lines, colour, [&] {
        vertex({x0, y0});
        vertex({x1, y1});
    });
}

void fillRect(float x0, float y0, float x1, float y1, unsigned colour)
{
    drawPrimitive(gl::Quads, colour, [&] {
        vertex({x0, y0});
        vertex({x1, y0});
        vertex({x1, y1});
        vertex({x0, y1});
    });
}

void strokeRect(float x0, float y0, float x1, float y1, unsigned colour)
{
    // Each corner is sent twice, as the end of one side and the start of the next, because
    // separate lines take their vertices in pairs.
    GlPoint const corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    drawPrimitive(gl::Lines, colour, [&] {
        for (int i = 0; i < 4; ++i) {
            vertex(corners[i]);
            vertex(corners[(i + 1) % 4]);
        }
    });
}

void fillRoundedRect(float x0, float y0, float x1, float y1, float radius, unsigned colour)
{
    drawPrimitive(gl::TriangleFan, colour, [&] { emitRoundedRectPath(x0, y0, x1, y1, radius); });
}

void strokeRoundedRect(float x0, float y0, float x1, float y1, float radius, unsigned colour)
{
    drawPrimitive(gl::Lines, colour, [&] { emitRoundedRectPath(x0, y0, x1, y1, radius); });
}

void fillTab(float x0, float y0, float x1, float y1, float r, unsigned colour)
{
    drawPrimitive(gl::TriangleFan, colour, [&] {
        // Only the top two corners are curved; the bottom ones stay square. Unlike
        // emitRoundedRectPath there is no half-unit inset. The first vertex, (x0, y0 + r), is the
        // hub of the fan, and the path returns to it at the end.
        emitCubic({x0, y0 + r}, {x0, y0}, {x0, y0}, {x0 + r, y0});
        vertex({x0 + r, y0});
        vertex({x1 - r, y0});
        emitCubic({x1 - r, y0}, {x1, y0}, {x1, y0}, {x1, y0 + r});
        GlPoint const rest[4] = {{x1, y0 + r}, {x1, y1}, {x0, y1}, {x0, y0 + r}};
        for (int i = 0; i < 3; ++i) {
            vertex(rest[i]);
            vertex(rest[i + 1]);
        }
    });
}

void fillCircle(float x, float y, float diameter, unsigned colour)
{
    drawPrimitive(gl::TriangleFan, colour, [&] { emitCircle(x, y, diameter); });
}

void strokeCircle(float x, float y, float diameter, unsigned colour)
{
    drawPrimitive(gl::Lines, colour, [&] { emitCircle(x, y, diameter); });
}

void drawPort(float x, float y)
{
    // x is the middle of the port and y its top: at (100, 50) the circle spans 93 to 107 across
    // and 50 to 64 down, plus the half unit of emitCircle. The outline follows the fill so that it
    // stays on top.
    fillCircle(x - 7, y, 14, 0xF06060F0);
    strokeCircle(x - 7, y, 14, 0xA0202020);
}

void strokeCurve(GlPoint p0, GlPoint p1, GlPoint p2, GlPoint p3, unsigned colour)
{
    drawPrimitive(gl::LineStrip, colour, [&] { emitCubic(p0, p1, p2, p3); });
}

void drawCurve(float x0, float y0, float x1, float y1, unsigned colour)
{
    // The control points lie level with their ends, so the curve leaves and arrives horizontally.
    // The absolute value keeps it leaving to the right even when the target is on the left: x0 =
    // 100 and x1 = 40 give d = 30 and control points at 130 and 10, an S-shaped loop.
    float const d = std::fabs(x1 - x0) / 2;
    strokeCurve({x0, y0}, {x0 + d, y0}, {x1 - d, y1}, {x1, y1}, colour);
}

void drawLink(float x0, float y0, float x1, float y1, float scale, bool highlighted)
{
    // The wide translucent black pass goes first and forms a border under the narrower coloured
    // one. `scale` must be positive, as LineWidth rejects zero and less. The width is put back to
    // 1 at the end for whatever is drawn next.
    g_api.LineWidth(5 * scale);
    drawCurve(x0, y0, x1, y1, 0x40000000);
    g_api.LineWidth(2 * scale);
    drawCurve(x0, y0, x1, y1, highlighted ? 0x50FF901A : 0x4FF0F0F0);
    g_api.LineWidth(1);
}

void drawPixelBufferQuad(float x, float y, std::uint32_t const* pixels, int stride, int width, int height,
    unsigned texture)
{
    // The stride is in bytes, with four to a pixel. The upload covers the rows up to the next
    // power of two, so `pixels` must be readable that far, and the texture must already have at
    // least that size, because TexSubImage2D cannot enlarge it. setUpGlState allocates by the same
    // formula.
    int const rowPixels = stride / 4;
    int const rows = powerOfTwoAtLeast(height);
    g_api.Enable(gl::Texture2D);
    checkGlError();
    // Modulate multiplies the image by the current colour, which is not set here, so the caller's
    // last colour tints the quad.
    g_api.TexEnvi(gl::TextureEnv, gl::TextureEnvMode, int(gl::Modulate));
    checkGlError();
    g_api.BindTexture(gl::Texture2D, texture);
    checkGlError();
    g_api.TexSubImage2D(gl::Texture2D, 0, 0, 0, rowPixels, rows, gl::Bgra, gl::UnsignedByte, pixels);
    checkGlError();
    // Only the used part of the texture is shown. A 200 by 150 image with a stride of 1024 fills
    // 256 by 256 texels, giving u = 0.78125 and v = 0.5859375. The test avoids dividing by zero
    // when the stride is 0.
    float const u = rowPixels > 0 ? float(width) / float(rowPixels) : 0;
    float const v = float(height) / float(rows);
    g_api.Begin(gl::Quads);
    g_api.TexCoord2f(0, 0);
    g_api.Vertex2f(x, y);
    g_api.TexCoord2f(u, 0);
    g_api.Vertex2f(x + float(width), y);
    g_api.TexCoord2f(u, v);
    g_api.Vertex2f(x + float(width), y + float(height));
    g_api.TexCoord2f(0, v);
    g_api.Vertex2f(x, y + float(height));
    g_api.End();
    checkGlError();
    // Left enabled, texturing would also apply to the plain primitives drawn afterwards.
    g_api.Disable(gl::Texture2D);
    checkGlError();
}

// --- quad programs -------------------------------------------------------------------------

namespace {

// Positions go straight to clip space, so the matrices of the fixed pipeline have no effect on
// these quads. The input names must match the strings that createQuadProgram looks up.
char const* const s_vertexSource = "#version 150\n\nin vec2 position;\nin vec3 color;\nout vec3 Color;\n\nvoid "
                                   "main()\n{\n\tColor = color;\n    gl_Position = vec4(position, 0.0, 1.0);\n}\n";
char const* const s_fragmentSource = "#version 150\n\nin vec3 Color;\nout vec4 outColor;\n\nvoid main()\n{\n    "
                                     "outColor = vec4(Color, 1.0);\n}\n";

// x, y, red, green, blue for the four corners of each program's quad.
float const s_quadVertices[2][20] = {
    {0, 0.5f, 1, 0, 0, 1, 0.5f, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1},
    {0.5f, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0.5f, 0, 0, 1, 0.5f, 0.5f, 1, 1, 1},
};
// Two triangles that share the diagonal from corner 0 to corner 2.
std::uint32_t const s_quadIndices[6] = {0, 1, 2, 2, 3, 0};

// A failed compilation is only reported; the shader name is returned all the same and is the
// caller's to delete. `errorFormat` must contain exactly one %s, for the log.
unsigned compileShader(unsigned type, char const* source, char const* errorFormat)
{
    unsigned const shader = g_api.CreateShader(type);
    g_api.ShaderSource(shader, 1, &source, nullptr);
    g_api.CompileShader(shader);
    int status = 0;
    g_api.GetShaderiv(shader, gl::CompileStatus, &status);
    if (status != int(gl::True)) {
        char log[512] = {};
        g_api.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        log[sizeof log - 1] = '\0';
        diagOut(errorFormat, log);
    }
    return shader;
}

} // namespace

void createQuadProgram(QuadProgram& p, int which)
{
    // The vertex array is bound first because it records the index buffer and the attribute layout
    // set up below; drawQuadProgram then needs to bind nothing else. `which` must be 0 or 1. The
    // names in `p` are overwritten, and the program is left in use.
    g_api.GenVertexArrays(1, &p.vertexArray);
    g_api.BindVertexArray(p.vertexArray);
    g_api.GenBuffers(1, &p.vertexBuffer);
    g_api.BindBuffer(gl::ArrayBuffer, p.vertexBuffer);
    g_api.BufferData(gl::ArrayBuffer, sizeof s_quadVertices[0], s_quadVertices[which], gl::StaticDraw);
    g_api.GenBuffers(1, &p.indexBuffer);
    g_api.BindBuffer(gl::ElementArrayBuffer, p.indexBuffer);
    g_api.BufferData(gl::ElementArrayBuffer, sizeof s_quadIndices, s_quadIndices, gl::StaticDraw);
    p.vertexShader = compileShader(gl::VertexShader, s_vertexSource, "Vertex shader error: %s\n");
    p.fragmentShader = compileShader(gl::FragmentShader, s_fragmentSource, "Fragment shader error: %s\n");
    p.program = g_api.CreateProgram();
    g_api.AttachShader(p.program, p.vertexShader);
    g_api.AttachShader(p.program, p.fragmentShader);
    // The output binding takes effect only at linking, so it must come before LinkProgram.
    g_api.BindFragDataLocation(p.program, 0, "outColor");
    g_api.LinkProgram(p.program);
    g_api.UseProgram(p.program);
    int const position = g_api.GetAttribLocation(p.program, "position");
    g_api.EnableVertexAttribArray(unsigned(position));
    // The layout is taken from the buffer now bound to ArrayBuffer. A vertex is five floats, 20
    // bytes: two for the position, then three for the colour, starting at byte 8.
    g_api.VertexAttribPointer(unsigned(position), 2, gl::Float, gl::False, 20, nullptr);
    int const colour = g_api.GetAttribLocation(p.program, "color");
    g_api.EnableVertexAttribArray(unsigned(colour));
    g_api.VertexAttribPointer(unsigned(colour), 3, gl::Float, gl::False, 20, reinterpret_cast<void const*>(8));
}

void drawQuadProgram(QuadProgram const& p)
{
    g_api.UseProgram(p.program);
    g_api.BindVertexArray(p.vertexArray);
    // The null pointer is an offset of 0 into the index buffer recorded in the vertex array.
    // Afterwards program 0 gives drawing back to the fixed pipeline, while the vertex array stays
    // bound.
    g_api.DrawElements(gl::Triangles, 6, gl::UnsignedInt, nullptr);
    g_api.UseProgram(0);
}

void deleteQuadProgram(QuadProgram& p)
{
    // The shaders are still attached, and OpenGL keeps an attached shader alive; deleting the
    // program first lets them go at once. Resetting `p` keeps the old names from being used again.
    g_api.DeleteProgram(p.program);
    g_api.DeleteShader(p.vertexShader);
    g_api.DeleteShader(p.fragmentShader);
    g_api.DeleteBuffers(1, &p.vertexBuffer);
    g_api.DeleteBuffers(1, &p.indexBuffer);
    g_api.DeleteVertexArrays(1, &p.vertexArray);
    p = QuadProgram{};
}

// --- the context's life ----------------------------------------------------------------------

void setUpGlState(void* (*coreLookup)(char const*), void* (*entryLookup)(char const*),
    FontListBuilder buildFontLists, TargetBuffer const& backBuffer, GlStateKept kept)
{
    // The context is the platform's; here the entry points, core ones first. In the
    // same context the functions are the same: they are fetched once (the look-up of a
    // name the context does not export is slow, and leaks, in some implementations).
    if (kept == GlStateKept::No)
        gl::loadCore(coreLookup);
    checkGlError();
    if (kept == GlStateKept::No)
        gl::loadEntryPoints(entryLookup);
    // Font lists.
    if (kept == GlStateKept::No) {
        // Cached texts were built from the old font's triangles, so they go before the font is
        // replaced. This calls through the function table, hence after the core functions are
        // fetched. Without a builder the font stays default-initialised.
        clearTextCache();
        g_glState.font = GlFont{};
        if (buildFontLists)
            buildFontLists(g_glState.font);
    }
    checkGlError();
    // Clear colour and unpacking.
    g_api.ClearColor(0, 0, 0, 0);
    // Rows are read without padding between them, for every later upload as well.
    g_api.PixelStorei(gl::UnpackAlignment, 1);
    // The back buffer as a texture.
    g_api.GenTextures(1, &g_glState.backBufferTexture);
    checkGlError();
    g_api.BindTexture(gl::Texture2D, g_glState.backBufferTexture);
    checkGlError();
    g_api.TexParameteri(gl::Texture2D, gl::TextureMinFilter, int(gl::Linear));
    checkGlError();
    g_api.TexParameteri(gl::Texture2D, gl::TextureMagFilter, int(gl::Linear));
    checkGlError();
    // Three components means the texture stores no alpha, so the buffer's alpha byte is ignored
    // when it is drawn. A height of 600 allocates 1024 rows, and as `pixels` is uploaded here too,
    // it must be readable for all of them.
    g_api.TexImage2D(gl::Texture2D, 0, 3, backBuffer.stride / 4, powerOfTwoAtLeast(backBuffer.height), 0, gl::Bgra,
        gl::UnsignedByte, backBuffer.pixels);
    checkGlError();
    // The second program, then the first. Neither stays in use: the scene is drawn
    // by the fixed pipeline, the first frame after a set-up included.
    if (kept == GlStateKept::No) {
        createQuadProgram(g_glState.second, 1);
        createQuadProgram(g_glState.first, 0);
    }
    g_api.UseProgram(0);
    // The panels, placed for the buffer.
    g_scene.placePanels(backBuffer.width, backBuffer.height);
}

void tearDownGlState()
{
    // Every deletion acts on the current context, so this must run before the context is destroyed
    // or another one is made current.
    clearTextCache();
    g_api.DeleteTextures(1, &g_glState.backBufferTexture);
    g_glState.backBufferTexture = 0;
    g_api.DeleteLists(g_glState.font.outlineBase, 256);
    deleteQuadProgram(g_glState.second);
}

} // namespace Tavo
