/*
 * Answers size queries with the constant opts, independent of widget state.
 */
#include "common/HSpace.h"

namespace Tavo {

HSpace::HSpace(Widget* parent) : Widget(parent, "HSpace", LayoutHorizontal, 0, 0, 10, 10) {}

void HSpace::sizeOptions(SizeOptions& options)
{
    options = opts;
}

} // namespace Tavo
