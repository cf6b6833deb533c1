// Text in every script on the FreeType engine: characters the face lacks drawn with
// another face, right-to-left runs in visual order and joined, colour emoji.

#include "support/PixelCanvas.h"

#include "platform/TextRasterizer.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Tavo::Painter;
using tavo_test::PixelCanvas;

namespace {

constexpr std::uint32_t background = 0xFF000000;

struct Drawn
{
    explicit Drawn(std::vector<std::pair<int, char const*>> const& pieces, unsigned size = 7)
        : canvas(160, 40, background)
    {
        Painter painter(&canvas);
        painter.setFontFamily(Tavo::s_defaultFontFamily);
        painter.setFontSize(size);
        painter.setPen(0xFFFFFFFF);
        for (auto const& [x, text] : pieces)
            painter.drawText(x, 4, text);
    }
    std::vector<std::uint32_t> pixels() const
    {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 160; ++x)
                out.push_back(canvas.at(x, y));
        return out;
    }
    // The ink's bounding rows and columns: {left, top, right, bottom}, right and bottom excluded.
    std::array<int, 4> ink() const
    {
        std::array<int, 4> box{160, 40, 0, 0};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 160; ++x)
                if (canvas.at(x, y) != background)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
        return box;
    }
    PixelCanvas canvas;
};

int widthOf(char const* text, unsigned size = 7)
{
    PixelCanvas canvas(1, 1);
    Painter painter(&canvas);
    painter.setFontFamily(Tavo::s_defaultFontFamily);
    painter.setFontSize(size);
    return painter.textExtents(text).width;
}

} // namespace

TEST(Scripts, CharactersTheFaceLacksAreDrawnWithAnotherFace)
{
    // U+10FFFD is in no face: it draws the face's missing-glyph box.
    Drawn const missing({{2, "\U0010FFFD"}});
    for (char const* text : {"日", "中", "ह", "👩"}) {
        Drawn const drawn({{2, text}});
        EXPECT_NE(drawn.pixels(), missing.pixels()) << text << " drawn as a missing glyph";
        // Measuring and drawing agree: the ink lies in the measured width (give or
        // take the pixel a glyph's bitmap may reach past its advance).
        std::array<int, 4> const box = drawn.ink();
        EXPECT_GE(box[0], 1) << text;
        EXPECT_LE(box[2], 2 + widthOf(text) + 1) << text;
        EXPECT_GT(box[2] - box[0], widthOf("e") / 2) << text;
    }
}

namespace {

// Whether `whole` draws as the pieces drawn one after the other from x = 2, each
// piece's place rounded either way (a measured width is rounded up, a glyph's place
// to the nearest pixel).
bool drawsAsPieces(char const* whole, std::vector<char const*> const& pieces)
{
    std::vector<std::uint32_t> const expected = Drawn({{2, whole}}).pixels();
    for (int roundDown = 0; roundDown < 1 << pieces.size(); ++roundDown) {
        std::vector<std::pair<int, char const*>> placed;
        int x = 2;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            placed.emplace_back(x, pieces[i]);
            x += widthOf(pieces[i]) - ((roundDown >> i) & 1);
        }
        if (Drawn(placed).pixels() == expected)
            return true;
    }
    return false;
}

} // namespace

TEST(Scripts, RightToLeftTextIsDrawnInVisualOrder)
{
    // Hebrew reads from the right: the first letter is drawn rightmost.
    EXPECT_TRUE(drawsAsPieces("אב", {"ב", "א"}));
    EXPECT_FALSE(drawsAsPieces("אב", {"א", "ב"}));
    // A Latin word before it keeps its place; the Hebrew run is reversed after it.
    EXPECT_TRUE(drawsAsPieces("ab אב", {"ab ", "ב", "א"}));
}

TEST(Scripts, ArabicLettersJoin)
{
    // Two behs joined are not two isolated behs side by side.
    EXPECT_FALSE(drawsAsPieces("بب", {"ب", "ب"}));
}

TEST(Scripts, ACombiningMarkStaysOnItsLetter)
{
    EXPECT_EQ(widthOf("e\u0301"), widthOf("e"));
    EXPECT_EQ(Drawn({{2, "e\u0301"}}).pixels(), Drawn({{2, "é"}}).pixels()); // the face composes it
}

TEST(Scripts, ColourEmojiAreDrawnInColourAtTheTextSize)
{
    Drawn const flag({{2, "🇩🇪"}});
    bool red = false, yellow = false;
    for (std::uint32_t p : flag.pixels()) {
        unsigned const r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        red = red || (r > 160 && g < 60 && b < 60);
        yellow = yellow || (r > 160 && g > 140 && b < 60);
        EXPECT_EQ(p >> 24, 0xFFu); // blended opaque over the opaque background
    }
    EXPECT_TRUE(red && yellow) << "the flag's stripes are not in colour";
    // Scaled to the size: twice the size, about twice the height.
    std::array<int, 4> const small = flag.ink();
    std::array<int, 4> const large = Drawn({{2, "🇩🇪"}}, 14).ink();
    int const smallHeight = small[3] - small[1];
    int const largeHeight = large[3] - large[1];
    EXPECT_GE(smallHeight, 5);
    EXPECT_LE(smallHeight, 12); // an em of 9.33 pixels
    EXPECT_NEAR(largeHeight, 2 * smallHeight, 2);
    EXPECT_LE(small[2], 2 + widthOf("🇩🇪") + 1);
}

TEST(Scripts, LayeredColourGlyphsAreDrawnInTheirPaletteColours)
{
    // The tests' own face (tests/fonts): "A" is a red square under a blue one at its
    // upper right, two layers of one glyph.
    ASSERT_EQ(Tavo::platform::resolvedFontFamily("Tavo Colour Test"), "Tavo Colour Test");
    PixelCanvas canvas(60, 60, 0xFFFFFFFF);
    Painter painter(&canvas);
    painter.setFontFamily("Tavo Colour Test");
    painter.setFontSize(30); // an em of 40 pixels: the square is 32 pixels wide
    painter.setPen(0xFF00FF00); // green, which the colour glyph does not take
    painter.drawText(4, 4, "A");
    int red = 0, blue = 0, green = 0;
    int redLeft = 60, blueLeft = 60;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            std::uint32_t const p = canvas.at(x, y);
            if (p == 0xFFFF0000u) {
                ++red;
                redLeft = std::min(redLeft, x);
            } else if (p == 0xFF0000FFu) {
                ++blue;
                blueLeft = std::min(blueLeft, x);
            } else if ((p & 0x00FF00u) > 0x008000u && (p & 0xFF0000u) < 0x800000u) {
                ++green;
            }
        }
    }
    EXPECT_GT(red, 400);    // three quarters of the square ...
    EXPECT_GT(blue, 150);   // ... and the blue layer over the rest
    EXPECT_EQ(green, 0);    // no pen colour anywhere
    EXPECT_GT(blueLeft, redLeft + 10); // blue over the right half only
}
