#pragma once
// AbstractValueWidget<T>: a widget bound to an application property. Every setValue
// on the property, by anybody, repaints the widget; widgets write their property
// only with setValue, so their own changes repaint them too.
//
// The delegates a widget hangs on a property it does not own (the binding, and any
// connectBound() adds) are tracked registrations: its destructor disarms them, so a
// pass already under way calls nothing of the widget, and releases them, so the
// property's list does not keep an entry for every widget that was ever bound to it.
// A property that went first (owners often destroy properties before the widgets'
// base parts) has nothing left to release.

#include "object/Property.h"
#include "widgets/Widget.h"

#include <vector>

namespace Tavo {

namespace details {

class DisarmableDelegate : public Delegate<void>
{
public:
    virtual void disarm() = 0;
};

// Calls a method of a widget until disarmed.
template <typename W>
class BoundWidgetCall final : public DisarmableDelegate
{
public:
    BoundWidgetCall(W* widget, void (W::*method)()) : m_widget(widget), m_method(method) {}
    void operator()() override
    {
        if (m_widget)
            (m_widget->*m_method)();
    }
    void disarm() override { m_widget = nullptr; }

private:
    W* m_widget;
    void (W::*m_method)();
};

} // namespace details

template <typename T>
class AbstractValueWidget : public Widget
{
public:
    AbstractValueWidget(Widget* parent, AbstractProperty<T>& property)
        : Widget(parent, nullptr, LayoutVertical, 0, 0, 10, 10), m_property(&property)
    {
        connectBound(this, &AbstractValueWidget::refresh);
    }

    ~AbstractValueWidget() override
    {
        for (Bound& bound : m_boundDelegates) {
            bound.delegate->disarm();
            bound.link.release();
        }
    }

    void refresh() { repaint(); }

    AbstractProperty<T>* m_property; // not owned

protected:
    // Appends a no-argument delegate calling `method` on `widget` (this widget) to the
    // bound property's list; it is disarmed and released when the widget is destroyed.
    template <typename W>
    void connectBound(W* widget, void (W::*method)())
    {
        SharedPtr<details::DisarmableDelegate> const delegate(new details::BoundWidgetCall<W>(widget, method));
        DelegateLink link = m_property->addTrackedVoidDelegate(SharedPtr<Delegate<void>>(delegate));
        m_boundDelegates.push_back({delegate, std::move(link)});
    }

private:
    struct Bound
    {
        SharedPtr<details::DisarmableDelegate> delegate;
        DelegateLink link;
    };
    std::vector<Bound> m_boundDelegates;
};

} // namespace Tavo
