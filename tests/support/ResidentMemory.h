#pragma once
// The memory a test process holds, as the system counts it: resident pages on Linux,
// private bytes on Windows (under Wine too). For tests that a piece of work repeated
// many times leaves the process no larger.

#include <cstddef>
#include <utility>

namespace test {

std::size_t residentBytes();

// False where the figure says nothing about leaks: under AddressSanitizer freed blocks
// stay in quarantine (LeakSanitizer reports real leaks there).
constexpr bool residentBytesTellLeaks()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

// The n-th size of a resize run: widths and heights that cross the back buffer's
// powers of two often.
inline std::pair<int, int> resizeStep(int n)
{
    return {300 + (n % 7) * 60, 200 + (n % 5) * 50};
}

// Runs `step(n)` 200 times to warm up, then a thousand times more; the bytes the
// process grew by over the thousand (0 when it did not grow), or -1 when the figure
// cannot be read.
template <typename Step>
long long growthOverAThousandSteps(Step const& step)
{
    for (int n = 0; n < 200; ++n)
        step(n);
    std::size_t const before = residentBytes();
    for (int n = 200; n < 1200; ++n)
        step(n);
    std::size_t const after = residentBytes();
    if (before == 0)
        return -1;
    return after > before ? static_cast<long long>(after - before) : 0;
}

// What a thousand resizes may add: 1 MiB, far below a buffer or a context per resize.
inline constexpr long long c_flatGrowth = 1 << 20;

} // namespace test
