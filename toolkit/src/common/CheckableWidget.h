#pragma once
// CheckableWidget: the base of check boxes and radio buttons, which show a checked
// state held in their bound bool property.

#include "common/AbstractValueWidget.h"

namespace Tavo {

class CheckableWidget : public AbstractValueWidget<bool>
{
public:
    CheckableWidget(Widget* parent, AbstractProperty<bool>& property);
    // Bound to the shared details::g_unassignedBool: every checkable widget made this
    // way shows and toggles one and the same state. `name` is not used.
    CheckableWidget(Object* parent, char const* name);

    AbstractProperty<bool>* m_checked; // the same property as m_property
};

} // namespace Tavo
