// The drawing helpers against a recording stand-in for OpenGL: the geometry every
// primitive emits, the 50 copies of a text, the metrics, errors and shader logs, the
// entry points fetched by name, and a whole frame of the scene.
#include "FakeGl.h"
#include "GlApi.h"
#include "GlDraw.h"
#include "Scene.h"

#include "foundation/Diagnostics.h"
#include "paint/TargetBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Tavo;
using fakegl::Primitive;

namespace {

// Fixture that gives each test a fresh recorder, a default GlState and an empty `output`. The
// scene g_scene is global and is not reset here, so the tests that draw it call build() and
// placePanels() themselves.
class GlDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rec = &fakegl::install();
        // g_glState is global, so a scene scale, a font flag or cached text lists set by one test
        // would otherwise reach the next one.
        g_glState = GlState{};
        // The two bases differ so that the base kept in a ListCall tells which set of glyph lists
        // was used: the label test expects 1000, the filled one.
        g_glState.font.filledBase = 1000;
        g_glState.font.outlineBase = 2000;
        // Half an em per character, one em for codes above 127.
        for (int c = 0; c < 256; ++c)
            g_glState.font.metrics[std::size_t(c)].cellIncX = c > 127 ? 1.0f : 0.5f;
        // The sink captures `this` and appends, so `output` holds everything reported since SetUp
        // or the last clear(). The sink that was installed before is kept for TearDown.
        m_previous = setDiagnosticSink([this](DiagnosticStream, std::string_view text) { output += text; });
    }
    // The sink must not outlive the fixture it points to, so the earlier one goes back before the
    // fixture is destroyed.
    void TearDown() override { setDiagnosticSink(m_previous); }

    struct Box
    {
        float left, top, right, bottom;
    };
    // The smallest box around the vertices, with y growing downwards, so `top` is the smallest y.
    static Box bounds(Primitive const& p)
    {
        // The box starts inside out, so the first vertex sets all four sides. A primitive without
        // vertices keeps these values, and its `bottom` of -1e9 then passes any upper limit.
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (auto const& v : p.vertices) {
            b.left = std::min(b.left, v.x);
            b.top = std::min(b.top, v.y);
            b.right = std::max(b.right, v.x);
            b.bottom = std::max(b.bottom, v.y);
        }
        return b;
    }

    // Set by SetUp and shared with the fake functions, so tests both read results from it and
    // script answers through it, such as pendingErrors and compileStatus.
    fakegl::Recorder* rec = nullptr;
    std::string output;

private:
    DiagnosticSink m_previous;
};

} // namespace

TEST_F(GlDrawTest, ColoursGoOutAsRedGreenBlueAlphaBytes)
{
    // All four bytes differ (alpha 80, red 10, green 20, blue 30), so any two channels swapped on
    // the way would change the recorded value.
    setGlColour(0x80102030);
    EXPECT_EQ(rec->colour, 0x80102030u);
}

TEST_F(GlDrawTest, RectanglesAndLinesEmitTheirCornersInOrder)
{
    // The arguments are two corners, not a corner and a size: 1, 2, 3, 4 spans x 1..3 and y 2..4.
    // Read as a size, the far corner would be (4, 6).
    fillRect(1, 2, 3, 4, 0xFF00FF00);
    strokeRect(1, 2, 3, 4, 0xFF0000FF);
    drawGlLine(5, 6, 7, 8, 0x20000000);
    ASSERT_EQ(rec->primitives.size(), 3u);
    Primitive const& fill = rec->primitives[0];
    EXPECT_EQ(fill.mode, gl::Quads);
    EXPECT_EQ(fill.colour, 0xFF00FF00u);
    std::vector<std::pair<float, float>> corners;
    for (auto const& v : fill.vertices)
        corners.emplace_back(v.x, v.y);
    EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{1, 2}, {3, 2}, {3, 4}, {1, 4}}));
    Primitive const& stroke = rec->primitives[1];
    EXPECT_EQ(stroke.mode, gl::Lines);
    // Four edges with both ends each make 8 vertices, and the last one must come back to the first
    // corner (1, 2) for the outline to be closed.
    ASSERT_EQ(stroke.vertices.size(), 8u);
    EXPECT_EQ(stroke.vertices[7].x, 1);
    EXPECT_EQ(stroke.vertices[7].y, 2);
    EXPECT_EQ(rec->primitives[2].mode, gl::Lines);
    EXPECT_EQ(rec->primitives[2].vertices.size(), 2u);
}

TEST_F(GlDrawTest, APortIsACircleOfDiameter14WhoseBoxStartsSevenUnitsLeft)
{
    drawPort(100, 50);
    ASSERT_EQ(rec->primitives.size(), 2u);
    Primitive const& fill = rec->primitives[0];
    Primitive const& stroke = rec->primitives[1];
    EXPECT_EQ(fill.mode, gl::TriangleFan);
    EXPECT_EQ(fill.colour, 0xF06060F0u);
    EXPECT_EQ(stroke.mode, gl::Lines);
    EXPECT_EQ(stroke.colour, 0xA0202020u);
    // 64 segments, both ends of each; points are shifted half a unit.
    ASSERT_EQ(fill.vertices.size(), 128u);
    // The box is 14 wide and high around (100.5, 57.5). So the x passed in is the centre and the y
    // is the top edge, each moved by the half unit: 100 + 0.5 - 7 = 93.5 and 50 + 0.5 = 50.5.
    Box const b = bounds(fill);
    EXPECT_NEAR(b.left, 93.5f, 1e-3f);
    EXPECT_NEAR(b.top, 50.5f, 1e-3f);
    EXPECT_NEAR(b.right, 107.5f, 1e-3f);
    EXPECT_NEAR(b.bottom, 64.5f, 1e-3f);
    // The circle starts at angle zero, its rightmost point: 100.5 + 7 = 107.5 at the centre's
    // height.
    EXPECT_NEAR(fill.vertices[0].x, 107.5f, 1e-4f);
    EXPECT_NEAR(fill.vertices[0].y, 57.5f, 1e-4f);
}

TEST_F(GlDrawTest, CurvesAre32SegmentsWithBothEndsEmitted)
{
    strokeCurve({0, 0}, {10, 0}, {20, 10}, {30, 10}, 0xFFFFFFFF);
    ASSERT_EQ(rec->primitives.size(), 1u);
    Primitive const& p = rec->primitives[0];
    EXPECT_EQ(p.mode, gl::LineStrip);
    // Two vertices for each of 32 segments, so segment k uses the indices 2k and 2k + 1, and the
    // curve's end is at index 63.
    ASSERT_EQ(p.vertices.size(), 64u);
    EXPECT_EQ(p.vertices[0].x, 0);
    EXPECT_EQ(p.vertices[63].x, 30);
    EXPECT_EQ(p.vertices[63].y, 10);
    // Each segment ends where the next begins.
    for (std::size_t k = 1; k + 1 < 64; k += 2) {
        // An odd k is the end of one segment and k + 1 the start of the next. The loop stops at k
        // = 61, as vertex 63 has no successor.
        EXPECT_FLOAT_EQ(p.vertices[k].x, p.vertices[k + 1].x);
        EXPECT_FLOAT_EQ(p.vertices[k].y, p.vertices[k + 1].y);
    }
    // Vertex 32 starts segment 16, so its parameter is 16 / 32 = 0.5. There x = (0 + 3 * 10 + 3 *
    // 20 + 30) / 8 = 15 and y = (0 + 0 + 3 * 10 + 10) / 8 = 5.
    GlPoint const mid = cubicPoint({0, 0}, {10, 0}, {20, 10}, {30, 10}, 0.5f);
    EXPECT_FLOAT_EQ(p.vertices[32].x, mid.x);
    EXPECT_FLOAT_EQ(mid.x, 15);
    EXPECT_FLOAT_EQ(mid.y, 5);
}

TEST_F(GlDrawTest, ACurveBetweenTwoPointsLeavesAndEntersHorizontally)
{
    drawCurve(100, 50, 300, 150, 0xFF000000);
    Primitive const& p = rec->primitives.at(0);
    // Control points (200, 50) and (200, 150): the first segment stays near y = 50.
    GlPoint const second = cubicPoint({100, 50}, {200, 50}, {200, 150}, {300, 150}, 1.0f / 32);
    EXPECT_FLOAT_EQ(p.vertices[1].x, second.x);
    EXPECT_FLOAT_EQ(p.vertices[1].y, second.y);
    // The rise at t = 1/32 is 100 * (3t² - 2t³), about 0.287, which is why 0.3 is the limit.
    EXPECT_LT(second.y - 50, 0.3f);
}

TEST_F(GlDrawTest, ALinkIsAShadowThenTheLineAtScaledWidths)
{
    drawLink(0, 0, 100, 100, 2, true);
    drawLink(0, 0, 100, 100, 1, false);
    // Each link gives two primitives, the shadow first so that the line lies on top. The last
    // argument chooses the line's colour: 0x50FF901A when true, 0x4FF0F0F0 when false.
    ASSERT_EQ(rec->primitives.size(), 4u);
    EXPECT_EQ(rec->primitives[0].colour, 0x40000000u);
    EXPECT_EQ(rec->primitives[1].colour, 0x50FF901Au);
    EXPECT_EQ(rec->primitives[3].colour, 0x4FF0F0F0u);
    // Three widths per link: 5 times the scale for the shadow, 2 times for the line, then 1 again,
    // so that later lines are not drawn thick. Scale 2 gives 10, 4, 1.
    EXPECT_EQ(rec->lineWidths, (std::vector<float>{10, 4, 1, 5, 2, 1}));
}

TEST_F(GlDrawTest, RoundedRectanglesFollowTheirFourCornerCurves)
{
    fillRoundedRect(10, 20, 110, 220, 25, 0xFF101010);
    strokeRoundedRect(10, 20, 110, 220, 25, 0xFF202020);
    ASSERT_EQ(rec->primitives.size(), 2u);
    Primitive const& fan = rec->primitives[0];
    EXPECT_EQ(fan.mode, gl::TriangleFan);
    EXPECT_EQ(rec->primitives[1].mode, gl::Lines);
    // Per corner 32 segments and one straight segment to the next corner.
    ASSERT_EQ(fan.vertices.size(), 4u * 66u);
    struct Expected
    {
        float startX, startY, endX, endY;
    };
    // The outline is inset by half a unit, giving 10.5..109.5 by 20.5..219.5, while the corner
    // ends are measured from the outer box: 10 + 25 = 35, 110 - 25 = 85, 20 + 25 = 45, 220 - 25 =
    // 195. The corners run top left, top right, bottom right, bottom left.
    Expected const corners[4] = {
        {10.5f, 45, 35, 20.5f}, {85, 20.5f, 109.5f, 45}, {109.5f, 195, 85, 219.5f}, {35, 219.5f, 10.5f, 195}};
    // Each corner takes 66 vertices: 0..63 are its curve, 64 and 65 the straight segment after it.
    for (std::size_t i = 0; i < 4; ++i) {
        auto const& start = fan.vertices[i * 66];
        auto const& end = fan.vertices[i * 66 + 63];
        EXPECT_FLOAT_EQ(start.x, corners[i].startX) << i;
        EXPECT_FLOAT_EQ(start.y, corners[i].startY) << i;
        EXPECT_FLOAT_EQ(end.x, corners[i].endX) << i;
        EXPECT_FLOAT_EQ(end.y, corners[i].endY) << i;
        // The straight segment runs to the next corner's start.
        auto const& next = fan.vertices[i * 66 + 65];
        // The modulo leads the last corner back to the first, so this also checks that the outline
        // closes.
        EXPECT_FLOAT_EQ(next.x, corners[(i + 1) % 4].startX) << i;
        EXPECT_FLOAT_EQ(next.y, corners[(i + 1) % 4].startY) << i;
    }
    EXPECT_EQ(rec->primitives[1].vertices.size(), fan.vertices.size());
}

TEST_F(GlDrawTest, ATabHasRoundedTopCornersAndASquareBottom)
{
    fillTab(0, 0, 100, 28, 25, 0x20100820);
    Primitive const& p = rec->primitives.at(0);
    EXPECT_EQ(p.mode, gl::TriangleFan);
    // In order: the left corner curve (0..63), the top edge (64, 65), the right corner curve
    // (66..129) and three straight edges down, along the bottom and back up (130..135). Unlike the
    // rounded rectangle, the tab has no half-unit inset.
    ASSERT_EQ(p.vertices.size(), 64u + 2 + 64 + 6);
    EXPECT_FLOAT_EQ(p.vertices[0].y, 25);
    EXPECT_FLOAT_EQ(p.vertices[63].x, 25);
    EXPECT_FLOAT_EQ(p.vertices[65].x, 75);
    EXPECT_FLOAT_EQ(p.vertices[129].x, 100);
    EXPECT_FLOAT_EQ(p.vertices[129].y, 25);
    Box const b = bounds(p);
    EXPECT_FLOAT_EQ(b.bottom, 28);
    EXPECT_FLOAT_EQ(p.vertices.back().x, 0);
    EXPECT_FLOAT_EQ(p.vertices.back().y, 25);
}

TEST_F(GlDrawTest, ALabelIs25WhiteGlowCopiesThen25BlackTextCopies)
{
    drawLabel(10, 20, "Multiply");
    // An assertion that stops the test here, since the loop below indexes all 50 calls.
    ASSERT_EQ(rec->listCalls.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) {
        fakegl::ListCall const& c = rec->listCalls[i];
        EXPECT_EQ(c.text, "Multiply");
        EXPECT_EQ(c.base, 1000u);
        EXPECT_FLOAT_EQ(c.scaleX, 17);
        // Glyphs are defined with y up but the scene's y grows downwards, so the vertical scale is
        // negative.
        EXPECT_FLOAT_EQ(c.scaleY, -17);
        // The copies lie on a 5 by 5 grid with offsets from -0.25 to 0.25 in steps of 0.125. The
        // modulo by 25 makes the second pass go over the same grid as the first.
        float const gx = float(i % 5) * 0.125f - 0.25f;
        float const gy = float((i % 25) / 5) * 0.125f - 0.25f;
        // The squared distance from the grid's middle: 0 at copy 12 and 0.125 at the four corners,
        // where the alpha factor 0.125 - w therefore reaches zero.
        float const w = gx * gx + gy * gy;
        if (i < 25) {
            // The glow: shifted one unit left and one down, white fading to the rim.
            EXPECT_FLOAT_EQ(c.translateX, 11 + 2.75f * gx - 1) << i;
            EXPECT_FLOAT_EQ(c.translateY, 20 + 2.75f * gy + 1) << i;
            EXPECT_FLOAT_EQ(c.red, 1 - w);
            EXPECT_FLOAT_EQ(c.alpha, (0.125f - w) * 0.08f);
        } else {
            // The text copies use the same grid spread less widely, 1.65 instead of 2.75, and
            // without the glow's shift. The 11 is the label's x of 10 plus one unit.
            EXPECT_FLOAT_EQ(c.translateX, 11 + 1.65f * gx) << i;
            EXPECT_FLOAT_EQ(c.translateY, 20 + 1.65f * gy) << i;
            EXPECT_FLOAT_EQ(c.red, 0);
            EXPECT_FLOAT_EQ(c.alpha, (0.125f - w) * 0.9f);
        }
    }
    // One push and one pop per copy: an unmatched push would leave its translation in force for
    // whatever is drawn next.
    EXPECT_EQ(std::count(rec->calls.begin(), rec->calls.end(), "PushMatrix"), 50);
    EXPECT_EQ(std::count(rec->calls.begin(), rec->calls.end(), "PopMatrix"), 50);
}

TEST_F(GlDrawTest, TextOffsetsShrinkWithTheSceneScaleAndTheGlowCanComeFromTheCentre)
{
    g_glState.sceneScale = 2;
    drawGlText(0, 0, "x", 0x80FFFFFF, 0xFF000000, 15, true);
    // Copy 0 has both offsets at -0.25. At scale 2 the spread and the one-unit glow shift are both
    // halved, so they keep their size on screen: x is -0.34375 - 0.5 = -0.84375. The font size
    // stays 15.
    fakegl::ListCall const& first = rec->listCalls.at(0);
    EXPECT_FLOAT_EQ(first.translateX, 2.75f * -0.25f / 2 - 0.5f);
    EXPECT_FLOAT_EQ(first.translateY, 2.75f * -0.25f / 2 + 0.5f);
    EXPECT_FLOAT_EQ(first.scaleX, 15);
    // From the centre: black glow weighted by w; alpha scaled by the colour's.
    fakegl::ListCall const& centre = rec->listCalls.at(12);
    // Copy 12 is the middle of the grid, where w is 0. Weighting by w gives red 0, where the
    // label's 1 - w would give 1.
    EXPECT_FLOAT_EQ(centre.red, 0);
    EXPECT_FLOAT_EQ(centre.alpha, 0.125f * 0.08f * 128 / 255);
    // Copy 37 is 25 + 12, the middle of the text pass. The factor 128 / 255 is the alpha byte 0x80
    // of the first colour.
    EXPECT_FLOAT_EQ(rec->listCalls.at(37).alpha, 0.125f * 0.9f * 128 / 255);
}

TEST_F(GlDrawTest, ACachedTextPlacesTheGlyphTrianglesWhereTheGlyphListsWouldDrawThem)
{
    // Glyphs 'a' and 'b' as one triangle each, in em units, y up.
    GlFont& font = g_glState.font;
    font.glyphTriangles['a'] = {{0, 0}, {0.5f, 0}, {0.25f, 0.7f}};
    // This glyph reaches below the baseline and does not start at x 0, so a wrong vertical sign or
    // a lost pen position would show.
    font.glyphTriangles['b'] = {{0.1f, -0.2f}, {0.4f, 0}, {0.1f, 0.7f}};
    g_glState.sceneScale = 1.3f;

    // The uncached path: where each copy's lists go.
    drawGlText(40, 60, "ab", 0xC0000000, 0xFFFFFFFF, 17, false);
    // Copied by value, because the recorder's list is cleared before the second way of drawing is
    // compared with it.
    std::vector<fakegl::ListCall> const copies = rec->listCalls;
    ASSERT_EQ(copies.size(), 50u);

    // This flag alone moves drawGlText from the glyph lists to a cached list of triangles; the
    // text, colours, size and scale stay the same for both runs.
    font.hasGlyphTriangles = true;
    rec->primitives.clear();
    rec->listCalls.clear();
    rec->calls.clear();
    drawGlText(40, 60, "ab", 0xC0000000, 0xFFFFFFFF, 17, false);
    EXPECT_TRUE(rec->listCalls.empty());
    ASSERT_EQ(rec->primitives.size(), 1u);
    Primitive const& triangles = rec->primitives[0];
    EXPECT_EQ(triangles.mode, gl::Triangles);
    ASSERT_EQ(triangles.vertices.size(), 50u * 6u);
    // The list is called translated to the text's position.
    float const x = rec->translateX;
    float const y = rec->translateY;
    EXPECT_FLOAT_EQ(x, 40);
    EXPECT_FLOAT_EQ(y, 60);
    // Compares each cached vertex with the place the glyph list would have put it. Cached vertices
    // are relative to the text's position, so x and y are added first.
    for (std::size_t i = 0; i < 50; ++i) {
        fakegl::ListCall const& c = copies[i];
        float pen = 0;
        std::size_t k = i * 6;
        for (char ch : {'a', 'b'}) {
            for (GlPoint const& v : font.glyphTriangles[std::size_t(ch)]) {
                fakegl::Vertex const& got = triangles.vertices[k++];
                // The glyph point is moved by the pen, scaled from em units and translated by its
                // copy. For the first point of 'b' the pen is at 0.5, so x is c.translateX + 17 *
                // 0.6 and y is c.translateY + 17 * 0.2.
                EXPECT_NEAR(x + got.x, c.translateX + c.scaleX * (pen + v.x), 1e-4f) << i;
                EXPECT_NEAR(y + got.y, c.translateY + c.scaleY * v.y, 1e-4f) << i;
                EXPECT_FLOAT_EQ(got.alpha, c.alpha) << i;
            }
            pen += font.metrics[std::size_t(ch)].cellIncX;
        }
    }
    // Drawn again, the list is reused; another scale makes another list.
    rec->primitives.clear();
    // The position differs from the first call and still no geometry is emitted, so the position
    // is not part of what identifies a cached list.
    drawGlText(10, 10, "ab", 0xC0000000, 0xFFFFFFFF, 17, false);
    EXPECT_TRUE(rec->primitives.empty());
    EXPECT_EQ(g_glState.textLists.size(), 1u);
    // The copies' offsets depend on the scene scale, so a list made for 1.3 would have the wrong
    // spread at 1.
    g_glState.sceneScale = 1;
    drawGlText(10, 10, "ab", 0xC0000000, 0xFFFFFFFF, 17, false);
    EXPECT_EQ(rec->primitives.size(), 1u);
    EXPECT_EQ(g_glState.textLists.size(), 2u);
    clearTextCache();
    EXPECT_TRUE(g_glState.textLists.empty());
}

TEST_F(GlDrawTest, CharactersAbove127AreDrawnAndMeasuredLikeAnyOther)
{
    // Where char is signed these two codes are negative, and as a direct index they would miss the
    // metrics table. Their width of 1 differs from the 0.5 of 'a', so the sum of 2.5 shows that
    // the right entries were read.
    char const text[] = "a\xE9\xFF";
    EXPECT_FLOAT_EQ(textWidth(text), 0.5f + 1 + 1);
    drawLabel(0, 0, text);
    ASSERT_FALSE(rec->listCalls.empty());
    EXPECT_EQ(rec->listCalls[0].text, std::string(text));
    EXPECT_FLOAT_EQ(textWidth(""), 0);
}

TEST_F(GlDrawTest, APixelBlockIsUploadedWholeAndDrawnAsATexturedQuad)
{
    // The block covers the whole texture, 128 rows and not just the 101 drawn, because the upload
    // reads all of them.
    std::vector<std::uint32_t> pixels(256 * 128);
    // 201 x 101 pixels in rows of 256: the texture is 256 x 128.
    drawPixelBufferQuad(10, 20, pixels.data(), 256 * 4, 201, 101, 7);
    EXPECT_EQ(rec->uploadWidth, 256);
    EXPECT_EQ(rec->uploadHeight, 128);
    ASSERT_EQ(rec->primitives.size(), 1u);
    Primitive const& quad = rec->primitives[0];
    EXPECT_EQ(quad.mode, gl::Quads);
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(quad.vertices[0].x, 10);
    EXPECT_FLOAT_EQ(quad.vertices[0].y, 20);
    // The quad has the size of the picture, not of the texture: 10 + 201 = 211 and 20 + 101 = 121.
    EXPECT_FLOAT_EQ(quad.vertices[2].x, 211);
    EXPECT_FLOAT_EQ(quad.vertices[2].y, 121);
    ASSERT_EQ(rec->texCoords.size(), 4u);
    EXPECT_FLOAT_EQ(rec->texCoords[0].x, 0);
    // The coordinates stop at the picture's share of the texture, which keeps the padding to the
    // right and below out of the quad.
    EXPECT_FLOAT_EQ(rec->texCoords[2].x, 201.0f / 256);
    EXPECT_FLOAT_EQ(rec->texCoords[2].y, 101.0f / 128);
}

TEST_F(GlDrawTest, GlErrorsAreReportedOnOneLine)
{
    checkGlError();
    EXPECT_EQ(output, "");
    rec->pendingErrors = 1;
    // No explicit check follows: fillRect itself asks for errors, and one pending error gives one
    // line.
    fillRect(0, 0, 1, 1, 0);
    EXPECT_EQ(output, "GL Error\n");
}

TEST_F(GlDrawTest, EntryPointsAreFetchedByNameInTheirOrderAndFailuresNamed)
{
    rec->pendingErrors = 0;
    gl::loadApi(&fakegl::lookup, &fakegl::lookup);
    EXPECT_TRUE(gl::isComplete());
    // Names asked for earlier are left out of the comparison. From glBindBuffer to the end both
    // the order and the number of names must match.
    auto const first = std::find(rec->lookedUp.begin(), rec->lookedUp.end(), "glBindBuffer");
    ASSERT_NE(first, rec->lookedUp.end());
    std::vector<std::string> const entries(first, rec->lookedUp.end());
    std::vector<std::string> const expected = {"glBindBuffer", "glGenBuffers", "glBufferData", "glAttachShader",
        "glCompileShader", "glCreateProgram", "glCreateShader", "glEnableVertexAttribArray", "glGetAttribLocation",
        "glGetShaderiv", "glGetShaderInfoLog", "glLinkProgram", "glShaderSource", "glUseProgram",
        "glVertexAttribPointer", "glBindFragDataLocation", "glBindVertexArray", "glGenVertexArrays",
        "glDeleteProgram", "glDeleteShader", "glDeleteBuffers", "glDeleteVertexArrays"};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(output, "");

    // An error pending after a look-up names the function.
    fakegl::recorder().pendingErrors = 1;
    // The single pending error is used up by the first check, so just the first of these entry
    // points is named.
    gl::loadApi(&fakegl::lookup, &fakegl::lookup);
    EXPECT_EQ(output, "GL Error getting proc address for glBindBuffer\n");

    // With null from the second look-up the table counts as incomplete. Nothing may be drawn after
    // this; the next SetUp installs the fakes again.
    gl::loadApi(&fakegl::lookup, [](char const*) -> void* { return nullptr; });
    EXPECT_FALSE(gl::isComplete());
}

TEST_F(GlDrawTest, ShaderCompileFailuresPrintTheDriversLogAndTheProgramIsStillUsed)
{
    rec->compileStatus = 0;
    rec->shaderLog = "0:3(1): error: syntax error";
    QuadProgram program;
    createQuadProgram(program, 0);
    EXPECT_EQ(output, "Vertex shader error: 0:3(1): error: syntax error\n"
                      "Fragment shader error: 0:3(1): error: syntax error\n");
    // A failed compile is reported but does not stop the work: a program is still created, and the
    // recorded call shows it was put in use.
    EXPECT_NE(program.program, 0u);
    EXPECT_NE(std::find(rec->calls.begin(), rec->calls.end(), "UseProgram " + std::to_string(program.program)),
        rec->calls.end());
    output.clear();
    rec->compileStatus = 1;
    // shaderLog still holds the error text, so the empty output shows that the compile status
    // decides whether it is printed.
    createQuadProgram(program, 1);
    EXPECT_EQ(output, "");
}

TEST_F(GlDrawTest, SetUpLeavesNoProgramInUseAndPlacesThePanels)
{
    // The panels must exist before setUpGlState, which places them for the 801 by 601 target.
    g_scene.build();
    std::vector<std::uint32_t> pixels(1024 * 1024);
    TargetBuffer const buffer{pixels.data(), 1024 * 4, 801, 601, 32};
    setUpGlState(&fakegl::lookup, &fakegl::lookup, nullptr, buffer);
    ASSERT_FALSE(rec->calls.empty());
    // Ending on program 0 hands the following fixed-function drawing a state without shaders.
    EXPECT_EQ(rec->calls.back(), "UseProgram 0");
    EXPECT_NE(g_glState.first.program, g_glState.second.program);
    EXPECT_EQ(g_scene.m_objectExplorer.m_x, 600);
    EXPECT_EQ(g_scene.m_textView.m_height, 450);
    tearDownGlState();
    EXPECT_EQ(g_glState.second.program, 0u);
    EXPECT_EQ(output, "");
}

TEST_F(GlDrawTest, AFrameDrawsNodesLabelsLinksAndTheExplorer)
{
    g_scene.build();
    g_scene.placePanels(801, 601);
    drawScene(801, 601);
    std::vector<std::string> texts;
    // Each text makes 50 list calls, so every 50th call names one text. This holds while the font
    // has no glyph triangles, as cached texts make no such calls.
    for (std::size_t i = 0; i < rec->listCalls.size(); i += 50)
        texts.push_back(rec->listCalls[i].text);
    for (char const* expected : {"Dot Product", "Multiply", "Random", "Vector", "Scalar", "Value", "Randomness",
             "File", "Edit", "View", "Help", "TestObject23", "Object Explorer"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    // The text view is not drawn, but its text is set.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Text View"), texts.end());
    EXPECT_EQ(g_scene.m_textView.m_text, g_sampleText);
    // Counts primitives by colour alone. The grid's colour is therefore expected 4 times more than
    // its 33 + 25 lines, from other primitives that share it.
    auto const countColour = [&](unsigned colour) {
        return std::count_if(rec->primitives.begin(), rec->primitives.end(),
            [colour](Primitive const& p) { return p.colour == colour; });
    };
    // Grid: 33 vertical and 25 horizontal lines.
    EXPECT_EQ(countColour(0x20000000), 33 + 25 + 4);
    // No link exists yet, so the single match after the next frame can come from the added link
    // alone.
    EXPECT_EQ(countColour(0x4FF0F0F0), 0);

    // A link appears in the next frame.
    g_scene.m_links.push_back({&g_scene.m_nodes[0], &g_scene.m_nodes[1], 0, 0});
    // The recorder keeps adding up over frames; without clearing, the count would cover both.
    rec->primitives.clear();
    drawScene(801, 601);
    EXPECT_EQ(countColour(0x4FF0F0F0), 1);
    EXPECT_EQ(output, "");
}

TEST_F(GlDrawTest, AFrameThatChangesTheMenuStateAsksForTheNextOne)
{
    g_scene.build();
    g_scene.placePanels(801, 601);
    // Titles at half an em per character: Edit is hovered at x 50..100, View at 100..150.
    auto const frame = [&] {
        rec->primitives.clear();
        drawScene(801, 601);
    };
    // Left edges of the lit titles in drawing order. The limit of 20 is the bar's height, which
    // leaves out lit rows of the drop-down below it.
    auto const highlightedTitles = [&] {
        std::vector<float> lefts;
        for (Primitive const& p : rec->primitives) {
            if (p.colour == 0xC0FF901A && bounds(p).bottom <= 20)
                lefts.push_back(bounds(p).left);
        }
        return lefts;
    };
    // The pointer below the bar with no button held, as the process scene may have
    // been left otherwise; a frame takes that in, and the next changes nothing.
    sceneMouse(400, 300, 0, 0, MouseReleaseOrMove);
    frame();
    frame();
    EXPECT_FALSE(sceneNeedsAnotherFrame());
    sceneMouse(75, 10, 0, 0, MouseReleaseOrMove);
    frame();
    EXPECT_FALSE(sceneNeedsAnotherFrame()) << "hovering alone changes nothing";

    // A click on Edit: each button change is a frame of its own, and each changes the
    // remembered flags or the menu.
    sceneMouse(75, 10, 0x1, 1, MousePress);
    frame();
    EXPECT_TRUE(sceneNeedsAnotherFrame());
    sceneMouse(75, 10, 0, 1, MouseReleaseOrMove);
    frame();
    EXPECT_TRUE(sceneNeedsAnotherFrame());
    // The release has opened the menu, and this frame finds nothing left to change, so the
    // requests for more frames come to an end.
    frame();
    EXPECT_FALSE(sceneNeedsAnotherFrame());
    EXPECT_EQ(highlightedTitles(), std::vector<float>{50});

    // Onto View: the frame that opens it has drawn Edit open already; the next one
    // shows View alone and asks for no more.
    sceneMouse(125, 10, 0, 0, MouseReleaseOrMove);
    frame();
    // Edit at 50 was still open when it was drawn, and View at 100 opened later in the same frame.
    // No click was needed, since the earlier one had started menu mode.
    EXPECT_EQ(highlightedTitles(), (std::vector<float>{50, 100}));
    // Without this request both titles would stay lit on screen until the next input.
    EXPECT_TRUE(sceneNeedsAnotherFrame());
    frame();
    EXPECT_EQ(highlightedTitles(), std::vector<float>{100});
    EXPECT_FALSE(sceneNeedsAnotherFrame());
    EXPECT_EQ(output, "");
}
