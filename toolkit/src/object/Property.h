#pragma once
// Properties: values that notify their delegates when set.
//
// AbstractProperty<T> is a Signal<T> with a stored value behind get()/set(). Widgets
// and application code write a property with setValue(), which stores the value and
// then notifies exactly as Signal::emit() does: every no-argument delegate, then
// every value delegate with the new value. The value is stored whether or not it
// changed, so setting the current value notifies again. A setValue() made by one of
// the property's own delegates while it notifies stores its value but notifies
// nobody; the rest of the outer pass still receives the outer value. set() alone
// stores without notifying anybody.
//
//     Property<bool> retina;
//     retina.connect(this, &TestWindow::toggleRetina);
//     retina.setValue(true);

#include "foundation/String.h"
#include "object/Signal.h"

#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace Tavo {

template <typename T>
class AbstractProperty : public Signal<T>
{
public:
    virtual ~AbstractProperty() = default;

    virtual T const& get() const = 0;
    // Stores `value` without notifying anybody.
    virtual void set(T value) = 0;

    // Stores `value`, then notifies the delegates with it.
    void setValue(T const& value)
    {
        // `value` may refer to storage a delegate changes (this property's own, when
        // called as p.setValue(p.get())): the delegates receive the value as given.
        T const given(value);
        set(given);
        this->notify(given);
    }
};

template <typename T>
class Property : public AbstractProperty<T>
{
public:
    // Holds T(): false, 0, the empty String.
    Property() : m_value() {}
    explicit Property(T value) : m_value(std::move(value)) {}

    T const& get() const override { return m_value; }
    void set(T value) override { m_value = std::move(value); }

private:
    T m_value;
};

// A bool property with a setter that stores false whatever it is given, for a
// delegate that must clear a property without notifying it.
class CludgeBoolProperty : public AbstractProperty<bool>
{
public:
    void cludgeSet(bool) { set(false); }
};

namespace details {
void tieExclusiveBoolProperties(std::initializer_list<AbstractProperty<bool>*> properties);
} // namespace details

// Ties bool properties into a one-of-many set. The list ends at its first null
// argument:
//
//     makeExclusiveBoolPropertySet(&m_small, &m_medium, &m_large, nullptr);
//
// Every property of the set gets one delegate for each other property of the set
// (in list order) that stores false in it with the plain set(). So setting any one of
// them with setValue(), to true or to false, leaves all the others false without
// calling their delegates: widgets bound to them show it at their next repaint. A
// property listed twice gets delegates to itself too. A null first argument makes an
// empty set.
template <typename... More>
std::enable_if_t<(std::is_convertible_v<More, AbstractProperty<bool>*> && ...)> makeExclusiveBoolPropertySet(
    AbstractProperty<bool>* first, More... more)
{
    details::tieExclusiveBoolProperties({first, static_cast<AbstractProperty<bool>*>(more)...});
}

} // namespace Tavo
