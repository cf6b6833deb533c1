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
// The bars of scroll areas and lists are made with an orientation: the same look and
// handling, vertical or lying on its side (the arrows then point left and right, "up"
// is left), and quiet - they keep the property's value, print no step messages, and
// show m_focus as a dotted outline inside the handle.

#include "common/AbstractValueWidget.h"

namespace Tavo {

class ScrollBar : public AbstractValueWidget<int>
{
public:
    enum class Orientation { Vertical, Horizontal };

    ScrollBar(Widget* parent, AbstractProperty<int>& property);
    ScrollBar(Widget* parent, AbstractProperty<int>& property, Orientation orientation);

    Orientation orientation() const { return m_horizontal ? Orientation::Horizontal : Orientation::Vertical; }

    // Geometry in widget coordinates: the two arrow buttons, the handle and its length
    // (a horizontal bar's "up" button is its left one, the length runs along x).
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

private:
    // Along the bar and across it: height and width, or width and height on its side.
    int length() { return m_horizontal ? width() : height(); }
    int thickness() { return m_horizontal ? height() : width(); }
    // A rectangle given along and across the bar, in widget coordinates.
    Rectangle placed(int along, int across, int alongSize, int acrossSize);
    void paintArrows(Painter& painter);
    // The range, steps and flags a new bar starts with, each set with notification.
    void setDefaults();
    // The length the handle can travel; 0 or less when the bar is too short.
    int trackLength();
    // True when the range or the track cannot be divided by.
    bool isDegenerate();
    // Clamps to the range and stores with setValue; nothing on a degenerate bar.
    void setPosition(long long position);

    bool m_dragging = false;
    long long m_dragOffset = -1;
    bool m_horizontal = false;
    bool m_reportsSteps = true; // prints "line up" and the like
};

} // namespace Tavo
