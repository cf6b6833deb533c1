// Glyph outlines for the scene's text on Linux: the face fontconfig matches for
// "Segoe UI", read with FreeType in font units, curves flattened, and the same two
// blocks of 256 display lists the Windows build gets from its outline font call: one
// of outlines (a line loop per contour), one of filled glyphs (the contours
// tessellated by the GLU tessellator with the non-zero winding rule TrueType fills
// with). Each list ends with a translation by the glyph's advance, and the metrics
// are in em units, so text code does not care which platform built them.
//
// Supported: character codes 0 to 255 as Unicode code points (Latin-1), outline
// (TrueType and CFF) faces. Not supported: bitmap-only faces (their glyphs are left
// empty), kerning.
#include "x11/GlyphOutlines.h"

#include "foundation/Diagnostics.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <array>
#include <deque>
#include <string>
#include <vector>

// The tessellator's callbacks carry the platform's calling convention, which is the
// default one here.
#ifndef CALLBACK
#define CALLBACK
#endif

namespace Tavo {

namespace {

// Segments per curve: plenty at the sizes the scene draws (up to about 20 pixels
// per em, more when zoomed).
int const c_conicSteps = 6;
int const c_cubicSteps = 8;

struct Contours
{
    std::vector<std::vector<std::array<double, 3>>> contours;
    double scale = 1; // font units to em
    double lastX = 0, lastY = 0;

    void point(double x, double y)
    {
        contours.back().push_back({x * scale, y * scale, 0});
        lastX = x;
        lastY = y;
    }
};

int moveTo(FT_Vector const* to, void* user)
{
    auto& c = *static_cast<Contours*>(user);
    c.contours.emplace_back();
    c.point(double(to->x), double(to->y));
    return 0;
}

int lineTo(FT_Vector const* to, void* user)
{
    static_cast<Contours*>(user)->point(double(to->x), double(to->y));
    return 0;
}

int conicTo(FT_Vector const* control, FT_Vector const* to, void* user)
{
    auto& c = *static_cast<Contours*>(user);
    double const x0 = c.lastX, y0 = c.lastY;
    for (int i = 1; i <= c_conicSteps; ++i) {
        double const t = double(i) / c_conicSteps, u = 1 - t;
        c.point(u * u * x0 + 2 * u * t * double(control->x) + t * t * double(to->x),
            u * u * y0 + 2 * u * t * double(control->y) + t * t * double(to->y));
    }
    return 0;
}

int cubicTo(FT_Vector const* control1, FT_Vector const* control2, FT_Vector const* to, void* user)
{
    auto& c = *static_cast<Contours*>(user);
    double const x0 = c.lastX, y0 = c.lastY;
    for (int i = 1; i <= c_cubicSteps; ++i) {
        double const t = double(i) / c_cubicSteps, u = 1 - t;
        double const a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
        c.point(a * x0 + b * double(control1->x) + d * double(control2->x) + e * double(to->x),
            a * y0 + b * double(control1->y) + d * double(control2->y) + e * double(to->y));
    }
    return 0;
}

// Vertices the tessellator makes where contours cross; they must outlive the list's
// compilation.
std::deque<std::array<double, 3>> s_combined;
// The triangles of the glyph being tessellated.
std::vector<GlPoint>* s_triangles = nullptr;

void CALLBACK tessBegin(GLenum type)
{
    glBegin(type);
}

void CALLBACK tessVertex(void* vertex)
{
    auto const* const v = static_cast<GLdouble const*>(vertex);
    glVertex3dv(v);
    if (s_triangles)
        s_triangles->push_back({float(v[0]), float(v[1])});
}

// Registered only so that the tessellator hands out separate triangles (no strips or
// fans): the lists and the kept triangles are then the same geometry.
void CALLBACK tessEdgeFlag(GLboolean)
{
}

void CALLBACK tessEnd()
{
    glEnd();
}

void CALLBACK tessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out)
{
    s_combined.push_back({coords[0], coords[1], coords[2]});
    *out = s_combined.back().data();
}

void CALLBACK tessError(GLenum)
{
    // A glyph the tessellator rejects is drawn as far as it got.
}

// The face file fontconfig matched for a family, kept for the set-ups after every
// resize.
struct FontFileMatch
{
    std::string family;
    std::string path;
    int index = 0;
};

std::string lookUpFontFile(char const* family, int& index)
{
    std::string path;
    // A configuration of our own, loaded for this look-up and destroyed after it:
    // fontconfig's global one would stay initialised until the process ends.
    FcConfig* const config = FcInitLoadConfigAndFonts();
    if (!config)
        return path;
    if (FcPattern* const pattern = FcNameParse(reinterpret_cast<FcChar8 const*>(family))) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* const match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<char const*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
                index = 0;
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return path;
}

std::string matchFontFile(char const* family, int& index)
{
    static FontFileMatch s_last;
    if (s_last.path.empty() || s_last.family != family) {
        s_last.path = lookUpFontFile(family, s_last.index);
        s_last.family = family;
    }
    index = s_last.index;
    return s_last.path;
}

void compileOutline(Contours const& c)
{
    for (auto const& contour : c.contours) {
        glBegin(GL_LINE_LOOP);
        for (auto const& p : contour)
            glVertex3dv(p.data());
        glEnd();
    }
}

void compileFilled(GLUtesselator* tess, Contours& c)
{
    gluTessBeginPolygon(tess, nullptr);
    for (auto& contour : c.contours) {
        gluTessBeginContour(tess);
        for (auto& p : contour)
            gluTessVertex(tess, p.data(), p.data());
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

} // namespace

bool buildFontListsFreeType(GlFont& font, char const* family)
{
    int index = 0;
    std::string const path = matchFontFile(family, index);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (path.empty() || FT_Init_FreeType(&library) != 0) {
        diagErr("OpenGL text: no font found for \"%s\"\n", family);
        return false;
    }
    if (FT_New_Face(library, path.c_str(), index, &face) != 0 || face->units_per_EM == 0) {
        diagErr("OpenGL text: cannot read the font file \"%s\"\n", path.c_str());
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    double const scale = 1.0 / double(face->units_per_EM);

    GLUtesselator* const tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&tessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&tessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&tessEnd));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(&tessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(&tessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(&tessError));

    FT_Outline_Funcs const funcs{&moveTo, &lineTo, &conicTo, &cubicTo, 0, 0};
    font.outlineBase = glGenLists(256);
    font.filledBase = glGenLists(256);
    for (unsigned code = 0; code < 256; ++code) {
        Contours contours;
        contours.scale = scale;
        GlyphMetric metric;
        FT_UInt const glyph = FT_Get_Char_Index(face, code);
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0) {
            FT_GlyphSlot const slot = face->glyph;
            if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
                FT_Outline_Decompose(&slot->outline, &funcs, &contours);
            FT_Glyph_Metrics const& m = slot->metrics;
            metric.blackBoxX = float(double(m.width) * scale);
            metric.blackBoxY = float(double(m.height) * scale);
            metric.originX = float(double(m.horiBearingX) * scale);
            metric.originY = float(double(m.horiBearingY) * scale);
            metric.cellIncX = float(double(slot->advance.x) * scale);
            metric.cellIncY = 0;
        }
        font.metrics[code] = metric;

        glNewList(font.outlineBase + code, GL_COMPILE);
        compileOutline(contours);
        glTranslatef(metric.cellIncX, metric.cellIncY, 0);
        glEndList();

        glNewList(font.filledBase + code, GL_COMPILE);
        s_triangles = &font.glyphTriangles[code];
        compileFilled(tess, contours);
        s_triangles = nullptr;
        glTranslatef(metric.cellIncX, metric.cellIncY, 0);
        glEndList();
        s_combined.clear();
    }
    gluDeleteTess(tess);
    font.hasGlyphTriangles = true;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

bool buildSceneFontLists(GlFont& font)
{
    return buildFontListsFreeType(font, "Segoe UI");
}

} // namespace Tavo
