/*
 * Binds the shared slider code to a Range, deriving the position from its bounds.
 */
#include "common/SliderR.h"

namespace Tavo {

SliderR::SliderR(Widget* parent, AbstractProperty<Range>& property) : SliderBase<Range>(parent, property)
{
}

} // namespace Tavo
