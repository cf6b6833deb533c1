#pragma once
// Signal<T>: an ordered list of delegates that emit() calls.
//
// A signal keeps two lists, each in order of registration: delegates that take no
// argument and delegates that receive the value. Emitting calls every no-argument
// delegate first, then every value delegate, whatever the order in which the two
// kinds were registered. An emit() made while the signal is already calling its
// delegates (by one of them) does nothing. A delegate added during a pass is called
// in that same pass. Delegates are never removed: they live until the signal does, so
// a signal must not be emitted once an object one of its delegates calls is gone.
//
//     Signal<int> scrolled;
//     scrolled.connect(this, &Window::scrolledTo);   // value delegate
//     scrolled.connect(this, &Window::repaint);      // no-argument delegate
//     scrolled.connect([](int row) { log(row); });   // any callable: a value delegate
//     scrolled.connect([] { beep(); });              // ... or a no-argument one
//     scrolled.emit(42);

#include "object/Delegate.h"
#include "object/SharedPtr.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace Tavo {

namespace details {
// Drops the list's references last to first (std::vector leaves the order of its own
// destruction open).
template <typename Pointer>
void releaseLastToFirst(std::vector<Pointer>& list)
{
    while (!list.empty())
        list.pop_back();
}

// Steps through `list` by index, re-reading its length before every call so that a
// delegate appended by one of the calls is reached too. The delegate object stays
// valid through its call even if the list grows and moves: its list element (moved
// or not) still owns it.
template <typename Pointer, typename... Value>
void callEach(std::vector<Pointer> const& list, Value const&... value)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        (*list[i])(value...);
}
} // namespace details

template <typename T>
class Signal
{
public:
    Signal() = default;
    // Delegates are shared, and a copy would notify them twice: signals stay put.
    Signal(Signal const&) = delete;
    Signal& operator=(Signal const&) = delete;

    // Releases the no-argument delegates, then the value delegates, each list from
    // its last element to its first.
    ~Signal()
    {
        details::releaseLastToFirst(m_voidDelegates);
        details::releaseLastToFirst(m_delegates);
    }

    void addDelegate(SharedPtr<Delegate<T>> delegate) { m_delegates.push_back(std::move(delegate)); }
    void addVoidDelegate(SharedPtr<Delegate<void>> delegate) { m_voidDelegates.push_back(std::move(delegate)); }

    // Registers a MethodActionCallback on `object`: a slot without parameters goes to
    // the no-argument list, a slot with one to the value list.
    template <typename Obj, typename Method, typename = std::enable_if_t<std::is_member_function_pointer_v<Method>>>
    void connect(Obj* object, Method method)
    {
        if constexpr (details::SlotTraits<Method>::c_arity == 0)
            addVoidDelegate(makeMethodDelegate<void>(object, method));
        else
            addDelegate(makeMethodDelegate<T>(object, method));
    }

    // The same for a free function.
    template <typename R, typename... P>
    void connect(R (*function)(P...))
    {
        if constexpr (sizeof...(P) == 0)
            addVoidDelegate(makeFunctionDelegate<void>(function));
        else
            addDelegate(makeFunctionDelegate<T>(function));
    }

    // The same for any other callable (a lambda, a std::function, a function object),
    // which the signal keeps a copy of. It goes to the no-argument list when it takes
    // no parameter, else to the value list; a generic lambda goes to the value list
    // when it can be called with the value. An empty std::function registers nothing.
    template <typename Callable, typename = std::enable_if_t<std::is_class_v<details::RemoveCvRef<Callable>>>>
    void connect(Callable&& callable)
    {
        using F = std::decay_t<Callable>;
        if (details::isEmptyCallable(callable))
            return;
        if constexpr (details::takesNoArgument<F, T>())
            addVoidDelegate(makeCallableDelegate<void>(std::forward<Callable>(callable)));
        else
            addDelegate(makeCallableDelegate<T>(std::forward<Callable>(callable)));
    }

    // Calls the no-argument delegates, then the value delegates with `value`.
    void emit(T const& value) { notify(value); }

    std::size_t delegateCount() const { return m_delegates.size(); }
    std::size_t voidDelegateCount() const { return m_voidDelegates.size(); }
    // True while the signal is calling its delegates.
    bool isEmitting() const { return m_emitting; }

protected:
    // The shared steps of emit() and AbstractProperty::setValue().
    void notify(T const& value)
    {
        if (m_emitting)
            return;
        m_emitting = true;
        details::callEach(m_voidDelegates);
        details::callEach(m_delegates, value);
        m_emitting = false;
    }

private:
    bool m_emitting = false;
    std::vector<SharedPtr<Delegate<T>>> m_delegates;
    std::vector<SharedPtr<Delegate<void>>> m_voidDelegates;
};

// The signal without a value: one list of no-argument delegates.
template <>
class Signal<void>
{
public:
    Signal() = default;
    Signal(Signal const&) = delete;
    Signal& operator=(Signal const&) = delete;
    ~Signal() { details::releaseLastToFirst(m_delegates); }

    void addDelegate(SharedPtr<Delegate<void>> delegate) { m_delegates.push_back(std::move(delegate)); }

    template <typename Obj, typename Method, typename = std::enable_if_t<std::is_member_function_pointer_v<Method>>>
    void connect(Obj* object, Method method)
    {
        addDelegate(makeMethodDelegate<void>(object, method));
    }
    void connect(void (*function)()) { addDelegate(makeFunctionDelegate<void>(function)); }
    // Any callable that takes no argument; an empty std::function registers nothing.
    template <typename Callable, typename = std::enable_if_t<std::is_class_v<details::RemoveCvRef<Callable>>>>
    void connect(Callable&& callable)
    {
        static_assert(std::is_invocable_v<std::decay_t<Callable>&>, "a Signal<void> delegate takes no argument");
        if (!details::isEmptyCallable(callable))
            addDelegate(makeCallableDelegate<void>(std::forward<Callable>(callable)));
    }

    void emit()
    {
        if (m_emitting)
            return;
        m_emitting = true;
        details::callEach(m_delegates);
        m_emitting = false;
    }

    std::size_t delegateCount() const { return m_delegates.size(); }
    bool isEmitting() const { return m_emitting; }

private:
    bool m_emitting = false;
    std::vector<SharedPtr<Delegate<void>>> m_delegates;
};

} // namespace Tavo
