/*
 * Both constructors set m_checked before a derived constructor's body runs, which is why CheckBox
 * can already write through it there.
 */
#include "common/CheckableWidget.h"

#include "common/Placeholders.h"

namespace Tavo {

CheckableWidget::CheckableWidget(Widget* parent, AbstractProperty<bool>& property)
    : AbstractValueWidget<bool>(parent, property), m_checked(&property)
{
}

CheckableWidget::CheckableWidget(Object* parent, char const*)
    : AbstractValueWidget<bool>(ObjectPtrCast<Widget>(parent), details::g_unassignedBool)
    , m_checked(&details::g_unassignedBool)
{
}

} // namespace Tavo
