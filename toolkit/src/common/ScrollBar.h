#pragma once
// ScrollBar: a vertical bar that edits an int position between a minimum and a
// maximum, with an arrow button at each end, page areas and a draggable handle.
//
//     Property<int> scroll;
//     auto* bar = new ScrollBar(box, scroll); // moves `scroll` to 50
//     bar->m_maximum.set(1000);
//
// Its own properties have no delegates: a change shows at the next repaint. A bar
// whose range is empty (maximum not above minimum) or whose track has no length
// draws its handle at the start and ignores attempts to move it.
//
// A horizontal bar is the same bar turned on its side: the "up" button is at the
// left, the "down" button at the right, and the geometry's y becomes x. It prints no
// step lines (those belong to the vertical bar); setQuiet(true) silences a vertical
// one too, for widgets that use bars as their own parts.

#include "common/AbstractValueWidget.h"

namespace Tavo {

enum class ScrollBarOrientation { Vertical, Horizontal };

class ScrollBar : public AbstractValueWidget<int>
{
public:
    ScrollBar(Widget* parent, AbstractProperty<int>& property);
    ScrollBar(Widget* parent, AbstractProperty<int>& property, ScrollBarOrientation orientation);

    // Geometry in widget coordinates: the two arrow buttons, the handle and its length.
    Rectangle getUpHandleRectangle();
    Rectangle getDownHandleRectangle();
    Rectangle getScrollHandleRectangle();
    int getScrollBarHandleHeight();

    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent& e) override;
    void mouseEvent(MouseEvent& e) override;

    Property<int> m_minimum;
    Property<int> m_maximum;
    Property<bool> m_proportional; // the handle's length follows the page step
    Property<int> m_pageStep;
    Property<int> m_lineStep;
    Property<bool> m_disabled; // kept for the UI description; not read
    Property<bool> m_focus;    // likewise

    bool isHorizontal() const { return m_orientation == ScrollBarOrientation::Horizontal; }
    // No "line up", "page down" ... lines on standard output.
    void setQuiet(bool quiet) { m_quiet = quiet; }

private:
    // The bar's extent along its axis and across it.
    int along() { return isHorizontal() ? width() : height(); }
    int across() { return isHorizontal() ? height() : width(); }
    // A rectangle given as if the bar stood upright, turned for a horizontal bar.
    Rectangle oriented(Rectangle upright) const;
    // The length the handle can travel; 0 or less when the bar is too short.
    int trackLength();
    // True when the range or the track cannot be divided by.
    bool isDegenerate();
    // Clamps to the range and stores with setValue; nothing on a degenerate bar.
    void setPosition(long long position);
    void report(char const* step);
    void paintSidewaysArrows(Painter& painter);

    bool m_dragging = false;
    long long m_dragOffset = -1;
    ScrollBarOrientation m_orientation = ScrollBarOrientation::Vertical;
    bool m_quiet = false;
};

} // namespace Tavo
