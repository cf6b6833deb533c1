#pragma once
// Asking for a widget's memory before a walk reaches it. Once a long list of children
// no longer fits in the processor's caches, a layout pass over it waits on memory for
// every child in turn (a common widget and what it allocates take well over a
// kilobyte, so each child's fields lie far from the previous one's). The walks over
// such a list ask for the child a few places ahead, so that its cache lines are on
// their way while the current child is measured or placed. Shorter lists are left to
// the caches, where the hint would only cost time.

#include <cstddef>

namespace Tavo::details {

// From how many children on a walk asks ahead, how far, and how much of each child: a
// widget's own fields and those of the common widgets lie in its first kilobyte.
constexpr std::size_t c_prefetchFrom = 16384;
constexpr std::size_t c_prefetchAhead = 8;
constexpr std::size_t c_prefetchBytes = 1024;

// The first c_prefetchBytes at `at`, on their way into the cache. Out of line: the
// walks over short lists only pay for the test below.
#if defined(__GNUC__) || defined(__clang__)
[[gnu::noinline]] inline void prefetchBytes(char const* at)
{
    for (std::size_t offset = 0; offset < c_prefetchBytes; offset += 64)
        __builtin_prefetch(at + offset);
    // A prefetch has no effect the compiler can see, so a function of nothing else
    // counts as pure and its calls are dropped; this empty statement keeps them.
    asm volatile("" : : "r"(at));
}
#else
// A compiler without the hint walks without it.
inline void prefetchBytes(char const*) {}
#endif

#if defined(__GNUC__) || defined(__clang__)
#define TAVO_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#else
#define TAVO_UNLIKELY(condition) (condition)
#endif

// Child i + c_prefetchAhead of `children`, a list of n, when the list is long: only
// a hint, it changes nothing and reads nothing.
template <typename Children>
inline void prefetchAhead(Children const& children, std::size_t i, std::size_t n)
{
    // n is the length the walk began with; the list may have changed since.
    if (TAVO_UNLIKELY(n >= c_prefetchFrom && i + c_prefetchAhead < n) && i + c_prefetchAhead < children.size())
        prefetchBytes(reinterpret_cast<char const*>(children[i + c_prefetchAhead]));
}

} // namespace Tavo::details
