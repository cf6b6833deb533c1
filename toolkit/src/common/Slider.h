#pragma once
// Slider: edits an int property holding a position in 16.16 fixed point, 0 at the
// left end and 65536 at the right. Positions outside that span (set by the
// application) draw the handle outside the track; the first drag step clamps them.
// A disabled slider only looks disabled: it can still be dragged.

#include "common/SliderBase.h"

namespace Tavo {

class Slider : public SliderBase<int>
{
public:
    Slider(Widget* parent, AbstractProperty<int>& property);
};

} // namespace Tavo
