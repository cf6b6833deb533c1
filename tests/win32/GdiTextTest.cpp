// Text through GDI: the font size in points at 96 dpi, drawing over a copy of the
// background, the two-line text area, substitutes for missing faces.
#include "platform/TextRasterizer.h"
#include "support/PixelCanvas.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>

using Tavo::Painter;
using tavo_test::PixelCanvas;

namespace {

constexpr std::uint32_t c_background = 0xFF000000;

// The line height GDI gives a font of `height` (CreateFontW's own unit) in `face`.
int gdiLineHeight(int height, wchar_t const* face)
{
    HDC const dc = CreateCompatibleDC(nullptr);
    HFONT const font = CreateFontW(height, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    HGDIOBJ const old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return int(metrics.tmHeight);
}

struct TextCanvas
{
    PixelCanvas canvas;
    Painter painter;

    TextCanvas(int w, int h, unsigned size, char const* family = "Arial", float scale = 1.0f,
               std::uint32_t background = c_background)
        : canvas(w, h, background, scale), painter(&canvas)
    {
        painter.setFontFamily(family);
        painter.setFontSize(size);
        painter.setPen(0xFFFFFFFF);
    }
};

TEST(GdiText, SizeIsPointsAt96Dpi)
{
    // Size N is an em of N * 4/3 pixels: GDI height -round(N * 4/3), scaled first.
    struct Case
    {
        unsigned size;
        float scale;
        int gdiHeight;
    };
    for (Case c : {Case{7, 1.0f, -9}, Case{12, 1.0f, -16}, Case{7, 2.0f, -19}, Case{20, 1.0f, -27}}) {
        int const expected = gdiLineHeight(c.gdiHeight, L"Arial");
        EXPECT_EQ(Tavo::platform::measureText({"Arial", float(c.size) * c.scale, "M", 1}).height, expected)
            << c.size << " at " << c.scale;
    }
    // Through a painter on a double-resolution target: the size is scaled first.
    TextCanvas doubled(100, 40, 7, "Arial", 2.0f);
    EXPECT_EQ(doubled.painter.textExtents("M").height, (gdiLineHeight(-19, L"Arial") + 1) / 2);
    // The widgets' size 7 is readable, not a 7-pixel cell.
    Painter widgets;
    widgets.setFontFamily(Tavo::s_defaultFontFamily);
    widgets.setFontSize(7);
    EXPECT_GE(widgets.textExtents("Caption").height, 10);
}

TEST(GdiText, MeasuresTheFirstLineAndOneLineHigh)
{
    Painter painter;
    painter.setFontFamily("Arial");
    painter.setFontSize(10);
    Tavo::TextExtents const line = painter.textExtents("AB");
    EXPECT_GT(line.width, 0);
    EXPECT_EQ(painter.textExtents("AB\nCDEFGH").width, line.width);
    EXPECT_EQ(painter.textExtents("AB\r\nCDEFGH").height, line.height);
    EXPECT_EQ(painter.textExtents("").width, 0);
    EXPECT_EQ(painter.textExtents("").height, line.height);
    EXPECT_GT(painter.textExtents("ABC").width, line.width);
}

TEST(GdiText, DrawsInThePenColourAndKeepsTheAlphaBeneath)
{
    // GDI clears the alpha byte of what it draws; the target's own alpha is kept, so
    // text drawn into a half-transparent picture leaves no fully transparent holes.
    TextCanvas t(200, 60, 30, "Arial", 1.0f, 0x80000000);
    t.painter.setPen(0x00FF0000); // the pen's alpha is not used
    t.painter.drawText(2, 2, "Hello");
    auto const changed = t.canvas.changedPixels(0x80000000);
    ASSERT_FALSE(changed.empty());
    bool fullRed = false;
    for (auto const& [x, y] : changed) {
        std::uint32_t const pixel = t.canvas.at(x, y);
        EXPECT_EQ(pixel >> 24, 0x80u) << x << ", " << y;
        EXPECT_EQ(pixel & 0xFFFFu, 0u) << x << ", " << y;
        fullRed = fullRed || (pixel & 0xFFFFFFu) == 0xFF0000u;
    }
    EXPECT_TRUE(fullRed);
}

TEST(GdiText, TwoLinesFitAndTheThirdIsCut)
{
    TextCanvas three(200, 120, 12);
    three.painter.drawText(0, 0, "H\nH\nH");
    TextCanvas two(200, 120, 12);
    two.painter.drawText(0, 0, "H\nH");
    EXPECT_TRUE(tavo_test::samePixels(three.canvas, two.canvas));
    TextCanvas one(200, 120, 12);
    one.painter.drawText(0, 0, "H");
    EXPECT_FALSE(tavo_test::samePixels(two.canvas, one.canvas)) << "the second line is drawn";
    // The second line starts one measured line lower.
    int const lineHeight = one.painter.textExtents("H").height;
    one.painter.drawText(0, lineHeight, "H");
    EXPECT_TRUE(tavo_test::samePixels(two.canvas, one.canvas));
}

TEST(GdiText, OnlyPixelsInsideTheTargetChange)
{
    for (auto [x, y] : {std::pair{-9, -6}, std::pair{22, 9}, std::pair{-3, 12}, std::pair{6, -11}}) {
        TextCanvas t(30, 16, 12);
        t.painter.drawText(x, y, "Wedge gy");
        EXPECT_TRUE(t.canvas.guardsIntact()) << x << ", " << y;
        EXPECT_FALSE(t.canvas.changedPixels(c_background).empty()) << x << ", " << y;
    }
    TextCanvas distant(30, 16, 12);
    distant.painter.drawText(-100000, 3, "Far away");
    distant.painter.drawText(3, 100000, "Far away");
    distant.painter.drawText(3, 3, "");
    EXPECT_TRUE(distant.canvas.changedPixels(c_background).empty());
}

TEST(GdiText, AMissingFaceDrawsInTheSystemsSubstitute)
{
    Tavo::String const substitute = Tavo::platform::resolvedFontFamily("No Such Family Anywhere");
    ASSERT_FALSE(substitute.empty());
    EXPECT_NE(substitute, "No Such Family Anywhere");
    EXPECT_EQ(Tavo::platform::resolvedFontFamily("Arial"), Tavo::platform::resolvedFontFamily("Arial"));

    TextCanvas missing(200, 40, 10, "No Such Family Anywhere");
    missing.painter.drawText(3, 3, "Substitute");
    TextCanvas named(200, 40, 10, substitute.c_str());
    named.painter.drawText(3, 3, "Substitute");
    EXPECT_FALSE(missing.canvas.changedPixels(c_background).empty());
    EXPECT_TRUE(tavo_test::samePixels(missing.canvas, named.canvas));
    // The widgets' family, which no system has, draws too.
    TextCanvas widgets(200, 40, 7, Tavo::s_defaultFontFamily);
    widgets.painter.drawText(3, 3, "Caption");
    EXPECT_FALSE(widgets.canvas.changedPixels(c_background).empty());
}

TEST(GdiText, PercentAmpersandAndWideCharactersAreDrawnLiterally)
{
    TextCanvas percent(200, 40, 12);
    percent.painter.drawText(2, 2, "%d%s%n");
    EXPECT_FALSE(percent.canvas.changedPixels(c_background).empty());
    EXPECT_GT(percent.painter.textExtents("%d%s%n").width, percent.painter.textExtents("%d").width);
    // An ampersand is a character, not a mnemonic marker that hides itself.
    TextCanvas one(200, 40, 12);
    one.painter.drawText(2, 2, "&");
    TextCanvas two(200, 40, 12);
    two.painter.drawText(2, 2, "&&");
    ASSERT_FALSE(one.canvas.changedPixels(c_background).empty());
    EXPECT_GT(two.canvas.changedBox(c_background)[2], one.canvas.changedBox(c_background)[2] + 3);
    // A text of two-byte characters is converted whole, not cut by its byte count.
    TextCanvas accents(200, 40, 12);
    EXPECT_GT(accents.painter.textExtents("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9").width,
              accents.painter.textExtents("\xC3\xA9\xC3\xA9").width);
}

} // namespace
