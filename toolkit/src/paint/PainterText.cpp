// Painter::drawText and textExtents: the painter scales, the platform's rasteriser
// shapes, measures and draws.

#include "paint/Painter.h"

#include "paint/PainterScale.h"
#include "platform/TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tavo {

namespace {

// Text positions are kept well inside int range so that the rasteriser's own
// arithmetic (position plus glyph offsets) cannot overflow.
int textCoord(float scale, int value, std::int64_t origin)
{
    constexpr std::int64_t limit = 1 << 30;
    return static_cast<int>(std::clamp<std::int64_t>(paint::scaleCoord(scale, value) - origin, -limit, limit));
}

// A target-pixel position in logical units, rounded up as textExtents rounds.
int toLogical(float scale, int value)
{
    return scale == 1.0f ? value : static_cast<int>(std::ceil(static_cast<float>(value) / scale));
}

} // namespace

void Painter::drawText(int x, int y, String const& text, int flags)
{
    (void)flags; // 0 is the only layout there is
    if (!m_buffer || text.empty())
        return;
    platform::TextRun const run{m_fontFamily.c_str(), static_cast<float>(m_fontSize) * m_scale, text.data(), text.size()};
    platform::drawText(*m_buffer, textCoord(m_scale, x, m_originX), textCoord(m_scale, y, m_originY), run, m_pen);
}

TextExtents Painter::textExtents(char const* text) const
{
    platform::TextRun const run{m_fontFamily.c_str(), static_cast<float>(m_fontSize) * m_scale, text ? text : "",
        text ? std::strlen(text) : 0};
    TextExtents extents = platform::measureText(run);
    if (m_scale != 1.0f) {
        // Callers lay text out in logical units: round up so the text still fits.
        extents.width = static_cast<int>(std::ceil(static_cast<float>(extents.width) / m_scale));
        extents.height = static_cast<int>(std::ceil(static_cast<float>(extents.height) / m_scale));
    }
    return extents;
}

int Painter::textCaretX(String const& text, std::size_t offset) const
{
    platform::TextRun const run{m_fontFamily.c_str(), static_cast<float>(m_fontSize) * m_scale, text.data(), text.size()};
    return toLogical(m_scale, platform::caretX(run, offset));
}

std::vector<TextSpan> Painter::textSpans(String const& text, std::size_t start, std::size_t end) const
{
    platform::TextRun const run{m_fontFamily.c_str(), static_cast<float>(m_fontSize) * m_scale, text.data(), text.size()};
    std::vector<TextSpan> spans;
    platform::selectionSpans(run, start, end, spans);
    for (TextSpan& span : spans)
        span = TextSpan{toLogical(m_scale, span.left), toLogical(m_scale, span.right)};
    return spans;
}

} // namespace Tavo
