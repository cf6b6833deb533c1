#pragma once
// SliderR: a slider over a Range property. The handle shows where `value` lies
// between `minimum` and `maximum`; a drag sets a new value with the same bounds.
// A degenerate range (maximum not above minimum) shows the handle at the start, and
// dragging it sets nothing.

#include "common/SliderBase.h"

namespace Tavo {

class SliderR : public SliderBase<Range>
{
public:
    SliderR(Widget* parent, AbstractProperty<Range>& property);
};

} // namespace Tavo
