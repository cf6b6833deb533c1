#pragma once
// startThread: runs one object's run() on a new thread.

#include <cstdint>

namespace Tavo {

class Runnable
{
public:
    virtual ~Runnable() = default;
    // The thread's body; its result is the thread's exit code.
    virtual std::uint32_t run() = 0;
};

// The platform's thread handle, opaque to portable code.
struct ThreadHandle
{
    std::uintptr_t native = 0;
    bool valid = false;
};

// Starts a thread with the default stack size that calls object->run(). Returns at
// once; the caller keeps `object`, which must live until run() returns. An invalid
// handle means the thread could not be started.
ThreadHandle startThread(Runnable* object);

// Waits for a thread started by startThread and returns its exit code (0 for an
// invalid handle). Each handle is joined at most once.
std::uint32_t joinThread(ThreadHandle thread);

} // namespace Tavo
