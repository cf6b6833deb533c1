// Threads for startThread: CreateThread with the default stack size; the thread's
// exit code is run()'s result.
#include "foundation/Thread.h"

#include <windows.h>

namespace Tavo {

namespace {
DWORD WINAPI threadMain(LPVOID object)
{
    return static_cast<Runnable*>(object)->run();
}
} // namespace

ThreadHandle startThread(Runnable* object)
{
    HANDLE const thread = CreateThread(nullptr, 0, threadMain, object, 0, nullptr);
    if (!thread)
        return {};
    return {reinterpret_cast<std::uintptr_t>(thread), true};
}

std::uint32_t joinThread(ThreadHandle thread)
{
    if (!thread.valid)
        return 0;
    auto const handle = reinterpret_cast<HANDLE>(thread.native);
    DWORD code = 0;
    if (WaitForSingleObject(handle, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeThread(handle, &code))
        code = 0;
    CloseHandle(handle);
    return code;
}

} // namespace Tavo
