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

#include "common/AbstractValueWidget.h"

namespace Tavo {

class ScrollBar : public AbstractValueWidget<int>
{
public:
    ScrollBar(Widget* parent, AbstractProperty<int>& property);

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

private:
    // The length the handle can travel; 0 or less when the bar is too short.
    int trackLength();
    // True when the range or the track cannot be divided by.
    bool isDegenerate();
    // Clamps to the range and stores with setValue; nothing on a degenerate bar.
    void setPosition(long long position);

    bool m_dragging = false;
    long long m_dragOffset = -1;
};

} // namespace Tavo
