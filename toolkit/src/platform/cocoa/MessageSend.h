#pragma once
// Every Objective-C message this layer sends goes through send() below: on Apple's
// run time through objc_msgSend (objc_msgSend_stret for structures returned in
// memory on x86_64), on the GNU run time through objc_msg_lookup, which returns the
// method's implementation to call. Either way the function is called through a
// pointer of the exact prototype, as both run times require.
//
// A message to nil does nothing and yields a zero value of the result type. The GNU
// run time's nil method does not zero floating-point or structure results, so nil
// receivers are caught here before any look-up.

#include <objc/message.h>
#include <objc/runtime.h>

#include <type_traits>

#if defined(__APPLE__) || defined(TAVO_OBJC_APPLE_RUNTIME)
#define TAVO_OBJC_APPLE 1
#else
#define TAVO_OBJC_GNU 1
#endif

namespace ObjectiveC {

// A function pointer as another function type: through void (*)(), the one cast the
// compiler accepts between unrelated prototypes.
template <typename To, typename From>
To functionCast(From function)
{
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(function));
}

#if defined(TAVO_OBJC_APPLE) && defined(__x86_64__)
// On x86_64 a structure larger than two eight-byte words comes back through a hidden
// pointer, which objc_msgSend cannot handle.
template <typename R>
constexpr bool returnsInMemory()
{
    if constexpr (std::is_class_v<R>)
        return sizeof(R) > 16;
    else
        return false;
}
template <typename R>
inline constexpr bool c_returnsInMemory = returnsInMemory<R>();
#else
template <typename R>
inline constexpr bool c_returnsInMemory = false;
#endif

template <typename R = id, typename... Args>
R send(id receiver, SEL selector, Args... args)
{
    if (!receiver) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    using Function = R (*)(id, SEL, Args...);
#if defined(TAVO_OBJC_APPLE) && defined(__x86_64__)
    // (objc_msgSend_stret exists on x86_64 only.)
    if constexpr (c_returnsInMemory<R>)
        return functionCast<Function>(&objc_msgSend_stret)(receiver, selector, args...);
    else
        return functionCast<Function>(&objc_msgSend)(receiver, selector, args...);
#elif defined(TAVO_OBJC_APPLE)
    return functionCast<Function>(&objc_msgSend)(receiver, selector, args...);
#else
    IMP const method = objc_msg_lookup(receiver, selector);
    return functionCast<Function>(method)(receiver, selector, args...);
#endif
}

// The superclass's implementation of a method, for a class that overrides it.
template <typename R = void, typename... Args>
R sendSuper(id receiver, Class superclass, SEL selector, Args... args)
{
    if (!receiver) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    objc_super super{receiver, superclass};
#if defined(TAVO_OBJC_APPLE)
    using Function = R (*)(objc_super*, SEL, Args...);
#if defined(__x86_64__)
    if constexpr (c_returnsInMemory<R>)
        return functionCast<Function>(&objc_msgSendSuper_stret)(&super, selector, args...);
    else
#endif
        return functionCast<Function>(&objc_msgSendSuper)(&super, selector, args...);
#else
    IMP const method = objc_msg_lookup_super(&super, selector);
    using Direct = R (*)(id, SEL, Args...);
    return functionCast<Direct>(method)(receiver, selector, args...);
#endif
}

} // namespace ObjectiveC
