#pragma once
// The memory a test process holds, as the system counts it: resident pages on Linux,
// private bytes on Windows (under Wine too). For tests that a piece of work repeated
// many times leaves the process no larger.

#include <cstddef>

namespace test {

std::size_t residentBytes();

} // namespace test
