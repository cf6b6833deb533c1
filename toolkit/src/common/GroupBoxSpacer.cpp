/*
 * Hands out the constant opts as size options, so no widget state affects them.
 */
#include "common/GroupBoxSpacer.h"

namespace Tavo {

GroupBoxSpacer::GroupBoxSpacer(Widget* parent) : Widget(parent, "GroupBox", LayoutVertical, 0, 0, 10, 10) {}

void GroupBoxSpacer::sizeOptions(SizeOptions& options)
{
    options = opts;
}

} // namespace Tavo
