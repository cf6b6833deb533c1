#pragma once
// SliderBase<T>: what the two horizontal sliders share. A slider shows a position in
// 16.16 fixed point (0 at the left end, 65536 at the right) as a 10-pixel handle on a
// groove; dragging the handle moves the position by the pointer's horizontal motion
// in track pixels. Slider keeps the position itself in an int property; SliderR maps
// it onto a Range. Only these two instantiations exist (SliderBase.cpp).

#include "common/AbstractValueWidget.h"
#include "common/Look.h"
#include "common/Range.h"

namespace Tavo {

namespace look {
// A slider's groove across the widget and its 10-pixel handle at x = handleX, in
// `state`: the look of every horizontal slider.
void paintSlider(Widget& widget, int handleX, VisualState state);
} // namespace look

template <typename T>
class SliderBase : public AbstractValueWidget<T>
{
public:
    // (handle x, 0, 10, height()).
    Rectangle sliderHandleRectangle();
    int sliderWidth() const { return c_handleWidth; }

    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent&) override;
    void mouseEvent(MouseEvent& e) override;
    void mouseLeaveEvent(MouseEvent&) override;

    // Keyboard focus (widgets/Focus.h): taken while enabled; shown through this->m_focus.
    bool acceptsFocus() override { return !this->m_disabled.get(); }
    void focusChanged(bool focused) override
    {
        this->m_focus.setValue(focused);
        this->repaint();
    }

    Property<bool> m_disabled;
    Property<bool> m_focus;    // set by the first press, never cleared by the slider
    bool m_overHandle = false; // the pointer was over the handle at the last mouse event
    bool m_dragging = false;   // a press started on the handle and a button is still held

protected:
    // Binds the property; nothing is written to it and no other delegate is added.
    SliderBase(Widget* parent, AbstractProperty<T>& property);

private:
    static constexpr int c_handleWidth = 10;

    // The left edge of the handle for the property's current value.
    int handleX();
};

extern template class SliderBase<int>;
extern template class SliderBase<Range>;

} // namespace Tavo
