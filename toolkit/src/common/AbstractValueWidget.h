#pragma once
// AbstractValueWidget<T>: a widget bound to an application property. Every setValue
// on the property, by anybody, repaints the widget; widgets write their property
// only with setValue, so their own changes repaint them too. The binding is never
// removed: the widget must not be destroyed while its property can still be set.

#include "object/Property.h"
#include "widgets/Widget.h"

namespace Tavo {

template <typename T>
class AbstractValueWidget : public Widget
{
public:
    AbstractValueWidget(Widget* parent, AbstractProperty<T>& property)
        : Widget(parent, nullptr, LayoutVertical, 0, 0, 10, 10), m_property(&property)
    {
        property.connect(this, &AbstractValueWidget::refresh);
    }

    void refresh() { repaint(); }

    AbstractProperty<T>* m_property; // not owned
};

} // namespace Tavo
