#pragma once
// Delegates: the callables that signals and properties notify.
//
// Delegate<T> receives a value, Delegate<void> nothing. The usual delegate is a
// MethodActionCallback, which calls a member function of a target object it does not
// own; FunctionActionCallback calls a free function, CallableActionCallback any
// other callable (a lambda, a std::function, an object with operator()). All three
// hand the value to the slot by the ordinary conversions (a bool delegate may call a slot taking int), except
// that a Variant is unpacked for a slot that does not take a Variant:
//   - a slot taking `char const*` receives the variant's text form (its text cache,
//     valid while the slot runs);
//   - any other slot receives value<P>() for its parameter type P: the held value
//     when the variant holds exactly a P, else P() - an int slot receives the value
//     of a 32-bit integer variant and 0 for anything else.
//
// A callable whose parameter type cannot be read off (a generic lambda taking `auto`)
// receives the delegate's value as it stands.
//
//     signal.addDelegate(SharedPtr<Delegate<int>>(
//         new MethodActionCallback<Window, void (Window::*)(int), int>(this, &Window::scrolled)));
//     signal.addDelegate(makeCallableDelegate<int>([this](int row) { scrolled(row); }));

#include "foundation/Variant.h"
#include "object/SharedPtr.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace Tavo {

template <typename T>
class Delegate
{
public:
    virtual ~Delegate() = default;
    virtual void operator()(T const& value) = 0;
};

template <>
class Delegate<void>
{
public:
    virtual ~Delegate() = default;
    virtual void operator()() = 0;
};

namespace details {

// The parameter list of a slot: a pointer to a member function or to a free function,
// or a class with exactly one operator() (a lambda that is not generic, a
// std::function). Other slots have no traits (see c_hasSlotTraits).
template <typename... Parameters>
struct SlotParameters
{
    static constexpr std::size_t c_arity = sizeof...(Parameters);
};
template <typename First>
struct SlotParameters<First>
{
    static constexpr std::size_t c_arity = 1;
    using Parameter = First;
};

template <typename Slot, typename = void>
struct SlotTraits
{
};
template <typename R, typename C, typename... P>
struct SlotTraits<R (C::*)(P...)> : SlotParameters<P...> {};
template <typename R, typename C, typename... P>
struct SlotTraits<R (C::*)(P...) const> : SlotParameters<P...> {};
template <typename R, typename C, typename... P>
struct SlotTraits<R (C::*)(P...) noexcept> : SlotParameters<P...> {};
template <typename R, typename C, typename... P>
struct SlotTraits<R (C::*)(P...) const noexcept> : SlotParameters<P...> {};
template <typename R, typename... P>
struct SlotTraits<R (*)(P...)> : SlotParameters<P...> {};
template <typename R, typename... P>
struct SlotTraits<R (*)(P...) noexcept> : SlotParameters<P...> {};
template <typename F>
struct SlotTraits<F, std::void_t<decltype(&F::operator())>> : SlotTraits<decltype(&F::operator())> {};

template <typename Slot, typename = void>
inline constexpr bool c_hasSlotTraits = false;
template <typename Slot>
inline constexpr bool c_hasSlotTraits<Slot, std::void_t<decltype(SlotTraits<Slot>::c_arity)>> = true;

// Whether a callable goes to the no-argument list of a Signal<T>: by its arity when
// that can be read, else by what it can be called with (a value first).
template <typename F, typename T>
constexpr bool takesNoArgument()
{
    if constexpr (c_hasSlotTraits<F>) {
        static_assert(SlotTraits<F>::c_arity <= 1, "a delegate calls a slot with one parameter or none");
        return SlotTraits<F>::c_arity == 0;
    } else {
        static_assert(std::is_invocable_v<F&, T const&> || std::is_invocable_v<F&>,
            "a delegate must be callable with the signal's value or with nothing");
        return !std::is_invocable_v<F&, T const&>;
    }
}

template <typename F>
struct IsStdFunction : std::false_type {};
template <typename Signature>
struct IsStdFunction<std::function<Signature>> : std::true_type {};

// An empty std::function is no callable at all: it would throw from the middle of a
// notification.
template <typename F>
bool isEmptyCallable(F const& callable)
{
    if constexpr (IsStdFunction<F>::value)
        return !callable;
    else
        return false;
}

// Calls `slot` with `value` as the slot's parameter type `Parameter` takes it (see
// the head of this file).
template <typename Parameter, typename Value, typename Call>
void deliverToSlot(Value const& value, Call&& slot)
{
    using Target = RemoveCvRef<Parameter>;
    if constexpr (std::is_same_v<Value, Variant> && !std::is_same_v<Target, Variant>) {
        if constexpr (std::is_same_v<Target, char const*>) {
            // cachedText() writes the cache, so it works on a copy the slot cannot
            // outlive.
            Variant text(value);
            slot(text.cachedText());
        } else {
            slot(value.template value<Target>());
        }
    } else {
        slot(value);
    }
}

} // namespace details

// Calls `m_method` on `m_object` with the delegate's value. `Method` is a pointer to
// a member function of Obj or of one of its bases, taking one parameter (none for the
// void form). The target is not owned and must outlive every call.
template <typename Obj, typename Method, typename T>
class MethodActionCallback : public Delegate<T>
{
    static_assert(details::SlotTraits<Method>::c_arity == 1, "a value delegate calls a slot with one parameter");

public:
    MethodActionCallback(Obj* object, Method method) : m_object(object), m_method(method) {}

    void operator()(T const& value) override
    {
        using Parameter = typename details::SlotTraits<Method>::Parameter;
        details::deliverToSlot<Parameter>(value, [this](auto&& argument) {
            (m_object->*m_method)(std::forward<decltype(argument)>(argument));
        });
    }

private:
    Obj* m_object;
    Method m_method;
};

template <typename Obj, typename Method>
class MethodActionCallback<Obj, Method, void> : public Delegate<void>
{
    static_assert(details::SlotTraits<Method>::c_arity == 0, "a void delegate calls a slot without parameters");

public:
    MethodActionCallback(Obj* object, Method method) : m_object(object), m_method(method) {}

    void operator()() override { (m_object->*m_method)(); }

private:
    Obj* m_object;
    Method m_method;
};

// Calls a free function with the delegate's value, converted as for a member slot.
template <typename Function, typename T>
class FunctionActionCallback : public Delegate<T>
{
    static_assert(details::SlotTraits<Function>::c_arity == 1, "a value delegate calls a slot with one parameter");

public:
    explicit FunctionActionCallback(Function function) : m_function(function) {}

    void operator()(T const& value) override
    {
        using Parameter = typename details::SlotTraits<Function>::Parameter;
        details::deliverToSlot<Parameter>(
            value, [this](auto&& argument) { m_function(std::forward<decltype(argument)>(argument)); });
    }

private:
    Function m_function;
};

template <typename Function>
class FunctionActionCallback<Function, void> : public Delegate<void>
{
    static_assert(details::SlotTraits<Function>::c_arity == 0, "a void delegate calls a slot without parameters");

public:
    explicit FunctionActionCallback(Function function) : m_function(function) {}

    void operator()() override { m_function(); }

private:
    Function m_function;
};

// Calls a callable object it owns (a copy of the lambda or std::function it was made
// with), converting the value as for a member slot when the callable's parameter type
// can be read off, else handing it over as it stands.
template <typename Callable, typename T>
class CallableActionCallback : public Delegate<T>
{
public:
    explicit CallableActionCallback(Callable callable) : m_callable(std::move(callable)) {}

    void operator()(T const& value) override
    {
        if constexpr (details::c_hasSlotTraits<Callable>) {
            using Parameter = typename details::SlotTraits<Callable>::Parameter;
            details::deliverToSlot<Parameter>(value, m_callable);
        } else {
            m_callable(value);
        }
    }

private:
    Callable m_callable;
};

template <typename Callable>
class CallableActionCallback<Callable, void> : public Delegate<void>
{
public:
    explicit CallableActionCallback(Callable callable) : m_callable(std::move(callable)) {}

    void operator()() override { m_callable(); }

private:
    Callable m_callable;
};

// Shorthands that deduce the target and slot types:
//     SharedPtr<Delegate<int>> d = makeMethodDelegate<int>(this, &Window::scrolled);
//     SharedPtr<Delegate<void>> r = makeMethodDelegate<void>(this, &Label::refresh);
template <typename T, typename Obj, typename Method>
SharedPtr<Delegate<T>> makeMethodDelegate(Obj* object, Method method)
{
    return SharedPtr<Delegate<T>>(new MethodActionCallback<Obj, Method, T>(object, method));
}

template <typename T, typename Function>
SharedPtr<Delegate<T>> makeFunctionDelegate(Function function)
{
    return SharedPtr<Delegate<T>>(new FunctionActionCallback<Function, T>(function));
}

//     SharedPtr<Delegate<int>> c = makeCallableDelegate<int>([](int v) { use(v); });
template <typename T, typename Callable>
SharedPtr<Delegate<T>> makeCallableDelegate(Callable&& callable)
{
    using Stored = std::decay_t<Callable>;
    return SharedPtr<Delegate<T>>(new CallableActionCallback<Stored, T>(std::forward<Callable>(callable)));
}

} // namespace Tavo
