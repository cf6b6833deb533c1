#pragma once
// IntSlider: a horizontal slider over an integer range, with a step and a page step.
//
//     new IntSlider(row, volume, 0, 100);            // step 1, page 10
//     new IntSlider(row, zoom, 25, 400, 25, 100);
//
// It looks like Slider (groove and 10-pixel handle). Dragging the handle sets the
// value under it, in whole steps from the minimum; a press on the groove beside the
// handle moves by a page towards the pointer. The keys and the wheel are
// IntRangeWidget's: arrows, Page Up and Page Down, Home and End once it has the focus.

#include "common/IntRangeWidget.h"

namespace Tavo {

class IntSlider : public IntRangeWidget
{
public:
    IntSlider(Widget* parent, AbstractProperty<int>& property, int minimum = 0, int maximum = 100, int step = 1,
        int pageStep = 10);

    // (handle x, 0, 10, height()).
    Rectangle sliderHandleRectangle();

    // As Slider's: 32, 21, 128, 21, no limit, 21.
    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent&) override;
    void mouseEvent(MouseEvent& e) override;
    void mouseLeaveEvent(MouseEvent&) override;

private:
    static constexpr int c_handleWidth = 10;

    int handleX();
    // The value whose handle starts at x, in whole steps from the minimum.
    long long valueAtHandle(int x);

    bool m_overHandle = false;
    bool m_dragging = false;
    int m_grab = 0; // where in the handle the drag took it
};

} // namespace Tavo
