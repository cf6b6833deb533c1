// Text on Windows: GDI measures and draws, with a font made for each call.
//
// Supported:
//  [X] any face name; one the system lacks selects the system's substitute
//  [X] a size of N meaning N points at 96 dpi: a GDI height of -round(N * 4/3), an em
//      height, as on the other builds (a positive height would be the whole cell)
//  [X] ClearType-quality glyphs drawn by GDI over a copy of the background
//  [X] line breaks (DrawTextW without DT_SINGLELINE); about two lines fit
//  [X] every character literally: "%" and "&" too (DT_NOPREFIX)
// Not supported:
//  [ ] caches: every call creates and deletes its font, device context and bitmap
//
// Drawing: GDI draws into a top-down 32-bit scratch bitmap that holds a copy of the
// target pixels beneath the text area, and the scratch goes back into the target.
// The text area is n * 2 * em pixels wide (n the UTF-8 byte count) and two lines
// high, placed with its top-left at (x, y); only the part of it that lies inside the
// target is allocated, read and written. GDI writes 0 into the alpha byte of every
// pixel it draws, so the pixels take their red, green and blue from the scratch and
// keep their own alpha: text drawn into an image leaves no transparent holes.

#include "platform/TextRasterizer.h"

#include "foundation/String.h"
#include "platform/TextCodec.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavo::platform {

namespace {

// The em height in pixels for a size in points at 96 dpi.
int emPixels(float size)
{
    return std::max(1, int(std::lround(double(size) * 4.0 / 3.0)));
}

std::wstring wide(std::string const& utf8)
{
    std::u16string const text = utf8.empty() ? std::u16string() : utf8ToUtf16(utf8.c_str());
    return std::wstring(text.begin(), text.end());
}

// A memory device context with the run's font selected; both go when it does.
class FontContext
{
public:
    FontContext(char const* family, float size)
    {
        m_dc = CreateCompatibleDC(nullptr);
        std::wstring const face = wide(family);
        m_font = CreateFontW(-emPixels(size), 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
        if (m_dc && m_font)
            m_oldFont = SelectObject(m_dc, m_font);
    }

    ~FontContext()
    {
        if (m_oldFont)
            SelectObject(m_dc, m_oldFont);
        if (m_font)
            DeleteObject(m_font);
        if (m_dc)
            DeleteDC(m_dc);
    }

    FontContext(FontContext const&) = delete;
    FontContext& operator=(FontContext const&) = delete;

    bool valid() const { return m_oldFont != nullptr; }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldFont = nullptr;
};

// A top-down 32-bit bitmap section, zero-initialised.
class ScratchBitmap
{
public:
    ScratchBitmap(int width, int height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_pixels = m_bitmap ? static_cast<std::uint32_t*>(bits) : nullptr;
    }

    ~ScratchBitmap()
    {
        if (m_bitmap)
            DeleteObject(m_bitmap);
    }

    ScratchBitmap(ScratchBitmap const&) = delete;
    ScratchBitmap& operator=(ScratchBitmap const&) = delete;

    HBITMAP handle() const { return m_bitmap; }
    std::uint32_t* pixels() const { return m_pixels; }

private:
    HBITMAP m_bitmap = nullptr;
    std::uint32_t* m_pixels = nullptr;
};

// The run up to its first line break.
std::string firstLine(TextRun const& run)
{
    std::string text(run.text, run.length);
    return text.substr(0, text.find_first_of("\r\n"));
}

int lineHeight(FontContext const& context, float size)
{
    TEXTMETRICW metrics;
    return GetTextMetricsW(context.dc(), &metrics) ? int(metrics.tmHeight) : emPixels(size);
}

} // namespace

TextExtents measureText(TextRun const& run)
{
    FontContext const context(run.family, run.size);
    std::wstring const text = wide(firstLine(run));
    SIZE extent{};
    TEXTMETRICW metrics;
    // The height is the font's line height, which GDI also gives a text that is not
    // empty; an empty one measures 0 x 0 in GDI, and callers lay out empty captions
    // one line high.
    if (context.valid() && GetTextExtentPoint32W(context.dc(), text.c_str(), int(text.size()), &extent)
        && GetTextMetricsW(context.dc(), &metrics))
        return {int(extent.cx), int(metrics.tmHeight)};
    // GDI could not measure: an estimate of half an em per byte.
    int const em = emPixels(run.size);
    return {int(std::min<std::size_t>(run.length * std::size_t(em / 2), std::size_t(INT_MAX))), em};
}

void drawText(TargetBuffer const& target, int x, int y, TextRun const& run, unsigned colour)
{
    if (run.length == 0 || !target.pixels)
        return;
    FontContext const context(run.family, run.size);
    if (!context.valid())
        return;
    // The text area, and the part of it inside the target.
    std::int64_t const areaWidth = std::int64_t(run.length) * 2 * emPixels(run.size);
    std::int64_t const areaHeight = 2 * std::int64_t(lineHeight(context, run.size));
    std::int64_t const left = std::max<std::int64_t>(x, 0);
    std::int64_t const top = std::max<std::int64_t>(y, 0);
    std::int64_t const right = std::min<std::int64_t>(std::int64_t(x) + areaWidth, target.width);
    std::int64_t const bottom = std::min<std::int64_t>(std::int64_t(y) + areaHeight, target.height);
    if (left >= right || top >= bottom)
        return;
    int const width = int(right - left);
    int const height = int(bottom - top);
    ScratchBitmap const scratch(width, height);
    if (!scratch.pixels())
        return;
    // Copy the background.
    for (int r = 0; r < height; ++r)
        std::copy_n(&target.at(int(left), int(top) + r), width, scratch.pixels() + std::size_t(r) * std::size_t(width));
    // Draw with GDI: the pen's red, green and blue (COLORREF holds red low),
    // transparent background, the area's rectangle relative to the scratch.
    HGDIOBJ const oldBitmap = SelectObject(context.dc(), scratch.handle());
    if (!oldBitmap)
        return;
    SetTextColor(context.dc(), RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    SetBkMode(context.dc(), TRANSPARENT);
    std::wstring const text = wide(std::string(run.text, run.length));
    auto const coordinate = [](std::int64_t value) { return LONG(std::min<std::int64_t>(value, INT_MAX)); };
    RECT area{LONG(x - left), LONG(y - top), coordinate(x - left + areaWidth), coordinate(y - top + areaHeight)};
    // Top-left, lines broken only at line breaks, clipped to the area; DT_NOPREFIX so
    // that an ampersand is drawn as measured, not taken for a mnemonic's underline.
    DrawTextW(context.dc(), text.c_str(), int(text.size()), &area, DT_NOPREFIX);
    GdiFlush();
    SelectObject(context.dc(), oldBitmap);
    // Copy back: colour from the scratch, alpha kept.
    for (int r = 0; r < height; ++r) {
        std::uint32_t* out = &target.at(int(left), int(top) + r);
        std::uint32_t const* in = scratch.pixels() + std::size_t(r) * std::size_t(width);
        for (int c = 0; c < width; ++c)
            out[c] = (in[c] & 0x00FFFFFFu) | (out[c] & 0xFF000000u);
    }
}

namespace {

// Each character's cell on the first line as GDI lays it out in display order (its
// bidirectional reordering): left and right edge, and whether it reads right to left.
struct CharacterCell
{
    int left;
    int right;
    bool rightToLeft;
};

std::vector<CharacterCell> displayCells(FontContext const& context, std::wstring const& text)
{
    std::vector<CharacterCell> cells;
    UINT const n = UINT(text.size());
    if (n == 0 || !context.valid())
        return cells;
    std::vector<UINT> order(n);
    std::vector<int> widths(n);
    GCP_RESULTSW results{};
    results.lStructSize = sizeof results;
    results.lpOrder = order.data();
    results.lpDx = widths.data();
    results.nGlyphs = n;
    if (GetCharacterPlacementW(context.dc(), text.c_str(), int(n), 0, &results, GCP_REORDER) == 0)
        return cells;
    // The widths are the characters', in reading order; their places follow the order.
    std::vector<int> byPlace(n, 0);
    for (UINT i = 0; i < n; ++i)
        byPlace[std::min(order[i], n - 1)] = widths[i];
    std::vector<int> start(n + 1, 0);
    for (UINT v = 0; v < n; ++v)
        start[v + 1] = start[v] + byPlace[v];
    for (UINT i = 0; i < n; ++i) {
        UINT const v = std::min(order[i], n - 1);
        // A character shown left of the one before it in reading order, or right of
        // the one after it, belongs to a right-to-left run.
        bool const reversed = (i > 0 && order[i] + 1 == order[i - 1]) || (i + 1 < n && order[i + 1] + 1 == order[i]);
        cells.push_back(CharacterCell{start[v], start[v] + byPlace[v], reversed});
    }
    return cells;
}

bool hasRightToLeft(std::wstring const& text)
{
    for (wchar_t c : text) {
        if ((c >= 0x0590 && c < 0x0900) || (c >= 0x200F && c <= 0x202E) || (c >= 0xFB1D && c <= 0xFDFF)
            || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
    }
    return false;
}

// The UTF-16 index of byte `offset` of the UTF-8 text.
std::size_t wideIndex(std::string const& utf8, std::size_t offset)
{
    return wide(utf8.substr(0, std::min(offset, utf8.size()))).size();
}

} // namespace

int caretX(TextRun const& run, std::size_t offset)
{
    std::string const line = firstLine(run);
    std::wstring const text = wide(line);
    if (!hasRightToLeft(text)) {
        // Left to right: the width of the text before the caret.
        return measureText(TextRun{run.family, run.size, line.data(), std::min(offset, line.size())}).width;
    }
    FontContext const context(run.family, run.size);
    std::vector<CharacterCell> const cells = displayCells(context, text);
    std::size_t const index = wideIndex(line, offset);
    if (cells.empty())
        return 0;
    if (index < cells.size()) // the reading-side edge of the character after the caret
        return cells[index].rightToLeft ? cells[index].right : cells[index].left;
    CharacterCell const& last = cells.back(); // the far edge of the last character
    return last.rightToLeft ? last.left : last.right;
}

void selectionSpans(TextRun const& run, std::size_t start, std::size_t end, std::vector<TextSpan>& spans)
{
    spans.clear();
    if (start >= end)
        return;
    std::string const line = firstLine(run);
    std::wstring const text = wide(line);
    if (!hasRightToLeft(text)) {
        spans.push_back(TextSpan{caretX(run, start), caretX(run, end)});
        return;
    }
    FontContext const context(run.family, run.size);
    std::vector<CharacterCell> const cells = displayCells(context, text);
    std::vector<TextSpan> pieces;
    for (std::size_t i = wideIndex(line, start); i < std::min(wideIndex(line, end), cells.size()); ++i)
        pieces.push_back(TextSpan{cells[i].left, cells[i].right});
    std::sort(pieces.begin(), pieces.end(), [](TextSpan a, TextSpan b) { return a.left < b.left; });
    for (TextSpan const& piece : pieces) {
        if (!spans.empty() && piece.left <= spans.back().right)
            spans.back().right = std::max(spans.back().right, piece.right);
        else
            spans.push_back(piece);
    }
}

String resolvedFontFamily(char const* family)
{
    FontContext const context(family, 12.0f);
    wchar_t face[LF_FACESIZE] = {};
    if (!context.valid() || GetTextFaceW(context.dc(), LF_FACESIZE, face) == 0)
        return String();
    std::u16string const text(face, face + std::char_traits<wchar_t>::length(face));
    return String(utf16ToUtf8(text.c_str()));
}

} // namespace Tavo::platform
