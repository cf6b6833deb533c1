#pragma once
// HBox and VBox: plain widgets that only arrange their children in a row or a column.

#include "widgets/Widget.h"

namespace Tavo {

class HBox : public Inherit<Widget, HBox>
{
public:
    explicit HBox(Widget* parent);
};

class VBox : public Inherit<Widget, VBox>
{
public:
    explicit VBox(Widget* parent);
};

} // namespace Tavo
