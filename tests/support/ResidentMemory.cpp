/*
 * Reads how much memory the calling process holds, from the process API on Windows and from /proc
 * elsewhere, and returns 0 when there is no figure, which growthOverAThousandSteps() turns into
 * -1.
 */
#include "support/ResidentMemory.h"

#if defined(_WIN32)
#include <windows.h>
#include <psapi.h>
#else
#include <unistd.h>

#include <cstdio>
#endif

namespace test {

std::size_t residentBytes()
{
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    // The committed private bytes.
    return counters.PagefileUsage;
#else
    std::FILE* const statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long size = 0, resident = 0;
    int const read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    // statm counts in pages: 2500 resident pages of 4096 bytes give 10240000.
    return read == 2 ? std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
#endif
}

} // namespace test
