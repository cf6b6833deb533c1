/*
 * Checks what the drawing calls of Painter leave in a pixel buffer, in three ways. A table of
 * small cases lists each pixel that must change, together with its colour. A fixture then draws
 * random shapes twice, once through Painter and once through the functions in
 * tavo_test::reference, on two canvases that start equal and must stay equal after each round. The
 * remaining tests cover starting state, painters with nothing to draw on, views into larger
 * buffers, scaling, gradients with several stops and the blend arithmetic.
 */
#include "support/PixelCanvas.h"
#include "support/ReferencePainter.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>

using Tavo::Gradient;
using Tavo::Painter;
using tavo_test::PixelCanvas;
using tavo_test::Points;

namespace {

// --- the rules' edge cases, pixel by pixel -------------------------------------------

struct EdgeCase
{
    // Also becomes the test's name once characters other than letters and digits are replaced by
    // underscores, so two names must differ in more than punctuation.
    char const* name;
    int width;
    int height;
    // A pixel drawn in exactly this colour counts as unchanged, so the background must differ from
    // every colour the case expects. The gradient cases use 0x12345678 because their ramps contain
    // black and white.
    std::uint32_t background;
    // Gets a painter whose pen is already set to `pen`. A case that depends on the brush sets it
    // itself.
    std::function<void(Painter&)> draw;
    // May be listed in any order, since the test sorts a copy before comparing.
    std::vector<std::tuple<int, int, std::uint32_t>> expected; // every pixel that changes
};

// A black to white ramp over the target rows startY to endY. With 2 and 6, row 3 is a quarter of
// the way: 255 / 4 = 63.75, cut to 0x3F.
Gradient verticalGradient(int startY, int endY)
{
    return Gradient{Tavo::GT_VERTICAL, {{0xFF000000, 0.0f}, {0xFFFFFFFF, 1.0f}}, 0, 1, startY, 1, endY};
}

// Only the radius varies, because the cases use it for the degenerate values: 0 must give the
// first stop's colour everywhere and a negative radius the last one's.
Gradient radialGradient(int radius)
{
    return Gradient{Tavo::GT_RADIAL, {{0xFF102030, 0.0f}, {0xFFA0B0C0, 1.0f}}, 0, 1, 1, radius, 0};
}

// The expected list for a canvas filled completely in one colour. A width or height of zero gives
// an empty list.
std::vector<std::tuple<int, int, std::uint32_t>> everyPixel(int w, int h, std::uint32_t colour)
{
    std::vector<std::tuple<int, int, std::uint32_t>> all;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            all.emplace_back(x, y, colour);
    return all;
}

// Pure green, unlike any background in the table, so each pixel a pen call sets shows up as
// changed.
constexpr std::uint32_t pen = 0xFF00FF00;
constexpr std::uint32_t black = 0xFF000000;

// Lines include their start and leave out their end: from 10 to 0 the pixels are 10 down to 1.
// Focus rectangles set the border pixels whose column and row offsets from the corner add up to an
// even number, so in the 5 x 3 case the middle row, with offsets (0, 1) and (4, 1), stays empty.
std::vector<EdgeCase> const edgeCases = {
    {"a line of no length is its start pixel", 8, 8, black, [](Painter& p) { p.drawLine(3, 3, 3, 3); },
        {{3, 3, pen}}},
    {"a line down leaves out its end point", 8, 8, black, [](Painter& p) { p.drawLine(0, 0, 0, 4); },
        {{0, 0, pen}, {0, 1, pen}, {0, 2, pen}, {0, 3, pen}}},
    {"a line to the left runs from its start", 12, 2, black, [](Painter& p) { p.drawLine(10, 0, 0, 0); },
        {{1, 0, pen}, {2, 0, pen}, {3, 0, pen}, {4, 0, pen}, {5, 0, pen}, {6, 0, pen}, {7, 0, pen}, {8, 0, pen},
            {9, 0, pen}, {10, 0, pen}}},
    {"a line up", 3, 6, black, [](Painter& p) { p.drawLine(1, 5, 1, 2); },
        {{1, 3, pen}, {1, 4, pen}, {1, 5, pen}}},
    {"a diagonal line", 6, 6, black, [](Painter& p) { p.drawLine(0, 0, 3, 3); },
        {{0, 0, pen}, {1, 1, pen}, {2, 2, pen}}},
    {"a shallow line rounds toward zero", 6, 3, black, [](Painter& p) { p.drawLine(0, 0, 4, 2); },
        {{0, 0, pen}, {1, 0, pen}, {2, 1, pen}, {3, 1, pen}}},
    {"a line partly left of the buffer", 6, 3, black, [](Painter& p) { p.drawLine(-3, 1, 3, 1); },
        {{0, 1, pen}, {1, 1, pen}, {2, 1, pen}}},
    {"a line at negative coordinates draws nothing", 6, 6, black, [](Painter& p) { p.drawLine(-10, -5, -2, -1); },
        {}},
    {"a line below the buffer draws nothing", 6, 6, black, [](Painter& p) { p.drawLine(0, 7, 5, 9); }, {}},
    {"a rectangle at negative coordinates is clipped", 4, 4, black,
        [](Painter& p) {
            // Four columns from -2 end before 2, so only columns 0 and 1 remain, and the same
            // holds for the rows.
            p.setBrush(0xFF112233);
            p.drawRectangle(-2, -2, 4, 4, false);
        },
        {{0, 0, 0xFF112233}, {1, 0, 0xFF112233}, {0, 1, 0xFF112233}, {1, 1, 0xFF112233}}},
    {"an opaque rectangle stores the brush word with its alpha", 2, 1, black,
        [](Painter& p) {
            // Without blending the alpha of 0 does not make the brush invisible: the whole word is
            // stored as it is.
            p.setBrush(0x00ABCDEF);
            p.drawRectangle(1, 0, 5, 5, false);
        },
        {{1, 0, 0x00ABCDEF}}},
    {"a blended rectangle of half white over black", 1, 1, black,
        [](Painter& p) {
            // Each channel becomes 255 * 128 / 256 = 127.5, cut to 0x7F, while the stored alpha is
            // 0xFF and not the brush's 0x80.
            p.setBrush(0x80FFFFFF);
            p.drawRectangle(0, 0, 1, 1, true);
        },
        {{0, 0, 0xFF7F7F7F}}},
    {"a rectangle of no width draws nothing", 4, 4, black, [](Painter& p) { p.drawRectangle(0, 0, 0, 3, false); },
        {}},
    {"a rectangle of negative height draws nothing", 4, 4, black,
        [](Painter& p) { p.drawRectangle(0, 3, 3, -2, false); }, {}},
    {"a pixel block at the origin", 2, 2, 0xFFFFFFFF,
        [](Painter& p) {
            // Row by row from the top left. The second word has alpha 0 and must leave its pixel
            // untouched; sending it through the blend would darken the white to 0xFE. The third
            // puts black at alpha 0x80 over white, which leaves 255 * 127 / 256 = 126.5, cut to
            // 0x7E.
            static std::uint32_t const block[] = {0xFF000000, 0x00FFFFFF, 0x80000000, 0xFF000000};
            p.drawPixelBuffer(0, 0, reinterpret_cast<unsigned char const*>(block), 2, 2, 4);
        },
        {{0, 0, 0xFF000000}, {0, 1, 0xFF7E7E7E}, {1, 1, 0xFF000000}}},
    {"an opaque white block pixel goes through the blend", 1, 1, black,
        [](Painter& p) {
            // Full alpha is not a plain copy here: 255 * 255 / 256 is just over 254, hence 0xFE in
            // each channel.
            static std::uint32_t const block[] = {0xFFFFFFFF};
            p.drawPixelBuffer(0, 0, reinterpret_cast<unsigned char const*>(block), 1, 1, 4);
        },
        {{0, 0, 0xFFFEFEFE}}},
    {"a pixel block partly above and left of the buffer", 2, 2, black,
        [](Painter& p) {
            // At (-1, -1) only the last word lands on the canvas. Its different colour shows that
            // clipping skips source rows and columns too, instead of starting again at the first
            // word.
            static std::uint32_t const block[] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00};
            p.drawPixelBuffer(-1, -1, reinterpret_cast<unsigned char const*>(block), 2, 2, 4);
        },
        {{0, 0, 0xFF00FE00}}},
    {"an ellipse with a transparent brush draws nothing", 6, 6, black,
        [](Painter& p) {
            p.setBrush(0x00FFFFFF);
            p.drawEllipse(0, 0, 6, 6);
        },
        {}},
    {"a 2 x 2 opaque ellipse blends its one pixel", 3, 3, black,
        [](Painter& p) {
            // Opaque ellipses go through the blend as well, so the blue of 0xFF arrives as 0xFE.
            p.setBrush(0xFF0000FF);
            p.drawEllipse(0, 0, 2, 2);
        },
        {{1, 1, 0xFF0000FE}}},
    {"a translucent ellipse keeps the brush's alpha", 1, 1, black,
        [](Painter& p) {
            p.setBrush(0x80FFFFFF);
            p.drawEllipse(0, 0, 1, 1);
        },
        {}},
    {"a translucent 3 x 3 ellipse", 3, 3, black,
        [](Painter& p) {
            // The corners stay empty, leaving a cross of five pixels. Unlike the blended
            // rectangle, the result carries the brush's alpha 0x80 in its top byte.
            p.setBrush(0x80FFFFFF);
            p.drawEllipse(0, 0, 3, 3);
        },
        {{1, 0, 0x807F7F7F}, {0, 1, 0x807F7F7F}, {1, 1, 0x807F7F7F}, {2, 1, 0x807F7F7F}, {1, 2, 0x807F7F7F}}},
    {"a 4 x 4 focus rectangle", 4, 4, black, [](Painter& p) { p.drawFocusRectangle(0, 0, 4, 4); },
        {{0, 0, pen}, {2, 0, pen}, {3, 1, pen}, {0, 2, pen}, {1, 3, pen}, {3, 3, pen}}},
    {"a 1 x 1 focus rectangle", 3, 3, black, [](Painter& p) { p.drawFocusRectangle(0, 0, 1, 1); }, {{0, 0, pen}}},
    {"a focus rectangle two rows high has no side columns", 5, 2, black,
        [](Painter& p) { p.drawFocusRectangle(0, 0, 5, 2); },
        {{0, 0, pen}, {2, 0, pen}, {4, 0, pen}, {1, 1, pen}, {3, 1, pen}}},
    {"a 5 x 3 focus rectangle", 5, 3, black, [](Painter& p) { p.drawFocusRectangle(0, 0, 5, 3); },
        {{0, 0, pen}, {2, 0, pen}, {4, 0, pen}, {0, 2, pen}, {2, 2, pen}, {4, 2, pen}}},
    {"a focus rectangle hanging off the top-left corner", 3, 3, black,
        [](Painter& p) { p.drawFocusRectangle(-1, -1, 4, 4); }, {{2, 0, pen}, {0, 2, pen}, {2, 2, pen}}},
    {"a vertical gradient above, inside and below its ramp", 1, 9, 0x12345678,
        [](Painter& p) { p.drawGradient(0, 0, verticalGradient(2, 6), 1, 9); },
        {{0, 0, 0xFF000000}, {0, 1, 0xFF000000}, {0, 2, 0xFF000000}, {0, 3, 0xFF3F3F3F}, {0, 4, 0xFF7F7F7F},
            {0, 5, 0xFFBFBFBF}, {0, 6, 0xFFFFFFFF}, {0, 7, 0xFFFFFFFF}, {0, 8, 0xFFFFFFFF}}},
    {"a gradient's rows are target rows, not rows of the rectangle", 1, 4, 0x12345678,
        [](Painter& p) { p.drawGradient(0, 2, verticalGradient(2, 6), 1, 2); },
        {{0, 2, 0xFF000000}, {0, 3, 0xFF3F3F3F}}},
    {"a radial gradient of radius 0 is the first colour", 3, 2, 0x12345678,
        [](Painter& p) { p.drawGradient(0, 0, radialGradient(0), 3, 2); }, everyPixel(3, 2, 0xFF102030)},
    {"a radial gradient of negative radius is the last colour", 3, 2, 0x12345678,
        [](Painter& p) { p.drawGradient(0, 0, radialGradient(-4), 3, 2); }, everyPixel(3, 2, 0xFFA0B0C0)},
    {"a gradient of type 1 is solid in the last colour", 2, 2, 0x12345678,
        [](Painter& p) {
            // As a vertical ramp, row 0 of this gradient would be black. White in both rows
            // therefore shows that the type decides, not the stops' positions.
            Gradient g = verticalGradient(0, 1);
            g.type = Tavo::GradientType(1);
            p.drawGradient(0, 0, g, 2, 2);
        },
        everyPixel(2, 2, 0xFFFFFFFF)},
};

class PainterEdges : public ::testing::TestWithParam<EdgeCase>
{
};

// Compares the complete set of changed pixels, so a pixel too many fails just as a missing or
// wrongly coloured one does.
TEST_P(PainterEdges, SetsExactlyThesePixels)
{
    EdgeCase const& c = GetParam();
    PixelCanvas canvas(c.width, c.height, c.background);
    {
        Painter painter(&canvas);
        painter.setPen(pen);
        c.draw(painter);
    }
    std::vector<std::tuple<int, int, std::uint32_t>> changed;
    for (auto const& [x, y] : canvas.changedPixels(c.background))
        changed.emplace_back(x, y, canvas.at(x, y));
    auto expected = c.expected;
    // Sorted by row and then by column, the order in which the changed pixels have to arrive for
    // the vectors to compare equal.
    std::sort(expected.begin(), expected.end(),
        [](auto const& a, auto const& b) { return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b)); });
    EXPECT_EQ(changed, expected);
    EXPECT_TRUE(canvas.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Rules, PainterEdges, ::testing::ValuesIn(edgeCases),
    [](::testing::TestParamInfo<EdgeCase> const& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique within the suite. The cast keeps a negative char away from std::isalnum, where it
        // would be undefined.
        std::string name;
        for (char const* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// --- the fast paths against the plain rules -------------------------------------------

class PainterAgainstReference : public ::testing::Test
{
protected:
    // Small compared with the random positions and sizes, so shapes get cut at each edge or miss
    // the canvas altogether.
    static constexpr int canvasWidth = 61;
    static constexpr int canvasHeight = 37;

    PainterAgainstReference()
        : m_fast(canvasWidth, canvasHeight), m_plain(canvasWidth, canvasHeight)
    {
        // Both start from the same random background.
        for (int y = 0; y < canvasHeight; ++y)
            for (int x = 0; x < canvasWidth; ++x) {
                // One draw is stored in both canvases. Drawing a number for each would make them
                // differ before the first shape.
                std::uint32_t const colour = static_cast<std::uint32_t>(m_random());
                m_fast.set(x, y, colour);
                m_plain.set(x, y, colour);
            }
    }

    // Reaches beyond the canvas on both sides: 0 to 60 are its columns and 0 to 36 its rows.
    int coordinate() { return std::uniform_int_distribution<int>(-80, 100)(m_random); }
    // Includes negative sizes and zero, which must draw the same as the reference, and sizes
    // larger than the canvas.
    int size() { return std::uniform_int_distribution<int>(-3, 90)(m_random); }
    // A quarter of the colours get a random alpha. The others take one of five fixed values, so
    // that 0 and 0xFF, where drawing may take another path than in between, come up often.
    std::uint32_t colour()
    {
        static constexpr std::uint32_t alphas[] = {0x00, 0x01, 0x80, 0xFE, 0xFF};
        std::uint32_t const rgb = static_cast<std::uint32_t>(m_random()) & 0xFFFFFF;
        std::uint32_t const alpha = (m_random() % 4 == 0) ? std::uint32_t(m_random() % 256)
                                                          : alphas[m_random() % std::size(alphas)];
        return rgb | alpha << 24;
    }

    // ASSERT_TRUE leaves only this helper, and the caller's loop goes on. As the canvases carry
    // over from round to round, one difference can make later rounds fail too, so the first round
    // reported is the one to look at.
    void expectSame(char const* what, int round)
    {
        ASSERT_TRUE(tavo_test::samePixels(m_fast, m_plain)) << what << " in round " << round;
        ASSERT_TRUE(m_fast.guardsIntact()) << what << " in round " << round;
    }

    // The fixed seed repeats the same run each time, and each test starts from it again because it
    // gets its own fixture. Declared before the canvases, and used by the constructor's body to
    // fill them. The standard fixes the engine's numbers but not how uniform_int_distribution maps
    // them, so a round may hold other shapes with another standard library.
    std::mt19937 m_random{20240501};
    PixelCanvas m_fast;
    PixelCanvas m_plain;
};

TEST_F(PainterAgainstReference, Rectangles)
{
    for (int round = 0; round < 400; ++round) {
        int const x = coordinate(), y = coordinate(), w = size(), h = size();
        // The order of these draws is part of the sequence: adding or moving one changes the
        // shapes of all later rounds.
        std::uint32_t const brush = colour();
        bool const blend = round % 2 == 1;
        Painter painter(&m_fast);
        painter.setBrush(brush);
        painter.drawRectangle(x, y, w, h, blend);
        tavo_test::reference::rectangle(m_plain.buffer(), brush, x, y, w, h, blend);
        expectSame("rectangle", round);
    }
}

TEST_F(PainterAgainstReference, Lines)
{
    for (int round = 0; round < 1000; ++round) {
        int const x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
        // The `this->` is needed because the new variable already hides the method of the same
        // name in its own initializer.
        std::uint32_t const colour = this->colour();
        Painter painter(&m_fast);
        painter.setPen(colour);
        painter.drawLine(x1, y1, x2, y2);
        tavo_test::reference::line(m_plain.buffer(), colour, x1, y1, x2, y2);
        expectSame("line", round);
    }
}

TEST_F(PainterAgainstReference, FocusRectangles)
{
    for (int round = 0; round < 400; ++round) {
        // Halved to -40 to 50, so that more of the thin borders cross the canvas.
        int const x = coordinate() / 2, y = coordinate() / 2, w = size(), h = size();
        std::uint32_t const colour = this->colour();
        Painter painter(&m_fast);
        painter.setPen(colour);
        painter.drawFocusRectangle(x, y, w, h);
        tavo_test::reference::focusRectangle(m_plain.buffer(), colour, x, y, w, h);
        expectSame("focus rectangle", round);
    }
}

TEST_F(PainterAgainstReference, Ellipses)
{
    for (int round = 0; round < 400; ++round) {
        int x = coordinate(), y = coordinate(), w = size(), h = size();
        if (round % 20 == 0) {
            // Rectangles beyond 255 pixels take the divisor 64.
            w = 250 + static_cast<int>(m_random() % 400);
            h = 100 + static_cast<int>(m_random() % 300);
            // Moves the canvas inside the large ellipse. With w = 250 and h = 100 the corner is at
            // (-125, -33), so the canvas shows the ellipse's columns 125 to 185 and rows 33 to 69.
            x = -w / 2;
            y = -h / 3;
        }
        std::uint32_t brush = colour();
        if (round % 3 == 0)
            brush |= 0xFF000000; // opaque: the smoothed rim
        Painter painter(&m_fast);
        painter.setBrush(brush);
        painter.drawEllipse(x, y, w, h);
        tavo_test::reference::ellipse(m_plain.buffer(), brush, x, y, w, h);
        expectSame("ellipse", round);
    }
}

TEST_F(PainterAgainstReference, Gradients)
{
    for (int round = 0; round < 300; ++round) {
        Gradient g;
        // Every third round is radial. Of the others, those with remainder 1 modulo 7 use type 1
        // and the rest are vertical: round 1 is type 1, round 2 vertical, and round 15 radial
        // although 15 % 7 is 1.
        g.type = Tavo::GradientType(round % 3 == 0 ? Tavo::GT_RADIAL : (round % 7 == 1 ? 1 : Tavo::GT_VERTICAL));
        g.stops = {{colour(), 0.0f}, {colour(), 1.0f}};
        if (round % 4 == 3) // more stops, and stops away from the ends
            g.stops = {{colour(), 0.1f}, {colour(), 0.3f}, {colour(), 0.35f}, {colour(), 0.9f}};
        g.originX = 0;
        g.centerX = coordinate() / 2;
        g.startY = coordinate() / 2;
        // Ranges from -13 to 80, so zero and negative radii occur.
        g.radius = size() - 10;
        // Lies between 23 rows above and 70 rows below startY, which covers ramps of no length and
        // ramps whose end comes before their start.
        g.endY = g.startY + size() - 20;
        int const x = coordinate(), y = coordinate(), w = size(), h = size();
        // A temporary painter in its starting state is enough, since the reference takes neither
        // pen nor brush for a gradient.
        Painter(&m_fast).drawGradient(x, y, g, w, h);
        tavo_test::reference::gradient(m_plain.buffer(), x, y, g, w, h);
        expectSame("gradient", round);
    }
}

TEST_F(PainterAgainstReference, PixelBlocks)
{
    // 90 is the largest value size() returns, so the block holds enough words for any w and h.
    std::vector<std::uint32_t> block(90 * 90);
    for (int round = 0; round < 300; ++round) {
        // Negative sizes are raised to 0 here, so this test covers empty blocks but not negative
        // ones.
        int const x = coordinate(), y = coordinate(), w = std::max(size(), 0), h = std::max(size(), 0);
        for (std::uint32_t& pixel : block)
            pixel = colour();
        Painter(&m_fast).drawPixelBuffer(x, y, reinterpret_cast<unsigned char const*>(block.data()), w, h, 4);
        tavo_test::reference::pixelBuffer(m_plain.buffer(), x, y, block.data(), w, h);
        expectSame("pixel block", round);
    }
}

TEST_F(PainterAgainstReference, PixelBlockNotAlignedToWords)
{
    // One byte longer than the pixels, so that they can start at an odd address.
    std::vector<unsigned char> bytes(1 + 300 * 4);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(m_random());
    std::vector<std::uint32_t> words(300);
    // The reference reads whole words, so it gets the same pixels copied to aligned storage.
    std::memcpy(words.data(), bytes.data() + 1, 300 * 4);
    // Cut on both sides: source pixel 3 lands in column 0 and pixel 63 in column 60, the last.
    Painter(&m_fast).drawPixelBuffer(-3, 2, bytes.data() + 1, 300, 1, 4);
    tavo_test::reference::pixelBuffer(m_plain.buffer(), -3, 2, words.data(), 300, 1);
    expectSame("unaligned pixel block", 0);
}

// --- beyond the plain rules -------------------------------------------------------------

TEST(Painter, LargeOpaqueEllipseRimFadesSmoothly)
{
    // 230 x 230 is below the divisor-64 size, where (d - outer) * 255 no longer fits
    // 32 bits: the rim must still fade from the inside out.
    PixelCanvas canvas(230, 230, 0xFFFFFFFF);
    Painter painter(&canvas);
    painter.setBrush(0xFF000000);
    painter.drawEllipse(0, 0, 230, 230);
    PixelCanvas plain(230, 230, 0xFFFFFFFF);
    // Agreement with the reference says nothing about a flaw both might share, so the checks after
    // it look at the fade itself.
    tavo_test::reference::ellipse(plain.buffer(), 0xFF000000, 0, 0, 230, 230);
    EXPECT_TRUE(tavo_test::samePixels(canvas, plain));
    // Along the middle row the pixels only get darker towards the centre.
    for (int x = 1; x < 115; ++x)
        EXPECT_LE(canvas.at(x, 115) & 0xFF, canvas.at(x - 1, 115) & 0xFF) << x;
    EXPECT_EQ(canvas.at(115, 115), 0xFF000000u);
}

TEST(Painter, StartsWithTheDocumentedState)
{
    // Without a target, as the state must not depend on having one.
    Painter painter;
    EXPECT_EQ(painter.pen(), 0xFFFFFFFFu);
    EXPECT_EQ(painter.brush(), 0xFF000000u);
    EXPECT_EQ(painter.fontSize(), 12u);
    EXPECT_EQ(painter.fontFamily(), "Arial");
    char family[] = "Courier";
    painter.setFontFamily(family);
    family[0] = 'X'; // the painter keeps its own copy
    EXPECT_EQ(painter.fontFamily(), "Courier");
}

TEST(Painter, WithoutTargetOrBufferDrawsNothing)
{
    // A target that exists but has no buffer to offer, as opposed to no target at all.
    struct NoBuffer : Tavo::PaintTargetInterface
    {
        Tavo::TargetBuffer* targetBuffer() override { return nullptr; }
        float targetScale() override { return 1.0f; }
    } noBuffer;
    static std::uint32_t const block[] = {0xFFFFFFFF};
    // No argument, a target without a buffer, and an explicit null target. The drawing calls are
    // checked only by returning normally, while measuring text must still give a width. Each
    // painter is deleted at the end of its turn.
    for (Painter* painter : {new Painter(), new Painter(&noBuffer), new Painter(nullptr)}) {
        painter->drawRectangle(0, 0, 10, 10, true);
        painter->drawLine(0, 0, 10, 10);
        painter->drawFocusRectangle(0, 0, 4, 4);
        painter->drawEllipse(0, 0, 4, 4);
        painter->drawGradient(0, 0, verticalGradient(0, 4), 4, 4);
        painter->drawPixelBuffer(0, 0, reinterpret_cast<unsigned char const*>(block), 1, 1, 4);
        painter->drawText(0, 0, "text");
        EXPECT_GT(painter->textExtents("text").width, 0);
        delete painter;
    }
}

TEST(Painter, ViewIntoALargerBufferStaysInside)
{
    // A widget's buffer: a 4 x 3 view at (2, 1) of a 10 x 6 buffer, sharing its stride.
    PixelCanvas whole(10, 6, 0xFF000000);
    struct View : Tavo::PaintTargetInterface
    {
        Tavo::TargetBuffer buffer;
        Tavo::TargetBuffer* targetBuffer() override { return &buffer; }
        float targetScale() override { return 1.0f; }
    } view;
    // Copying the whole buffer's description keeps its stride. Only the first pixel and the size
    // are then changed, so a row step still crosses a full row of the larger buffer.
    view.buffer = whole.buffer();
    view.buffer.pixels = &whole.buffer().at(2, 1);
    view.buffer.width = 4;
    view.buffer.height = 3;
    Painter painter(&view);
    painter.setBrush(0xFFFFFFFF);
    // Large enough to cover all 10 x 6 pixels if clipping used anything but the view's own size.
    painter.drawRectangle(-5, -5, 50, 50, false);
    Points expected;
    for (int y = 1; y < 4; ++y)
        for (int x = 2; x < 6; ++x)
            expected.emplace_back(x, y);
    EXPECT_EQ(whole.changedPixels(0xFF000000), expected);
}

// A view whose corner is cut off (a widget scrolled partly out of sight, or clipped by
// its parent): a line drawn in the widget's coordinates lands on the pixels the same
// line takes in the uncut view, and on no others.
TEST(Painter, LinesInAViewCutAtItsCornerKeepTheirPixels)
{
    struct Line
    {
        int x1, y1, x2, y2;
    };
    struct Cut
    {
        int x, y; // the view's first pixel in the whole view
    };
    // Steep, shallow and reversed lines, some running off the canvas. The one from (0, 11) to (31,
    // 12) drops a single row on its way, and that step would move if the line were started afresh
    // at the cut.
    Line const lines[] = {{0, 0, 31, 23}, {31, 0, 0, 23}, {2, 21, 29, 1}, {0, 0, 9, 23}, {30, 22, 3, 1},
        {-7, 3, 40, 17}, {5, -9, 11, 40}, {0, 11, 31, 12}, {17, 0, 16, 23}};
    // Counted in buffer pixels, not in units. At scale 1.5 a cut of 5 pixels is 3.33 units, so
    // moving the line's integer coordinates could not stand in for the origin.
    Cut const cuts[] = {{1, 1}, {5, 3}, {13, 7}, {3, 11}, {20, 20}};
    float const scales[] = {1.0f, 1.5f};
    for (float scale : scales) {
        for (Line const& line : lines) {
            for (Cut const& cut : cuts) {
                SCOPED_TRACE("scale " + std::to_string(scale) + " line " + std::to_string(line.x1) + ","
                             + std::to_string(line.y1) + "-" + std::to_string(line.x2) + ","
                             + std::to_string(line.y2) + " cut at " + std::to_string(cut.x) + ","
                             + std::to_string(cut.y));
                // Drawn without a cut, this canvas supplies the expected pixels. Scaled by 1.5,
                // the corner (31, 23) becomes (46.5, 34.5), still within 48 x 36.
                PixelCanvas uncut(48, 36, 0xFF000000, scale);
                Painter whole(&uncut);
                whole.setPen(0xFFFFFFFF);
                whole.drawLine(line.x1, line.y1, line.x2, line.y2);

                PixelCanvas canvas(48, 36, 0xFF000000, scale);
                struct View : Tavo::PaintTargetInterface
                {
                    Tavo::TargetBuffer buffer;
                    float scale = 1.0f;
                    Tavo::TargetBuffer* targetBuffer() override { return &buffer; }
                    float targetScale() override { return scale; }
                } view;
                view.scale = scale;
                view.buffer = canvas.buffer();
                view.buffer.pixels = &canvas.buffer().at(cut.x, cut.y);
                view.buffer.width = canvas.width() - cut.x;
                view.buffer.height = canvas.height() - cut.y;
                // Tells the painter which pixel of the uncut view its first pixel is. With a cut
                // at (5, 3), pixel (5, 3) of the widget is pixel (0, 0) of this buffer.
                view.buffer.originX = cut.x;
                view.buffer.originY = cut.y;
                Painter part(&view);
                part.setPen(0xFFFFFFFF);
                // The same coordinates as in the uncut view; only the origin accounts for the cut.
                part.drawLine(line.x1, line.y1, line.x2, line.y2);

                Points expected;
                // Both canvases count from the corner of the whole view, so pixels left of or
                // above the cut are dropped and the others need no shift.
                for (tavo_test::Point const& p : uncut.changedPixels(0xFF000000)) {
                    if (p.first >= cut.x && p.second >= cut.y)
                        expected.push_back(p);
                }
                EXPECT_EQ(canvas.changedPixels(0xFF000000), expected);
                EXPECT_TRUE(canvas.guardsIntact());
            }
        }
    }
}

TEST(Painter, ScaleMultipliesPositionsAndSizes)
{
    PixelCanvas canvas(12, 12, 0xFF000000, 2.0f);
    Painter painter(&canvas);
    painter.setBrush(0xFFFFFFFF);
    // At scale 2 the corner (1, 1) becomes (2, 2) and the size 2 x 1 becomes 4 x 2: columns 2 to
    // 5, rows 2 and 3.
    painter.drawRectangle(1, 1, 2, 1, false);
    Points expected;
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 6; ++x)
            expected.emplace_back(x, y);
    EXPECT_EQ(canvas.changedPixels(0xFF000000), expected);

    // A pixel block keeps its resolution: 2 x 1 source pixels from the scaled position.
    PixelCanvas blocks(12, 12, 0xFF000000, 2.0f);
    static std::uint32_t const block[] = {0xFFFFFFFF, 0xFFFFFFFF};
    Painter(&blocks).drawPixelBuffer(3, 1, reinterpret_cast<unsigned char const*>(block), 2, 1, 4);
    EXPECT_EQ(blocks.changedPixels(0xFF000000), (Points{{6, 2}, {7, 2}}));

    PixelCanvas lines(12, 12, 0xFF000000, 2.0f);
    // The ends scale to 2 and 8 and the end stays excluded, so 7 is the last column. The line
    // remains one pixel thick, in the starting pen's white.
    Painter(&lines).drawLine(1, 0, 4, 0);
    EXPECT_EQ(lines.changedPixels(0xFF000000), (Points{{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}));
}

TEST(Painter, ScaleOneAndAHalfTilesWithoutGaps)
{
    PixelCanvas canvas(20, 4, 0xFF000000, 1.5f);
    Painter painter(&canvas);
    painter.setBrush(0xFFFFFFFF);
    // Neighbouring rectangles have to meet at the same rounded edge. If the width were scaled
    // alone and 1.5 cut to 1, units 1 and 2 would set pixels 1 and 3 and leave pixel 2 bare.
    for (int x = 0; x < 14; ++x) // 14 units: 21 pixels, cut at 20
        painter.drawRectangle(x, 0, 1, 1, false);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(canvas.at(x, 0), 0xFFFFFFFFu) << x;
}

TEST(Painter, GradientOfManyStopsRampsBetweenNeighbours)
{
    // Five rows put a stop on rows 0, 2 and 4. Row 1 is halfway between the first two, 255 / 2 cut
    // to 0x7F in red, and row 3 halfway between the last two in blue.
    Gradient g{Tavo::GT_VERTICAL, {{0xFF000000, 0.0f}, {0xFFFF0000, 0.5f}, {0xFFFF00FF, 1.0f}}, 0, 0, 0, 0, 4};
    PixelCanvas canvas(1, 5);
    Painter(&canvas).drawGradient(0, 0, g, 1, 5);
    EXPECT_EQ(canvas.at(0, 0), 0xFF000000u);
    EXPECT_EQ(canvas.at(0, 1), 0xFF7F0000u);
    EXPECT_EQ(canvas.at(0, 2), 0xFFFF0000u);
    EXPECT_EQ(canvas.at(0, 3), 0xFFFF007Fu);
    EXPECT_EQ(canvas.at(0, 4), 0xFFFF00FFu);
}

TEST(Painter, BlendPixelDividesBy256)
{
    // The weights are a and 255 - a, but the sum is divided by 256, so a result can fall one short
    // of either colour.
    EXPECT_EQ(Tavo::blendPixel(0xFFFFFFFF, 0xFF000000, 255), 0xFFFEFEFEu);
    // The third argument sets the weight: the source's own alpha of 0 is ignored, and the result
    // is opaque.
    EXPECT_EQ(Tavo::blendPixel(0x00FFFFFF, 0x00000000, 0x80), 0xFF7F7F7Fu);
    // Weight 0 is not a no-op: 0xBC becomes 188 * 255 / 256 = 187.3, cut to 0xBB. A caller that
    // wants the target untouched has to skip the pixel.
    EXPECT_EQ(Tavo::blendPixel(0x12345678, 0x9ABCDEF0, 0), 0xFFBBDDEFu);
    for (unsigned a : {0u, 1u, 77u, 128u, 254u, 255u})
        EXPECT_EQ(Tavo::blendPixel(0xFF10E080, 0x80F00810, a), tavo_test::reference::blend(0xFF10E080, 0x80F00810, a));
}

} // namespace
