// Text outside Windows: fontconfig finds the face for a family, HarfBuzz shapes the
// text (kerning, ligatures), FreeType renders the glyphs.
//
// Supported:
//  [X] any family name; one the system lacks falls back to fontconfig's substitute
//  [X] a size of N meaning N points at 96 dpi (an em of N * 4/3 pixels)
//  [X] line breaks (LF, CR, CR LF) start a new line one line height lower
//  [X] anti-aliased glyphs blended in the colour over the existing pixels
// Not supported:
//  [ ] per-character fallback to other faces for characters the face lacks
//  [ ] sub-pixel glyph positions: each glyph is placed on the nearest whole pixel
//
// What is expensive is cached for the life of the process: family matches, faces,
// one sized face per (file, size), rendered glyphs per sized face, and the last few
// shaped texts. Measuring and then drawing a caption therefore shapes it once and, in
// steady state, allocates nothing.

#include "platform/TextRasterizer.h"

#include "foundation/String.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Tavo::platform {

namespace {

// One glyph's coverage bitmap, stored in its sized face's arena.
struct Glyph
{
    int left = 0; // from the pen position to the bitmap's first column
    int top = 0;  // from the baseline up to the bitmap's first row
    int width = 0;
    int rows = 0;
    std::size_t offset = 0; // into SizedFace::coverage, width * rows bytes
};

struct FontFile;

// A face at one em size: the FreeType face that renders and the HarfBuzz font that
// shapes, both at the same em, in 26.6 fixed point.
struct SizedFace
{
    FontFile* file = nullptr;
    long em64 = 0;
    FT_Face ftFace = nullptr;
    hb_font_t* hbFont = nullptr;
    int ascent = 0;     // pixels from the cell's top to the baseline
    int lineHeight = 0; // pixels from one line's top to the next

    std::vector<int> glyphSlot; // per glyph id: index into glyphs, or -1 when not yet rendered
    std::vector<Glyph> glyphs;
    std::vector<unsigned char> coverage;

    ~SizedFace()
    {
        if (hbFont)
            hb_font_destroy(hbFont);
        if (ftFace)
            FT_Done_Face(ftFace);
    }
};

struct FontFile
{
    std::string path;
    int index = 0;
    hb_face_t* hbFace = nullptr;
    std::vector<std::unique_ptr<SizedFace>> sizes;

    ~FontFile()
    {
        sizes.clear();
        if (hbFace)
            hb_face_destroy(hbFace);
    }
};

struct FamilyMatch
{
    std::string family;
    FontFile* file = nullptr; // null: fontconfig found no face at all
    std::string faceFamily;
};

struct PlacedGlyph
{
    unsigned id;
    long x64; // pen position on its line, 26.6
    long y64; // upwards from the baseline, 26.6
};

struct Line
{
    std::size_t first = 0;
    std::size_t count = 0;
    long advance64 = 0;
};

// A shaped text, kept so that measuring and drawing the same caption shape it once.
struct ShapedText
{
    SizedFace* face = nullptr;
    std::string text;
    std::vector<PlacedGlyph> glyphs;
    std::vector<Line> lines;
    unsigned long lastUse = 0;
};

class TextEngine
{
public:
    TextEngine()
    {
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
        m_buffer = hb_buffer_create();
        // A configuration of our own, so the engine leaves fontconfig's global one
        // alone and frees everything it loaded when it goes.
        m_config = FcInitLoadConfigAndFonts();
    }

    ~TextEngine()
    {
        m_shaped = {};
        m_files.clear();
        hb_buffer_destroy(m_buffer);
        if (m_config)
            FcConfigDestroy(m_config);
        if (m_library)
            FT_Done_FreeType(m_library);
    }

    TextEngine(TextEngine const&) = delete;
    TextEngine& operator=(TextEngine const&) = delete;

    FamilyMatch const& match(char const* family);
    SizedFace* face(char const* family, float size);
    ShapedText const& shape(SizedFace& face, char const* text, std::size_t length);
    Glyph const* glyph(SizedFace& face, unsigned id);

private:
    std::unique_ptr<SizedFace> openSized(FontFile& file, long em64);
    void shapeLine(ShapedText& shaped, char const* text, std::size_t length, std::size_t start, std::size_t end);

    FT_Library m_library = nullptr;
    FcConfig* m_config = nullptr;
    hb_buffer_t* m_buffer = nullptr;
    std::vector<std::unique_ptr<FamilyMatch>> m_matches;
    std::vector<std::unique_ptr<FontFile>> m_files;
    std::array<ShapedText, 8> m_shaped;
    unsigned long m_useCounter = 0;

    // The last face asked for, the usual case of many calls in a row with one font.
    FamilyMatch const* m_lastMatch = nullptr;
    SizedFace* m_lastFace = nullptr;
};

TextEngine& engine()
{
    static TextEngine instance;
    return instance;
}

long emFromSize(float size)
{
    // N points at 96 dpi: an em of N * 96 / 72 pixels, in 26.6 fixed point.
    return std::lround(static_cast<double>(size) * 4.0 / 3.0 * 64.0);
}

FamilyMatch const& TextEngine::match(char const* family)
{
    if (m_lastMatch && m_lastMatch->family == family)
        return *m_lastMatch;
    for (auto const& known : m_matches) {
        if (known->family == family)
            return *(m_lastMatch = known.get());
    }

    auto entry = std::make_unique<FamilyMatch>();
    entry->family = family;
    FcPattern* pattern = m_config ? FcPatternCreate() : nullptr;
    if (pattern) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(family));
        FcConfigSubstitute(m_config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* found = FcFontMatch(m_config, pattern, &result)) {
            FcChar8* path = nullptr;
            int index = 0;
            FcChar8* faceFamily = nullptr;
            if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
                FcPatternGetInteger(found, FC_INDEX, 0, &index);
                if (FcPatternGetString(found, FC_FAMILY, 0, &faceFamily) == FcResultMatch)
                    entry->faceFamily = reinterpret_cast<char const*>(faceFamily);
                std::string const file = reinterpret_cast<char const*>(path);
                auto same = std::find_if(m_files.begin(), m_files.end(),
                    [&](auto const& known) { return known->path == file && known->index == index; });
                if (same != m_files.end()) {
                    entry->file = same->get();
                } else if (hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str())) {
                    auto opened = std::make_unique<FontFile>();
                    opened->path = file;
                    opened->index = index;
                    opened->hbFace = hb_face_create(blob, static_cast<unsigned>(index));
                    hb_blob_destroy(blob);
                    entry->file = opened.get();
                    m_files.push_back(std::move(opened));
                }
            }
            FcPatternDestroy(found);
        }
        FcPatternDestroy(pattern);
    }
    m_matches.push_back(std::move(entry));
    return *(m_lastMatch = m_matches.back().get());
}

std::unique_ptr<SizedFace> TextEngine::openSized(FontFile& file, long em64)
{
    if (!m_library)
        return nullptr;
    auto sized = std::make_unique<SizedFace>();
    sized->file = &file;
    sized->em64 = em64;
    if (FT_New_Face(m_library, file.path.c_str(), file.index, &sized->ftFace) != 0) {
        sized->ftFace = nullptr;
        return nullptr;
    }
    // Resolutions of 0 make the request's sizes pixels, so FreeType and HarfBuzz get
    // exactly the same em.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, em64, em64, 0, 0};
    if (FT_Request_Size(sized->ftFace, &request) != 0)
        return nullptr;

    FT_Size_Metrics const& metrics = sized->ftFace->size->metrics;
    sized->ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    int const descent = static_cast<int>((-metrics.descender + 63) >> 6);
    // The cell holds the full ascent and descent even where the face's own line
    // height is smaller, so every glyph's ink lies inside the measured box.
    sized->lineHeight = std::max(static_cast<int>((metrics.height + 32) >> 6), sized->ascent + descent);

    sized->hbFont = hb_font_create(file.hbFace);
    hb_ot_font_set_funcs(sized->hbFont);
    hb_font_set_scale(sized->hbFont, static_cast<int>(em64), static_cast<int>(em64));
    sized->glyphSlot.assign(static_cast<std::size_t>(std::max<FT_Long>(sized->ftFace->num_glyphs, 0)), -1);
    return sized;
}

SizedFace* TextEngine::face(char const* family, float size)
{
    long const em64 = emFromSize(size);
    if (em64 <= 0)
        return nullptr;
    FamilyMatch const& found = match(family);
    if (!found.file)
        return nullptr;
    if (m_lastFace && m_lastFace->file == found.file && m_lastFace->em64 == em64)
        return m_lastFace;
    for (auto const& sized : found.file->sizes) {
        if (sized->em64 == em64)
            return m_lastFace = sized.get();
    }
    std::unique_ptr<SizedFace> opened = openSized(*found.file, em64);
    if (!opened)
        return nullptr;
    found.file->sizes.push_back(std::move(opened));
    return m_lastFace = found.file->sizes.back().get();
}

void TextEngine::shapeLine(ShapedText& shaped, char const* text, std::size_t length, std::size_t start, std::size_t end)
{
    Line line;
    line.first = shaped.glyphs.size();
    if (end > start) {
        hb_buffer_clear_contents(m_buffer);
        // The whole text is passed as context, so shaping at the line's ends sees its
        // neighbours the way it would without the break.
        hb_buffer_add_utf8(m_buffer, text, static_cast<int>(length), static_cast<unsigned>(start),
            static_cast<int>(end - start));
        hb_buffer_guess_segment_properties(m_buffer);
        hb_shape(shaped.face->hbFont, m_buffer, nullptr, 0);

        unsigned count = 0;
        hb_glyph_info_t const* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
        hb_glyph_position_t const* positions = hb_buffer_get_glyph_positions(m_buffer, &count);
        long pen = 0;
        for (unsigned i = 0; i < count; ++i) {
            shaped.glyphs.push_back(
                PlacedGlyph{infos[i].codepoint, pen + positions[i].x_offset, positions[i].y_offset});
            pen += positions[i].x_advance;
        }
        line.advance64 = pen;
    }
    line.count = shaped.glyphs.size() - line.first;
    shaped.lines.push_back(line);
}

ShapedText const& TextEngine::shape(SizedFace& face, char const* text, std::size_t length)
{
    ++m_useCounter;
    ShapedText* oldest = &m_shaped[0];
    for (ShapedText& entry : m_shaped) {
        if (entry.face == &face && entry.text.size() == length && std::memcmp(entry.text.data(), text, length) == 0) {
            entry.lastUse = m_useCounter;
            return entry;
        }
        if (entry.lastUse < oldest->lastUse)
            oldest = &entry;
    }

    ShapedText& shaped = *oldest;
    shaped.face = &face;
    shaped.text.assign(text, length);
    shaped.glyphs.clear();
    shaped.lines.clear();
    shaped.lastUse = m_useCounter;
    // Lines end at LF, CR or CR LF.
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        shapeLine(shaped, text, length, start, i);
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    shapeLine(shaped, text, length, start, length);
    return shaped;
}

Glyph const* TextEngine::glyph(SizedFace& face, unsigned id)
{
    if (id >= face.glyphSlot.size())
        return nullptr;
    int& slot = face.glyphSlot[id];
    if (slot >= 0)
        return &face.glyphs[static_cast<std::size_t>(slot)];

    Glyph rendered;
    // Light hinting fits the outlines vertically only, so the glyphs keep the
    // unhinted advances HarfBuzz positions them with.
    if (FT_Load_Glyph(face.ftFace, id, FT_LOAD_TARGET_LIGHT) == 0
        && FT_Render_Glyph(face.ftFace->glyph, FT_RENDER_MODE_LIGHT) == 0) {
        FT_GlyphSlot const source = face.ftFace->glyph;
        FT_Bitmap const& bitmap = source->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            rendered.left = source->bitmap_left;
            rendered.top = source->bitmap_top;
            rendered.width = static_cast<int>(bitmap.width);
            rendered.rows = static_cast<int>(bitmap.rows);
            rendered.offset = face.coverage.size();
            for (unsigned r = 0; r < bitmap.rows; ++r) {
                unsigned char const* row = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
                face.coverage.insert(face.coverage.end(), row, row + bitmap.width);
            }
        }
    }
    // A glyph that cannot be rendered is kept as an empty one, so it is not tried again.
    slot = static_cast<int>(face.glyphs.size());
    face.glyphs.push_back(rendered);
    return &face.glyphs.back();
}

// Mixes `colour` over `pixel` by coverage c with rounding (c = 255 gives the colour
// itself); the result is opaque.
inline std::uint32_t coverPixel(std::uint32_t colour, std::uint32_t pixel, unsigned c)
{
    unsigned const inverse = 255 - c;
    std::uint32_t result = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned const value = ((colour >> shift) & 0xFFu) * c + ((pixel >> shift) & 0xFFu) * inverse + 128;
        result |= ((value + (value >> 8)) >> 8) << shift;
    }
    return result;
}

void drawGlyph(TargetBuffer const& target, SizedFace const& face, Glyph const& glyph, int left, int top,
    std::uint32_t colour)
{
    // Clip the bitmap to the target once.
    int const firstColumn = std::max(0, -left);
    int const lastColumn = std::min(glyph.width, target.width - left); // excluded
    int const firstRow = std::max(0, -top);
    int const lastRow = std::min(glyph.rows, target.height - top);
    for (int r = firstRow; r < lastRow; ++r) {
        unsigned char const* coverage = face.coverage.data() + glyph.offset + static_cast<std::size_t>(r) * glyph.width;
        std::uint32_t* row = target.row(top + r) + left;
        for (int c = firstColumn; c < lastColumn; ++c) {
            unsigned const cover = coverage[c];
            if (cover != 0)
                row[c] = coverPixel(colour, row[c], cover);
        }
    }
}

} // namespace

TextExtents measureText(TextRun const& run)
{
    TextEngine& text = engine();
    SizedFace* face = text.face(run.family, run.size);
    if (!face) {
        // No face at all: an estimate of half the size per byte.
        int const size = static_cast<int>(run.size);
        return TextExtents{static_cast<int>(run.length) * (size / 2), size};
    }
    if (run.length == 0)
        return TextExtents{0, face->lineHeight};
    ShapedText const& shaped = text.shape(*face, run.text, run.length);
    long const advance = std::max(shaped.lines.front().advance64, 0L);
    return TextExtents{static_cast<int>((advance + 63) >> 6), face->lineHeight};
}

void drawText(TargetBuffer const& target, int x, int y, TextRun const& run, unsigned colour)
{
    if (run.length == 0 || !target.pixels || target.width <= 0 || target.height <= 0)
        return;
    TextEngine& text = engine();
    SizedFace* face = text.face(run.family, run.size);
    if (!face)
        return;
    ShapedText const& shaped = text.shape(*face, run.text, run.length);

    long baseline = static_cast<long>(y) + face->ascent;
    for (Line const& line : shaped.lines) {
        // Lines wholly above or below the target draw nothing.
        long const lineTop = baseline - face->ascent;
        if (lineTop >= target.height)
            break;
        if (lineTop + face->lineHeight + face->ascent > 0) {
            for (std::size_t i = line.first; i < line.first + line.count; ++i) {
                PlacedGlyph const& placed = shaped.glyphs[i];
                Glyph const* glyph = text.glyph(*face, placed.id);
                if (!glyph || glyph->width == 0 || glyph->rows == 0)
                    continue;
                long const originX = static_cast<long>(x) + ((placed.x64 + 32) >> 6);
                long const originY = baseline - ((placed.y64 + 32) >> 6);
                drawGlyph(target, *face, *glyph, static_cast<int>(originX + glyph->left),
                    static_cast<int>(originY - glyph->top), colour);
            }
        }
        baseline += face->lineHeight;
    }
}

String resolvedFontFamily(char const* family)
{
    return String(engine().match(family ? family : "").faceFamily);
}

} // namespace Tavo::platform
