#pragma once
// Signal<T>: an ordered list of delegates that emit() calls.
//
// A signal keeps two lists, each in order of registration: delegates that take no
// argument and delegates that receive the value. Emitting calls every no-argument
// delegate first, then every value delegate, whatever the order in which the two
// kinds were registered. An emit() made while the signal is already calling its
// delegates (by one of them) does nothing. A delegate added during a pass is called
// in that same pass. Delegates added with addDelegate or connect are never removed:
// they live until the signal does, so a signal must not be emitted once an object one
// of its delegates calls is gone. A receiver that may go first registers with
// addTrackedDelegate / addTrackedVoidDelegate and releases the DelegateLink it gets
// back when it goes (after making its delegate harmless): the entry leaves the list,
// the others keep their order, and a link whose signal has gone releases nothing.
//
//     Signal<int> scrolled;
//     scrolled.connect(this, &Window::scrolledTo);   // value delegate
//     scrolled.connect(this, &Window::repaint);      // no-argument delegate
//     scrolled.connect([](int row) { log(row); });   // any callable: a value delegate
//     scrolled.connect([] { beep(); });              // ... or a no-argument one
//     scrolled.emit(42);

#include "object/Delegate.h"
#include "object/SharedPtr.h"

#include <algorithm>
#include <cstddef>
#include <memory>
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

// The part of a signal that tracked registrations point at; it goes with the signal.
// Released entries wait in `dropped` (harmless, as their receivers made them) until
// the signal sweeps them out of its lists.
struct DelegateAnchor
{
    std::vector<void const*> dropped; // sorted when the lists are swept
    std::size_t droppedValues = 0;    // how many of `dropped` are value delegates
    std::size_t entries = 0;          // the lengths of both lists together
    void (*sweep)(void* signal) = nullptr;
    void* signal = nullptr;
    bool emitting = false;
};

// Takes the entries named in `dropped` out of `list`, keeping the order of the rest.
template <typename Pointer>
void removeDropped(std::vector<Pointer>& list, std::vector<void const*> const& dropped)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                   [&](Pointer const& entry) {
                       return std::binary_search(dropped.begin(), dropped.end(), static_cast<void const*>(entry.get()));
                   }),
        list.end());
}
} // namespace details

// A tracked registration, kept by its receiver: release() takes the delegate out of
// its signal's list if the signal still exists. A link is moved, never copied, so it
// is released at most once; its destructor releases nothing.
class DelegateLink
{
public:
    DelegateLink() = default;
    DelegateLink(std::weak_ptr<details::DelegateAnchor> anchor, void const* delegate, bool value)
        : m_anchor(std::move(anchor)), m_delegate(delegate), m_value(value)
    {
    }
    DelegateLink(DelegateLink&& other) noexcept = default;
    DelegateLink& operator=(DelegateLink&& other) noexcept = default;
    DelegateLink(DelegateLink const&) = delete;
    DelegateLink& operator=(DelegateLink const&) = delete;

    void release()
    {
        std::shared_ptr<details::DelegateAnchor> const anchor = m_anchor.lock();
        m_anchor.reset();
        if (!anchor)
            return; // the signal went first, and its list with it
        anchor->dropped.push_back(m_delegate);
        if (m_value)
            ++anchor->droppedValues;
        // Swept when half the entries are released ones, so releasing n costs a few
        // passes over the lists, not n; the next emit sweeps the rest before it calls
        // anybody. A pass under way steps through the lists by index: never then.
        if (!anchor->emitting && 2 * anchor->dropped.size() >= anchor->entries)
            anchor->sweep(anchor->signal);
    }

private:
    std::weak_ptr<details::DelegateAnchor> m_anchor;
    void const* m_delegate = nullptr;
    bool m_value = false;
};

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
        if (!m_lists)
            return;
        m_lists->anchor.reset(); // links still held by receivers now release nothing
        details::releaseLastToFirst(m_lists->voidDelegates);
        details::releaseLastToFirst(m_lists->delegates);
    }

    void addDelegate(SharedPtr<Delegate<T>> delegate)
    {
        Lists& lists = this->lists();
        lists.delegates.push_back(std::move(delegate));
        if (lists.anchor)
            ++lists.anchor->entries;
    }
    void addVoidDelegate(SharedPtr<Delegate<void>> delegate)
    {
        Lists& lists = this->lists();
        lists.voidDelegates.push_back(std::move(delegate));
        if (lists.anchor)
            ++lists.anchor->entries;
    }

    // The same, for a receiver that may go before the signal: it releases the link it
    // gets back when it goes (see the head of this file).
    DelegateLink addTrackedDelegate(SharedPtr<Delegate<T>> delegate)
    {
        void const* const key = delegate.get();
        anchor();
        addDelegate(std::move(delegate));
        return DelegateLink(m_lists->anchor, key, true);
    }
    DelegateLink addTrackedVoidDelegate(SharedPtr<Delegate<void>> delegate)
    {
        void const* const key = delegate.get();
        anchor();
        addVoidDelegate(std::move(delegate));
        return DelegateLink(m_lists->anchor, key, false);
    }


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

    // Registered delegates, not counting released ones a pass under way still holds.
    std::size_t delegateCount() const
    {
        if (!m_lists)
            return 0;
        return m_lists->delegates.size() - (m_lists->anchor ? m_lists->anchor->droppedValues : 0);
    }
    std::size_t voidDelegateCount() const
    {
        if (!m_lists)
            return 0;
        auto const& anchor = m_lists->anchor;
        return m_lists->voidDelegates.size() - (anchor ? anchor->dropped.size() - anchor->droppedValues : 0);
    }
    // True while the signal is calling its delegates.
    bool isEmitting() const { return m_lists && m_lists->emitting; }

protected:
    // The shared steps of emit() and AbstractProperty::setValue(). A signal nobody
    // ever registered with has no lists, and nothing to call.
    void notify(T const& value)
    {
        if (!m_lists || m_lists->emitting)
            return;
        Lists& lists = *m_lists;
        if (lists.anchor && !lists.anchor->dropped.empty())
            sweep(this);
        setEmitting(lists, true);
        details::callEach(lists.voidDelegates);
        details::callEach(lists.delegates, value);
        setEmitting(lists, false);
    }

private:
    // The lists live apart from the signal, made by the first registration: most
    // signals (the properties every widget has) never get a delegate, and a signal
    // that stays small keeps the objects holding it small.
    struct Lists
    {
        std::vector<SharedPtr<Delegate<T>>> delegates;
        std::vector<SharedPtr<Delegate<void>>> voidDelegates;
        std::shared_ptr<details::DelegateAnchor> anchor; // made by the first tracked registration
        bool emitting = false;
    };

    Lists& lists()
    {
        if (!m_lists)
            m_lists = std::make_unique<Lists>();
        return *m_lists;
    }

    static void setEmitting(Lists& lists, bool emitting)
    {
        lists.emitting = emitting;
        if (lists.anchor)
            lists.anchor->emitting = emitting;
    }

    void anchor()
    {
        Lists& lists = this->lists();
        if (lists.anchor)
            return;
        lists.anchor = std::make_shared<details::DelegateAnchor>();
        lists.anchor->sweep = &Signal::sweep;
        lists.anchor->signal = this;
        lists.anchor->emitting = lists.emitting;
        lists.anchor->entries = lists.delegates.size() + lists.voidDelegates.size();
    }

    // Takes every released entry out of the lists in one pass over each.
    static void sweep(void* self)
    {
        Lists& lists = *static_cast<Signal*>(self)->m_lists;
        details::DelegateAnchor& anchor = *lists.anchor;
        std::sort(anchor.dropped.begin(), anchor.dropped.end());
        if (anchor.droppedValues > 0)
            details::removeDropped(lists.delegates, anchor.dropped);
        if (anchor.dropped.size() > anchor.droppedValues)
            details::removeDropped(lists.voidDelegates, anchor.dropped);
        anchor.dropped.clear();
        anchor.droppedValues = 0;
        anchor.entries = lists.delegates.size() + lists.voidDelegates.size();
    }

    std::unique_ptr<Lists> m_lists;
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
