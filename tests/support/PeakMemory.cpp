// The replacement global operator new behind tavo_test::PeakMemory. Each block carries
// a header with the size it counted and the measurement it was counted in (0 for blocks
// made outside one), so that freeing a block of an earlier measurement changes nothing.

#include "support/PeakMemory.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t c_header = alignof(std::max_align_t);

struct Header
{
    std::size_t counted;
    std::size_t measurement;
};
static_assert(sizeof(Header) <= c_header);

std::atomic<bool> g_measuring{false};
std::atomic<std::size_t> g_measurement{0};
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

} // namespace

void tavo_test::PeakMemory::start()
{
    g_live = 0;
    g_peak = 0;
    ++g_measurement;
    g_measuring = true;
}

std::size_t tavo_test::PeakMemory::stop()
{
    g_measuring = false;
    return g_peak;
}

void* tavo_test::PeakMemory::allocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(c_header + size));
    if (!block)
        return nullptr;
    std::size_t counted = 0;
    if (g_measuring) {
        counted = size;
        std::size_t const live = g_live += size;
        std::size_t peak = g_peak;
        while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
        }
    }
    *reinterpret_cast<Header*>(block) = {counted, g_measurement};
    return block + c_header;
}

void tavo_test::PeakMemory::release(void* memory) noexcept
{
    if (!memory)
        return;
    auto* block = static_cast<unsigned char*>(memory) - c_header;
    Header const header = *reinterpret_cast<Header*>(block);
    if (header.counted && g_measuring && header.measurement == g_measurement)
        g_live -= header.counted;
    std::free(block);
}

void* operator new(std::size_t size)
{
    if (void* memory = tavo_test::PeakMemory::allocate(size))
        return memory;
    throw std::bad_alloc();
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC pairs this free() with the new-expression it can see and warns; the pair is ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { tavo_test::PeakMemory::release(memory); }
void operator delete(void* memory, std::size_t) noexcept { tavo_test::PeakMemory::release(memory); }
