#include "common/VSpace.h"

namespace Tavo {

VSpace::VSpace(Widget* parent) : Widget(parent, "VSpace", LayoutVertical, 0, 0, 10, 10) {}

void VSpace::sizeOptions(SizeOptions& options)
{
    options = opts;
}

} // namespace Tavo
