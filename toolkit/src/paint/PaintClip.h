#pragma once
// The part of a pixel buffer that painting may change for a while: a window that
// repaints only the part the window system asked for sets it around the paint walk.
// While a clip is set, a Painter whose target lies in the clipped buffer (a widget's
// view into the back buffer) draws only inside the clip rectangle; the rest of the
// buffer keeps its pixels. Targets elsewhere in memory (images) are not affected.
// One clip at a time, on the thread that paints.

#include "paint/TargetBuffer.h"

namespace Tavo::paint {

class PaintClip
{
public:
    // Painting into `buffer` (or a view into it) is limited to the rectangle of
    // width x height pixels at (x, y), cut to the buffer, until the clip is destroyed.
    PaintClip(TargetBuffer const& buffer, int x, int y, int width, int height);
    ~PaintClip();
    PaintClip(PaintClip const&) = delete;
    PaintClip& operator=(PaintClip const&) = delete;

    // The clip in force, or null.
    static PaintClip const* current() { return s_current; }

    // Whether `view` lies in the clipped buffer and shares no pixel with the clip.
    bool excludes(TargetBuffer const& view) const;
    // Cuts `view` to the clip: the pixel pointer, size and origin move so that the
    // view's own coordinates stay. A view outside the clipped buffer is left as it is.
    // False when nothing of the view remains.
    bool cut(TargetBuffer& view) const;

private:
    // The view's first pixel as a column and row of the clipped buffer; false when
    // the view is not in it.
    bool locate(TargetBuffer const& view, long long& column, long long& row) const;

    std::uint32_t const* m_pixels;
    int m_stride;
    int m_rows;
    int m_left;
    int m_top;
    int m_right;
    int m_bottom;
    PaintClip const* m_previous;

    static inline PaintClip const* s_current = nullptr;
};

} // namespace Tavo::paint
