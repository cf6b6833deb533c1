// The replacement global operator new behind tavo_test::AllocationCount.

#include "support/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_count{0};
} // namespace

void tavo_test::AllocationCount::start()
{
    g_count = 0;
    g_counting = true;
}

int tavo_test::AllocationCount::stop()
{
    g_counting = false;
    return g_count;
}

void* operator new(std::size_t size)
{
    if (g_counting)
        ++g_count;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC pairs this free() with the new-expression it can see and warns; the pair is ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
