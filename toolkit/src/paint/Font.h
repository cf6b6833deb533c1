#pragma once
// Font family names and measured text sizes.

namespace Tavo {

// Family names for Painter::setFontFamily. A family the system lacks falls back to
// the system's substitute (on Linux fontconfig's sans-serif face).
struct Font
{
    static constexpr char const* Helvetica = "Helvetica";
    static constexpr char const* Times = "Times";
    static constexpr char const* Courier = "Courier";
    static constexpr char const* OldEnglish = "OldEnglish";
    static constexpr char const* Monospace = "monospace";
    static constexpr char const* Fantasy = "fantasy";
    static constexpr char const* Cursive = "cursive";
    static constexpr char const* UIFont = "Segeo UI";
};

// The family every common widget draws and measures its captions with (at size 7).
extern char const* s_defaultFontFamily;

// The size of a text as Painter::textExtents measures it.
struct TextExtents
{
    int width;
    int height;
};

// A horizontal piece of a line of text, from its left edge to its right (excluded).
struct TextSpan
{
    int left;
    int right;
};

} // namespace Tavo
