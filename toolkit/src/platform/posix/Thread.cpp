// POSIX threads for startThread.
#include "foundation/Thread.h"

#include <pthread.h>

namespace Tavo {

namespace {
void* threadMain(void* object)
{
    std::uintptr_t const code = static_cast<Runnable*>(object)->run();
    // The code travels inside the pointer value itself; joinThread casts it back.
    return reinterpret_cast<void*>(code);
}
} // namespace

// The new thread uses object through this raw pointer, so it must outlive run().
ThreadHandle startThread(Runnable* object)
{
    pthread_t thread;
    if (pthread_create(&thread, nullptr, threadMain, object) != 0)
        return {};
    static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t));
    return {std::uintptr_t(thread), true};
}

std::uint32_t joinThread(ThreadHandle thread)
{
    // A result of 0 can also come from a thread whose run() returned 0.
    if (!thread.valid)
        return 0;
    void* result = nullptr;
    pthread_join(pthread_t(thread.native), &result);
    return std::uint32_t(reinterpret_cast<std::uintptr_t>(result));
}

} // namespace Tavo
