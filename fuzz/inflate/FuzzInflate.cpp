// inflateZlib must give the same bytes and code as the plain walk on any input.
#include "ReferenceInflate.h"

#include <paint/Inflate.h>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Tavo::InflatedData fast;
    int const code = Tavo::inflateZlib(data, size, 0, fast);
    std::vector<std::uint8_t> walked;
    if (code != ReferenceInflate::zlibDecompress(data, size, walked) || fast.size != walked.size()
        || (fast.size && std::memcmp(fast.bytes.get(), walked.data(), fast.size) != 0))
        std::abort();
    return 0;
}
