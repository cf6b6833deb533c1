// Text outside Windows: fontconfig finds the face for a family, FriBidi orders
// right-to-left text, HarfBuzz shapes the text (kerning, ligatures, joining forms),
// FreeType renders the glyphs.
//
// Supported:
//  [X] any family name; one the system lacks falls back to fontconfig's substitute
//  [X] a size of N meaning N points at 96 dpi (an em of N * 4/3 pixels)
//  [X] line breaks (LF, CR, CR LF) start a new line one line height lower
//  [X] anti-aliased glyphs blended in the colour over the existing pixels
//  [X] fallback: a user-perceived character the face lacks is drawn with the face
//      fontconfig chooses for it (emoji with a colour face); the line keeps the first
//      face's height and baseline
//  [X] bidirectional text: each line is one paragraph whose direction its first strong
//      character sets; runs of one level, face and script are shaped in their own
//      direction and laid out in visual order
//  [X] colour glyphs (bitmap strikes, scaled to the size, and layered colour glyphs),
//      blended over the existing pixels in their own colours
// Not supported:
//  [ ] sub-pixel glyph positions: each glyph is placed on the nearest whole pixel
//
// What is expensive is cached for the life of the process: family matches, faces,
// one sized face per (file, size), rendered glyphs per sized face, the fallback face
// per character, and the last few shaped texts. Measuring and then drawing a caption
// therefore shapes it once and, in steady state, allocates nothing.

#include "platform/TextRasterizer.h"

#include "foundation/String.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb-ot.h>
#include <hb.h>

#include "foundation/Unicode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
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
    bool colour = false;    // premultiplied 0xAARRGGBB pixels in SizedFace::colours
    std::size_t offset = 0; // into SizedFace::coverage (or colours), width * rows of them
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
    bool colour = false; // the face has colour glyphs
    double bitmapScale = 1.0; // from the selected bitmap strike to the em (bitmap-only faces)

    std::vector<int> glyphSlot; // per glyph id: index into glyphs, or -1 when not yet rendered
    std::vector<Glyph> glyphs;
    std::vector<unsigned char> coverage;
    std::vector<std::uint32_t> colours;

    // Whether the face has a glyph for `c`; known at once for Latin-1.
    bool covers(char32_t c)
    {
        if (c < latin1.size() && latin1[c] >= 0)
            return latin1[c] != 0;
        hb_codepoint_t id = 0;
        bool const has = hb_font_get_nominal_glyph(hbFont, c, &id) && id != 0;
        if (c < latin1.size())
            latin1[c] = has ? 1 : 0;
        return has;
    }
    std::array<signed char, 256> latin1 = make_unknown();
    static std::array<signed char, 256> make_unknown()
    {
        std::array<signed char, 256> unknown;
        unknown.fill(-1);
        return unknown;
    }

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
    // Faces found for characters the face lacks, in the order they were found, and
    // which of them each character (the first one of its cluster that needs a glyph)
    // went to; null: no face has it. Emoji clusters are kept apart (negated keys).
    std::vector<FontFile*> fallbacks;
    std::unordered_map<long, FontFile*> fallbackFor;
};

struct PlacedGlyph
{
    SizedFace* face;
    unsigned id;
    unsigned cluster; // byte index of the glyph's cluster in the text
    long x64;         // where the glyph is drawn on its line, 26.6
    long y64;         // upwards from the baseline, 26.6
    long pen64;       // pen position before the glyph
    long advance64;
};

// A run of one direction, face and script, in visual order on its line.
struct VisualRun
{
    std::size_t start = 0; // bytes of the text
    std::size_t end = 0;
    bool rightToLeft = false;
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
    long x0 = 0; // 26.6, from the line's start
    long x1 = 0;
};

struct Line
{
    std::size_t first = 0;
    std::size_t count = 0;
    long advance64 = 0;
    std::size_t start = 0; // bytes of the text
    std::size_t end = 0;
    std::size_t firstRun = 0;
    std::size_t runCount = 0;
    bool rightToLeft = false; // some run goes right to left
};

// A shaped text, kept so that measuring and drawing the same caption shape it once.
struct ShapedText
{
    FamilyMatch* match = nullptr; // the family asked for, whose fallbacks it uses
    SizedFace* face = nullptr;
    std::string text;
    std::vector<PlacedGlyph> glyphs;
    std::vector<VisualRun> runs;
    std::vector<Line> lines;
    unsigned long lastUse = 0;
};

// One user-perceived character of a line being laid out.
struct Cluster
{
    std::size_t start;
    std::size_t end;
    int level; // bidi embedding level: odd is right to left
    SizedFace* face;
    hb_script_t script;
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
    SizedFace* sized(FontFile& file, long em64);
    FontFile* openFile(std::string const& path, int index);
    SizedFace* faceForCluster(FamilyMatch& match, SizedFace& primary, char const* text, std::size_t start, std::size_t end);
    FontFile* findFallback(FamilyMatch& match, std::vector<char32_t> const& needed, bool emoji);
    void shapeLine(ShapedText& shaped, char const* text, std::size_t length, std::size_t start, std::size_t end);
    void shapeRun(ShapedText& shaped, char const* text, std::size_t length, Cluster const& first, std::size_t end, long& pen);

    FT_Library m_library = nullptr;
    FcConfig* m_config = nullptr;
    hb_buffer_t* m_buffer = nullptr;
    std::vector<std::unique_ptr<FamilyMatch>> m_matches;
    std::vector<std::unique_ptr<FontFile>> m_files;
    std::array<ShapedText, 8> m_shaped;
    unsigned long m_useCounter = 0;

    // Scratch of shapeLine, kept so that steady state allocates nothing.
    std::vector<FriBidiChar> m_codePoints;
    std::vector<std::size_t> m_codePointStarts;
    std::vector<FriBidiCharType> m_bidiTypes;
    std::vector<FriBidiBracketType> m_brackets;
    std::vector<FriBidiLevel> m_levels;
    std::vector<Cluster> m_clusters;
    std::vector<std::size_t> m_visualRuns; // indices of the first cluster of each run
    std::vector<char32_t> m_needed;

    // The last face asked for, the usual case of many calls in a row with one font.
    FamilyMatch* m_lastMatch = nullptr;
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

FontFile* TextEngine::openFile(std::string const& path, int index)
{
    auto same = std::find_if(m_files.begin(), m_files.end(),
        [&](auto const& known) { return known->path == path && known->index == index; });
    if (same != m_files.end())
        return same->get();
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob)
        return nullptr;
    auto opened = std::make_unique<FontFile>();
    opened->path = path;
    opened->index = index;
    opened->hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    m_files.push_back(std::move(opened));
    return m_files.back().get();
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
                entry->file = openFile(reinterpret_cast<char const*>(path), index);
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
    FT_Face const ft = sized->ftFace;
    sized->colour = FT_HAS_COLOR(ft);
    if (FT_IS_SCALABLE(ft)) {
        // Resolutions of 0 make the request's sizes pixels, so FreeType and HarfBuzz
        // get exactly the same em.
        FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, em64, em64, 0, 0};
        if (FT_Request_Size(ft, &request) != 0)
            return nullptr;
    } else {
        // Bitmap strikes only (colour emoji): the smallest strike at least an em high,
        // else the largest, scaled to the em as glyphs are rendered.
        if (ft->num_fixed_sizes <= 0)
            return nullptr;
        int best = 0;
        for (int i = 1; i < ft->num_fixed_sizes; ++i) {
            long const size = ft->available_sizes[i].y_ppem;
            long const chosen = ft->available_sizes[best].y_ppem;
            if ((chosen < em64 && size > chosen) || (size >= em64 && size < chosen))
                best = i;
        }
        if (FT_Select_Size(ft, best) != 0)
            return nullptr;
        sized->bitmapScale = static_cast<double>(em64) / static_cast<double>(ft->available_sizes[best].y_ppem);
    }

    FT_Size_Metrics const& metrics = ft->size->metrics;
    sized->ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    int const descent = static_cast<int>((-metrics.descender + 63) >> 6);
    // The cell holds the full ascent and descent even where the face's own line
    // height is smaller, so every glyph's ink lies inside the measured box.
    sized->lineHeight = std::max(static_cast<int>((metrics.height + 32) >> 6), sized->ascent + descent);

    sized->hbFont = hb_font_create(file.hbFace);
    hb_ot_font_set_funcs(sized->hbFont);
    hb_font_set_scale(sized->hbFont, static_cast<int>(em64), static_cast<int>(em64));
    sized->glyphSlot.assign(static_cast<std::size_t>(std::max<FT_Long>(ft->num_glyphs, 0)), -1);
    return sized;
}

SizedFace* TextEngine::sized(FontFile& file, long em64)
{
    for (auto const& known : file.sizes) {
        if (known->em64 == em64)
            return known.get();
    }
    std::unique_ptr<SizedFace> opened = openSized(file, em64);
    if (!opened)
        return nullptr;
    file.sizes.push_back(std::move(opened));
    return file.sizes.back().get();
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
    SizedFace* result = sized(*found.file, em64);
    if (result)
        m_lastFace = result;
    return result;
}

FontFile* TextEngine::findFallback(FamilyMatch& match, std::vector<char32_t> const& needed, bool emoji)
{
    FcPattern* pattern = m_config ? FcPatternCreate() : nullptr;
    if (!pattern)
        return nullptr;
    FcCharSet* charset = FcCharSetCreate();
    for (char32_t c : needed)
        FcCharSetAddChar(charset, c);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(match.family.c_str()));
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    if (emoji)
        FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcConfigSubstitute(m_config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FontFile* file = nullptr;
    FcResult result = FcResultNoMatch;
    if (FcPattern* found = FcFontMatch(m_config, pattern, &result)) {
        FcChar8* path = nullptr;
        int index = 0;
        FcCharSet* has = nullptr;
        if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch
            && FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch
            && FcCharSetSubtractCount(charset, has) == 0) {
            FcPatternGetInteger(found, FC_INDEX, 0, &index);
            file = openFile(reinterpret_cast<char const*>(path), index);
        }
        FcPatternDestroy(found);
    }
    FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    return file;
}

// A cluster is drawn as an emoji (with a colour face where there is one) when it asks
// for emoji presentation, is a flag, joins pictographs, or is a pictograph of the
// emoji planes.
bool isEmojiCluster(std::vector<char32_t> const& all)
{
    for (char32_t c : all) {
        if (c == 0xFE0F || (c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0x1F3FB && c <= 0x1F3FF))
            return true;
        if (c >= 0x1F000 && unicode::isExtendedPictographic(c))
            return true;
    }
    return false;
}

SizedFace* TextEngine::faceForCluster(FamilyMatch& match, SizedFace& primary, char const* text, std::size_t start, std::size_t end)
{
    // The code points that need a glyph; joiners and selectors go with the others.
    m_needed.clear();
    bool ascii = true;
    for (std::size_t pos = start; pos < end;) {
        char32_t const c = unicode::decodeUtf8(text, end, pos);
        ascii = ascii && c < 0x80;
        m_needed.push_back(c);
    }
    if (ascii && primary.covers(m_needed.front()))
        return &primary;
    bool const emoji = isEmojiCluster(m_needed);
    m_needed.erase(std::remove_if(m_needed.begin(), m_needed.end(), unicode::isInvisibleJoiner), m_needed.end());
    if (m_needed.empty())
        return &primary;
    auto coveredBy = [&](SizedFace& face) {
        return std::all_of(m_needed.begin(), m_needed.end(), [&](char32_t c) { return face.covers(c); });
    };
    if (!(emoji && !primary.colour) && coveredBy(primary))
        return &primary;

    long const key = emoji ? -static_cast<long>(m_needed.front()) - 1 : static_cast<long>(m_needed.front());
    auto known = match.fallbackFor.find(key);
    FontFile* file = known != match.fallbackFor.end() ? known->second : nullptr;
    if (file) {
        SizedFace* face = sized(*file, primary.em64);
        if (face && coveredBy(*face))
            return face;
    } else if (known != match.fallbackFor.end() && m_needed.size() == 1) {
        return &primary; // no face has this character: looked for once
    }
    // A face already found for this family, then fontconfig's choice.
    for (FontFile* candidate : match.fallbacks) {
        SizedFace* face = sized(*candidate, primary.em64);
        if (face && (!emoji || face->colour) && coveredBy(*face)) {
            match.fallbackFor[key] = candidate;
            return face;
        }
    }
    file = findFallback(match, m_needed, emoji);
    if (!file && emoji)
        file = findFallback(match, m_needed, false);
    SizedFace* face = file ? sized(*file, primary.em64) : nullptr;
    if (!face || !coveredBy(*face)) {
        match.fallbackFor[key] = nullptr;
        return &primary; // no face has it: the primary face's missing glyph
    }
    match.fallbackFor[key] = file;
    if (std::find(match.fallbacks.begin(), match.fallbacks.end(), file) == match.fallbacks.end())
        match.fallbacks.push_back(file);
    return face;
}

void TextEngine::shapeRun(ShapedText& shaped, char const* text, std::size_t length, Cluster const& first,
    std::size_t end, long& pen)
{
    VisualRun run;
    run.start = first.start;
    run.end = end;
    run.rightToLeft = (first.level & 1) != 0;
    run.firstGlyph = shaped.glyphs.size();
    run.x0 = pen;
    hb_buffer_clear_contents(m_buffer);
    // The whole text is passed as context, so shaping at a run's ends sees its
    // neighbours the way it would without the split.
    hb_buffer_add_utf8(m_buffer, text, static_cast<int>(length), static_cast<unsigned>(run.start),
        static_cast<int>(run.end - run.start));
    hb_buffer_set_direction(m_buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (first.script != HB_SCRIPT_COMMON && first.script != HB_SCRIPT_INHERITED && first.script != HB_SCRIPT_UNKNOWN)
        hb_buffer_set_script(m_buffer, first.script);
    hb_buffer_guess_segment_properties(m_buffer);
    hb_shape(first.face->hbFont, m_buffer, nullptr, 0);

    unsigned count = 0;
    hb_glyph_info_t const* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    hb_glyph_position_t const* positions = hb_buffer_get_glyph_positions(m_buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        shaped.glyphs.push_back(PlacedGlyph{first.face, infos[i].codepoint, infos[i].cluster,
            pen + positions[i].x_offset, positions[i].y_offset, pen, positions[i].x_advance});
        pen += positions[i].x_advance;
    }
    run.glyphCount = shaped.glyphs.size() - run.firstGlyph;
    run.x1 = pen;
    shaped.runs.push_back(run);
}

void TextEngine::shapeLine(ShapedText& shaped, char const* text, std::size_t length, std::size_t start, std::size_t end)
{
    Line line;
    line.first = shaped.glyphs.size();
    line.start = start;
    line.end = end;
    line.firstRun = shaped.runs.size();
    if (end > start) {
        // The code points, and whether any of them may go right to left.
        m_codePoints.clear();
        m_codePointStarts.clear();
        SizedFace& primary = *shaped.face;
        bool bidi = false;
        bool simple = true; // Latin letters and symbols without combining marks, all in the face
        for (std::size_t pos = start; pos < end;) {
            m_codePointStarts.push_back(pos);
            char32_t const c = unicode::decodeUtf8(text, end, pos);
            m_codePoints.push_back(c);
            bidi = bidi || unicode::mayBeRightToLeft(c);
            simple = simple && c >= 0x20 && c < 0x300 && (c < 0x7F || c >= 0xA0) && primary.covers(c);
        }
        if (simple) {
            // One run, left to right in the face asked for.
            long pen = 0;
            shapeRun(shaped, text, length, Cluster{start, end, 0, &primary, HB_SCRIPT_COMMON}, end, pen);
            line.advance64 = pen;
            line.count = shaped.glyphs.size() - line.first;
            line.runCount = shaped.runs.size() - line.firstRun;
            shaped.lines.push_back(line);
            return;
        }
        std::size_t const n = m_codePoints.size();
        m_levels.assign(n, 0);
        if (bidi) {
            m_bidiTypes.resize(n);
            m_brackets.resize(n);
            fribidi_get_bidi_types(m_codePoints.data(), static_cast<FriBidiStrIndex>(n), m_bidiTypes.data());
            fribidi_get_bracket_types(m_codePoints.data(), static_cast<FriBidiStrIndex>(n), m_bidiTypes.data(),
                m_brackets.data());
            FriBidiParType direction = FRIBIDI_PAR_ON; // from the first strong character
            if (fribidi_get_par_embedding_levels_ex(m_bidiTypes.data(), m_brackets.data(),
                    static_cast<FriBidiStrIndex>(n), &direction, m_levels.data())
                == 0)
                m_levels.assign(n, 0);
        }

        // The user-perceived characters, each with its level, face and script.
        FamilyMatch& match = *shaped.match;
        hb_unicode_funcs_t* const unicodeFuncs = hb_unicode_funcs_get_default();
        m_clusters.clear();
        hb_script_t script = HB_SCRIPT_COMMON;
        std::size_t index = 0; // code point at the cluster's start
        for (std::size_t pos = start; pos < end;) {
            std::size_t const next = unicode::nextGraphemeBoundary(text, end, pos);
            hb_script_t own = hb_unicode_script(unicodeFuncs, m_codePoints[index]);
            if (own == HB_SCRIPT_COMMON || own == HB_SCRIPT_INHERITED || own == HB_SCRIPT_UNKNOWN)
                own = script; // neutral characters take the script before them
            else if (script == HB_SCRIPT_COMMON)
                for (Cluster& before : m_clusters)
                    before.script = own; // ... and the first script there is at the start
            script = own;
            m_clusters.push_back(Cluster{pos, next, m_levels[index], faceForCluster(match, primary, text, pos, next), own});
            while (index < n && m_codePointStarts[index] < next)
                ++index;
            pos = next;
        }

        // Runs of clusters alike, put in visual order: from the highest level down
        // to the lowest odd one, every sequence of runs at that level or higher is
        // reversed.
        m_visualRuns.clear();
        int highest = 0;
        int lowestOdd = 255;
        for (std::size_t i = 0; i < m_clusters.size(); ++i) {
            Cluster const& c = m_clusters[i];
            if (i == 0 || c.level != m_clusters[i - 1].level || c.face != m_clusters[i - 1].face
                || c.script != m_clusters[i - 1].script)
                m_visualRuns.push_back(i);
            highest = std::max(highest, c.level);
            if (c.level & 1)
                lowestOdd = std::min(lowestOdd, c.level);
        }
        for (int level = highest; level >= lowestOdd && level > 0; --level) {
            for (std::size_t i = 0; i < m_visualRuns.size();) {
                if (m_clusters[m_visualRuns[i]].level < level) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                while (j < m_visualRuns.size() && m_clusters[m_visualRuns[j]].level >= level)
                    ++j;
                std::reverse(m_visualRuns.begin() + static_cast<std::ptrdiff_t>(i),
                    m_visualRuns.begin() + static_cast<std::ptrdiff_t>(j));
                i = j;
            }
        }

        // Each run shaped in its direction, one after the other from the left.
        long pen = 0;
        for (std::size_t first : m_visualRuns) {
            std::size_t last = first + 1;
            while (last < m_clusters.size() && m_clusters[last].level == m_clusters[first].level
                && m_clusters[last].face == m_clusters[first].face && m_clusters[last].script == m_clusters[first].script)
                ++last;
            shapeRun(shaped, text, length, m_clusters[first], m_clusters[last - 1].end, pen);
            line.rightToLeft = line.rightToLeft || (m_clusters[first].level & 1) != 0;
        }
        line.advance64 = pen;
    }
    line.count = shaped.glyphs.size() - line.first;
    line.runCount = shaped.runs.size() - line.firstRun;
    shaped.lines.push_back(line);
}

ShapedText const& TextEngine::shape(SizedFace& face, char const* text, std::size_t length)
{
    ++m_useCounter;
    ShapedText* oldest = &m_shaped[0];
    for (ShapedText& entry : m_shaped) {
        if (entry.face == &face && entry.match == m_lastMatch && entry.text.size() == length
            && std::memcmp(entry.text.data(), text, length) == 0) {
            entry.lastUse = m_useCounter;
            return entry;
        }
        if (entry.lastUse < oldest->lastUse)
            oldest = &entry;
    }

    ShapedText& shaped = *oldest;
    // The face was just looked up, so the last match is the family it was found for.
    shaped.match = m_lastMatch;
    shaped.face = &face;
    shaped.text.assign(text, length);
    shaped.glyphs.clear();
    shaped.runs.clear();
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

// Scales premultiplied pixels by `scale` (an area average when shrinking).
void scaleColourBitmap(std::uint32_t const* source, int width, int rows, double scale, std::vector<std::uint32_t>& out,
    int& outWidth, int& outRows)
{
    outWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    outRows = std::max(1, static_cast<int>(std::lround(rows * scale)));
    for (int y = 0; y < outRows; ++y) {
        int const y0 = std::min(rows - 1, static_cast<int>(y / scale));
        int const y1 = std::clamp(static_cast<int>(std::ceil((y + 1) / scale)), y0 + 1, rows);
        for (int x = 0; x < outWidth; ++x) {
            int const x0 = std::min(width - 1, static_cast<int>(x / scale));
            int const x1 = std::clamp(static_cast<int>(std::ceil((x + 1) / scale)), x0 + 1, width);
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    std::uint32_t const p = source[static_cast<std::size_t>(sy) * width + sx];
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (p >> (8 * k)) & 0xFFu;
                }
            }
            std::uint64_t const area = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            std::uint32_t pixel = 0;
            for (int k = 0; k < 4; ++k)
                pixel |= static_cast<std::uint32_t>((sum[k] + area / 2) / area) << (8 * k);
            out.push_back(pixel);
        }
    }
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
    FT_Int32 const flags = face.colour ? FT_LOAD_COLOR | FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_LIGHT;
    if (FT_Load_Glyph(face.ftFace, id, flags) == 0
        && (face.ftFace->glyph->format == FT_GLYPH_FORMAT_BITMAP
            || FT_Render_Glyph(face.ftFace->glyph, FT_RENDER_MODE_LIGHT) == 0)) {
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
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA && bitmap.width > 0 && bitmap.rows > 0) {
            // Premultiplied blue, green, red, alpha bytes: as 0xAARRGGBB words.
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
            for (unsigned r = 0; r < bitmap.rows; ++r) {
                unsigned char const* row = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
                for (unsigned c = 0; c < bitmap.width; ++c)
                    pixels[r * bitmap.width + c] = std::uint32_t(row[4 * c]) | std::uint32_t(row[4 * c + 1]) << 8
                        | std::uint32_t(row[4 * c + 2]) << 16 | std::uint32_t(row[4 * c + 3]) << 24;
            }
            rendered.colour = true;
            rendered.offset = face.colours.size();
            double const scale = face.bitmapScale;
            if (scale == 1.0) {
                rendered.width = static_cast<int>(bitmap.width);
                rendered.rows = static_cast<int>(bitmap.rows);
                face.colours.insert(face.colours.end(), pixels.begin(), pixels.end());
            } else {
                scaleColourBitmap(pixels.data(), static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), scale,
                    face.colours, rendered.width, rendered.rows);
            }
            rendered.left = static_cast<int>(std::lround(source->bitmap_left * scale));
            rendered.top = static_cast<int>(std::lround(source->bitmap_top * scale));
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

// A premultiplied colour pixel over `pixel`; the result is opaque.
inline std::uint32_t blendPixel(std::uint32_t source, std::uint32_t pixel)
{
    unsigned const inverse = 255 - (source >> 24);
    std::uint32_t result = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned const value = ((pixel >> shift) & 0xFFu) * inverse + 128;
        unsigned const mixed = ((source >> shift) & 0xFFu) + ((value + (value >> 8)) >> 8);
        result |= std::min(mixed, 255u) << shift;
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
        std::uint32_t* row = target.row(top + r) + left;
        std::size_t const start = glyph.offset + static_cast<std::size_t>(r) * glyph.width;
        if (glyph.colour) {
            std::uint32_t const* pixels = face.colours.data() + start;
            for (int c = firstColumn; c < lastColumn; ++c) {
                if (pixels[c] >> 24)
                    row[c] = blendPixel(pixels[c], row[c]);
            }
            continue;
        }
        unsigned char const* coverage = face.coverage.data() + start;
        for (int c = firstColumn; c < lastColumn; ++c) {
            unsigned const cover = coverage[c];
            if (cover != 0)
                row[c] = coverPixel(colour, row[c], cover);
        }
    }
}

long roundedPixels(long value64)
{
    return (value64 + 32) >> 6;
}

// The x (26.6, from the line's start) of the edge of the cluster at byte `offset` in
// `run` that a caret before it stands at: its left edge going left to right, its right
// edge going right to left. The end of the run stands at the run's far edge.
long leadingEdge(ShapedText const& shaped, VisualRun const& run, std::size_t offset)
{
    if (offset >= run.end)
        return run.rightToLeft ? run.x0 : run.x1;
    // The cluster holding `offset`: the greatest cluster start at or before it.
    unsigned cluster = 0;
    bool found = false;
    for (std::size_t i = run.firstGlyph; i < run.firstGlyph + run.glyphCount; ++i) {
        unsigned const c = shaped.glyphs[i].cluster;
        if (c <= offset && (!found || c > cluster)) {
            cluster = c;
            found = true;
        }
    }
    if (!found)
        return run.rightToLeft ? run.x1 : run.x0;
    long edge = run.rightToLeft ? run.x0 : run.x1;
    for (std::size_t i = run.firstGlyph; i < run.firstGlyph + run.glyphCount; ++i) {
        PlacedGlyph const& g = shaped.glyphs[i];
        if (g.cluster != cluster)
            continue;
        edge = run.rightToLeft ? std::max(edge, g.pen64 + g.advance64) : std::min(edge, g.pen64);
    }
    return edge;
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
                Glyph const* glyph = text.glyph(*placed.face, placed.id);
                if (!glyph || glyph->width == 0 || glyph->rows == 0)
                    continue;
                long const originX = static_cast<long>(x) + roundedPixels(placed.x64);
                long const originY = baseline - roundedPixels(placed.y64);
                drawGlyph(target, *placed.face, *glyph, static_cast<int>(originX + glyph->left),
                    static_cast<int>(originY - glyph->top), colour);
            }
        }
        baseline += face->lineHeight;
    }
}

int caretX(TextRun const& run, std::size_t offset)
{
    TextEngine& text = engine();
    SizedFace* face = text.face(run.family, run.size);
    offset = std::min(offset, run.length);
    if (!face || run.length == 0)
        return measureText(TextRun{run.family, run.size, run.text, offset}).width;
    ShapedText const& shaped = text.shape(*face, run.text, run.length);
    Line const& line = shaped.lines.front();
    // Left-to-right text: the width of the text before the caret, as measured.
    if (!line.rightToLeft || offset > line.end)
        return measureText(TextRun{run.family, run.size, run.text, std::min(offset, line.end)}).width;
    VisualRun const* holder = nullptr;
    for (std::size_t i = line.firstRun; i < line.firstRun + line.runCount; ++i) {
        VisualRun const& r = shaped.runs[i];
        // The run holding the character after the caret; at the end, the last one's.
        if ((offset >= r.start && offset < r.end) || (offset == line.end && r.end == line.end))
            holder = &r;
    }
    if (!holder)
        return 0;
    return static_cast<int>(roundedPixels(leadingEdge(shaped, *holder, offset)));
}

void selectionSpans(TextRun const& run, std::size_t start, std::size_t end, std::vector<TextSpan>& spans)
{
    spans.clear();
    start = std::min(start, run.length);
    end = std::min(end, run.length);
    if (start >= end)
        return;
    TextEngine& text = engine();
    SizedFace* face = text.face(run.family, run.size);
    ShapedText const* shaped = face ? &text.shape(*face, run.text, run.length) : nullptr;
    if (!shaped || !shaped->lines.front().rightToLeft) {
        spans.push_back(TextSpan{caretX(run, start), caretX(run, end)});
        return;
    }
    Line const& line = shaped->lines.front();
    for (std::size_t i = line.firstRun; i < line.firstRun + line.runCount; ++i) {
        VisualRun const& r = shaped->runs[i];
        std::size_t const from = std::max(start, r.start);
        std::size_t const to = std::min(end, r.end);
        if (from >= to)
            continue;
        int const a = static_cast<int>(roundedPixels(leadingEdge(*shaped, r, from)));
        int const b = static_cast<int>(roundedPixels(leadingEdge(*shaped, r, to)));
        TextSpan const span{std::min(a, b), std::max(a, b)};
        if (!spans.empty() && spans.back().right == span.left)
            spans.back().right = span.right;
        else
            spans.push_back(span);
    }
}

String resolvedFontFamily(char const* family)
{
    return String(engine().match(family ? family : "").faceFamily);
}

} // namespace Tavo::platform
