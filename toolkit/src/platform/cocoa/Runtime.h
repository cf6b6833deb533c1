#pragma once
// What the Cocoa layer needs of the Objective-C run time, by name: classes and
// selectors through the caches, messages through send(), Foundation's geometry as
// plain structures (CGFloat is double on every 64-bit system both run times serve),
// and the few C symbols of Foundation and AppKit that are not reached by message.

#include "platform/cocoa/LookupCache.h"
#include "platform/cocoa/MessageSend.h"

namespace ObjectiveC {

struct CocoaPoint
{
    double x, y;
};
struct CocoaSize
{
    double width, height;
};
struct CocoaRect
{
    CocoaPoint origin;
    CocoaSize size;
};

// [receiver selector args...], the selector named by its text.
template <typename R = id, typename... Args>
R msg(id receiver, char const* selector, Args... args)
{
    return send<R>(receiver, methodCache(selector), args...);
}

inline bool respondsTo(id receiver, char const* selector)
{
    return msg<BOOL>(receiver, "respondsToSelector:", methodCache(selector)) != 0;
}

// A new NSString (autoreleased) holding UTF-8 text.
inline id string(char const* utf8)
{
    return msg(classCache("NSString"), "stringWithUTF8String:", utf8);
}

// An NSAutoreleasePool for the life of a scope: objects Cocoa hands back
// autoreleased while the toolkit calls in (outside Cocoa's own loop, which has pools
// of its own) are freed at its end instead of leaking.
class AutoreleasePool
{
public:
    AutoreleasePool() : m_pool(msg(msg(classCache("NSAutoreleasePool"), "alloc"), "init")) {}
    ~AutoreleasePool() { msg<void>(m_pool, "release"); }
    AutoreleasePool(AutoreleasePool const&) = delete;
    AutoreleasePool& operator=(AutoreleasePool const&) = delete;

private:
    id m_pool;
};

// NSUInteger and NSInteger as both run times define them on 64-bit systems.
using UInteger = unsigned long;
using Integer = long;

} // namespace ObjectiveC

// Foundation and AppKit globals, declared here without their Objective-C headers.
extern "C" {
extern id NSApp;
extern id const NSDefaultRunLoopMode;
extern id const NSApplicationDidFinishLaunchingNotification;
extern id const NSDeviceRGBColorSpace;
void NSSetUncaughtExceptionHandler(void (*handler)(id exception));
}
