#pragma once
// The memory a test process holds, as the system counts it: resident pages on Linux,
// private bytes on Windows (under Wine too). For tests that a piece of work repeated
// many times leaves the process no larger.

#include <cstddef>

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

} // namespace test
