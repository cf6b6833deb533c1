/*
 * Binds the shared slider code to an int that is itself the position.
 */
#include "common/Slider.h"

namespace Tavo {

Slider::Slider(Widget* parent, AbstractProperty<int>& property) : SliderBase<int>(parent, property)
{
}

} // namespace Tavo
