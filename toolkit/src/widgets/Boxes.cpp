/*
 * Gives a row widget and a column widget their layout policy, a starting size of 10 by 10 and a
 * reflection entry each.
 */
#include "widgets/Boxes.h"

#include "object/Reflection.h"

namespace Tavo {

namespace {
ReflectedType<VBox> const s_vboxReflection(ReflectionRank::VBox);
ReflectedType<HBox> const s_hboxReflection(ReflectionRank::HBox);
} // namespace

HBox::HBox(Widget* parent) : Inherit<Widget, HBox>(parent, "HBox", LayoutHorizontal, 0, 0, 10, 10) {}

VBox::VBox(Widget* parent) : Inherit<Widget, VBox>(parent, "VBox", LayoutVertical, 0, 0, 10, 10) {}

} // namespace Tavo
