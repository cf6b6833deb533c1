/*
 * Checks how text is drawn and measured without stored pictures. The tests compare two canvases
 * that must match, set the ink's bounds against the measured extents, or look at single colour
 * channels. TextCanvas pairs a canvas with a painter whose font and white pen are ready for use.
 * The results depend on the installed DejaVu and Liberation fonts. The last test warms the text
 * path up before it counts allocations.
 */
#include "support/AllocationCount.h"
#include "support/PixelCanvas.h"

#include "platform/TextRasterizer.h"

#include <Tavo.h>

#include <gtest/gtest.h>


using Tavo::Painter;
using tavo_test::PixelCanvas;

namespace {

// Ink is whatever differs from this colour, so text drawn in opaque black would be invisible to
// the tests.
constexpr std::uint32_t background = 0xFF000000;

// A painter on the canvas with the widgets' caption font unless told otherwise.
struct TextCanvas
{
    // Must stay ahead of painter: members are built in order of declaration, and the painter is
    // given this canvas's address.
    PixelCanvas canvas;
    Painter painter;

    // w and h are target pixels and do not grow with the scale, which lets canvases of different
    // scales be compared directly.
    explicit TextCanvas(int w = 200, int h = 60, float scale = 1.0f, char const* family = Tavo::s_defaultFontFamily,
        unsigned size = 7)
        : canvas(w, h, background, scale), painter(&canvas)
    {
        painter.setFontFamily(family);
        painter.setFontSize(size);
        painter.setPen(0xFFFFFFFF);
    }
};

TEST(Text, FamiliesResolveToTheInstalledFaces)
{
    // fonts-dejavu-core and fonts-liberation are what the build installs.
    EXPECT_EQ(Tavo::platform::resolvedFontFamily("Segeo UI"), "DejaVu Sans");
    EXPECT_EQ(Tavo::platform::resolvedFontFamily(Tavo::Font::UIFont), "DejaVu Sans");
    EXPECT_EQ(Tavo::platform::resolvedFontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(Tavo::platform::resolvedFontFamily(Tavo::Font::Monospace), "DejaVu Sans Mono");
    // Compares the characters; EXPECT_EQ on C strings would compare addresses.
    EXPECT_STREQ(Tavo::s_defaultFontFamily, "Segeo UI");
}

TEST(Text, PenColourWithoutAlphaDrawsRed)
{
    TextCanvas t(200, 60, 1.0f, Tavo::s_defaultFontFamily, 30); // large enough for solid stems
    // The alpha byte is 0, so text that took it as opacity would leave the canvas empty.
    t.painter.setPen(0x00FF0000);
    t.painter.drawText(2, 2, "Hello");
    bool fullRed = false;
    auto const changed = t.canvas.changedPixels(background);
    ASSERT_FALSE(changed.empty());
    for (auto const& [x, y] : changed) {
        std::uint32_t const pixel = t.canvas.at(x, y);
        EXPECT_EQ(pixel & 0x0000FFFF, 0u) << x << ", " << y; // no green, no blue
        EXPECT_GT(pixel & 0x00FF0000, 0u);
        // blendPixel with weight 255 would stop at 0xFE, so at least one fully covered pixel must
        // take the colour itself.
        fullRed = fullRed || pixel == 0xFFFF0000;
    }
    EXPECT_TRUE(fullRed) << "no pixel took the pen colour itself";
}

TEST(Text, BlendsOverTheExistingPixels)
{
    TextCanvas t;
    // Repaints the canvas after construction, so the later search for changes has to be given this
    // blue instead of background.
    t.canvas.fill(0xFF0000FF);
    t.painter.setPen(0xFFFF0000);
    t.painter.drawText(2, 2, "Hello");
    int mixed = 0;
    for (auto const& [x, y] : t.canvas.changedPixels(0xFF0000FF)) {
        std::uint32_t const pixel = t.canvas.at(x, y);
        // Adds 1 for a pixel with both blue and red left in it. Text that replaced its background
        // instead of blending would give none.
        mixed += (pixel & 0xFF) != 0 && (pixel & 0xFF0000) != 0; // anti-aliased edge: both colours
    }
    EXPECT_GT(mixed, 0);
}

TEST(Text, StraddlingTheEdgesTouchesOnlyTheBuffer)
{
    struct Case
    {
        int x;
        int y;
    };
    // The starts push the text over the left and top, the right and bottom, the left, and the top
    // edge. Some ink must still appear, so dropping the whole text fails too.
    for (Case c : {Case{-7, -5}, Case{20, 8}, Case{-3, 10}, Case{5, -9}}) {
        TextCanvas t(30, 14);
        t.painter.setFontSize(12);
        t.painter.drawText(c.x, c.y, "Wedge gy");
        EXPECT_TRUE(t.canvas.guardsIntact()) << c.x << ", " << c.y;
        EXPECT_FALSE(t.canvas.changedPixels(background).empty()) << c.x << ", " << c.y;
    }
    // Both texts lie wholly outside, one to the left and one below, so nothing may change.
    TextCanvas far(30, 14);
    far.painter.drawText(-500, 3, "Far away");
    far.painter.drawText(3, 400, "Far away");
    EXPECT_TRUE(far.canvas.changedPixels(background).empty());
}

TEST(Text, PercentSignsAreDrawnLiterally)
{
    // Text passed on as a format string would lose or garble the percent sign.
    TextCanvas withPercent;
    withPercent.painter.drawText(2, 2, "100%");
    TextCanvas without;
    without.painter.drawText(2, 2, "100");
    // Index 2 is the right edge of the ink.
    int const rightOf100 = without.canvas.changedBox(background)[2];
    // "100" looks the same in both, and the fourth character's ink follows it.
    for (int y = 0; y < without.canvas.height(); ++y)
        for (int x = 0; x <= rightOf100 - 1; ++x)
            ASSERT_EQ(withPercent.canvas.at(x, y), without.canvas.at(x, y)) << x << ", " << y;
    // Half the sign's width is enough, which leaves room for the blank margins around a glyph.
    int const percentWidth = withPercent.painter.textExtents("%").width;
    EXPECT_GE(withPercent.canvas.changedBox(background)[2], rightOf100 + percentWidth / 2);
    EXPECT_GT(withPercent.painter.textExtents("100%").width, withPercent.painter.textExtents("100").width);
}

TEST(Text, MissingFamilyDrawsInTheSubstitute)
{
    TextCanvas missing(200, 60, 1.0f, "No Such Family Anywhere");
    missing.painter.drawText(3, 3, "Substitute");
    TextCanvas dejaVu(200, 60, 1.0f, "DejaVu Sans");
    dejaVu.painter.drawText(3, 3, "Substitute");
    // Without this check two blank canvases would pass as equal.
    EXPECT_FALSE(missing.canvas.changedPixels(background).empty());
    EXPECT_TRUE(tavo_test::samePixels(missing.canvas, dejaVu.canvas));
}

TEST(Text, EmptyTextMeasuresWidthZero)
{
    Painter painter;
    painter.setFontFamily(Tavo::s_defaultFontFamily);
    painter.setFontSize(7);
    Tavo::TextExtents const empty = painter.textExtents("");
    EXPECT_EQ(empty.width, 0);
    // The height is that of the line and not of the ink, so an empty text is as tall as "Xg".
    EXPECT_EQ(empty.height, painter.textExtents("Xg").height);
    EXPECT_GT(empty.height, 0);
    EXPECT_EQ(painter.textExtents(nullptr).width, 0);
}

TEST(Text, InkLiesInsideTheMeasuredBox)
{
    struct Case
    {
        char const* family;
        unsigned size;
        char const* text;
    };
    // The texts include descenders, tall bars and kerned pairs such as AV, where ink is likeliest
    // to leave its box.
    Case const cases[] = {
        {"Segeo UI", 7, "Hello World"},
        {"Segeo UI", 7, "gjpqy|[]"},
        {"Segeo UI", 12, "AVAWAY Tavo"},
        {"Arial", 7, "Apply 100%"},
        {"Arial", 20, "Quickly jumping"},
        {"monospace", 9, "x = f(y);"},
        {"Times", 14, "Rhythm"},
    };
    for (Case const& c : cases) {
        TextCanvas t(400, 80, 1.0f, c.family, c.size);
        Tavo::TextExtents const box = t.painter.textExtents(c.text);
        // The offset of 10 leaves room for ink that strays left or above to be seen.
        t.painter.drawText(10, 10, c.text);
        std::vector<int> const ink = t.canvas.changedBox(background);
        ASSERT_GE(ink[0], 0) << c.text;
        EXPECT_GE(ink[0], 10) << c.text;
        EXPECT_GE(ink[1], 10) << c.text;
        // The box's far edge is exclusive: with a width of 50 the last inked column may be 59.
        EXPECT_LT(ink[2], 10 + box.width) << c.text;
        EXPECT_LT(ink[3], 10 + box.height) << c.text;
        // ... and the box is not much wider than the ink.
        EXPECT_GE(ink[2], 10 + box.width - 4) << c.text;
    }
}

TEST(Text, SizeIsPointsAt96Dpi)
{
    // Size 12: an em of 16 pixels; DejaVu Sans' line is about 1.16 em.
    Painter painter;
    painter.setFontFamily("DejaVu Sans");
    painter.setFontSize(12);
    // 12 points are 12 * 96 / 72 = 16 pixels, and 1.16 * 16 is about 18.6. Doubling this rounded
    // height doubles its error, hence the tolerance of 2 below.
    int const twelve = painter.textExtents("M").height;
    EXPECT_GE(twelve, 18);
    EXPECT_LE(twelve, 20);
    painter.setFontSize(24);
    EXPECT_NEAR(painter.textExtents("M").height, 2 * twelve, 2);
}

TEST(Text, KerningIsApplied)
{
    Painter painter;
    painter.setFontFamily("DejaVu Sans");
    painter.setFontSize(40);
    // At 40 points an em is about 53 pixels, so kerning exceeds one pixel; the extra 1 keeps mere
    // rounding from passing.
    EXPECT_LT(painter.textExtents("AV").width, painter.textExtents("A").width + painter.textExtents("V").width - 1);
}

TEST(Text, LineBreaksStartANewLine)
{
    TextCanvas t(200, 80, 1.0f, "DejaVu Sans", 10);
    int const lineHeight = t.painter.textExtents("A").height;
    // Only the first line is measured: the longer second line does not widen the result.
    EXPECT_EQ(t.painter.textExtents("AB\nCDEFGH").width, t.painter.textExtents("AB").width);
    // "\r\n" must count as one break; as two, the last A would land a line too low.
    t.painter.drawText(0, 0, "A\nA\r\nA");
    TextCanvas single(200, 80, 1.0f, "DejaVu Sans", 10);
    single.painter.drawText(0, 0, "A");
    single.painter.drawText(0, lineHeight, "A");
    single.painter.drawText(0, 2 * lineHeight, "A");
    EXPECT_TRUE(tavo_test::samePixels(t.canvas, single.canvas));
}

TEST(Text, ScaleMultipliesTheFontSize)
{
    TextCanvas doubled(300, 80, 2.0f, "DejaVu Sans", 7);
    TextCanvas large(300, 80, 1.0f, "DejaVu Sans", 14);
    doubled.painter.drawText(3, 4, "Scaled");
    large.painter.drawText(6, 8, "Scaled");
    EXPECT_TRUE(tavo_test::samePixels(doubled.canvas, large.canvas));
    // Measured in the caller's units: half the target pixels, rounded up.
    Tavo::TextExtents const logical = doubled.painter.textExtents("Scaled");
    Tavo::TextExtents const pixels = large.painter.textExtents("Scaled");
    // For example, 85 pixels give 43 units. Rounding down to 42 would cover only 84 pixels and cut
    // the last column.
    EXPECT_EQ(logical.width, (pixels.width + 1) / 2);
    EXPECT_EQ(logical.height, (pixels.height + 1) / 2);
}

TEST(Text, MeasuringWithoutTargetAgreesWithATarget)
{
    TextCanvas t;
    // Has no target, so it must measure as at scale 1, the scale of the canvas above.
    Painter measuring;
    measuring.setFontFamily(Tavo::s_defaultFontFamily);
    measuring.setFontSize(7);
    EXPECT_EQ(measuring.textExtents("Caption").width, t.painter.textExtents("Caption").width);
    EXPECT_EQ(measuring.textExtents("Caption").height, t.painter.textExtents("Caption").height);
}

TEST(Text, SteadyStateCaptionAllocatesNothing)
{
    TextCanvas t;
    // Built before counting starts, so its own storage is not counted.
    Tavo::String const caption("Apply changes now 20");
    // One measurement and one drawing of the same text come first, so work needed only once is not
    // counted.
    t.painter.textExtents(caption.c_str());
    t.painter.drawText(1, 1, caption);
    tavo_test::AllocationCount::start();
    for (int i = 0; i < 10; ++i) {
        Tavo::TextExtents const extents = t.painter.textExtents(caption.c_str());
        t.painter.drawText(extents.width > 0 ? 1 : 0, 1, caption);
    }
    // stop() is evaluated before EXPECT_EQ does its own work, so the macro's allocations stay out.
    // The count covers operator new, not direct calls of malloc.
    EXPECT_EQ(tavo_test::AllocationCount::stop(), 0);
}

} // namespace
