#pragma once
// The test window's base where the window system shows portable top-level widgets: a
// plain widget, which the program places in a box beside a scroll bar.

#include <Tavo.h>

class TestWindowBase : public Tavo::Widget
{
public:
    TestWindowBase(Tavo::Widget* parent, char const* name)
        : Widget(parent, name, Tavo::LayoutHorizontal, 0, 0, 10, 10)
    {
    }
};
