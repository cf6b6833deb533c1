// Arbitrary bytes through the XML scanner into the DOM builder, and the tree back out.
#include <Tavo.h>

#include <cstdint>
#include <cstdio>

// The scanner and the echo write to standard output; keep it off the fuzzer's log.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return std::freopen("/dev/null", "w", stdout) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Tavo::XmlDomTreeBuilder dom;
    Tavo::XmlParser().parseXmlBuffer(reinterpret_cast<char const*>(data), int(size), dom);
    dom.printDomTree();
    return 0;
}
