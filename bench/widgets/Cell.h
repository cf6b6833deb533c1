#pragma once
// A filled 8 x 8 widget that draws nothing of its own: the unit of the tree benchmarks.

#include <Tavo.h>

namespace bench {

class Cell : public Tavo::Widget
{
public:
    explicit Cell(Tavo::Widget* parent) : Tavo::Widget(parent, "cell", Tavo::LayoutHorizontal, 0, 0, 8, 8)
    {
        m_flags.setValue(Tavo::FillBackground);
    }
    void sizeOptions(Tavo::SizeOptions& options) override { options = {8, 8, 8, 8, 8, 8}; }
    void paintEvent(Tavo::PaintEvent&) override {}
};

} // namespace bench
