// inflateZlib must give the same bytes and code as the plain walk on any input.
#include "ReferenceInflate.h"

#include <paint/Inflate.h>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<unsigned char> bytes;
    Tavo::InflateOutput fast{bytes};
    int const code = Tavo::inflateZlib(data, size, fast);
    std::vector<std::uint8_t> walked;
    if (code != ReferenceInflate::zlibDecompress(data, size, walked) || fast.end != walked.size()
        || (fast.end && std::memcmp(bytes.data(), walked.data(), fast.end) != 0))
        std::abort();
    return 0;
}
