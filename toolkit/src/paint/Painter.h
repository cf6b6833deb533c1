#pragma once
// Painter: a short-lived drawing context on one paint target.
//
//     Painter painter(widget);
//     painter.setBrush(0xFFE0E0E0);
//     painter.drawRectangle(0, 0, width, height, false);
//     painter.setPen(0xFF000000);
//     painter.drawText(4, 2, caption);
//
// Every operation clips to the target buffer; nothing outside it is read or written,
// and a width or height of 0 or less draws nothing. Coordinates and sizes are in the
// target's logical units: the painter multiplies them by the target's scale (at scale
// 1 they are target pixels). The painter keeps the buffer it got at construction, so
// it must not outlive a resize of its target.

#include "foundation/String.h"
#include "paint/Font.h"
#include "paint/Gradient.h"
#include "paint/TargetBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavo {

class Image;

class Painter
{
public:
    // Draws into `target`'s buffer at its scale. A null target, or one without a
    // buffer, gives a painter whose drawing changes nothing.
    explicit Painter(PaintTargetInterface* target);

    // A painter without a target, for measuring text.
    Painter();

    ~Painter() = default;
    Painter(Painter const&) = delete;
    Painter& operator=(Painter const&) = delete;

    // --- state ---------------------------------------------------------------------

    void setPen(unsigned colour) { m_pen = colour; }     // lines, focus rectangles, text
    void setBrush(unsigned colour) { m_brush = colour; } // rectangles, ellipses
    void setFontSize(unsigned size) { m_fontSize = size; }
    // Copies the family name; a null pointer leaves the family as it is.
    void setFontFamily(char const* family);

    unsigned pen() const { return m_pen; }
    unsigned brush() const { return m_brush; }
    unsigned fontSize() const { return m_fontSize; }
    String const& fontFamily() const { return m_fontFamily; }
    float scale() const { return m_scale; }
    TargetBuffer* buffer() const { return m_buffer; }

    // --- shapes --------------------------------------------------------------------

    // Fills w x h pixels with the brush: the word verbatim, or with `blend` the brush
    // mixed over each pixel by the brush's alpha (blendPixel).
    void drawRectangle(int x, int y, int w, int h, bool blend);

    // A one-pixel line in the pen colour, stepped along its longer axis. The start
    // point is drawn and the end point is not: (0, 5) to (10, 5) sets x = 0 ... 9.
    void drawLine(int x1, int y1, int x2, int y2);

    // A dotted outline in the pen colour: the border pixels (x + k, y + j) with k + j
    // even.
    void drawFocusRectangle(int x, int y, int w, int h);

    // A filled ellipse in the brush colour inside the rectangle. A translucent brush
    // blends without smoothing (the pixels keep the brush's alpha); an opaque brush has
    // a one-pixel smoothed rim; a brush with alpha 0 draws nothing.
    void drawEllipse(int x, int y, int w, int h);

    // Fills the rectangle with opaque gradient colours (see Gradient).
    void drawGradient(int x, int y, Gradient const& gradient, int w, int h);

    // Blends a w x h block of 0xAARRGGBB words (rows of w words, no padding) by each
    // pixel's own alpha; pixels with alpha 0 are skipped. The block is drawn one source
    // pixel per target pixel from the scaled position. Only bytesPerPixel 4 is drawn.
    void drawPixelBuffer(int x, int y, unsigned char const* data, int w, int h, int bytesPerPixel);

    // --- images (defined with Image) ------------------------------------------------

    void drawImage(int x, int y, Image* image, int srcLeft, int srcTop, int srcRight, int srcBottom, bool opaque);
    void drawImageAlpha(int srcLeft, int srcTop, Image* image, int x, int y, int w, int h, unsigned char alpha);

    // --- text ----------------------------------------------------------------------

    // Draws the text literally, in the pen's red, green and blue over the existing
    // pixels (the pen's alpha is not used), with the top-left of its first line's cell
    // at (x, y). A line break starts a new line one line height lower. `flags` must be 0.
    void drawText(int x, int y, String const& text, int flags = 0);

    // The width of the text's first line and the height of one line in the current
    // font, in logical units (target pixels at scale 1, rounded up at other scales).
    // The empty text has width 0. A null pointer measures as the empty text.
    TextExtents textExtents(char const* text) const;

    // Where a caret before byte `offset` of the text's first line stands, in logical
    // units from the text's left (rounded up as textExtents rounds): in left-to-right
    // text the width of the text before it, in text with right-to-left parts the
    // reading-side edge of the character at `offset`.
    int textCaretX(String const& text, std::size_t offset) const;
    // The pieces of the first line that the bytes [start, end) cover, left to right
    // (one for left-to-right text), in logical units.
    std::vector<TextSpan> textSpans(String const& text, std::size_t start, std::size_t end) const;

private:
    TargetBuffer* m_buffer = nullptr; // null: drawing changes nothing
    float m_scale = 1.0f;             // target pixels per logical unit
    // The buffer's originX and originY: subtracted from every scaled position.
    std::int64_t m_originX = 0;
    std::int64_t m_originY = 0;
    unsigned m_pen = 0xFFFFFFFF;
    unsigned m_brush = 0xFF000000;
    unsigned m_fontSize = 12;
    String m_fontFamily = "Arial";
};

} // namespace Tavo
