#pragma once
// Measures the most heap memory a piece of code holds at once. A program that uses it
// links PeakMemory.cpp, which replaces the global operator new and delete; other
// allocators (a C library's own malloc hooks) can route through allocate/release.

#include <cstddef>

namespace tavo_test {

struct PeakMemory
{
    // Starts a measurement: blocks allocated from now on are counted.
    static void start();
    // Ends it: the largest number of counted bytes that were live at the same time.
    static std::size_t stop();

    // malloc and free with the same bookkeeping as operator new and delete.
    static void* allocate(std::size_t size);
    static void release(void* memory) noexcept;
};

} // namespace tavo_test
